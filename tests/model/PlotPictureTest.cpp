// The plot's picture beyond its own pixels: the recording painted again at twice the density
// (the same layout in the surface's pixels, lines and texts at the denser device's pixels) and
// as SVG and PDF drawings, read back here with Qt's XML reader, a look at the PDF's page
// objects, and the independent readers poppler (pdftotext) and librsvg (rsvg-convert) when the
// machine has them. The BMP and PNG pictures at the image's own size stay the image's pixels.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "model/PlotCanvas.h"
#include "model/PlotPicture.h"
#include "tests/model/PixelTestSupport.h"

namespace {

using fitrex::PictureFormat;
using plottest::kBlack;
using plottest::kWhite;

// A 600 x 440 surface in the program's layout: UX = 60, UY = 40 pixels. X from 0 to 1 and Y from
// 0 to 50, so that the labels read 0, 0,2 ... 1 and 50, 40 ... 0 with the comma; four points
// and a dotted segment, as the curve drawing leaves them.
constexpr int kWidth = 600;
constexpr int kHeight = 440;
const std::vector<std::pair<double, double>> kPoints = {{0.1, 10}, {0.3, 25}, {0.5, 30}, {0.9, 45}};

struct KnownPlot {
    KnownPlot() : surface(kWidth, kHeight)
    {
        surface.SetDecimalSeparator(',');
        surface.SetXmin(0);
        surface.SetXmax(1);
        surface.SetYmin(0);
        surface.SetYmax(50);
        surface.SetText1("Рис.1. Известный рисунок");
        surface.SetText2("Вторая строка <подписи> & \"кавычки\"");
        surface.SetXstroca("Ось X");
        surface.SetYstroca("Ось Y");
        surface.DrawSetca();
        for (const auto& [x, y] : kPoints)
            surface.DrawPoint(kBlack, x, y);
        surface.Pen.Style = PenStyle::psDot;
        surface.DrawLine(0.1, 20, 0.9, 20);
        surface.Pen.Style = PenStyle::psSolid;
    }
    PlotCanvas surface;
};

// The captions and the scale labels written by hand for KnownPlot.
const std::vector<std::string> kExpectedTexts = {
    "0", "0,2", "0,4", "0,6", "0,8", "1", "50", "40", "30", "20", "10", "0",
    "Рис.1. Известный рисунок", "Вторая строка <подписи> & \"кавычки\"", "Ось Y", "Ось X"};

std::string Encoded(const PlotCanvas& surface, PictureFormat format, int scale = 1)
{
    return fitrex::EncodePlotPicture(surface, format, scale, "picture");
}

// ------------------------------------------------------------------------------------ SVG

struct SvgText {
    std::string text; // the runs of one group, joined
    double x = 0;     // the group's origin: the text's baseline start
    double y = 0;
};

struct SvgDrawing {
    QString viewBox;
    std::vector<SvgText> texts;
    std::vector<QString> polylines; // their points
    int circles = 0;
    int rects = 0;
};

// The elements of an SVG: the texts by the group that holds their runs, lines, circles.
SvgDrawing ParseSvg(const std::string& bytes)
{
    SvgDrawing drawing;
    QXmlStreamReader xml(QByteArray::fromStdString(bytes));
    std::vector<std::optional<SvgText>> groups;
    static const QRegularExpression matrix(QStringLiteral("matrix\\(([^)]*)\\)"));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("svg")) {
                drawing.viewBox = xml.attributes().value(QLatin1String("viewBox")).toString();
            } else if (name == QLatin1String("g")) {
                SvgText group;
                const QRegularExpressionMatch m = matrix.match(xml.attributes().value(QLatin1String("transform")));
                if (m.hasMatch()) {
                    const QStringList values = m.captured(1).split(QLatin1Char(','));
                    if (values.size() == 6) {
                        group.x = values[4].toDouble();
                        group.y = values[5].toDouble();
                    }
                }
                groups.emplace_back(group);
            } else if (name == QLatin1String("text")) {
                const std::string run = xml.readElementText().toStdString();
                if (!groups.empty() && groups.back())
                    groups.back()->text += run;
            } else if (name == QLatin1String("polyline")) {
                drawing.polylines.push_back(xml.attributes().value(QLatin1String("points")).toString().trimmed());
            } else if (name == QLatin1String("circle")) {
                ++drawing.circles;
            } else if (name == QLatin1String("rect")) {
                ++drawing.rects;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g") && !groups.empty()) {
            if (groups.back() && !groups.back()->text.empty())
                drawing.texts.push_back(*groups.back());
            groups.pop_back();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return drawing;
}

std::vector<std::string> TextsOf(const SvgDrawing& drawing)
{
    std::vector<std::string> texts;
    for (const SvgText& t : drawing.texts)
        texts.push_back(t.text);
    return texts;
}

const SvgText* FindText(const SvgDrawing& drawing, const std::string& text)
{
    for (const SvgText& t : drawing.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}

// The bold face of the background's texts (T(440 / 75) + 3 = 8 points), as the platform lays it out.
QFontMetrics BackgroundMetrics()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    font.setBold(true);
    static const QImage device = plottest::WhiteImage(1, 1);
    return QFontMetrics(font, &device);
}

TEST(PlotPictureSvg, TextsAreTextsAtTheirPlaces)
{
    const KnownPlot plot;
    const SvgDrawing svg = ParseSvg(Encoded(plot.surface, PictureFormat::Svg));
    EXPECT_EQ(svg.viewBox, QStringLiteral("0 0 600 440"));
    EXPECT_EQ(TextsOf(svg), kExpectedTexts);

    // Each text starts at its corner's x, its baseline within its line (the layout's own
    // numbers: UX = 60, UY = 40).
    struct Place {
        std::string text;
        int left;
        int top;
    };
    const Place places[] = {
        {"Рис.1. Известный рисунок", 120, 384}, // T(2 UX), T(9.6 UY)
        {"Ось Y", 72, 12},                      // T(2 UX - 48), T(0.3 UY)
        {"Ось X", 534, 360},                    // T(2 UX - 18 + 7.2 UX), T(9 UY)
        {"0,2", 102 + 72, 360},                 // T(2 UX - 18) + T(1.2 UX), T(9 UY)
        {"10", 72, 280},                        // T(2 UX - 48), T(7.0 UY)
    };
    const QFontMetrics metrics = BackgroundMetrics();
    for (const Place& p : places) {
        SCOPED_TRACE(p.text);
        const SvgText* found = FindText(svg, p.text);
        ASSERT_NE(found, nullptr);
        EXPECT_DOUBLE_EQ(found->x, p.left);
        EXPECT_GT(found->y, p.top);
        EXPECT_LE(found->y, p.top + metrics.height());
    }
}

TEST(PlotPictureSvg, LinesAreLinesOverThePixelsTheyCover)
{
    const KnownPlot plot;
    const SvgDrawing svg = ParseSvg(Encoded(plot.surface, PictureFormat::Svg));
    // The X axis covers row 352 from x = 114 to 521 (T(1.9 UX) .. T(8.7 UX), last excluded), the
    // Y axis column 120 from y = 30 to 359.
    EXPECT_NE(std::find(svg.polylines.begin(), svg.polylines.end(), QStringLiteral("114,352.5 522,352.5")),
              svg.polylines.end());
    EXPECT_NE(std::find(svg.polylines.begin(), svg.polylines.end(), QStringLiteral("120.5,30 120.5,360")),
              svg.polylines.end());
    // Every point is one solid dot.
    EXPECT_EQ(svg.circles, static_cast<int>(kPoints.size()));
}

// What an erased surface's drawing holds is what was drawn after the erase: nothing of an
// earlier picture hides under the white.
TEST(PlotPictureSvg, ErasedPictureIsGoneFromTheDrawing)
{
    KnownPlot plot;
    plot.surface.Erase();
    plot.surface.SetText1("Новый рисунок");
    plot.surface.TextXY("после стирания", 0.5, 25);
    const SvgDrawing svg = ParseSvg(Encoded(plot.surface, PictureFormat::Svg));
    EXPECT_EQ(TextsOf(svg), std::vector<std::string>{"после стирания"});
    EXPECT_EQ(svg.circles, 0);
}

std::optional<QString> Tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

// The output of a program run on `arguments`; nothing when it did not end well.
std::optional<QByteArray> OutputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::string WriteInto(const QTemporaryDir& dir, const char* name, const std::string& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path.toStdString();
}

bool Dark(QRgb rgb) { return qGray(rgb) < 96; }
bool Light(QRgb rgb) { return qGray(rgb) > 200; }

// Another renderer, librsvg, draws the SVG at the surface's size: the axes lie on the rows and
// columns of the picture's axes, the points on their pixels, and the plot's inside stays white.
TEST(PlotPictureSvg, AnotherRendererDrawsTheSameLayout)
{
    const std::optional<QString> rsvg = Tool("rsvg-convert");
    if (!rsvg)
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    const KnownPlot plot;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string svg = WriteInto(dir, "plot.svg", Encoded(plot.surface, PictureFormat::Svg));
    const std::optional<QByteArray> png =
        OutputOf(*rsvg, {QStringLiteral("--width=600"), QStringLiteral("--height=440"), QString::fromStdString(svg)});
    ASSERT_TRUE(png);
    const QImage drawn = QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(drawn.size(), QSize(kWidth, kHeight));
    for (int x = 114; x < 522; ++x)
        ASSERT_TRUE(Dark(drawn.pixel(x, 352))) << x;
    for (int y = 30; y < 360; ++y)
        ASSERT_TRUE(Dark(drawn.pixel(120, y))) << y;
    for (const auto& [x, y] : kPoints) {
        const QPoint p = plot.surface.MapToPixel(x, y);
        EXPECT_TRUE(Dark(drawn.pixel(p))) << x << " " << y;
        EXPECT_TRUE(Light(drawn.pixel(p + QPoint(0, 6)))) << x << " " << y;
    }
    EXPECT_TRUE(Light(drawn.pixel(300, 300)));
}

// ------------------------------------------------------------------------------------ PDF

struct PdfPages {
    int count = 0;
    std::vector<double> mediaBox; // of the first page
};

// The page objects of a PDF (Qt's writer leaves the page dictionaries uncompressed).
PdfPages ParsePdfPages(const std::string& bytes)
{
    PdfPages pages;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (auto it = page.globalMatch(text); it.hasNext(); it.next())
        ++pages.count;
    const QRegularExpressionMatch m = box.match(text);
    if (m.hasMatch())
        for (const QString& v : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            pages.mediaBox.push_back(v.toDouble());
    return pages;
}

TEST(PlotPicturePdf, OnePageOfTheSurfacesSizeWithItsTexts)
{
    const KnownPlot plot;
    const std::string pdf = Encoded(plot.surface, PictureFormat::Pdf);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    const PdfPages pages = ParsePdfPages(pdf);
    EXPECT_EQ(pages.count, 1);
    // 600 x 440 pixels at 96 DPI are 450 x 330 points.
    EXPECT_EQ(pages.mediaBox, (std::vector<double>{0, 0, 450, 330}));

    const std::optional<QString> pdftotext = Tool("pdftotext");
    if (!pdftotext)
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = WriteInto(dir, "plot.pdf", pdf);
    const std::optional<QByteArray> text =
        OutputOf(*pdftotext, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(path), "-"});
    ASSERT_TRUE(text);
    const std::string extracted = text->toStdString();
    for (const std::string& expected : kExpectedTexts)
        EXPECT_NE(extracted.find(expected), std::string::npos) << expected << " in\n" << extracted;
}

// A page of the surface's aspect for a size that is no whole number of points either way.
TEST(PlotPicturePdf, PageKeepsTheAspectOfAnyCorner)
{
    PlotCanvas surface(1234, 777);
    surface.DrawSetca();
    const PdfPages pages = ParsePdfPages(Encoded(surface, PictureFormat::Pdf));
    EXPECT_EQ(pages.count, 1);
    ASSERT_EQ(pages.mediaBox.size(), 4u);
    EXPECT_NEAR(pages.mediaBox[2], 1234 * 0.75, 1);
    EXPECT_NEAR(pages.mediaBox[3], 777 * 0.75, 1);
    EXPECT_NEAR(pages.mediaBox[2] / pages.mediaBox[3], 1234.0 / 777, 0.002);
}

// ------------------------------------------------------------------------ twice the density

// Both pixels of the denser picture under one of the surface's.
bool BlockIs(const QImage& dense, int x, int y, QRgb colour)
{
    return dense.pixel(2 * x, 2 * y) == colour && dense.pixel(2 * x + 1, 2 * y) == colour &&
           dense.pixel(2 * x, 2 * y + 1) == colour && dense.pixel(2 * x + 1, 2 * y + 1) == colour;
}

// The box of the non-white pixels inside `region` (in the picture's own pixels), divided by
// `ratio`, in the surface's pixels.
QRectF InkBox(const QImage& image, const QRect& region, int ratio)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = region.top() * ratio; y < (region.bottom() + 1) * ratio; ++y)
        for (int x = region.left() * ratio; x < (region.right() + 1) * ratio; ++x)
            if (image.pixel(x, y) != kWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return QRectF(QPointF(left, top) / ratio, QPointF(right + 1, bottom + 1) / ratio);
}

