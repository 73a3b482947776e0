#include "core/FixedWidthText.h"

namespace fitrex {
namespace {

bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// The byte offset at which character number `count` (from 0) starts, or the text's size.
std::size_t OffsetOfCharacter(std::string_view utf8, std::size_t count)
{
    std::size_t seen = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (StartsCharacter(utf8[i])) {
            if (seen == count)
                return i;
            ++seen;
        }
    }
    return utf8.size();
}

} // namespace

std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char byte : utf8)
        count += StartsCharacter(byte) ? 1 : 0;
    return count;
}

std::string PadToWidth(std::string_view utf8, std::size_t width)
{
    std::string text(utf8);
    const std::size_t count = CharacterCount(utf8);
    if (count < width)
        text.append(width - count, ' ');
    return text;
}

std::string FitToWidth(std::string_view utf8, std::size_t width)
{
    return PadToWidth(utf8.substr(0, OffsetOfCharacter(utf8, width)), width);
}

std::string_view DropCharacters(std::string_view utf8, std::size_t count)
{
    return utf8.substr(OffsetOfCharacter(utf8, count));
}

std::string Excerpt(std::string_view utf8, std::size_t count)
{
    const std::size_t end = OffsetOfCharacter(utf8, count);
    if (end == utf8.size())
        return std::string(utf8);
    return std::string(utf8.substr(0, end)) + "…";
}

} // namespace fitrex
