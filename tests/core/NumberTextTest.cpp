#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <utility>
#include <vector>
#include <stdexcept>
#include <string>

#include "core/NumberText.h"
#include "tests/support/Separators.h"

namespace fitrex {
namespace {

using test::WithSeparator;

class BothSeparators : public ::testing::TestWithParam<char> {};

// ---- General form --------------------------------------------------------------------------

struct GeneralCase {
    double value;
    const char* text;
};

const GeneralCase kGeneralCases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-1.0, "-1"},
    {0.1, "0.1"},
    {0.5, "0.5"},
    {2.0 / 3.0, "0.666666666666667"},
    {-2.0 / 3.0, "-0.666666666666667"},
    {0.1 + 0.2, "0.3"},
    {12.5, "12.5"},
    {123.0, "123"},
    {100.0, "100"},
    {1234567.891, "1234567.891"},
    {123456.7890123456789, "123456.789012346"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.0, "999999999999999"},
    // Rounding to 15 digits carries into a new leading digit and so into the exponent form.
    {999999999999999.9, "1E15"},
    {1e15, "1E15"},
    {1.5e15, "1.5E15"},
    {9999999999999999.0, "1E16"},
    {1e20, "1E20"},
    {1e308, "1E308"},
    {1.7976931348623157e308, "1.79769313486232E308"},
    {-1.25e100, "-1.25E100"},
    {0.001234, "0.001234"},
    {0.00012, "0.00012"},
    {1e-4, "0.0001"},
    {-1e-4, "-0.0001"},
    {1e-5, "1E-5"},
    {1.5e-5, "1.5E-5"},
    {9.9999999999999995e-5, "0.0001"},
    {-2.5e-10, "-2.5E-10"},
    {5e-324, "4.94065645841247E-324"},
};

TEST_P(BothSeparators, GeneralFormFollowsTheLayoutRules)
{
    const char separator = GetParam();
    for (const GeneralCase& c : kGeneralCases)
        EXPECT_EQ(FloatToText(c.value, separator), WithSeparator(c.text, separator)) << "value " << c.value;
}

// Fifteen significant digits always survive a trip through a double, so reading the general
// form back and writing it again must give the same text, whatever layout the exponent chose.
TEST_P(BothSeparators, GeneralFormReadsBackToItself)
{
    const char separator = GetParam();
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::bernoulli_distribution negative(0.5);
    for (int i = 0; i < 20000; ++i) {
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (negative(random))
            value = -value;
        const std::string text = FloatToText(value, separator);
        const double back = TextToFloat(text, separator);
        ASSERT_NEAR(back, value, std::fabs(value) * 1e-14) << text;
        ASSERT_EQ(FloatToText(back, separator), text) << std::hexfloat << value;
    }
}

// ---- Significant form ----------------------------------------------------------------------

struct SignificantCase {
    double value;
    int digits;
    const char* text;
};

const SignificantCase kSignificantCases[] = {
    {123456.789, 6, "123457"},
    {1234567.0, 6, "1.23457E6"},
    {0.00123456789, 6, "0.00123457"},
    {0.0000123456, 6, "1.23456E-5"},
    {100000.0, 6, "100000"},
    // Rounding carries into a new leading digit, and so into the exponent form or out of it.
    {999999.6, 6, "1E6"},
    {0.000099996, 4, "0.0001"},
    {0.0001, 6, "0.0001"},
    {0.00001, 6, "1E-5"},
    {-4.2913e-06, 4, "-4.291E-6"},
    {3.14159265358979, 8, "3.1415927"},
    {-2.25, 6, "-2.25"},
    {12.0, 2, "12"},
    {120.0, 2, "1.2E2"},
    {1.2e-15, 2, "1.2E-15"},
    {1e-10, 2, "1E-10"},
    {0.0, 6, "0"},
    {-0.0, 4, "0"},
    // One digit; an exact tie goes to the even digit, as the binary value's rounding does.
    {0.5, 1, "0.5"},
    {7.0, 1, "7"},
    {25.0, 1, "2E1"},
    {35.0, 1, "4E1"},
    {1.7976931348623157e308, 17, "1.7976931348623157E308"},
    {5e-324, 2, "4.9E-324"},
    {INFINITY, 6, "INF"},
    {-INFINITY, 6, "-INF"},
    {NAN, 6, "NAN"},
};

