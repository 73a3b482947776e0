// Fixed widths count characters: Cyrillic letters and "№" are two or three bytes in UTF-8 but
// one character each, as on screen and in a Windows-1251 file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/FixedWidthText.h"

namespace fitrex {
namespace {

TEST(FixedWidthText, CountsCharactersNotBytes)
{
    struct Case {
        const char* text;
        std::size_t characters;
    };
    const Case cases[] = {
        {"", 0}, {"Y = A + B*X1", 12}, {"Массив_01", 9}, {"№1   y=A+B*x", 12}, {"Х1-аргумент", 11}, {"€", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterCount(c.text), c.characters) << c.text;
}

TEST(FixedWidthText, PadsToTheWidthInCharacters)
{
    struct Case {
        const char* text;
        std::size_t width;
        std::string padded;
    };
    const Case cases[] = {
        {" Y = A + B*X1 + C*X2", 37, " Y = A + B*X1 + C*X2" + std::string(17, ' ')},
        {"", 37, std::string(37, ' ')},
        // Eleven Cyrillic letters are 22 bytes: padded by bytes they would get only 16 blanks.
        {"Автокорреля", 38, "Автокорреля" + std::string(27, ' ')},
        {"№18", 5, "№18  "},
        // A longer text is kept whole.
        {"Массив_01", 4, "Массив_01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadToWidth(c.text, c.width), c.padded) << c.text;
        EXPECT_EQ(CharacterCount(PadToWidth(c.text, c.width)), std::max(c.width, CharacterCount(c.text))) << c.text;
    }
}

TEST(FixedWidthText, FitsAndDropsWholeCharacters)
{
    // The report's labels: a formula label without its first five characters ("№", the number,
    // the blanks), in exactly 27 characters.
    EXPECT_EQ(FitToWidth(DropCharacters("№1   y=A+B*x", 5), 27), "y=A+B*x" + std::string(20, ' '));
    EXPECT_EQ(FitToWidth(DropCharacters("№18  y=10^[A+B*lg(x)+C*(lg(x))^2", 5), 27), "y=10^[A+B*lg(x)+C*(lg(x))^2");
    // Cutting never splits a letter.
    EXPECT_EQ(FitToWidth("Регрессионные модели", 5), "Регре");
    EXPECT_EQ(FitToWidth("Массив", 8), "Массив  ");
    EXPECT_EQ(DropCharacters("Х1-аргумент", 3), "аргумент");
    EXPECT_EQ(DropCharacters("Х1", 5), "");
    EXPECT_EQ(FitToWidth("", 0), "");
}

// A text quoted in a message: whole letters, and "…" only where something was left out.
TEST(FixedWidthText, ExcerptCutsWholeCharactersAndSaysSo)
{
    EXPECT_EQ(Excerpt("Регрессионные модели", 5), "Регре…");
    EXPECT_EQ(Excerpt("Ряд", 3), "Ряд");
    EXPECT_EQ(Excerpt("Ряд", 80), "Ряд");
    EXPECT_EQ(Excerpt("", 0), "");
    EXPECT_EQ(Excerpt(std::string(100, '7'), 80), std::string(80, '7') + "…");
}

} // namespace
} // namespace fitrex
