// The test double itself: file dialogs answered from a queue, modal windows shown, scripted and
// hidden again, messages recorded in order.
#include <gtest/gtest.h>

#include <QDialog>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/FakeUiServices.h"

namespace fitrex {
namespace {

TEST(FakeUiServices, FileDialogsAnswerFromTheQueueThenCancel)
{
    FakeUiServices ui;
    ui.saveAnswers = {std::string("/tmp/a_f.txt"), std::nullopt};
    const FileDialogRequest request{"", "a_f", {"Текстовые файлы (*.txt)", "Все файлы (*)"}, "txt"};
    EXPECT_EQ(ui.AskSaveFileName(request), std::optional<std::string>("/tmp/a_f.txt"));
    EXPECT_EQ(ui.AskSaveFileName(request), std::nullopt);
    EXPECT_EQ(ui.AskSaveFileName(request), std::nullopt);
    EXPECT_EQ(ui.AskOpenFileName(request), std::nullopt);
    ASSERT_EQ(ui.saveRequests.size(), 3u);
    EXPECT_EQ(ui.saveRequests[0].filters, request.filters);
    EXPECT_EQ(ui.saveRequests[0].proposedName, "a_f");
    EXPECT_EQ(ui.openRequests.size(), 1u);
    ui.Clear();
    EXPECT_TRUE(ui.saveRequests.empty() && ui.openRequests.empty());
}

// A save dialog's options end as the script says, or as the request opened them.
TEST(FakeUiServices, SaveDialogOptionsAnswerFromTheirQueueOrStayAsRequested)
{
    FakeUiServices ui;
    FileDialogRequest request{"", "a_g", {"PNG (*.png)"}, "png"};
    request.options = {{"×2", "", false}, {"other", "", true}};
    ui.saveAnswers = {std::string("/tmp/a.png"), std::string("/tmp/b.png"), std::nullopt};
    ui.saveOptionAnswers = {{true, false}};
    const std::optional<SaveFileChoice> first = ui.AskSaveFile(request);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, "/tmp/a.png");
    EXPECT_EQ(first->options, (std::vector<bool>{true, false}));
    const std::optional<SaveFileChoice> second = ui.AskSaveFile(request);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->options, (std::vector<bool>{false, true}));
    EXPECT_FALSE(ui.AskSaveFile(request));
    ASSERT_EQ(ui.saveRequests.size(), 3u);
    EXPECT_EQ(ui.saveRequests[0].options, request.options);
}

TEST(FakeUiServices, QuestionsAreRecordedAndAnsweredFromTheQueueThenNo)
{
    FakeUiServices ui;
    ui.questionAnswers = {true, false};
    EXPECT_TRUE(ui.AskYesNo("first"));
    EXPECT_FALSE(ui.AskYesNo("second"));
    EXPECT_FALSE(ui.AskYesNo("third"));
    EXPECT_EQ(ui.questions, (std::vector<std::string>{"first", "second", "third"}));
    ui.Clear();
    EXPECT_TRUE(ui.questions.empty());
}

class CountingDialog : public QDialog {
public:
    int shows = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        ++shows;
        QDialog::showEvent(event);
    }
};

TEST(FakeShowModal, ShowsRunsTheScriptAndHides)
{
    FakeUiServices ui;
    CountingDialog dialog;
    bool visibleInside = false;
    ui.onModal = [&](QDialog& shown) {
        visibleInside = shown.isVisible();
        EXPECT_EQ(&shown, &dialog);
        return 7;
    };
    EXPECT_EQ(ui.ShowModal(dialog), 7);
    EXPECT_TRUE(visibleInside);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.shows, 1);
    EXPECT_EQ(ui.modalWindows, std::vector<QDialog*>{&dialog});

    // Each opening runs the opening steps again; without a script the result is 0.
    ui.onModal = nullptr;
    EXPECT_EQ(ui.ShowModal(dialog), 0);
    EXPECT_EQ(dialog.shows, 2);

    // A script that fails still leaves the window hidden.
    ui.onModal = [](QDialog&) -> int { throw std::runtime_error("script failed"); };
    EXPECT_THROW(ui.ShowModal(dialog), std::runtime_error);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(FakeUiServices, MessagesAndErrorsAreRecordedInOrder)
{
    FakeUiServices ui;
    MessageSink& sink = ui;
    sink.ShowMessage(MessageKind::Warning, "Нет данных !", MessageButton::Cancel);
    ui.ShowError("disk gone");
    sink.ShowMessage(MessageKind::Information, "Готово", MessageButton::Ok);
    const std::vector<FakeUiServices::Message> expected = {
        {MessageKind::Warning, "Нет данных !", MessageButton::Cancel},
        {MessageKind::Information, "Готово", MessageButton::Ok},
    };
    EXPECT_EQ(ui.messages, expected);
    EXPECT_EQ(ui.errors, std::vector<std::string>{"disk gone"});
    ui.Clear();
    EXPECT_TRUE(ui.messages.empty() && ui.errors.empty());
}

} // namespace
} // namespace fitrex
