// The plot surface's drawing: layout numbers, the background of each style, markers, segments
// with their clipping, dotted pens, circles, texts, the property store rules and the image's
// life (first repaint, Clear, Erase, resizing).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Errors.h"
#include "model/PlotCanvas.h"
#include "tests/model/PixelTestSupport.h"

namespace {

using namespace plottest;

// A surface whose plot units are pixels: grSpace maps (X, Y) to (T(X), T(H - Y)) when the range
// is the control's size, so primitives can be placed exactly.
struct PixelSurface {
    explicit PixelSurface(int width = 40, int height = 40) : surface(width, height)
    {
        surface.SetXmax(width);
        surface.SetYmax(height);
        surface.SetGrStyle(TGrStyle::grSpace); // draws its captions
        surface.Erase();
    }
    // A segment between pixels, with the surface's pen.
    void Segment(int x1, int y1, int x2, int y2) { surface.DrawLineNoClip(x1, H() - y1, x2, H() - y2); }
    // Paints the rectangle in `color` with solid segments (the pen's colour is restored).
    void Paint(const QRect& r, QRgb color)
    {
        const PlotPen saved = surface.Pen;
        surface.Pen = {color, 1, PenStyle::psSolid};
        for (int y = r.top(); y <= r.bottom(); ++y)
            Segment(r.left(), y, r.right() + 1, y);
        surface.Pen = saved;
    }
    double H() const { return surface.ControlHeight(); }
    QRgb Pixel(int x, int y) const { return surface.Image().pixel(x, y); }

    PlotCanvas surface;
};

std::set<std::pair<int, int>> BlackPixels(const QImage& image)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == kBlack)
                pixels.insert({x, y});
    return pixels;
}

QRect BoundingBox(const std::set<std::pair<int, int>>& pixels)
{
    QRect box;
    for (const auto& [x, y] : pixels)
        box |= QRect(x, y, 1, 1);
    return box;
}

// ------------------------------------------------------------------------ the 610 x 351 example

// The background of a 610 x 351 control in grFunction, built pixel by pixel from the layout's
// numbers: axes, grid dots, labels and captions.
QImage ExpectedFunctionBackground(const std::array<std::string, 6>& xLabels, const std::array<std::string, 6>& yLabels)
{
    QImage image = WhiteImage(610, 351);
    for (int x = 115; x < 530; ++x) // X axis (115, 280) -> (530, 280), last point excluded
        image.setPixel(x, 280, kBlack);
    for (int y = 21; y < 287; ++y) // Y axis (122, 21) -> (122, 287)
        image.setPixel(122, y, kBlack);
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 24; ++j)
            image.setPixel(122 + 73 * i, 280 - 10 * j, kBlack);
        for (int k = 1; k <= 36; ++k)
            image.setPixel(122 + 10 * k, 280 - 49 * i, kBlack);
    }
    const TextFont font{7, true, false};
    const int xLabelX[6] = {104, 177, 250, 323, 396, 470};
    const int yLabelY[6] = {25, 76, 124, 172, 223, 271};
    for (int k = 0; k < 6; ++k)
        PaintExpectedText(image, xLabelX[k], 287, xLabels[k], font);
    for (int k = 0; k < 6; ++k)
        PaintExpectedText(image, 74, yLabelY[k], yLabels[k], font);
    PaintExpectedText(image, 122, 306, "Рис.1. Зависимость Y от X", font);
    PaintExpectedText(image, 122, 322, "Вторая строка текста", font);
    PaintExpectedText(image, 74, 9, "Ось Y", font);
    PaintExpectedText(image, 543, 287, "Ось X", font);
    return image;
}

TEST(PlotCanvasLayout, FunctionLayoutOf610By351)
{
    PlotCanvas surface(610, 351);
    const GrLayout& l = surface.Layout();
    EXPECT_EQ(l.FUnitX, 61.0);
    EXPECT_NEAR(l.FUnitY, 31.9090909090909, 1e-12);
    EXPECT_EQ(l.FStepX, 73);
    EXPECT_EQ(l.FStepY, 49);
    EXPECT_EQ(l.FPlotLeft, 122);
    EXPECT_EQ(l.FPlotBottom, 280);
    EXPECT_EQ(l.FPlotRight, 487);
    EXPECT_EQ(l.FPlotTop, 35);
    EXPECT_DOUBLE_EQ(l.FScaleX, 3.65);
    EXPECT_DOUBLE_EQ(l.FScaleY, 2.45);
    // Mapping: (0, 0) is the frame's bottom-left corner, (100, 100) its top-right.
    EXPECT_EQ(surface.MapToPixel(0, 0), QPoint(122, 280));
    EXPECT_EQ(surface.MapToPixel(50, 50), QPoint(304, 157)); // T(304.5), T(157.5)
    EXPECT_EQ(surface.MapToPixel(10, 10), QPoint(158, 255)); // T(158.5), T(255.5)
    // The scale is a double: 100 * 2.45 is 245.00000000000003, so Ymax truncates to the pixel
    // row just above the frame's top edge (35).
    EXPECT_EQ(surface.MapToPixel(50, 100), QPoint(304, 34));
}