TEST(PlotPictureDense, TwiceThePixelsInTheSameLayout)
{
    const KnownPlot plot;
    const QImage& image = plot.surface.Image();
    const QImage dense = plot.surface.ImageAt(2);
    EXPECT_EQ(dense.size(), QSize(2 * kWidth, 2 * kHeight));
    EXPECT_EQ(dense.devicePixelRatio(), 2);
    EXPECT_EQ(dense.dotsPerMeterX(), 2 * image.dotsPerMeterX());
    // The image itself at its own density.
    EXPECT_EQ(plot.surface.ImageAt(1), image);

    // The axes: every pixel of them is two by two black pixels, and the rows beside the X axis
    // stay white between the grid's dots.
    for (int x = 114; x < 522; ++x)
        ASSERT_TRUE(BlockIs(dense, x, 352, kBlack)) << x;
    for (int y = 30; y < 360; ++y)
        ASSERT_TRUE(BlockIs(dense, 120, y, kBlack)) << y;
    for (int x = 125; x < 520; x += 7) {
        EXPECT_EQ(dense.pixel(2 * x, 2 * 352 - 1), kWhite) << x;
        EXPECT_EQ(dense.pixel(2 * x, 2 * 353), kWhite) << x;
    }
    // The grid's dots, where the layout puts them: x = 120 + 72 i, y = 352 - 10 j.
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 30; ++j)
            ASSERT_TRUE(BlockIs(dense, 120 + 72 * i, 352 - 10 * j, kBlack)) << i << " " << j;
    // The points' middles.
    for (const auto& [x, y] : kPoints) {
        const QPoint p = plot.surface.MapToPixel(x, y);
        EXPECT_TRUE(BlockIs(dense, p.x(), p.y(), kBlack)) << x << " " << y;
        EXPECT_EQ(image.pixel(p), kBlack);
    }
    // The dotted segment keeps its rhythm: each of its pixels the colour it has in the image.
    const QPoint from = plot.surface.MapToPixel(0.1, 20);
    const QPoint to = plot.surface.MapToPixel(0.9, 20);
    for (int x = from.x(); x < to.x(); ++x)
        ASSERT_TRUE(BlockIs(dense, x, from.y(), image.pixel(x, from.y()))) << x;

    // Each text's ink lies where the image's does, to a pixel of the surface.
    const QFontMetrics metrics = BackgroundMetrics();
    const struct {
        const char* text;
        QPoint corner;
    } texts[] = {{"Рис.1. Известный рисунок", {120, 384}}, {"Ось Y", {72, 12}}, {"0,2", {174, 360}}, {"10", {72, 280}}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const QRect cell(t.corner, QSize(metrics.horizontalAdvance(QString::fromUtf8(t.text)), metrics.height()));
        const QRectF coarse = InkBox(image, cell, 1);
        const QRectF fine = InkBox(dense, cell, 2);
        ASSERT_FALSE(coarse.isEmpty());
        ASSERT_FALSE(fine.isEmpty());
        EXPECT_NEAR(fine.left(), coarse.left(), 1);
        EXPECT_NEAR(fine.top(), coarse.top(), 1);
        EXPECT_NEAR(fine.right(), coarse.right(), 1.5);
        EXPECT_NEAR(fine.bottom(), coarse.bottom(), 1);
    }
}

