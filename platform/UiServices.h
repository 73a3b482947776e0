#pragma once
// The one way the program talks to the user outside its own windows: message boxes, the
// application's error box, file dialogs and modal showing of windows. QtUiServices shows real
// boxes and dialogs; FakeUiServices (FakeUiServices.h) records every call and answers from a
// script, so tests never block.
#include <optional>
#include <string>
#include <vector>

#include "platform/Message.h"

class QDialog;
class QWidget;

namespace fitrex {

struct FileDialogRequest {
    std::string title;               // may be empty: the platform's default title
    std::string proposedName;        // file name proposed to the user
    std::vector<std::string> filters; // in order, e.g. "Текстовые файлы (*.rtf)"
    std::string defaultExtension;    // without the dot, e.g. "rtf"
};

class UiServices {
public:
    virtual ~UiServices() = default;
    virtual void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) = 0;
    virtual void ShowError(const std::string& text) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) = 0;
    // Shows a window modally and returns its result code when it is closed.
    virtual int ShowModal(QDialog& dialog) = 0;
};

// Makes ShowMessage (Message.h) go to ui.ShowMessage. The object must outlive its use.
void RouteMessagesTo(UiServices& ui);

class QtUiServices : public UiServices {
public:
    explicit QtUiServices(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override;
    void ShowError(const std::string& text) override;
    std::optional<std::string> AskOpenFileName(const FileDialogRequest& request) override;
    std::optional<std::string> AskSaveFileName(const FileDialogRequest& request) override;
    int ShowModal(QDialog& dialog) override;

private:
    QWidget* parent_;
};

} // namespace fitrex
