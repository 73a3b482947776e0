#pragma once
// The one way code without windows shows a message box: a MessageSink takes the text, the kind
// of box and its single button. The windows' UiServices is one (real boxes), StandardErrorSink
// another (a command-line program), a test's fake a third.
//
// Code that is handed a sink (the calculation run) reports to it. The engine is handed none: it
// reports through ShowMessage, which goes to the sink installed for the process (standard error
// while none is). The program installs its sink for as long as it runs; a calculation run
// installs its own for as long as the engine works, so the engine's messages and the run's own
// reach the same sink in the order they were shown.
#include <string>

namespace fitrex {

enum class MessageKind { Warning, Information };
enum class MessageButton { Ok, Cancel };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) = 0;
};

// Writes "warning: <text>" or "information: <text>" as one line to standard error, the text's
// control characters escaped (core/MessageText.h).
class StandardErrorSink : public MessageSink {
public:
    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override;
};

// Shows a message through the installed sink.
void ShowMessage(MessageKind kind, const std::string& text, MessageButton button);

// The installed sink; nullptr while none is (ShowMessage then writes to standard error).
MessageSink* InstalledMessageSink();

// Installs a sink for the life of this object and puts back the one installed before. The
// sink must outlive the scope; scopes end in the reverse order of their start.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink& sink);
    ~ScopedMessageSink();
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink* previous_;
};

} // namespace fitrex