TEST_P(BothSeparators, SignificantFormFollowsTheLayoutRules)
{
    const char separator = GetParam();
    for (const SignificantCase& c : kSignificantCases)
        EXPECT_EQ(FormatSignificant(c.value, c.digits, separator), WithSeparator(c.text, separator))
            << "value " << c.value << ", " << c.digits << " digits";
    EXPECT_THROW(FormatSignificant(1.5, 0, separator), std::invalid_argument);
    EXPECT_THROW(FormatSignificant(1.5, 18, separator), std::invalid_argument);
}

// Whatever the layout, the text reads back as the value rounded to its digits by the C
// library's own "%.*e".
TEST(SignificantForm, ReadsBackAsTheValueRoundedByPrintf)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::uniform_int_distribution<int> digits(1, 17);
    for (int i = 0; i < 20000; ++i) {
        const double value = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, exponent(random));
        const int d = digits(random);
        char rounded[64];
        std::snprintf(rounded, sizeof rounded, "%.*e", d - 1, value);
        const std::string text = FormatSignificant(value, d, '.');
        ASSERT_EQ(TextToFloat(text, '.'), std::strtod(rounded, nullptr)) << text << " for " << rounded;
        const std::size_t mark = text.find('E');
        if (mark != std::string::npos) {
            const int shownExponent = std::atoi(text.c_str() + mark + 1);
            ASSERT_TRUE(shownExponent < -4 || shownExponent >= d) << text;
        }
    }
}

// ---- Fixed form ----------------------------------------------------------------------------

struct FixedCase {
    double value;
    int width;
    int decimals;
    const char* text;
};

const FixedCase kFixedCases[] = {
    {1.5, 6, 3, " 1.500"},
    {-1.5, 6, 3, "-1.500"},
    {0.0, 8, 3, "   0.000"},
    {2.0 / 3.0, 11, 5, "    0.66667"},
    {-3.14159265, 10, 5, "  -3.14159"},
    {12345.6789, 11, 5, "12345.67890"},
    {1e-5, 20, 10, "        0.0000100000"},
    {0.9996, 6, 3, " 1.000"},
    // Exact binary ties round away from zero.
    {0.125, 4, 2, "0.13"},
    {-0.125, 4, 2, "-0.13"},
    {0.375, 6, 2, "  0.38"},
    {2.5, 4, 0, "   3"},
    {-2.5, 4, 0, "  -3"},
    {0.5, 4, 0, "   1"},
    {99.5, 4, 0, " 100"},
    {9.9375, 8, 3, "   9.938"},
    // Not ties: the stored value lies just below the half and rounds down.
    {2.675, 6, 2, "  2.67"},
    {1.005, 6, 2, "  1.00"},
    {0.015, 6, 2, "  0.01"},
    {9.9995, 8, 3, "   9.999"},
    // Just above the half.
    {0.005, 6, 2, "  0.01"},
    // Not a tie at this many places: 0.25 with no decimals is below the half.
    {0.25, 4, 0, "   0"},
    // Numbers wider than the field take the room they need.
    {123456.789, 10, 5, "123456.78900"},
    {-1234.5, 4, 3, "-1234.500"},
    {1e20, 20, 10, "100000000000000000000.0000000000"},
    // A negative number that rounds to zero keeps its sign; a negative zero has none.
    {-0.0001, 6, 3, "-0.000"},
    {-0.0, 6, 3, " 0.000"},
};

