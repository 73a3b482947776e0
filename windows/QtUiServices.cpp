#include "windows/QtUiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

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

// The chosen path, and the states of the request's options (check boxes under the file type).
std::optional<SaveFileChoice> AskFile(QWidget* parent, const FileDialogRequest& request, QFileDialog::AcceptMode mode)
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
    // Options need Qt's own dialog: a platform's dialog takes no widgets of ours.
    std::vector<QCheckBox*> options;
    if (!request.options.empty()) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
        auto* row = new QHBoxLayout;
        for (const FileDialogOption& option : request.options) {
            auto* box = new QCheckBox(ToQString(option.text), &dialog);
            box->setObjectName(QStringLiteral("FileDialogOption"));
            box->setToolTip(ToQString(option.toolTip));
            box->setChecked(option.checked);
            row->addWidget(box);
            options.push_back(box);
        }
        row->addStretch(1);
        if (grid != nullptr)
            grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
        else if (dialog.layout() != nullptr)
            dialog.layout()->addItem(row);
    }
    if (!request.proposedName.empty())
        dialog.selectFile(ToQString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    SaveFileChoice choice{chosen.front().toStdString(), {}};
    for (const QCheckBox* box : options)
        choice.options.push_back(box->isChecked());
    return choice;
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
    std::optional<SaveFileChoice> choice = AskFile(Owner(parent_), request, QFileDialog::AcceptOpen);
    if (!choice)
        return std::nullopt;
    return std::move(choice->path);
}

std::optional<SaveFileChoice> QtUiServices::AskSaveFile(const FileDialogRequest& request)
{
    return AskFile(Owner(parent_), request, QFileDialog::AcceptSave);
}

int QtUiServices::ShowModal(QDialog& dialog) { return dialog.exec(); }

} // namespace fitrex
