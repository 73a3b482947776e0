#include "tests/support/FakeUiServices.h"

#include <QDialog>
#include <ostream>

namespace fitrex {
namespace {

std::optional<std::string> NextAnswer(std::deque<std::optional<std::string>>& answers)
{
    if (answers.empty())
        return std::nullopt;
    std::optional<std::string> answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Hides the window however the scripted handler ends, so a failing test leaves no window
// shown for the next one.
struct HideOnExit {
    QDialog& dialog;
    ~HideOnExit() { dialog.hide(); }
};

} // namespace

void FakeUiServices::ShowMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    messages.push_back({kind, text, button});
}

void FakeUiServices::ShowError(const std::string& text) { errors.push_back(text); }

bool FakeUiServices::AskYesNo(const std::string& question)
{
    questions.push_back(question);
    if (questionAnswers.empty())
        return false;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
}

std::optional<std::string> FakeUiServices::AskOpenFileName(const FileDialogRequest& request)
{
    openRequests.push_back(request);
    return NextAnswer(openAnswers);
}

std::optional<SaveFileChoice> FakeUiServices::AskSaveFile(const FileDialogRequest& request)
{
    saveRequests.push_back(request);
    std::optional<std::string> path = NextAnswer(saveAnswers);
    if (!path)
        return std::nullopt;
    SaveFileChoice choice{std::move(*path), InitialOptionStates(request)};
    if (!saveOptionAnswers.empty()) {
        choice.options = std::move(saveOptionAnswers.front());
        saveOptionAnswers.pop_front();
    }
    return choice;
}

int FakeUiServices::ShowModal(QDialog& dialog)
{
    modalWindows.push_back(&dialog);
    HideOnExit hide{dialog};
    dialog.show();
    return onModal ? onModal(dialog) : 0;
}

void FakeUiServices::Clear()
{
    messages.clear();
    errors.clear();
    questions.clear();
    openRequests.clear();
    saveRequests.clear();
    modalWindows.clear();
}

void PrintTo(const FakeUiServices::Message& message, std::ostream* os)
{
    *os << (message.kind == MessageKind::Warning ? "warning" : "information") << " \"" << message.text << "\" "
        << (message.button == MessageButton::Ok ? "OK" : "Cancel");
}

} // namespace fitrex