TEST_P(BothSeparators, FixedFormRoundsAndAligns)
{
    const char separator = GetParam();
    for (const FixedCase& c : kFixedCases) {
        const std::string expected = WithSeparator(c.text, separator);
        EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals, separator), expected)
            << c.value << " in width " << c.width << " with " << c.decimals << " decimals";
        const std::string field = "%" + std::to_string(c.width) + "." + std::to_string(c.decimals) + "f";
        EXPECT_EQ(FormatField(field, c.value, separator), expected) << field << " of " << c.value;
    }
}

// Against an independent reference over many values: the C library prints the exact decimal
// expansion of a double, so whether a value is a true tie can be read off its digits. Off ties
// the fixed form must agree with printf (correct rounding); on ties printf rounds to even, the
// fixed form away from zero.
TEST(FixedForm, AgreesWithTheExactDecimalExpansion)
{
    std::mt19937_64 random(20261221);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 12);
    std::uniform_int_distribution<int> places(0, 10);
    std::vector<std::pair<double, int>> cases;
    for (int i = 0; i < 20000; ++i)
        cases.emplace_back(mantissa(random) * std::pow(10.0, exponent(random)), places(random));
    // True ties: odd multiples of 2^-(d+1).
    std::uniform_int_distribution<long long> odd(-2000000, 2000000);
    for (int i = 0; i < 5000; ++i) {
        const int d = places(random);
        cases.emplace_back(std::ldexp(static_cast<double>(2 * odd(random) + 1), -(d + 1)), d);
    }
    int ties = 0;
    for (const auto& [value, d] : cases) {
        char exact[1200];
        std::snprintf(exact, sizeof exact, "%.1100f", value);
        const std::string digits = exact;
        const std::string rest = digits.substr(digits.find('.') + 1 + static_cast<std::size_t>(d));
        const bool tie = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
        ties += tie;
        // glibc's printf rounds in the current rounding mode: directed away from zero, a tie
        // goes away from zero.
        char expected[400];
        if (tie)
            std::fesetround(value < 0 ? FE_DOWNWARD : FE_UPWARD);
        std::snprintf(expected, sizeof expected, "%12.*f", d, value);
        std::fesetround(FE_TONEAREST);
        ASSERT_EQ(FormatFixed(value, 12, d, '.'), expected) << std::hexfloat << value << " with " << d << " decimals";
    }
    EXPECT_GT(ties, 4000) << "the reference found too few ties to test them";
}

TEST(FixedForm, WholeNumbersAlignRight)
{
    struct Case {
        long long value;
        int width;
        const char* text;
    };
    const Case cases[] = {
        {7, 4, "   7"}, {0, 4, "   0"}, {-12, 3, "-12"}, {-12, 4, " -12"}, {12345, 3, "12345"}, {21, 3, " 21"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatInt(c.value, c.width), c.text) << c.value;
        for (const char separator : {'.', ','})
            EXPECT_EQ(FormatField("%" + std::to_string(c.width) + "d", static_cast<double>(c.value), separator), c.text)
                << c.value;
    }
    EXPECT_EQ(IntToText(-42), "-42");
}

TEST(FixedForm, UnsupportedFieldsAreRefused)
{
    for (const char* field : {"", "%", "6.3f", "%6.3", "%6.3x", "%s", "%.d", "%6.f", "%6.3fx", "% 6.3f"})
        EXPECT_THROW(FormatField(field, 1.0, '.'), std::invalid_argument) << '"' << field << '"';
}

// ---- Reading -------------------------------------------------------------------------------

struct ReadCase {
    const char* text;
    double value;
};

// Reading is exact: every well-formed text must give the double nearest to it.
const ReadCase kValidReads[] = {
    {"0", 0.0},
    {"1", 1.0},
    {"-1.5", -1.5},
    {"+2.25", 2.25},
    {"   3.5", 3.5},
    {"3.5   ", 3.5},
    {"  -0.1  ", -0.1},
    {"00012.50", 12.5},
    {"1e3", 1000.0},
    {"1E3", 1000.0},
    {"1e+3", 1000.0},
    {"2.5E-3", 0.0025},
    {"-7e-2", -0.07},
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"2.2250738585072014e-308", 2.2250738585072014e-308},
    // Tiny numbers are representable as subnormals or underflow to zero: not a failure.
    {"5e-324", std::numeric_limits<double>::denorm_min()},
    {"1e-310", 1e-310},
    {"1e-400", 0.0},
};