// The denser picture follows each new drawing; the one before is not shown again.
TEST(PlotPictureDense, FollowsTheDrawing)
{
    KnownPlot plot;
    const QPoint p = plot.surface.MapToPixel(0.7, 10);
    EXPECT_TRUE(BlockIs(plot.surface.ImageAt(2), p.x(), p.y(), kWhite));
    plot.surface.DrawPoint(kBlack, 0.7, 10);
    EXPECT_TRUE(BlockIs(plot.surface.ImageAt(2), p.x(), p.y(), kBlack));
    plot.surface.Clear();
    EXPECT_TRUE(BlockIs(plot.surface.ImageAt(2), p.x(), p.y(), kWhite));
}

// A pixel set twice (two markers of one pixel, or a grid's row and column crossing) stays set
// in the repaint.
TEST(PlotPictureDense, PixelSetTwiceStaysSet)
{
    PlotCanvas surface(40, 40);
    surface.SetXmax(40);
    surface.SetYmax(40);
    surface.SetGrStyle(TGrStyle::grSpace); // plot units are pixels
    surface.Erase();
    surface.SetPointStyle(TPointStyle::dtPixel);
    surface.DrawPoint(kBlack, 10.5, 20.5);
    surface.DrawPoint(kBlack, 10.5, 20.5);
    const QPoint p = surface.MapToPixel(10.5, 20.5);
    ASSERT_EQ(surface.Image().pixel(p), kBlack);
    EXPECT_TRUE(BlockIs(surface.ImageAt(2), p.x(), p.y(), kBlack));
}