struct BackgroundCase {
    const char* name;
    double xmin, xmax, ymin, ymax;
    char separator;
    std::array<std::string, 6> xLabels; // Xmin .. Xmax
    std::array<std::string, 6> yLabels; // Ymax .. Ymin
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class PlotCanvasFunctionBackground : public testing::TestWithParam<BackgroundCase> {};

TEST_P(PlotCanvasFunctionBackground, EveryPixelAsLaidOut)
{
    const BackgroundCase& c = GetParam();
    PlotCanvas surface(610, 351);
    surface.SetDecimalSeparator(c.separator);
    surface.SetXmin(c.xmin);
    surface.SetXmax(c.xmax);
    surface.SetYmin(c.ymin);
    surface.SetYmax(c.ymax);
    surface.DrawSetca();
    EXPECT_EQ(surface.Font.Size, 7);
    EXPECT_TRUE(surface.Font.Bold);
    EXPECT_EQ(surface.Pen.Width, 1);
    EXPECT_EQ(surface.Pen.Color, kBlack);
    std::string where;
    EXPECT_EQ(CountDifferences(surface.Image(), ExpectedFunctionBackground(c.xLabels, c.yLabels), &where), 0) << where;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PlotCanvasFunctionBackground,
    testing::Values(
        BackgroundCase{"Default", 0, 100, 0, 100, '.', {"0", "20", "40", "60", "80", "100"}, {"100", "80", "60", "40", "20", "0"}},
        // Labels longer than seven characters are cut, not rounded.
        BackgroundCase{"CutComma", 0, 10.0 / 3, 0, 12345678, ',',
                       {"0", "0,66666", "1,33333", "2", "2,66666", "3,33333"},
                       {"1234567", "9876542", "7407406", "4938271", "2469135", "0"}},
        BackgroundCase{"CutPoint", 0, 10.0 / 3, -1e-20, 0, '.',
                       {"0", "0.66666", "1.33333", "2", "2.66666", "3.33333"},
                       {"0", "-2E-21", "-4E-21", "-6E-21", "-8E-21", "-1E-20"}}),
    [](const testing::TestParamInfo<BackgroundCase>& info) { return std::string(info.param.name); });

TEST(PlotCanvasLabels, GeneralFormCutToSevenCharacters)
{
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {2.0 / 3, ',', "0,66666"},   {2.0 / 3, '.', "0.66666"},  {12345678, ',', "1234567"},
        {-1.5, ',', "-1,5"},         {1.5e-5, '.', "1.5E-5"},    {1.23456789e-20, ',', "1,23456"},
        {-2.5e20, '.', "-2.5E20"},   {0.0001, ',', "0,0001"},    {0, '.', "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitrex::ScaleLabelText(c.value, c.separator), c.text) << c.value;
    }
}

// ------------------------------------------------------------------------------ other layouts

TEST(PlotCanvasLayout, OtherStylesOf610By351)
{
    struct Case {
        TGrStyle style;
        int stepX, stepY, left, bottom, right, top;
        double scaleX, scaleY;
    };
    // Units W/10 = 61 and H/10 = 35.1; a range of 0..100 both ways. grSpace keeps the steps of
    // the layout before it (grFunction's 73 and 49).
    const Case cases[] = {
        {TGrStyle::grFrame, 71, 58, 54, 315, 551, 25, 4.97, 2.9},
        {TGrStyle::grline, 71, 58, 54, 315, 551, 25, 4.97, 2.9},
        {TGrStyle::grMap, 106, 94, 61, 308, 591, 26, 1.024 * 2.82, 2.82},
        {TGrStyle::grSpace, 73, 49, 0, 351, 610, 0, 6.1, 3.51},
    };
    for (const Case& c : cases) {
        PlotCanvas surface(610, 351);
        surface.SetGrStyle(c.style);
        const GrLayout& l = surface.Layout();
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_EQ(l.FUnitX, 61.0);
        EXPECT_NEAR(l.FUnitY, 35.1, 1e-12);
        EXPECT_EQ(l.FStepX, c.stepX);
        EXPECT_EQ(l.FStepY, c.stepY);
        EXPECT_EQ(l.FPlotLeft, c.left);
        EXPECT_EQ(l.FPlotBottom, c.bottom);
        EXPECT_EQ(l.FPlotRight, c.right);
        EXPECT_EQ(l.FPlotTop, c.top);
        EXPECT_NEAR(l.FScaleX, c.scaleX, 1e-12);
        EXPECT_NEAR(l.FScaleY, c.scaleY, 1e-12);
    }
}

TEST(PlotCanvasLayout, MapRewritesXmaxAtEveryDrawing)
{
    PlotCanvas surface(610, 351);
    surface.SetGrStyle(TGrStyle::grMap);
    // Frame 591 - 61 = 530 pixels wide at 1.024 * 2.82 pixels per unit.
    const double expected = 530 / (1.024 * 2.82);
    EXPECT_NEAR(surface.Xmax(), expected, 1e-9);
    surface.SetXmax(100);
    EXPECT_EQ(surface.Xmax(), 100); // stored only
    surface.DrawPoint(kBlack, 50, 50);
    EXPECT_NEAR(surface.Xmax(), expected, 1e-9);
}

TEST(PlotCanvasLayout, EmptyOrInvertedRangeKeepsThePreviousLayout)
{
    PlotCanvas surface(610, 351);
    const GrLayout before = surface.Layout();
    surface.SetControlSize(300, 200);
    surface.SetXmax(0); // Xmax = Xmin
    surface.CalcLayout();
    EXPECT_EQ(surface.Layout().FPlotRight, before.FPlotRight);
    EXPECT_EQ(surface.Layout().FScaleX, before.FScaleX);
    // The background comes from the kept layout, without scale labels; no point is drawn.
    surface.DrawSetca();
    const QImage background = surface.Image();
    EXPECT_EQ(background.size(), QSize(300, 200));
    EXPECT_EQ(background.pixel(122, 100), kBlack); // the Y axis where the old layout put it
    for (int y = 20; y < 200; ++y)
        for (int x = 60; x < 115; ++x)
            ASSERT_EQ(background.pixel(x, y), kWhite) << "a Y label at " << x << "," << y;
    surface.DrawPoint(kBlack, 0, 50);
    EXPECT_EQ(CountDifferences(surface.Image(), background), 0);
}

// A range whose span (1E308 down to -1E308) or pixels per unit (a subnormal span) overflow the
// double range has no scale: every drawing ends with the overflow error and the layout stays
// the previous one, the background's after the image was cleared. Clearing still succeeds (the
// plot window clears when it closes), and the first repaint leaves the image white.
TEST(PlotCanvasLayout, RangeWithoutAScaleEndsEveryDrawingWithTheOverflowError)
{
    struct Case {
        const char* what;
        double xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        {"Y from -1E308 to 1E308", 0, 100, -1e308, 1e308},
        {"X from -1E308 to 1E308", -1e308, 1e308, 0, 100},
        {"X from the lowest to the largest double", std::numeric_limits<double>::lowest(),
         std::numeric_limits<double>::max(), 0, 100},
        {"Y over the smallest subnormal", 0, 100, 0, 4.94e-324},
        {"X over a subnormal span", 1e-310, 2e-310, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlotCanvas surface(610, 351);
        const GrLayout before = surface.Layout();
        surface.SetXmin(c.xmin);
        surface.SetXmax(c.xmax);
        surface.SetYmin(c.ymin);
        surface.SetYmax(c.ymax);
        const std::function<void()> drawings[] = {
            [&] { surface.CalcLayout(); },
            [&] { surface.DrawSetca(); },
            [&] { surface.DrawPoint(kBlack, 50, 50); },
            [&] { surface.DrawLine(0, 0, 100, 100); },
            [&] { surface.DrawLineNoClip(0, 0, 100, 100); },
            [&] { surface.TextXY("0,0", 50, 50); },
        };
        for (const auto& draw : drawings) {
            try {
                draw();
                ADD_FAILURE() << "drawn without a scale";
            } catch (const fitrex::FloatingPointError& e) {
                EXPECT_STREQ(e.what(), "Floating point overflow");
            }
            EXPECT_EQ(surface.Layout().FScaleX, before.FScaleX);
            EXPECT_EQ(surface.Layout().FScaleY, before.FScaleY);
        }
        EXPECT_EQ(CountDifferences(surface.Image(), WhiteImage(610, 351)), 0);
        EXPECT_NO_THROW(surface.Clear());
        EXPECT_NO_THROW(surface.FinishFirstPaint());
        EXPECT_EQ(CountDifferences(surface.Image(), WhiteImage(610, 351)), 0);
    }
}

TEST(PlotCanvasBackground, LinesOfFrameMapAndRuledSheet)
{
    {
        // Ruled sheet: eight rules from the frame's left to its right edge, 58 pixels apart up
        // from the bottom at 315; those above the image are not visible.
        PlotCanvas surface(610, 351);
        surface.SetGrStyle(TGrStyle::grline);
        for (int i = 0; i <= 5; ++i) {
            const int y = 315 - 58 * i;
            EXPECT_EQ(surface.Image().pixel(54, y), kBlack) << i;
            EXPECT_EQ(surface.Image().pixel(550, y), kBlack) << i;
            EXPECT_EQ(surface.Image().pixel(551, y), kWhite) << i;
            EXPECT_EQ(surface.Image().pixel(300, y + 1), kWhite) << i;
        }
    }
    {
        // Plan: horizontal lines every 94 pixels up from 308, vertical ones at
        // T(61 + 1.06 * i * 106) from the bottom up to the top at 26 (excluded).
        PlotCanvas surface(610, 351);
        surface.SetGrStyle(TGrStyle::grMap);
        for (const int y : {308, 214, 120, 26})
            EXPECT_EQ(Art(surface.Image(), QRect(60, y, 3, 1)), ".##") << y;
        EXPECT_EQ(surface.Image().pixel(590, 308), kBlack);
        EXPECT_EQ(surface.Image().pixel(591, 308), kWhite);
        for (const int x : {61, 173, 285, 398, 510}) {
            EXPECT_EQ(surface.Image().pixel(x, 300), kBlack) << x;
            EXPECT_EQ(surface.Image().pixel(x, 27), kBlack) << x;
            EXPECT_EQ(surface.Image().pixel(x + 1, 300), kWhite) << x;
        }
    }
    {
        // Frame and sheet without lines: nothing but captions.
        for (const TGrStyle style : {TGrStyle::grFrame, TGrStyle::grSpace}) {
            PlotCanvas surface(610, 351);
            surface.SetGrStyle(style);
            const QRect box = BoundingBox(BlackPixels(surface.Image()));
            EXPECT_FALSE(box.isEmpty());
            for (int y = 120; y < 300; ++y)
                for (int x = 0; x < 610; ++x)
                    ASSERT_EQ(surface.Image().pixel(x, y), kWhite) << static_cast<int>(style);
        }
    }
}

TEST(PlotCanvasBackground, FirstCaptionOfEachStyleWhereAndHowItBelongs)
{
    struct Case {
        TGrStyle style;
        const char* text1;
        int x, y;
        TextFont font;
    };
    // 610 x 351; UX = 61; UY = 31.909 (grFunction) or 35.1.
    const Case cases[] = {
        {TGrStyle::grFunction, "Рис.1. Зависимость Y от X", 122, 306, {7, true, false}},
        {TGrStyle::grFrame, "П Л А Н", 213, 3, {7, true, false}},
        {TGrStyle::grMap, "П Л А Н", 213, 5, {11, true, false}}, // T(351/75) + 7
        {TGrStyle::grSpace, "Комментарий", 366, 10, {7, true, false}},
        {TGrStyle::grline, "Комментарий 1", 12, 319, {7, true, false}},
    };
    for (const Case& c : cases) {
        PlotCanvas surface(610, 351);
        surface.SetGrStyle(c.style);
        EXPECT_EQ(surface.Text1(), c.text1);
        QImage expected = surface.Image();
        PaintExpectedText(expected, c.x, c.y, c.text1, c.font);
        const QRect cell = ExpectedTextCell(c.x, c.y, c.text1, c.font);
        std::string where;
        EXPECT_EQ(CountDifferences(surface.Image().copy(cell), expected.copy(cell), &where), 0)
            << static_cast<int>(c.style) << " " << where;
    }
}

TEST(PlotCanvasBackground, MapLabelsStepByTheYSpanBothWays)
{
    PlotCanvas surface(610, 351);
    surface.SetDecimalSeparator('.');
    surface.SetGrStyle(TGrStyle::grMap);
    // Italic, T(351/120) + 3 = 5 points. Y labels at x = T(48.8 - 40) = 8, 8 pixels above the
    // rows 26, 120, 214 and 308; X labels at y = T(312.39) = 312, left of the grid columns by
    // T(30.5 - 15) = 15 pixels, for Xmin + k * (Ymax - Ymin) / 3.
    const TextFont font{5, false, true};
    struct Label {
        int x, y;
        const char* text;
    };
    const Label labels[] = {
        {8, 18, "100"},     {8, 112, "66.6666"}, {8, 206, "33.3333"}, {8, 300, "0"},
        {46, 312, "0"},     {152, 312, "33.3333"}, {263, 312, "66.6666"}, {379, 312, "100"},
        {491, 312, "133.333"},
    };
    for (const Label& l : labels) {
        QImage expected = surface.Image();
        PaintExpectedText(expected, l.x, l.y, l.text, font);
        const QRect cell = ExpectedTextCell(l.x, l.y, l.text, font);
        std::string where;
        EXPECT_EQ(CountDifferences(surface.Image().copy(cell), expected.copy(cell), &where), 0)
            << l.text << " at " << l.x << "," << l.y << " " << where;
    }
    // The font ends bold at T(351/75) + 3 points.
    EXPECT_TRUE(surface.Font.Bold);
    EXPECT_FALSE(surface.Font.Italic);
    EXPECT_EQ(surface.Font.Size, 7);
}

TEST(PlotCanvasBackground, TextsFarOffTheImageAreLeftOut)
{
    PlotCanvas surface(610, 351);
    const QImage blank = surface.Image();
    surface.TextXY("далеко", 1e12, 50);
    surface.TextXY("далеко", -1e12, 50);
    surface.TextXY("далеко", 50, 1e300);
    EXPECT_EQ(CountDifferences(surface.Image(), blank), 0);
}

// ------------------------------------------------------------------------------------ markers

const char* const kMarkerArt[] = {
    // dtCross
    "............."
    "............."
    "............."
    "...##...##..."
    "....##.##...."
    ".....###....."
    ".....###....."
    "....##.##...."
    "...##...##..."
    "............."
    "............."
    "............."
    ".............",
    // dtSquare
    "............."
    "............."
    "............."
    "...#######..."
    "...#######..."
    "...##...##..."
    "...##...##..."
    "...##...##..."
    "...#######..."
    "...#######..."
    "............."
    "............."
    ".............",
    // dtStar
    "............."
    "............."
    "......#......"
    "...#..#..#..."
    "....#.#.#...."
    ".....###....."
    "..#########.."
    ".....###....."
    "....#.#.#...."
    "...#..#..#..."
    "......#......"
    "............."
    ".............",
    // dtTriangle
    "............."
    "......#......"
    "......#......"
    ".....###....."
    ".....#.#....."
    "....##.##...."
    "....#...#...."
    "...##...##..."
    "...#.....#..."
    "..#########.."
    "..#########.."
    "............."
    ".............",
};

std::string Joined(const char* art)
{
    std::string rows;
    const std::string flat(art);
    for (std::size_t i = 0; i < flat.size(); i += 13)
        rows += (i ? "\n" : "") + flat.substr(i, 13);
    return rows;
}

TEST(PlotCanvasMarkers, SegmentMarkersPixelByPixel)
{
    const std::pair<TPointStyle, const char*> cases[] = {
        {TPointStyle::dtCross, kMarkerArt[0]},
        {TPointStyle::dtSquare, kMarkerArt[1]},
        {TPointStyle::dtStar, kMarkerArt[2]},
        {TPointStyle::dtTriangle, kMarkerArt[3]},
    };
    for (const auto& [style, art] : cases) {
        PixelSurface p;
        p.surface.SetPointStyle(style);
        p.surface.DrawPoint(kBlack, 20, p.H() - 20); // pixel (20, 20)
        EXPECT_EQ(Art(p.surface.Image(), QRect(14, 14, 13, 13)), Joined(art)) << static_cast<int>(style);
        EXPECT_EQ(BlackPixels(p.surface.Image()).size(), BlackPixels(p.surface.Image().copy(14, 14, 13, 13)).size());
    }
}

TEST(PlotCanvasMarkers, PixelMarker)
{
    PixelSurface p;
    p.surface.SetPointStyle(TPointStyle::dtPixel);
    p.surface.DrawPoint(kRed, 20, p.H() - 20);
    EXPECT_EQ(p.Pixel(20, 20), kRed);
    EXPECT_EQ(p.surface.Pen.Color, kRed); // the marker's colour stays the pen's
    EXPECT_EQ(p.surface.BrushColor, kWhite);
    QImage image = p.surface.Image();
    image.setPixel(20, 20, kWhite);
    EXPECT_TRUE(BlackPixels(image).empty());
    EXPECT_EQ(CountDifferences(image, WhiteImage(40, 40)), 0);
}

TEST(PlotCanvasMarkers, CircleMarkersStayInTheirBoxes)
{
    struct Case {
        TPointStyle style;
        QRect box;         // the outer circle's box without its right column and bottom row
        QRect solid;       // all black
        const char* row;   // the row through the point, across the box
    };
    // The point is pixel (20, 20).
    const Case cases[] = {
        {TPointStyle::dtPoint, QRect(17, 17, 6, 6), QRect(18, 18, 4, 4), "######"},
        {TPointStyle::dtCircle, QRect(16, 16, 8, 8), QRect(), "##....##"},
        {TPointStyle::dtPicet, QRect(18, 18, 4, 4), QRect(19, 19, 2, 2), "####"},
    };
    for (const Case& c : cases) {
        PixelSurface p;
        p.surface.SetPointStyle(c.style);
        p.surface.DrawPoint(kBlack, 20, p.H() - 20);
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_EQ(BoundingBox(BlackPixels(p.surface.Image())), c.box);
        for (int y = c.solid.top(); y <= c.solid.bottom(); ++y)
            for (int x = c.solid.left(); x <= c.solid.right(); ++x)
                EXPECT_EQ(p.Pixel(x, y), kBlack) << x << "," << y;
        EXPECT_EQ(Art(p.surface.Image(), QRect(c.box.left(), 20, c.box.width(), 1)), c.row);
    }
}

TEST(PlotCanvasMarkers, TeodolitArmsAndCircle)
{
    PixelSurface p;
    p.surface.SetPointStyle(TPointStyle::dtTeodolit);
    p.surface.DrawPoint(kBlack, 20, p.H() - 20);
    const QImage& image = p.surface.Image();
    // Arms of three pixels each, from the third pixel out, the sixth left out.
    EXPECT_EQ(Art(image, QRect(14, 20, 4, 1)), ".###");
    EXPECT_EQ(Art(image, QRect(23, 20, 4, 1)), "###.");
    EXPECT_EQ(Art(image, QRect(20, 14, 1, 4)), ".\n#\n#\n#");
    EXPECT_EQ(Art(image, QRect(20, 23, 1, 4)), "#\n#\n#\n.");
    // The circle: inside the box (18, 18)-(23, 23) without its right column and bottom row,
    // touching each of its sides; the point's own pixel is set.
    EXPECT_EQ(BoundingBox(BlackPixels(image.copy(18, 18, 5, 5))), QRect(0, 0, 5, 5));
    for (const QPoint& beside : {QPoint(23, 19), QPoint(23, 21), QPoint(19, 23), QPoint(21, 23)})
        EXPECT_EQ(image.pixel(beside), kWhite) << beside.x() << "," << beside.y();
    EXPECT_EQ(image.pixel(20, 20), kBlack);
}

TEST(PlotCanvasMarkers, OnlyStrictlyInsideTheRange)
{
    PlotCanvas surface(610, 351);
    const QImage blank = surface.Image();
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {0, 50}, {100, 50}, {50, 0}, {50, 100}, {-1, 50}, {50, 101}, {0, 0}}) {
        surface.DrawPoint(kBlack, x, y);
        EXPECT_EQ(CountDifferences(surface.Image(), blank), 0) << x << "," << y;
    }
    // A point on the border is still reachable by a segment.
    surface.DrawLine(0, 50, 0, 60);
    EXPECT_EQ(surface.Image().pixel(122, 150), kBlack);
    surface.DrawPoint(kBlack, 1e-9, 50);
    EXPECT_EQ(surface.Image().pixel(122, 157), kBlack); // just inside: drawn
}

