#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/EventGuard.h"
#include "platform/FakeUiServices.h"
#include "platform/FloatCheck.h"
#include "platform/Message.h"
#include "platform/NumberText.h"

namespace fitrex {
namespace {

// volatile keeps the compiler from folding the faulting operations away at compile time.
volatile double zero = 0.0;
volatile double one = 1.0;
volatile double largest = DBL_MAX;
volatile double smallest = DBL_MIN;
volatile double sink = 0.0;

struct FaultCase {
    const char* name;
    std::function<void()> operation;
    const char* message; // nullptr: no fault
};

const FaultCase kFaultCases[] = {
    {"zero divided by zero", [] { sink = zero / zero; }, "Invalid floating point operation"},
    {"square root of -1", [] { sink = std::sqrt(-one); }, "Invalid floating point operation"},
    {"one divided by zero", [] { sink = one / zero; }, "Floating point division by zero"},
    {"log of zero", [] { sink = std::log(zero); }, "Floating point division by zero"},
    {"largest times two", [] { sink = largest * 2.0; }, "Floating point overflow"},
    {"exp(1000)", [] { sink = std::exp(1000.0 * one); }, "Floating point overflow"},
    // Invalid operation wins over the others raised with it.
    {"overflow then invalid", [] { sink = largest * 2.0; sink = zero / zero; }, "Invalid floating point operation"},
    {"overflow then division by zero", [] { sink = largest * 2.0; sink = one / zero; }, "Floating point division by zero"},
    // Underflow and inexact results are no faults.
    {"underflow", [] { sink = smallest / 1e10; }, nullptr},
    {"inexact", [] { sink = one / 3.0; }, nullptr},
};

TEST(FloatCheck, ReportsEachFaultWithItsText)
{
    for (const FaultCase& c : kFaultCases) {
        FloatCheck check;
        c.operation();
        EXPECT_EQ(check.Faulted(), c.message != nullptr) << c.name;
        if (c.message == nullptr) {
            EXPECT_NO_THROW(check.Check()) << c.name;
            continue;
        }
        try {
            check.Check();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const FloatingPointError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.name;
        }
    }
}

TEST(FloatCheck, StartsCleanAndCanBeReset)
{
    sink = one / zero; // raised before the check exists
    FloatCheck check;
    EXPECT_FALSE(check.Faulted());
    EXPECT_NO_THROW(check.Check());
    sink = zero / zero;
    EXPECT_TRUE(check.Faulted());
    check.Reset();
    EXPECT_FALSE(check.Faulted());
    EXPECT_NO_THROW(check.Check());
}

// ---- The event-handler guard --------------------------------------------------------------

TEST(RunGuarded, ShowsEachErrorOnceInTheErrorBox)
{
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* shown;
    };
    const Case cases[] = {
        {"conversion", [] { TextToFloat("abc", '.'); }, "'abc' is not a valid floating point value"},
        {"file", [] { throw FileError("Cannot open file \"x\". No such file or directory"); },
         "Cannot open file \"x\". No such file or directory"},
        {"floating point", [] { FloatCheck check; sink = one / zero; check.Check(); }, "Floating point division by zero"},
        {"other library error", [] { throw std::out_of_range("index out of range"); }, "index out of range"},
        {"not an exception class", [] { throw 42; }, "Unknown error"},
    };
    for (const Case& c : cases) {
        FakeUiServices ui;
        bool after = false;
        RunGuarded(ui, [&] {
            c.body();
            after = true;
        });
        EXPECT_FALSE(after) << c.name << ": the action went on after the error";
        EXPECT_EQ(ui.errors, std::vector<std::string>{c.shown}) << c.name;
        EXPECT_TRUE(ui.messages.empty()) << c.name;
    }
}

TEST(RunGuarded, SuccessfulBodyShowsNothing)
{
    FakeUiServices ui;
    int runs = 0;
    RunGuarded(ui, [&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ui.errors.empty());
}

// Even an error box that fails must not let the exception out into the event loop.
TEST(RunGuarded, FailingErrorBoxDoesNotEscape)
{
    class BrokenUi : public FakeUiServices {
    public:
        void ShowError(const std::string&) override { throw std::runtime_error("no screen"); }
    } ui;
    EXPECT_NO_THROW(RunGuarded(ui, [] { throw FileError("disk gone"); }));
}

// ---- Messages and the fake ------------------------------------------------------------------

TEST(Messages, RoutedMessagesReachTheUiWithKindTextAndButton)
{
    FakeUiServices ui;
    RouteMessagesTo(ui);
    ShowMessage(MessageKind::Warning, "Нет данных !", MessageButton::Cancel);
    ShowMessage(MessageKind::Information, "Готово", MessageButton::Ok);
    SetMessageHandler({});
    ShowMessage(MessageKind::Warning, "to standard error", MessageButton::Ok);
    const std::vector<FakeUiServices::Message> expected = {
        {MessageKind::Warning, "Нет данных !", MessageButton::Cancel},
        {MessageKind::Information, "Готово", MessageButton::Ok},
    };
    EXPECT_EQ(ui.messages, expected);
}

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

} // namespace
} // namespace fitrex