TEST_P(BothSeparators, ReadsEveryFormOfTheGrammar)
{
    const char separator = GetParam();
    for (const ReadCase& c : kValidReads) {
        const std::string text = WithSeparator(c.text, separator);
        EXPECT_EQ(TextToFloat(text, separator), c.value) << '"' << text << '"';
        double value = -999.0;
        EXPECT_TRUE(TryTextToFloat(text, value, separator));
        EXPECT_EQ(value, c.value) << '"' << text << '"';
    }
    EXPECT_TRUE(std::signbit(TextToFloat("-0", separator)));
}

const char* const kInvalidReads[] = {
    "", " ", "   ", "+", "-", ".", "e5", "1e", "1e+", "1E-", "1.2.3", "1 000", "1 e5", "1e 5",
    "--1", "+-1", "1-", "1.5x", "x1.5", ".5", "5.", "1.e5", "1e5.5", "inf", "-inf", "infinity",
    "nan", "NaN", "0x10", "1e400", "-1e400", "1.8e308", "1_000",
    // Blanks are spaces only: a tab, a line end or a non-breaking space is no blank.
    "\t1.5", "1.5\t", " \t1.5", "1.5 \t", "\n1.5", "1.5\r", "\v1", "\f1", "\u00A01.5",
};

TEST_P(BothSeparators, RejectsEverythingElseWithTheExactMessage)
{
    const char separator = GetParam();
    std::vector<std::string> texts;
    for (const char* text : kInvalidReads)
        texts.push_back(WithSeparator(text, separator));
    // The other separator is no separator at all.
    texts.push_back(separator == ',' ? "1.5" : "1,5");
    for (const std::string& text : texts) {
        double value = -999.0;
        EXPECT_FALSE(TryTextToFloat(text, value, separator)) << '"' << text << '"';
        EXPECT_EQ(value, -999.0) << "a failed reading changed its target";
        try {
            TextToFloat(text, separator);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const ConversionError& e) {
            // The white space that is no blank is shown by name.
            std::string quoted;
            for (const char c : text) {
                switch (c) {
                case '\t': quoted += "\\t"; break;
                case '\n': quoted += "\\n"; break;
                case '\r': quoted += "\\r"; break;
                case '\v': quoted += "\\x0B"; break;
                case '\f': quoted += "\\x0C"; break;
                default: quoted += c; break;
                }
            }
            EXPECT_EQ(std::string(e.what()), "'" + quoted + "' is not a valid floating point value");
        }
    }
}

// A number saved under the other locale takes the locale's separator; every other text, and a
// number that has the right one or none, stays exactly as it was.
TEST_P(BothSeparators, NumberWithTheOtherSeparatorTakesTheLocalesOne)
{
    const char separator = GetParam();
    const char other = separator == ',' ? '.' : ',';
    struct Case {
        const char* text; // written with the other separator as "#"
        const char* expected; // with the locale's as "#"; nullptr: unchanged
    };
    const Case cases[] = {
        {"2#473 ", "2#473 "}, {" -12#5", " -12#5"}, {"1#5E-5", "1#5E-5"}, {"1#23456789012346E17", "1#23456789012346E17"},
        {"1990", nullptr},    {"", nullptr},        {"   ", nullptr},      {"abc", nullptr},
        {"1#2#3", nullptr},   {"#5", nullptr},      {"5#", nullptr},      {"2#473x", nullptr},
        {"1#5E400", nullptr}, // beyond the double range: no number in either form
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        std::replace(text.begin(), text.end(), '#', other);
        std::string expected = c.expected != nullptr ? c.expected : text;
        if (c.expected != nullptr)
            std::replace(expected.begin(), expected.end(), '#', separator);
        EXPECT_EQ(WithDecimalSeparator(text, separator), expected) << '"' << text << '"';
    }
    // Both separators in one text are no number of either locale.
    const std::string both = std::string("1") + separator + "5" + other + "2";
    EXPECT_EQ(WithDecimalSeparator(both, separator), both);
    // A number that has the locale's separator already is left alone.
    const std::string right = std::string("2") + separator + "5";
    EXPECT_EQ(WithDecimalSeparator(right, separator), right);
}

