#include "core/MessageText.h"

namespace fitrex {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The length of the UTF-8 sequence at text[i], or 0 when it is malformed (truncated, overlong,
// a surrogate or beyond U+10FFFF); its code point in cp.
std::size_t SequenceAt(std::string_view text, std::size_t i, char32_t& cp)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    else
        return 0;
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// How the character (or malformed byte) at text[i] is shown; its length in the text in used.
std::string Shown(std::string_view text, std::size_t i, std::size_t& used)
{
    char32_t cp = 0;
    used = SequenceAt(text, i, cp);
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
