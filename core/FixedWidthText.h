#pragma once
// Texts laid out in fixed widths (the results window's 37-character label, the report's
// 27-character formula labels) count characters, not bytes: in UTF-8 a Cyrillic letter or "№"
// takes two or three bytes, yet it is one character on screen and one byte in a Windows-1251
// file. A character here is one Unicode code point.
#include <cstddef>
#include <string>
#include <string_view>

namespace fitrex {

// The number of characters of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

// The text followed by blanks up to `width` characters; a longer text is kept whole.
std::string PadToWidth(std::string_view utf8, std::size_t width);

// Exactly `width` characters: a longer text is cut after its first `width` characters, a
// shorter one is padded with blanks.
std::string FitToWidth(std::string_view utf8, std::size_t width);

// The text without its first `count` characters (empty when it has no more).
std::string_view DropCharacters(std::string_view utf8, std::size_t count);

// At most the first `count` characters of a text, followed by "…" when it goes on: a text
// quoted in a message that may come from any file (a line, a cell) and be a megabyte long.
std::string Excerpt(std::string_view utf8, std::size_t count);

} // namespace fitrex