INSTANTIATE_TEST_SUITE_P(Separators, BothSeparators, ::testing::Values('.', ','),
                         test::SeparatorName);

TEST(IntegerReading, AcceptsSignedDecimalDigitsInTheIntRange)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"0", 0}, {"42", 42}, {"-7", -7}, {"+7", 7}, {"   12", 12}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
        int value = -1;
        EXPECT_TRUE(TryTextToInt(c.text, value));
        EXPECT_EQ(value, c.value);
    }
}

// The message quotes the text as a message shows it: an ordinary one exactly, control
// characters (NUL from a binary file, ESC, a tab) escaped, and a text longer than 80 characters
// cut after them with "…", so that a megabyte of digits gives a message of a line, not a box
// no one can read.
TEST(NumberReading, MessageQuotesTheTextReadably)
{
    using namespace std::string_literals;
    const std::string eighty = std::string(40, 'x') + std::string(40, 'y');
    const struct {
        const char* what;
        std::string text;
        std::string quoted;
    } cases[] = {
        {"an ordinary text", " 1,2,3 x", " 1,2,3 x"},
        {"Cyrillic", "один", "один"},
        {"NUL characters", "\0\0" "12"s, "\\x00\\x0012"},
        {"a NUL at the end", "1.5\0"s, "1.5\\x00"},
        {"ESC sequences", "\x1B[2J\x1B]0;x\x07", "\\x1B[2J\\x1B]0;x\\x07"},
        {"a tab and line ends", "1\t2\r\n", "1\\t2\\r\\n"},
        {"80 characters", eighty, eighty},
        {"500 000 digits", std::string(500000, '9'), std::string(80, '9') + "…"},
        {"1 MiB of digits", std::string(std::size_t{1} << 20, '7'), std::string(80, '7') + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool integer : {false, true}) {
            const std::string message =
                "'" + c.quoted + (integer ? "' is not a valid integer value" : "' is not a valid floating point value");
            try {
                if (integer)
                    TextToInt(c.text);
                else
                    TextToFloat(c.text, '.');
                ADD_FAILURE() << "the text was read";
            } catch (const ConversionError& e) {
                EXPECT_EQ(std::string(e.what()), message);
                EXPECT_LT(std::string(e.what()).size(), 1024u);
            }
        }
    }
}

TEST(IntegerReading, RejectsEverythingElseWithTheExactMessage)
{
    struct Case {
        const char* text;
        const char* quoted; // as the message shows it; nullptr: the text itself
    };
    const Case cases[] = {
        {"", nullptr}, {" ", nullptr}, {"+", nullptr}, {"-", nullptr}, {"1.0", nullptr}, {"1,0", nullptr},
        {"1e3", nullptr}, {"0x10", nullptr}, {"1 000", nullptr}, {"12 ", nullptr}, {"12a", nullptr},
        {"--1", nullptr}, {"2147483648", nullptr}, {"-2147483649", nullptr}, {"99999999999999999999", nullptr},
        {"inf", nullptr},
        // Blanks are spaces only; the other white space is shown escaped.
        {"\t12", "\\t12"}, {" \t12", " \\t12"}, {"\n12", "\\n12"}, {"12\t", "12\\t"},
    };
    for (const Case& c : cases) {
        int value = -1;
        EXPECT_FALSE(TryTextToInt(c.text, value)) << '"' << c.text << '"';
        EXPECT_EQ(value, -1);
        try {
            TextToInt(c.text);
            ADD_FAILURE() << '"' << c.text << "\" was accepted";
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + (c.quoted ? c.quoted : c.text) + "' is not a valid integer value");
        }
    }
}

} // namespace
} // namespace fitrex