// ------------------------------------------------------------------------------- primitives

TEST(PlotCanvasPrimitives, SegmentsExcludeTheirLastPoint)
{
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {
        {5, 10, 15, 10}, {15, 10, 5, 10}, {10, 5, 10, 15}, {10, 15, 10, 5},
        {2, 2, 12, 12},  {0, 0, 10, 3},   {30, 1, 27, 11}, {8, 8, 8, 8},
    };
    for (const Case& c : cases) {
        PixelSurface p;
        p.Segment(c.x1, c.y1, c.x2, c.y2);
        // Expected: one pixel per step along the longer axis, the other coordinate rounded to
        // the nearest pixel (halves away from the start), the last point left out.
        std::set<std::pair<int, int>> expected;
        const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        const int n = std::max(std::abs(dx), std::abs(dy));
        for (int i = 0; i < n; ++i) {
            const double fx = c.x1 + static_cast<double>(i) * dx / n;
            const double fy = c.y1 + static_cast<double>(i) * dy / n;
            const auto nearest = [](double v, int direction) {
                return static_cast<int>(direction >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
            };
            expected.insert({nearest(fx, dx), nearest(fy, dy)});
        }
        EXPECT_EQ(BlackPixels(p.surface.Image()), expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(PlotCanvasPrimitives, SegmentsReachingFarOffTheImageAreCutAtItsEdges)
{
    PixelSurface p(40, 30);
    p.Segment(5, 10, 100000000, 10);
    p.Segment(-5, -100000000, -5, 100000000); // wholly left of the image
    p.surface.Pen.Width = 2;
    p.Segment(20, 20, 20, -200000000);
    const QImage& image = p.surface.Image();
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(image.pixel(x, 10), x >= 5 ? kBlack : kWhite) << x;
    for (int y = 0; y <= 20; ++y)
        EXPECT_EQ(image.pixel(20, y), kBlack) << y;
    EXPECT_EQ(image.pixel(20, 25), kWhite);
}

TEST(PlotCanvasPrimitives, DottedSegmentPaintsItsGapsInTheBrushColour)
{
    PixelSurface p;
    p.Paint(QRect(0, 8, 40, 7), kRed);
    p.surface.Pen.Style = PenStyle::psDot;
    p.Segment(2, 10, 22, 10);
    // Three pixels on, three off, counted from the image's left edge; the last point (22)
    // keeps the red beneath it.
    EXPECT_EQ(Art(p.surface.Image(), QRect(0, 10, 26, 1)), "rr#...###...###...###.rrrr");
    EXPECT_EQ(Art(p.surface.Image(), QRect(0, 9, 26, 1)), std::string(26, 'r'));
    // A vertical one counts along its own axis: rows 8 and 12 on, 9 to 11 off, 13 left out.
    p.Segment(30, 8, 30, 13);
    EXPECT_EQ(Art(p.surface.Image(), QRect(30, 8, 1, 6)), "#\n.\n.\n.\n#\nr");
    // A wider pen draws solid.
    p.surface.Pen.Width = 2;
    p.Segment(2, 11, 22, 11);
    for (int x = 3; x < 21; ++x)
        EXPECT_EQ(p.Pixel(x, 11), kBlack) << x;
}

TEST(PlotCanvasPrimitives, CircleOutlinedWithThePenAndFilledWithTheBrush)
{
    PixelSurface p;
    p.Paint(QRect(10, 10, 20, 20), kRed);
    p.surface.SetPointStyle(TPointStyle::dtCircle);
    p.surface.DrawPoint(kBlack, 20, p.H() - 20);
    const QImage& image = p.surface.Image();
    // The 8 x 8 box (16, 16)-(24, 24) without its right column and bottom row.
    EXPECT_EQ(BoundingBox(BlackPixels(image)), QRect(16, 16, 8, 8));
    // Inside: filled white over the red.
    for (int y = 19; y <= 20; ++y)
        for (int x = 18; x <= 21; ++x)
            EXPECT_EQ(image.pixel(x, y), kWhite) << x << "," << y;
    // The excluded column and row, and the corners outside the ellipse, keep the red.
    for (int i = 16; i <= 24; ++i) {
        EXPECT_EQ(image.pixel(24, i), kRed) << i;
        EXPECT_EQ(image.pixel(i, 24), kRed) << i;
    }
    EXPECT_EQ(image.pixel(16, 16), kRed);
    EXPECT_EQ(image.pixel(23, 23), kRed);
}

TEST(PlotCanvasPrimitives, TextStandsOnAnOpaqueWhiteCellByItsTopLeftCorner)
{
    PixelSurface p(120, 40);
    p.Paint(QRect(0, 0, 120, 40), kRed);
    p.surface.Font = {"Arial Cyr", false, false, 10};
    const std::string text = "Ось Y, 0,5";
    // (30.7, 14.2) maps to pixel (30, T(40 - 14.2)) = (30, 25); the corner is 8 pixels higher.
    p.surface.TextXY(text, 30.7, 14.2);
    const TextFont font{10, false, false};
    const QRect cell = ExpectedTextCell(30, 17, text, font);
    QImage expected = p.surface.Image();
    expected.fill(kRed);
    PaintExpectedText(expected, 30, 17, text, font);
    std::string where;
    EXPECT_EQ(CountDifferences(p.surface.Image(), expected, &where), 0) << where;
    // The cell is opaque: nothing red is left inside it, and the glyphs are there.
    const QImage inside = p.surface.Image().copy(cell);
    EXPECT_EQ(Art(inside, inside.rect()).find('r'), std::string::npos);
    EXPECT_FALSE(BlackPixels(inside).empty());
    EXPECT_EQ(p.Pixel(29, 17), kRed);
    EXPECT_EQ(p.Pixel(30, 16), kRed);
    EXPECT_EQ(p.Pixel(30, 17), kWhite);
}

// --------------------------------------------------------------------------------- clipping

class PlotCanvasClipping : public testing::Test {
protected:
    // 0..100 both ways: px = T(3.65 * X + 122), py = T(280 - 2.45 * Y).
    PlotCanvas surface{610, 351};
    std::set<std::pair<int, int>> Drawn() const { return BlackPixels(surface.Image()); }
};

TEST_F(PlotCanvasClipping, WhollyBeyondOneSideDrawsNothing)
{
    const std::array<std::array<double, 4>, 5> segments{{
        {110, 50, 120, 60},   // right of Xmax
        {-20, 50, -1, 90},    // left of Xmin
        {10, 101, 90, 150},   // above Ymax
        {10, -1, 90, -150},   // below Ymin
        {101, -50, 200, 250}, // right, though it crosses the Y span
    }};
    for (const auto& s : segments) {
        surface.DrawLine(s[0], s[1], s[2], s[3]);
        EXPECT_TRUE(Drawn().empty()) << s[0] << "," << s[1];
    }
}

TEST_F(PlotCanvasClipping, CrossingTheFrameIsDrawnOnlyInside)
{
    surface.DrawLine(-50, 50, 150, 50);
    std::set<std::pair<int, int>> expected;
    for (int x = 122; x < 487; ++x)
        expected.insert({x, 157});
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(PlotCanvasClipping, SlantedCrossingTwoSides)
{
    // Given right to left, so the ends are swapped first: (-10, 30) -> (40, 130), k = 2,
    // b = 50. The left end moves to (0, 50), then the upper one to (25, 100): pixels
    // (122, 157) -> (213, 34), 123 steps up, the last left out.
    surface.DrawLine(40, 130, -10, 30);
    const auto pixels = Drawn();
    EXPECT_TRUE(pixels.count({122, 157}));
    EXPECT_FALSE(pixels.count({213, 34}));
    EXPECT_EQ(pixels.size(), 123u);
    // The last pixel drawn is one step below the end: x = 122 + round(122 * 91 / 123) = 212.
    EXPECT_TRUE(pixels.count({212, 35}));
    EXPECT_EQ(BoundingBox(pixels), QRect(QPoint(122, 35), QPoint(212, 157)));
}

TEST_F(PlotCanvasClipping, EndsMoveInTheOrderOfTheTests)
{
    // From below Ymin up across Xmax: (60, -20) -> (120, 100), k = 2, b = -140. X2 > Xmax
    // moves the upper end to (100, 60) first; Y1 < Ymin then moves the lower one to (70, 0).
    surface.DrawLine(60, -20, 120, 100);
    const auto pixels = Drawn();
    const QPoint start = surface.MapToPixel(70, 0);  // (377, 280)
    const QPoint end = surface.MapToPixel(100, 60);  // (487, 133)
    EXPECT_EQ(start, QPoint(377, 280));
    EXPECT_EQ(end, QPoint(487, 133));
    EXPECT_TRUE(pixels.count({377, 280}));
    EXPECT_FALSE(pixels.count({487, 133}));
    // 147 steps up; the last drawn is x = 377 + round(146 * 110 / 147) = 486, one row below.
    EXPECT_EQ(pixels.size(), 147u);
    EXPECT_EQ(BoundingBox(pixels), QRect(QPoint(377, 134), QPoint(486, 280)));
}

TEST_F(PlotCanvasClipping, VerticalThroughBothBoundsIsCutAtBothAndDrawnDownward)
{
    surface.DrawLine(50, -20, 50, 120);
    std::set<std::pair<int, int>> expected;
    for (int y = 34; y < 280; ++y) // from Ymax's pixel (34, see above) down to Ymin's, excluded
        expected.insert({304, y});
    EXPECT_EQ(Drawn(), expected);
    // Inside the range, too, a vertical segment runs downward: its lower end is left out.
    PlotCanvas other(610, 351);
    other.DrawLine(20, 10, 20, 30);
    EXPECT_EQ(other.Image().pixel(195, 206), kBlack);
    EXPECT_EQ(other.Image().pixel(195, 255), kWhite);
}

// --------------------------------------------------------------------- properties and life

TEST(PlotCanvasProperties, RangeAndCaptionsTakeEffectAtTheNextDrawing)
{
    PlotCanvas surface(610, 351);
    surface.DrawSetca();
    const QImage before = surface.Image();
    surface.SetXmax(200);
    surface.SetText1("Годы");
    EXPECT_EQ(surface.Xmax(), 200);
    EXPECT_EQ(surface.Text1(), "Годы");
    EXPECT_EQ(CountDifferences(surface.Image(), before), 0);
    EXPECT_DOUBLE_EQ(surface.Layout().FScaleX, 3.65);
    surface.DrawPoint(kBlack, 150, 50);
    EXPECT_DOUBLE_EQ(surface.Layout().FScaleX, 1.825);
    EXPECT_EQ(surface.Image().pixel(395, 157), kBlack); // T(150 * 1.825 + 122), T(157.5)
}

TEST(PlotCanvasProperties, StoreOnlyADifferentValue)
{
    PlotCanvas surface(610, 351);
    surface.SetXmin(-0.0); // equal to 0: the stored +0 stays
    EXPECT_FALSE(std::signbit(surface.Xmin()));
    surface.SetXmin(-1);
    EXPECT_EQ(surface.Xmin(), -1);
}

TEST(PlotCanvasProperties, WritingSetcaShowRedrawsAlsoWhenUnchanged)
{
    PlotCanvas reference(610, 351);
    reference.DrawSetca();
    PlotCanvas surface(610, 351);
    surface.DrawLine(10, 10, 90, 90);
    surface.SetSetcaShow(true);
    EXPECT_EQ(CountDifferences(surface.Image(), reference.Image()), 0);
    surface.SetSetcaShow(false);
    EXPECT_EQ(CountDifferences(surface.Image(), WhiteImage(610, 351)), 0);
    // With the background off, a new style only clears.
    surface.DrawLine(10, 10, 90, 90);
    surface.SetGrStyle(TGrStyle::grFunction);
    EXPECT_EQ(CountDifferences(surface.Image(), WhiteImage(610, 351)), 0);
}

TEST(PlotCanvasProperties, WritingGrStyleInstallsItsFourCaptions)
{
    struct Case {
        TGrStyle style;
        const char* text1;
        const char* text2;
        const char* xstroca;
        const char* ystroca;
    };
    const Case cases[] = {
        {TGrStyle::grFunction, "Рис.1. Зависимость Y от X", "Вторая строка текста", "Ось X", "Ось Y"},
        {TGrStyle::grFrame, "П Л А Н", "Комментарий", "1:2000", "Ферзель"},
        {TGrStyle::grMap, "П Л А Н", "Комментарий", "1:2000", "Ферзель"},
        {TGrStyle::grSpace, "Комментарий", "Рис.1. Название", "Подпись", "Шапка"},
        {TGrStyle::grline, "Комментарий 1", "Комментарий 2", "Масштаб", "Название рисунка"},
    };
    PlotCanvas surface(610, 351);
    for (const Case& c : cases) {
        surface.SetText1("a");
        surface.SetText2("b");
        surface.SetXstroca("c");
        surface.SetYstroca("d");
        surface.SetGrStyle(c.style);
        EXPECT_EQ(surface.GrStyle(), c.style);
        EXPECT_EQ(surface.Text1(), c.text1);
        EXPECT_EQ(surface.Text2(), c.text2);
        EXPECT_EQ(surface.Xstroca(), c.xstroca);
        EXPECT_EQ(surface.Ystroca(), c.ystroca);
    }
}

TEST(PlotCanvasLifecycle, StartsWhiteAndPreparesTheImageAtTheFirstRepaint)
{
    PlotCanvas surface(610, 351);
    EXPECT_TRUE(surface.FirstPaintPending());
    EXPECT_EQ(surface.Xmax(), 100);
    EXPECT_EQ(surface.Ymax(), 100);
    EXPECT_EQ(surface.Xmin(), 0);
    EXPECT_EQ(surface.Ymin(), 0);
    EXPECT_TRUE(surface.SetcaShow());
    EXPECT_EQ(surface.PointStyle(), TPointStyle::dtPoint);
    EXPECT_EQ(CountDifferences(surface.Image(), WhiteImage(610, 351)), 0);

    // The window was laid out at another size before it was first shown.
    surface.SetControlSize(800, 400);
    surface.FinishFirstPaint();
    EXPECT_FALSE(surface.FirstPaintPending());
    PlotCanvas reference(800, 400);
    reference.DrawSetca();
    EXPECT_EQ(CountDifferences(surface.Image(), reference.Image()), 0);
    // Only the first repaint does that.
    surface.DrawLine(10, 10, 90, 90);
    const QImage drawn = surface.Image();
    surface.FinishFirstPaint();
    EXPECT_EQ(CountDifferences(surface.Image(), drawn), 0);

    PlotCanvas blank(610, 351);
    blank.SetSetcaShow(false);
    blank.SetControlSize(300, 200);
    blank.FinishFirstPaint();
    EXPECT_EQ(CountDifferences(blank.Image(), WhiteImage(300, 200)), 0);
}

TEST(PlotCanvasLifecycle, EraseKeepsTheImageClearMakesItAnewAtTheControlsSize)
{
    PlotCanvas surface(610, 351);
    surface.DrawSetca();
    surface.SetControlSize(300, 200);
    EXPECT_EQ(surface.Image().size(), QSize(610, 351)); // shown stretched until the next Clear
    surface.Pen.Color = kRed;
    surface.BrushColor = kRed;
    surface.Erase();
    // Only the control's part is painted white.
    EXPECT_EQ(surface.Image().size(), QSize(610, 351));
    EXPECT_EQ(surface.Image().pixel(122, 150), kWhite);
    EXPECT_EQ(surface.Image().pixel(304, 280), kBlack); // the old X axis beyond 300 x 200
    EXPECT_EQ(surface.Pen.Color, kBlack);
    EXPECT_EQ(surface.BrushColor, kWhite);
    surface.Pen.Color = kRed;
    surface.BrushColor = kRed;
    surface.Clear();
    EXPECT_EQ(CountDifferences(surface.Image(), WhiteImage(300, 200)), 0);
    EXPECT_EQ(surface.Pen.Color, kBlack);
    EXPECT_EQ(surface.BrushColor, kWhite);
    EXPECT_EQ(surface.Layout().FPlotLeft, 60); // laid out for the new size
}

TEST(PlotCanvasLifecycle, DrawingStatePersistsBetweenCalls)
{
    PixelSurface p;
    p.surface.Pen.Width = 3;
    p.surface.Pen.Style = PenStyle::psDot;
    p.surface.Font = {"Arial Cyr", false, true, 12};
    p.surface.DrawPoint(kRed, 20, 20);
    p.surface.DrawLine(5, 5, 30, 30);
    p.surface.TextXY("x", 10, 10);
    p.surface.Clear();
    EXPECT_EQ(p.surface.Pen.Color, kBlack); // set by Clear
    EXPECT_EQ(p.surface.Pen.Width, 3);
    EXPECT_EQ(p.surface.Pen.Style, PenStyle::psDot);
    EXPECT_EQ(p.surface.Font.Size, 12);
    EXPECT_TRUE(p.surface.Font.Italic);
}

TEST(PlotCanvasLifecycle, ReportsEveryChangeOfTheImage)
{
    PlotCanvas surface(610, 351);
    int changes = 0;
    surface.OnImageChanged = [&] { ++changes; };
    surface.SetXmax(50);
    EXPECT_EQ(changes, 0);
    surface.DrawLine(10, 10, 20, 20);
    EXPECT_GT(changes, 0);
    changes = 0;
    surface.DrawSetca();
    EXPECT_GT(changes, 0);
}

} // namespace
