#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/FloatCheck.h"
#include "core/MessageSink.h"
#include "core/MessageText.h"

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

// ---- The message sink ---------------------------------------------------------------------

struct Shown {
    MessageKind kind;
    std::string text;
    MessageButton button;
    bool operator==(const Shown&) const = default;
};

struct RecordingSink : MessageSink {
    std::vector<Shown> shown;
    void ShowMessage(MessageKind kind, const std::string& text, MessageButton button) override
    {
        shown.push_back({kind, text, button});
    }
};

TEST(MessageSink, InstalledSinkReceivesKindTextAndButtonWhileItsScopeLasts)
{
    ASSERT_EQ(InstalledMessageSink(), nullptr);
    RecordingSink outer;
    RecordingSink inner;
    {
        ScopedMessageSink routeToOuter(outer);
        EXPECT_EQ(InstalledMessageSink(), &outer);
        ShowMessage(MessageKind::Warning, "Нет данных !", MessageButton::Cancel);
        {
            ScopedMessageSink routeToInner(inner);
            ShowMessage(MessageKind::Information, "Готово", MessageButton::Ok);
        }
        ShowMessage(MessageKind::Warning, "Слишком мало данных !", MessageButton::Ok);
    }
    EXPECT_EQ(InstalledMessageSink(), nullptr);
    ::testing::internal::CaptureStderr();
    ShowMessage(MessageKind::Warning, "to standard error", MessageButton::Ok);
    ShowMessage(MessageKind::Information, "and this", MessageButton::Cancel);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "warning: to standard error\ninformation: and this\n");

    const std::vector<Shown> toOuter = {
        {MessageKind::Warning, "Нет данных !", MessageButton::Cancel},
        {MessageKind::Warning, "Слишком мало данных !", MessageButton::Ok},
    };
    EXPECT_EQ(outer.shown, toOuter);
    EXPECT_EQ(inner.shown, (std::vector<Shown>{{MessageKind::Information, "Готово", MessageButton::Ok}}));
}

// What a message shows of a text: control characters by name, everything else as it is.
TEST(MessageText, ControlCharactersAreShownEscapedAndEveryOtherCharacterStays)
{
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"12,5 abc", "12,5 abc"},
        {"Массив_01 №2 «x» ŷ €", "Массив_01 №2 «x» ŷ €"},
        {"a\\b \\x1B", "a\\b \\x1B"}, // a backslash typed by the user stays one
        {"\t1\r\n", "\\t1\\r\\n"},
        {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
        {"\0a\x07\x08\x7F"s, "\\x00a\\x07\\x08\\x7F"},
        {"\xC2\x9B" "2J", "\\u009B2J"},      // the C1 control CSI
        {"\xC2\x85\xC2\x9F\xC2\xA0", "\\u0085\\u009F\xC2\xA0"}, // NEL, APC; the no-break space stays
        {"a\xFF" "b\xD0", "a\\xFFb\\xD0"},   // bytes that are not UTF-8
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong form
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.text), c.shown) << ::testing::PrintToString(c.text);
}

// A quoted text is cut after 80 characters as shown, with "…"; one of 80 is shown whole. The
// cut never splits a character or an escape.
TEST(MessageText, QuotedTextIsCutAfterEightyCharactersAsShown)
{
    const std::string eighty(80, '7');
    struct Case {
        const char* what;
        std::string text;
        std::string quoted;
    };
    std::string cyrillic;
    for (int i = 0; i < 100; ++i)
        cyrillic += "ж";
    std::string eightyCyrillic;
    for (int i = 0; i < 80; ++i)
        eightyCyrillic += "ж";
    const Case cases[] = {
        {"80 digits", eighty, eighty},
        {"81 digits", eighty + "8", eighty + "…"},
        {"1 MiB of digits", std::string(std::size_t{1} << 20, '7'), eighty + "…"},
        {"100 Cyrillic letters", cyrillic, eightyCyrillic + "…"},
        {"an escape across the 80th character", std::string(78, '1') + "\x1B" + "2", std::string(78, '1') + "…"},
        {"an escape ending at the 80th character", std::string(76, '1') + "\x1B", std::string(76, '1') + "\\x1B"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QuotedInMessage(c.text), c.quoted);
    }
}

} // namespace
} // namespace fitrex
