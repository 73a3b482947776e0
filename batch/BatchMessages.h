#pragma once
// What fitrex-batch has to tell its user, in the order it happened: the boxes the windows
// would show (the run's own, the engine's, the plot's) and the errors that stop it. Each is
// written to standard error at once, as one line with its control characters escaped
// (core/MessageText.h), and kept as it is for the JSON's "messages", which escapes them its way.
#include <string>
#include <vector>

#include "core/MessageSink.h"

namespace fitrex {

// The warning that a data file counts more rows than the program takes (its line 8 says
// `fileRows`): only the first 1000 were read and used.
std::string RowsCutMessage(int fileRows);

class BatchMessages : public MessageSink {
public:
    // Without the echo the messages are only kept (a program that runs the tool in-process and
    // reads its JSON).
    explicit BatchMessages(bool echoToStandardError = true) : echo_(echoToStandardError) {}

    // A box of the windows: "warning: <text>" or "information: <text>".
    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override;
    // An error that ends the action, shown by the windows in the application's error box:
    // "error: <text>".
    void ShowError(const std::string& text);

    const std::vector<std::string>& Texts() const { return texts_; }

private:
    bool echo_;
    StandardErrorSink standardError_;
    std::vector<std::string> texts_;
};

} // namespace fitrex
