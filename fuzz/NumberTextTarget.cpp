// Number reading and the number forms, for both decimal separators: a text reads as a number
// exactly when it follows the grammar (blanks, sign, digits, the separator with digits on both
// sides, an exponent, blanks), the value is then finite, a failure throws the conversion
// message quoting the text readably, and every form of a value read back gives that value again (to
// the digits the form keeps).
#include <cmath>
#include <string>
#include <string_view>

#include "core/NumberText.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzTargets.h"

namespace fitrex::fuzz {
namespace {

bool OnlyNumberCharacters(std::string_view text, char separator)
{
    for (const char c : text)
        if (!(c == ' ' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == separator || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// The text a conversion message quotes is a readable line: no control character, at most 80
// characters and "…" (the bytes of an escape are ASCII, a character at most four bytes); a text
// of printable ASCII up to 80 characters stands there as it is.
void RequireQuotedReadably(std::string_view message, std::string_view text, std::string_view tail)
{
    FUZZ_REQUIRE(message.size() >= 1 + tail.size() && message.front() == '\'' &&
                     message.substr(message.size() - tail.size()) == tail,
                 "a conversion message of another form: " + std::string(message));
    const std::string_view quoted = message.substr(1, message.size() - 1 - tail.size());
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        const auto byte = static_cast<unsigned char>(quoted[i]);
        const bool c1 = byte == 0xC2 && i + 1 < quoted.size() && (static_cast<unsigned char>(quoted[i + 1]) & 0xE0) == 0x80;
        FUZZ_REQUIRE(byte >= 0x20 && byte != 0x7F && !c1, "a control character in a conversion message");
    }
    FUZZ_REQUIRE(quoted.size() <= 4 * 80 + 3, "a conversion message quotes too much");
    bool ordinary = text.size() <= 80;
    for (const char c : text)
        ordinary = ordinary && c >= 0x20 && c < 0x7F;
    if (ordinary)
        FUZZ_REQUIRE(quoted == text, "a conversion message does not quote an ordinary text as it is");
}

void RequireReadsBack(const std::string& form, double expected, double tolerance, char separator, const char* what)
{
    double back = 0;
    FUZZ_REQUIRE(TryTextToFloat(form, back, separator), std::string(what) + " does not read back: " + form);
    FUZZ_REQUIRE(std::fabs(back - expected) <= tolerance, std::string(what) + " reads back as another value: " + form);
}

void CheckFloat(std::string_view text, char separator)
{
    double value = 0;
    const bool read = TryTextToFloat(text, value, separator);
    try {
        const double thrown = TextToFloat(text, separator);
        FUZZ_REQUIRE(read && (thrown == value || (std::isnan(thrown) && std::isnan(value))),
                "TextToFloat and TryTextToFloat disagree");
    } catch (const ConversionError& e) {
        FUZZ_REQUIRE(!read, "TextToFloat refused what TryTextToFloat read");
        RequireQuotedReadably(e.what(), text, "' is not a valid floating point value");
    }
    if (!read)
        return;
    FUZZ_REQUIRE(std::isfinite(value), "a number read as a value that is not finite");
    FUZZ_REQUIRE(OnlyNumberCharacters(text, separator), "a text with other characters read as a number");
    const char other = separator == ',' ? '.' : ',';
    FUZZ_REQUIRE(text.find(other) == std::string_view::npos, "the other separator was read as part of a number");

    // The general form keeps 15 significant digits; subnormals keep fewer.
    const std::string general = FloatToText(value, separator);
    RequireReadsBack(general, value, std::fabs(value) * 6e-15 + 1e-320, separator, "the general form");
    FUZZ_REQUIRE(general.find(other) == std::string::npos, "the general form holds the other separator");
    for (const int decimals : {0, 3, 10}) {
        const std::string fixed = FormatFixed(value, 20, decimals, separator);
        RequireReadsBack(fixed, value, 0.5 * std::pow(10.0, -decimals) + std::fabs(value) * 1e-15, separator,
                         "the fixed form");
    }
}

void CheckInteger(std::string_view text)
{
    int value = 0;
    const bool read = TryTextToInt(text, value);
    try {
        const int thrown = TextToInt(text);
        FUZZ_REQUIRE(read && thrown == value, "TextToInt and TryTextToInt disagree");
    } catch (const ConversionError& e) {
        FUZZ_REQUIRE(!read, "TextToInt refused what TryTextToInt read");
        RequireQuotedReadably(e.what(), text, "' is not a valid integer value");
    }
    if (!read)
        return;
    // A whole number is a number of either separator, with the same value.
    for (const char separator : {',', '.'}) {
        double asFloat = 0;
        FUZZ_REQUIRE(TryTextToFloat(text, asFloat, separator) && asFloat == value,
                "a whole number does not read as the same floating-point value");
    }
    FUZZ_REQUIRE(TextToInt(IntToText(value)) == value, "a whole number's text does not read back");
}

} // namespace

int FuzzNumberText(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char separator : {',', '.'})
        CheckFloat(text, separator);
    CheckInteger(text);
    return 0;
}

} // namespace fitrex::fuzz
