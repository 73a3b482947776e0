#include "core/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <system_error>

#include "core/MessageText.h"

namespace fitrex {
namespace {

// Every conversion below goes through std::to_chars / std::from_chars, which never look at
// the C locale: the separator is put in (or taken out) here and nowhere else.

std::string NonFiniteText(double value)
{
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

void PadLeft(std::string& text, int width)
{
    if (width > 0 && text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
}

// Adds one unit in the last place of a string of decimal digits (an optional '.' inside is
// stepped over), growing it by a leading '1' when every digit was a nine.
void IncrementDigits(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        char& c = digits[i];
        if (c == '.')
            continue;
        if (c != '9') {
            ++c;
            return;
        }
        c = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The fixed form of |value| with '.' as separator, rounded to `decimals` places.
std::string FixedMagnitude(double magnitude, int decimals)
{
    // A true tie (the remainder after `decimals` places is exactly one half of the last place)
    // exists only when the binary value ends exactly at 2^-(decimals+1): then value*2^(d+1) is
    // an odd whole number. ldexp is exact, so this test sees the value's real binary digits;
    // 2.675 (stored just below) is not a tie and rounds down, 0.125 is and rounds up.
    const double scaled = std::ldexp(magnitude, decimals + 1);
    const bool exactTie = scaled < 9007199254740992.0 && std::floor(scaled) == scaled && std::fmod(scaled, 2.0) == 1.0;

    // 309 integer digits, the point and the decimals fit.
    std::string text(340 + static_cast<std::size_t>(decimals), '\0');
    if (exactTie) {
        // Printed exactly with one more place (it ends in '5'), then rounded away from zero.
        auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, decimals + 1);
        if (ec != std::errc())
            throw std::logic_error("fixed form does not fit its buffer");
        text.resize(static_cast<std::size_t>(end - text.data()));
        text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        IncrementDigits(text);
        return text;
    }
    // Not a tie: correct rounding by the binary value (to_chars is exact).
    auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, decimals);
    if (ec != std::errc())
        throw std::logic_error("fixed form does not fit its buffer");
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

bool IsBlank(char c) { return c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the reading grammar and returns the text without blanks, with '.' as separator and
// 'e' as exponent mark, ready for from_chars (which takes no '+'). Empty when it fails.
std::string NormalizedNumber(std::string_view text, char separator)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    std::string out;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            out.push_back('-');
        ++i;
    }
    const std::size_t intStart = i;
    while (i < n && IsDigit(text[i]))
        out.push_back(text[i++]);
    if (i == intStart)
        return {};
    if (i < n && text[i] == separator) {
        ++i;
        const std::size_t fracStart = i;
        out.push_back('.');
        while (i < n && IsDigit(text[i]))
            out.push_back(text[i++]);
        if (i == fracStart)
            return {};
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        out.push_back('e');
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            if (text[i] == '-')
                out.push_back('-');
            ++i;
        }
        const std::size_t expStart = i;
        while (i < n && IsDigit(text[i]))
            out.push_back(text[i++]);
        if (i == expStart)
            return {};
    }
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n)
        return {};
    return out;
}

// A well-formed number that from_chars calls out of range is either too large (a failure) or
// so small that it underflows to a subnormal or zero, which is a valid reading. strtod_l in the
// "C" locale tells them apart and gives the rounded subnormal value.
bool ConvertOutOfRange(const std::string& normalized, double& value)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0))
        return false;
    errno = 0;
    const double result = strtod_l(normalized.c_str(), nullptr, cLocale);
    if (std::isinf(result) || std::isnan(result))
        return false;
    value = result;
    return true;
}

// The text is quoted as a message shows it: a megabyte of digits in a cell or a count line
// would make a box no one can read (and that takes seconds to lay out), and a control
// character from a file would act on a terminal.
[[noreturn]] void ThrowNotFloat(std::string_view text)
{
    throw ConversionError("'" + QuotedInMessage(text) + "' is not a valid floating point value");
}

[[noreturn]] void ThrowNotInt(std::string_view text)
{
    throw ConversionError("'" + QuotedInMessage(text) + "' is not a valid integer value");
}

} // namespace

std::string FloatToText(double value, char decimalSeparator) { return FormatSignificant(value, 15, decimalSeparator); }

