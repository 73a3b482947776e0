#pragma once
// Numbers to text and back, with the decimal separator the caller passes (the locale's: the
// model takes it from the workspace's DecimalComma). Texts are UTF-8.
//
// General form (FloatToText): zero is "0"; otherwise 15 significant digits with trailing zeros
// dropped; exponent form when the decimal exponent e (value = 0.d1d2... * 10^e) is > 15 or < -3
// ("1E20", "1,5E-5", never a "+"), else plain ("0,00012", "123", "12,5"); "-" for negatives.
// It is the significant form (FormatSignificant) with 15 digits.
//
// Significant form (FormatSignificant): the general form with `digits` (1..17) significant
// digits, correctly rounded; exponent form when the decimal exponent x (value = d.dd... * 10^x)
// is below -4 or at least `digits` (6 digits: "123457", "1,23457E6", "0,00012", "1,2E-5").
// Infinities and NaN read "INF", "-INF", "NAN" in both forms.
//
// Fixed form (FormatFixed, FormatInt, FormatField): printf-style "%W.Pf" / "%Wd": rounded to P
// decimals, exact ties away from zero (0.125 -> "0.13"; 2.675, stored just below, -> "2.67"),
// right-aligned with blanks in at least W characters; a wider number takes the room it needs.
// A negative value keeps its "-" even when it rounds to zero ("-0.000"), as printf does.
//
// Reading (TextToFloat, TextToInt): optional blanks, optional "+"/"-", digits, optionally the
// separator and digits, optionally "E"/"e" with optional sign and digits, optional blanks,
// nothing else (so ".5" and "5." are refused: digits must stand on both sides of the
// separator). Blanks are spaces only: a tab or any other white space is refused, and the data
// file's fields rely on that. A value beyond the double range fails; one too small for it
// reads as the nearest subnormal or zero. Whole numbers: optional leading blanks, an optional
// sign and digits, in the int range. Failure throws ConversionError with
// "'<text>' is not a valid floating point value" / "'<text>' is not a valid integer value",
// the text quoted as a message shows it (core/MessageText.h: control characters escaped, cut
// after 80 characters with "…"); an ordinary text stands there as it is.
#include <string>
#include <string_view>

#include "core/Errors.h"

namespace fitrex {

std::string FloatToText(double value, char decimalSeparator);
std::string FormatSignificant(double value, int digits, char decimalSeparator);

std::string IntToText(long long value);

std::string FormatFixed(double value, int width, int decimals, char decimalSeparator);
std::string FormatInt(long long value, int width);

// A printf-style field "%W.Pf" or "%Wd" (as written in the forms' definitions) applied to one
// value; "%Wd" takes the value as a whole number. Any other field is a programming error
// (std::invalid_argument).
std::string FormatField(std::string_view field, double value, char decimalSeparator);

double TextToFloat(std::string_view text, char decimalSeparator);
bool TryTextToFloat(std::string_view text, double& value, char decimalSeparator);

int TextToInt(std::string_view text);
bool TryTextToInt(std::string_view text, int& value);

// A number written with the other decimal separator (in a data file saved under another
// locale) given `decimalSeparator` instead: "2,473 " becomes "2.473 " for a point. A text that
// is a number with neither separator (or already has the right one) comes back as it is.
std::string WithDecimalSeparator(std::string_view text, char decimalSeparator);

} // namespace fitrex
