#pragma once
// Texts from a file, a cell or a command line shown inside a message: a message box or a
// terminal line must stay readable whatever the text holds. UTF-8.
//
// Escaped: every control character is shown by name, so that none acts on the terminal or
// breaks the line: tab, line feed and carriage return as \t, \n and \r, the other C0 controls
// and DEL as \xHH (ESC is \x1B), the C1 controls U+0080..U+009F as \u0080..\u009F, and a byte
// that is not UTF-8 as \xHH. Everything else, backslashes included, stays as it is: an
// ordinary text reads the same.
#include <cstddef>
#include <string>
#include <string_view>

namespace fitrex {

// The longest quoted text a message shows whole, in characters as shown (escapes counted as
// the characters they are written with).
inline constexpr std::size_t kQuotedTextCharacters = 80;

// The text with its control characters escaped.
std::string EscapeControlCharacters(std::string_view text);

// The text as a message quotes it: escaped, and when longer than kQuotedTextCharacters cut
// after as many, with "…" in place of the rest. Reads only as far as it shows.
std::string QuotedInMessage(std::string_view text);

} // namespace fitrex
