#pragma once
// The program's WindowServices: Qt message boxes and questions (titled with the application's
// name, centred over the window the user is looking at), the application's error box, Qt file
// dialogs and QDialog::exec. A save dialog with options is Qt's own, with a check box for each
// under the file type.
#include "windows/WindowServices.h"

class QWidget;

namespace fitrex {

class QtUiServices : public WindowServices {
public:
    // `parent` owns a box when no window is active (the main window, once it exists).
    explicit QtUiServices(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override;
    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& question) override;
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override;
    std::optional<SaveFileChoice> AskSaveFile(const FileDialogRequest& request) override;
    int ShowModal(QDialog& dialog) override;

private:
    QWidget* parent_;
};

} // namespace fitrex
