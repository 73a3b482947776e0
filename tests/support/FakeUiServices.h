#pragma once
// A WindowServices (and so a UiServices and a MessageSink) for tests: records every message,
// error, question and dialog request in order, answers questions and file dialogs from queues,
// and "shows" a modal window without blocking: ShowModal records it, shows it non-modally (so
// its showEvent and opening steps run, offscreen under test), calls the scripted handler with
// it (which may inspect it and press its buttons), then hides it.
#include <deque>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "windows/WindowServices.h"

namespace fitrex {

class FakeUiServices : public WindowServices {
public:
    struct Message {
        MessageKind kind;
        std::string text;
        MessageButton button;
        bool operator==(const Message&) const = default;
    };

    std::vector<Message> messages;
    std::vector<std::string> errors;
    std::vector<std::string> questions;
    std::vector<FileDialogRequest> openRequests;
    std::vector<FileDialogRequest> saveRequests;
    std::vector<QDialog*> modalWindows;

    // Answers for the next file dialogs; an empty optional (or an empty queue) is a cancel.
    std::deque<std::optional<std::string>> openAnswers;
    std::deque<std::optional<std::string>> saveAnswers;
    // The options' states the next confirmed save dialogs end with; while the queue is empty,
    // a dialog's options stay as its request opened them.
    std::deque<std::vector<bool>> saveOptionAnswers;
    // Answers for the next questions, true for "Да"; an empty queue answers "Нет".
    std::deque<bool> questionAnswers;
    // Called for each ShowModal while the window is shown; its return value is ShowModal's
    // result. When empty, ShowModal shows and hides the window and returns 0.
    std::function<int(QDialog&)> onModal;

    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override;
    std::optional<SaveFileChoice> AskSaveFile(const FileDialogRequest& request) override;
    int ShowModal(QDialog& dialog) override;

    void Clear();
};

// "warning \"text\" OK", so that a failed comparison of messages reads well.
void PrintTo(const FakeUiServices::Message& message, std::ostream* os);

} // namespace fitrex
