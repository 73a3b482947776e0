#pragma once
// How the program talks to the user outside its own windows, as code without widgets sees it:
// message boxes (a MessageSink), questions, the application's error box and the file dialogs.
// The windows add modal showing of windows (windows/WindowServices.h); QtUiServices shows real
// boxes and dialogs, the tests' FakeUiServices records every call and answers from a script.
#include <optional>
#include <string>
#include <vector>

#include "core/MessageSink.h"

namespace fitrex {

struct FileDialogRequest {
    std::string title;                // may be empty: the platform's default title
    std::string proposedName;         // file name proposed to the user
    std::vector<std::string> filters; // in order, e.g. "Текстовые файлы (*.rtf)"
    std::string defaultExtension;     // without the dot, e.g. "rtf"
    bool operator==(const FileDialogRequest&) const = default;
};

class UiServices : public MessageSink {
public:
    // The application's error box: the text of an error that ended the user's action.
    virtual void ShowError(const std::string& text) = 0;
    // A question with the buttons "Да" and "Нет": true for "Да". Closing the box without an
    // answer is "Нет".
    virtual bool AskYesNo(const std::string& question) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) = 0;
};

} // namespace fitrex
