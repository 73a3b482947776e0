#pragma once
// UTF-8, the program's text in memory: one sequence decoded, one code point encoded.
#include <cstddef>
#include <string>
#include <string_view>

namespace fitrex {

// Decodes the UTF-8 sequence at text[i] into cp; returns its length, or 0 when it is malformed
// (truncated, overlong, a surrogate or beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp);

// Appends cp to out as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

} // namespace fitrex
