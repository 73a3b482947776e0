#pragma once
// How the program talks to the user outside its own windows, as code without widgets sees it:
// message boxes (a MessageSink), questions, the application's error box and the file dialogs.
// The windows add modal showing of windows (windows/WindowServices.h); QtUiServices shows real
// boxes and dialogs, the tests' FakeUiServices records every call and answers from a script.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/MessageSink.h"

namespace fitrex {

// A choice a save dialog offers beside the file name, shown as a check box ("×2").
struct FileDialogOption {
    std::string text;
    std::string toolTip;  // may be empty
    bool checked = false; // its state when the dialog opens
    bool operator==(const FileDialogOption&) const = default;
};

struct FileDialogRequest {
    std::string title;                // may be empty: the platform's default title
    std::string proposedName;         // file name proposed to the user
    std::vector<std::string> filters; // in order, e.g. "Текстовые файлы (*.rtf)"
    std::string defaultExtension;     // without the dot, e.g. "rtf"
    std::vector<FileDialogOption> options{}; // save dialogs only; usually none
    bool operator==(const FileDialogRequest&) const = default;
};

// What the user confirmed in a save dialog: the path, and the state of each of the request's
// options in their order.
struct SaveFileChoice {
    std::string path;
    std::vector<bool> options;
};

// The options' states as the request opens the dialog with them.
inline std::vector<bool> InitialOptionStates(const FileDialogRequest& request)
{
    std::vector<bool> states;
    for (const FileDialogOption& option : request.options)
        states.push_back(option.checked);
    return states;
}

class UiServices : public MessageSink {
public:
    // The application's error box: the text of an error that ended the user's action.
    virtual void ShowError(const std::string& text) = 0;
    // A question with the buttons "Да" and "Нет": true for "Да". Closing the box without an
    // answer is "Нет".
    virtual bool AskYesNo(const std::string& question) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) = 0;
    // The chosen path with the options' states, or nothing when the user cancelled.
    virtual std::optional<SaveFileChoice> AskSaveFile(const FileDialogRequest& request) = 0;
    // The chosen path alone, for a dialog without options.
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request)
    {
        std::optional<SaveFileChoice> choice = AskSaveFile(request);
        if (!choice)
            return std::nullopt;
        return std::move(choice->path);
    }
};

} // namespace fitrex
