#include "windows/QtUiServices.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

#include "model/QtText.h"

namespace fitrex {
namespace {

QString BoxTitle() { return QGuiApplication::applicationDisplayName(); }

// A box belongs to the window the user is looking at (a modal results window, say), so that it
// is centred over it; the main window is the fallback.
QWidget* Owner(QWidget* fallback)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
}

std::optional<std::string> AskFileName(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.title.empty())
        dialog.setWindowTitle(ToQString(request.title));
    QStringList filters;
    for (const std::string& filter : request.filters)
        filters << ToQString(filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    // A name typed without an extension takes the one of the filter the user chose, so that
    // choosing "PNG (*.png)" and typing a bare name saves a .png.
    if (mode == QFileDialog::AcceptSave && filters.size() > 1) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
            const QRegularExpressionMatch match = pattern.match(filter);
            if (match.hasMatch())
                dialog.setDefaultSuffix(match.captured(1));
        });
    }
    if (!request.proposedName.empty())
        dialog.selectFile(ToQString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front().toStdString();
}

} // namespace

void QtUiServices::ShowMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    const QMessageBox::Icon icon = kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information;
    const QMessageBox::StandardButton only = button == MessageButton::Ok ? QMessageBox::Ok : QMessageBox::Cancel;
    QMessageBox box(icon, BoxTitle(), ToQString(text), only, Owner(parent_));
    box.setDefaultButton(only);
    box.setEscapeButton(only);
    box.exec();
}

void QtUiServices::ShowError(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, BoxTitle(), ToQString(text), QMessageBox::Ok, Owner(parent_));
    box.exec();
}

bool QtUiServices::AskYesNo(const std::string& question)
{
    QMessageBox box(QMessageBox::Question, BoxTitle(), ToQString(question), QMessageBox::NoButton, Owner(parent_));
    // The program's own words, whatever language Qt's standard buttons would speak.
    QPushButton* yes = box.addButton(ToQString("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(ToQString("Нет"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

std::optional<std::string> QtUiServices::AskOpenFileName(const FileDialogRequest& request)
{
    return AskFileName(Owner(parent_), request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtUiServices::AskSaveFileName(const FileDialogRequest& request)
{
    return AskFileName(Owner(parent_), request, QFileDialog::AcceptSave);
}

int QtUiServices::ShowModal(QDialog& dialog) { return dialog.exec(); }

} // namespace fitrex