// ------------------------------------------------------------------------- files and names

TEST(PlotPictureFiles, FormatFollowsTheNamesEnding)
{
    const std::pair<const char*, PictureFormat> cases[] = {
        {"plot.bmp", PictureFormat::Bmp}, {"plot.png", PictureFormat::Png},  {"plot.PNG", PictureFormat::Png},
        {"plot.svg", PictureFormat::Svg}, {"plot.SvG", PictureFormat::Svg},  {"plot.pdf", PictureFormat::Pdf},
        {"plot.PDF", PictureFormat::Pdf}, {"plot.svg.bmp", PictureFormat::Bmp}, {"plot", PictureFormat::Bmp},
        {"svg", PictureFormat::Bmp},      {"plot.jpg", PictureFormat::Bmp},  {"рисунок.pdf", PictureFormat::Pdf},
    };
    for (const auto& [name, format] : cases)
        EXPECT_EQ(fitrex::PictureFormatOfName(name), format) << name;
}

// Each format written by its name: BMP and PNG hold the image (or at scale 2 the denser
// picture), SVG and PDF their drawings.
TEST(PlotPictureFiles, SavedAsTheNameSays)
{
    const KnownPlot plot;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };
    fitrex::SavePlotPicture(plot.surface, path("a.bmp"));
    fitrex::SavePlotPicture(plot.surface, path("a.png"), 2);
    fitrex::SavePlotPicture(plot.surface, path("a.svg"), 2);
    fitrex::SavePlotPicture(plot.surface, path("a.pdf"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.bmp", "a.pdf", "a.png", "a.svg"}));

    QImageReader bmp(QString::fromStdString(path("a.bmp")));
    EXPECT_EQ(bmp.format(), QByteArray("bmp"));
    EXPECT_EQ(bmp.read().convertToFormat(QImage::Format_RGB32), plot.surface.Image());
    QImageReader png(QString::fromStdString(path("a.png")));
    EXPECT_EQ(png.format(), QByteArray("png"));
    const QImage dense = png.read().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(dense.size(), QSize(2 * kWidth, 2 * kHeight));
    QImage expected = plot.surface.ImageAt(2);
    expected.setDevicePixelRatio(1);
    EXPECT_EQ(dense, expected);

    QFile svg(QString::fromStdString(path("a.svg")));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_EQ(TextsOf(ParseSvg(svg.readAll().toStdString())), kExpectedTexts);
    QFile pdf(QString::fromStdString(path("a.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(ParsePdfPages(pdf.readAll().toStdString()).count, 1);
}

// A save that fails shows the file error and leaves the old file as it was, in every format;
// an empty surface has no picture to save.
TEST(PlotPictureFiles, FailedSaveLeavesTheOldFile)
{
    const KnownPlot plot;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"plot.bmp", "plot.svg", "plot.pdf"}) {
        SCOPED_TRACE(name);
        const std::string missing = dir.filePath(QStringLiteral("missing/") + QString::fromLatin1(name)).toStdString();
        try {
            fitrex::SavePlotPicture(plot.surface, missing);
            ADD_FAILURE() << "saved into a missing folder";
        } catch (const fitrex::FileError& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
    }
    PlotCanvas empty(0, 300);
    const std::string path = dir.filePath(QStringLiteral("old.svg")).toStdString();
    WriteInto(dir, "old.svg", "an earlier drawing");
    EXPECT_THROW(fitrex::SavePlotPicture(empty, path), fitrex::FileError);
    QFile old(QString::fromStdString(path));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an earlier drawing"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.svg"});
}

} // namespace
