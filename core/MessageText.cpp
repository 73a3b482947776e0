#include "core/MessageText.h"

#include "core/Utf8.h"

namespace fitrex {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// How the character (or malformed byte) at text[i] is shown; its length in the text in used.
std::string Shown(std::string_view text, std::size_t i, std::size_t& used)
{
    char32_t cp = 0;
    used = DecodeUtf8(text, i, cp);
    if (used == 0) {
        used = 1;
        const auto byte = static_cast<unsigned char>(text[i]);
        return {'\\', 'x', kHex[byte >> 4], kHex[byte & 0xF]};
    }
    switch (cp) {
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\r': return "\\r";
    default: break;
    }
    if (cp < 0x20 || cp == 0x7F)
        return {'\\', 'x', kHex[cp >> 4], kHex[cp & 0xF]};
    if (cp >= 0x80 && cp <= 0x9F)
        return {'\\', 'u', '0', '0', kHex[cp >> 4], kHex[cp & 0xF]};
    return std::string(text.substr(i, used));
}

// Each piece shown counts as many characters as it is written with (a letter as one).
std::size_t ShownCharacters(const std::string& piece)
{
    return piece.front() == '\\' ? piece.size() : 1;
}

} // namespace

std::string EscapeControlCharacters(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0, used = 0; i < text.size(); i += used)
        escaped += Shown(text, i, used);
    return escaped;
}

std::string QuotedInMessage(std::string_view text)
{
    std::string quoted;
    std::size_t characters = 0;
    for (std::size_t i = 0, used = 0; i < text.size(); i += used) {
        const std::string piece = Shown(text, i, used);
        characters += ShownCharacters(piece);
        if (characters > kQuotedTextCharacters)
            return quoted + "…";
        quoted += piece;
    }
    return quoted;
}

} // namespace fitrex