std::string FormatSignificant(double value, int digits, char decimalSeparator)
{
    if (digits < 1 || digits > 17)
        throw std::invalid_argument("significant digits out of 1..17");
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return NonFiniteText(value);

    // d.ddde±x: `digits` significant digits, correctly rounded by the binary value.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific,
                                   digits - 1);
    if (ec != std::errc())
        throw std::logic_error("general form does not fit its buffer");
    const std::string_view sci(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t ePos = sci.find('e');
    std::string mantissa;
    mantissa.push_back(sci[0]);
    if (ePos > 1)
        mantissa.append(sci.substr(2, ePos - 2));
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();
    // value = d.ddd * 10^exponent
    int exponent = 0;
    std::from_chars(sci.data() + ePos + (sci[ePos + 1] == '+' ? 2 : 1), sci.data() + sci.size(), exponent);

    std::string text;
    if (value < 0)
        text.push_back('-');
    if (exponent < -4 || exponent >= digits) {
        text.push_back(mantissa[0]);
        if (mantissa.size() > 1) {
            text.push_back(decimalSeparator);
            text.append(mantissa, 1, std::string::npos);
        }
        text.push_back('E');
        text.append(std::to_string(exponent));
    } else if (exponent < 0) {
        text.push_back('0');
        text.push_back(decimalSeparator);
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(mantissa);
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= whole) {
            text.append(mantissa);
            text.append(whole - mantissa.size(), '0');
        } else {
            text.append(mantissa, 0, whole);
            text.push_back(decimalSeparator);
            text.append(mantissa, whole, std::string::npos);
        }
    }
    return text;
}

std::string IntToText(long long value) { return std::to_string(value); }

std::string FormatFixed(double value, int width, int decimals, char decimalSeparator)
{
    if (decimals < 0)
        throw std::invalid_argument("negative number of decimals");
    std::string text;
    if (!std::isfinite(value)) {
        text = NonFiniteText(value);
    } else {
        text = FixedMagnitude(std::fabs(value), decimals);
        // As printf does, a negative value keeps its sign even when it rounds to zero
        // ("-0.000" tells the reader the value lies just below zero); a negative zero is zero.
        if (value < 0)
            text.insert(text.begin(), '-');
        if (decimalSeparator != '.') {
            const std::size_t point = text.find('.');
            if (point != std::string::npos)
                text[point] = decimalSeparator;
        }
    }
    PadLeft(text, width);
    return text;
}

std::string FormatInt(long long value, int width)
{
    std::string text = std::to_string(value);
    PadLeft(text, width);
    return text;
}

std::string FormatField(std::string_view field, double value, char decimalSeparator)
{
    const auto bad = [&]() -> std::invalid_argument {
        return std::invalid_argument("unsupported number field \"" + std::string(field) + "\"");
    };
    if (field.size() < 2 || field.front() != '%')
        throw bad();
    std::size_t i = 1;
    const auto readNumber = [&](int& number) {
        const std::size_t start = i;
        while (i < field.size() && IsDigit(field[i]))
            ++i;
        if (i == start)
            return false;
        auto [ptr, ec] = std::from_chars(field.data() + start, field.data() + i, number);
        return ec == std::errc() && ptr == field.data() + i;
    };
    int width = 0;
    if (i < field.size() && IsDigit(field[i]) && !readNumber(width))
        throw bad();
    int decimals = -1;
    if (i < field.size() && field[i] == '.') {
        ++i;
        if (!readNumber(decimals))
            throw bad();
    }
    if (i + 1 != field.size())
        throw bad();
    if (field[i] == 'f')
        return FormatFixed(value, width, decimals < 0 ? 6 : decimals, decimalSeparator);
    if (field[i] == 'd' && decimals < 0) {
        if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
            throw std::invalid_argument("value out of range for a whole-number field");
        return FormatInt(std::llround(value), width);
    }
    throw bad();
}

double TextToFloat(std::string_view text, char decimalSeparator)
{
    double value = 0;
    if (!TryTextToFloat(text, value, decimalSeparator))
        ThrowNotFloat(text);
    return value;
}

bool TryTextToFloat(std::string_view text, double& value, char decimalSeparator)
{
    const std::string normalized = NormalizedNumber(text, decimalSeparator);
    if (normalized.empty())
        return false;
    double result = 0;
    const char* first = normalized.data();
    const char* last = first + normalized.size();
    auto [ptr, ec] = std::from_chars(first, last, result, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        if (!ConvertOutOfRange(normalized, result))
            return false;
    } else if (ec != std::errc() || ptr != last || !std::isfinite(result)) {
        return false;
    }
    value = result;
    return true;
}

int TextToInt(std::string_view text)
{
    int value = 0;
    if (!TryTextToInt(text, value))
        ThrowNotInt(text);
    return value;
}

bool TryTextToInt(std::string_view text, int& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    if (i == start || i != text.size())
        return false;
    // Read the magnitude wider than int so that INT_MIN, whose magnitude int cannot hold,
    // is accepted.
    long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + i, magnitude);
    if (ec != std::errc() || ptr != text.data() + i)
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

std::string WithDecimalSeparator(std::string_view text, char decimalSeparator)
{
    std::string converted(text);
    const char other = decimalSeparator == ',' ? '.' : ',';
    std::replace(converted.begin(), converted.end(), other, decimalSeparator);
    double ignored = 0;
    if (converted == text || !TryTextToFloat(converted, ignored, decimalSeparator))
        return std::string(text);
    return converted;
}

} // namespace fitrex
