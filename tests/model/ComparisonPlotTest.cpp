// The comparison's plot on the plot surface: the residuals of a formula as stems from the zero
// line with a dot at y - ŷ, the refined residuals as red rings beside them, and the curves of
// the linearised and the refined fit over the data (from their fitted forms, over Julian days
// too) with the refined fit's named confidence and prediction bands; checked call by call and on
// the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/ComparisonPlot.h"
#include "core/NumberText.h"
#include "model/ModelKinds.h"
#include "tests/model/PixelTestSupport.h"
#include "tests/model/RegressionRun.h"
#include "tests/support/FakeUiServices.h"

namespace fitrex {
namespace {

// A surface that records the points and segments it is asked to draw, with the colour.
class RecordingCanvas : public PlotCanvas {
public:
    struct Call {
        double x1, y1, x2, y2;
        QRgb color;
        int width;
        PenStyle style = PenStyle::psSolid;
    };
    RecordingCanvas() : PlotCanvas(640, 420) {}
    std::vector<Call> points, lines;
    std::vector<std::string> texts;

    void TextXY(std::string_view text, double x, double y) override
    {
        texts.emplace_back(text);
        PlotCanvas::TextXY(text, x, y);
    }
    void DrawPoint(QRgb color, double x, double y) override
    {
        points.push_back({x, y, x, y, color, Pen.Width});
        PlotCanvas::DrawPoint(color, x, y);
    }
    void DrawLine(double x1, double y1, double x2, double y2) override
    {
        lines.push_back({x1, y1, x2, y2, Pen.Color, Pen.Width, Pen.Style});
        PlotCanvas::DrawLine(x1, y1, x2, y2);
    }
};

FormulaComparison Growth()
{
    const std::vector<double> x{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};
    const std::vector<double> y{3000, 5080, 6149, 6247, 9964, 13659, 17684, 25119, 35514, 49156, 64350, 88933, 119235};
    return CompareFormulas(test::Regression(x, y));
}

int CountColour(const QImage& image, QPoint centre, int radius, QRgb colour)
{
    int count = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixel(p) == colour)
                ++count;
        }
    return count;
}

TEST(ComparisonPlot, ResidualsAsStemsFromTheZeroLine)
{
    const FormulaComparison c = Growth();
    const std::vector<double>& residuals = c.Of(6).inY->residuals;
    RecordingCanvas canvas;
    DrawResidualPlot(canvas, c, 6, nullptr, ',');

    EXPECT_EQ(canvas.Text1(), "Остатки y − ŷ: №6   y=A*exp(B*x)");
    EXPECT_EQ(canvas.Ystroca(), "y − ŷ");
    // The range: x widened by a twentieth, y symmetric around 0 holding every residual.
    EXPECT_DOUBLE_EQ(canvas.Xmin(), -3);
    EXPECT_DOUBLE_EQ(canvas.Xmax(), 63);
    // y symmetric about 0, at a round half-range h (the labels ±0.2h, ±0.6h, ±h stay short):
    // the first of 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 times a power of ten above 1.1 max |r|.
    EXPECT_DOUBLE_EQ(canvas.Ymin(), -canvas.Ymax());
    double largest = 0;
    for (double r : residuals)
        largest = std::max(largest, std::fabs(r));
    const double h = canvas.Ymax(), power = std::pow(10.0, std::floor(std::log10(h)));
    EXPECT_GE(h, 1.1 * largest);
    EXPECT_LT(h, 1.25 * 1.1 * largest);
    const double multiplier = h / power;
    EXPECT_TRUE(std::fabs(multiplier - std::round(multiplier * 10) / 10) < 1e-9) << h;

    ASSERT_GE(canvas.lines.size(), 1 + residuals.size());
    EXPECT_EQ(canvas.lines[0].y1, 0);
    EXPECT_EQ(canvas.lines[0].y2, 0);
    EXPECT_EQ(canvas.lines[0].color, kPlotBlack);
    ASSERT_EQ(canvas.points.size(), residuals.size());
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        const auto& stem = canvas.lines[1 + i];
        EXPECT_EQ(stem.x1, c.x[i]);
        EXPECT_EQ(stem.x2, c.x[i]);
        EXPECT_EQ(stem.y1, 0);
        EXPECT_EQ(stem.y2, residuals[i]);
        EXPECT_EQ(stem.color, kStemColor);
        EXPECT_EQ(canvas.points[i].x1, c.x[i]);
        EXPECT_EQ(canvas.points[i].y1, residuals[i]);
        EXPECT_EQ(canvas.points[i].color, kPlotBlack);
        EXPECT_EQ(canvas.Image().pixel(canvas.MapToPixel(c.x[i], residuals[i])), kPlotBlack) << "point " << i + 1;
    }
    // The zero line crosses the frame.
    const QPoint middle = canvas.MapToPixel(32.5, 0);
    EXPECT_EQ(canvas.Image().pixel(middle), kPlotBlack);
}

TEST(ComparisonPlot, TheRefinedResidualsStandBesideAsRedRings)
{
    const FormulaComparison c = Growth();
    const RefinementResult refined = RefineInY(c, 6);
    ASSERT_TRUE(refined.converged);
    RecordingCanvas canvas;
    DrawResidualPlot(canvas, c, 6, &refined, ',');
    EXPECT_EQ(canvas.Text2(), "точки: линеаризация, кольца: уточнение в Y");
    ASSERT_EQ(canvas.points.size(), 2 * c.x.size());
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        const auto& ring = canvas.points[c.x.size() + i];
        EXPECT_EQ(ring.color, kRefinedColor);
        EXPECT_EQ(ring.y1, refined.inY.residuals[i]);
        EXPECT_GT(CountColour(canvas.Image(), canvas.MapToPixel(ring.x1, ring.y1), 4, kRefinedColor), 0) << i + 1;
    }
    // A refinement of another formula, or one that did not converge, is not drawn.
    RefinementResult failed = refined;
    failed.converged = false;
    RecordingCanvas notConverged;
    DrawResidualPlot(notConverged, c, 6, &failed, ',');
    EXPECT_EQ(notConverged.points.size(), c.x.size());
    RecordingCanvas otherFormula;
    DrawResidualPlot(otherFormula, c, 1, &refined, ',');
    EXPECT_EQ(otherFormula.points.size(), c.x.size());
}

TEST(ComparisonPlot, CurvesOverTheData)
{
    const FormulaComparison c = Growth();
    RecordingCanvas canvas;
    DrawCurvePlot(canvas, c, 6, nullptr, '.');
    // y from 3000 to 119235: the grid lines at 0, 25000, ..., 125000.
    EXPECT_EQ(canvas.Ymin(), 0);
    EXPECT_EQ(canvas.Ymax(), 125000);
    ASSERT_EQ(canvas.points.size(), c.x.size());
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        EXPECT_EQ(canvas.points[i].x1, c.x[i]);
        EXPECT_EQ(canvas.points[i].y1, c.y[i]);
    }
    // 100 segments on A exp(B x), black, and no band or legend without a refinement.
    ASSERT_EQ(canvas.lines.size(), 100u);
    EXPECT_TRUE(canvas.texts.empty());
    const auto on = [](const FormulaCoefficients& k, double x) { return k.A * std::exp(k.B * x); };
    for (const auto& line : canvas.lines) {
        EXPECT_EQ(line.color, kPlotBlack);
        EXPECT_EQ(line.width, 2);
        EXPECT_NEAR(line.y1, on(c.Of(6).coefficients, line.x1), 1e-9 * on(c.Of(6).coefficients, line.x1));
    }
    EXPECT_DOUBLE_EQ(canvas.lines.front().x1, 0);
    EXPECT_DOUBLE_EQ(canvas.lines[99].x2, 60);
}

// With a converged refinement: its red curve, and its 95 % bands, the prediction band dotted blue
// and the confidence band thin red, each edge on the refined curve plus or minus the half-width,
// named in the legend; the y range holds the prediction band.
TEST(ComparisonPlot, TheRefinedCurveWithItsNamedBands)
{
    const FormulaComparison c = Growth();
    const RefinementResult refined = RefineInY(c, 6);
    ASSERT_TRUE(refined.converged);
    RecordingCanvas canvas;
    DrawCurvePlot(canvas, c, 6, &refined, '.');
    EXPECT_EQ(canvas.texts, (std::vector<std::string>{kConfidenceBandName, kPredictionBandName}));
    EXPECT_EQ(std::string(kConfidenceBandName), "доверительная полоса 95 %");
    EXPECT_EQ(std::string(kPredictionBandName), "полоса предсказания 95 %");
    // Four band edges, the black and the red curve: 100 segments each.
    ASSERT_EQ(canvas.lines.size(), 600u);
    const auto at = [&](double x) { return *RefinedBandAt(refined, x == 0 ? 1e-15 : x); };
    double highest = 0;
    for (std::size_t s = 0; s < 400; ++s) {
        const auto& line = canvas.lines[s];
        const bool prediction = s < 200;
        const double sign = s % 200 < 100 ? 1 : -1;
        EXPECT_EQ(line.color, prediction ? kPredictionBandColor : kConfidenceBandColor) << s;
        EXPECT_EQ(line.style, prediction ? PenStyle::psDot : PenStyle::psSolid) << s;
        EXPECT_EQ(line.width, 1) << s;
        const BandPoint b = at(line.x1);
        EXPECT_DOUBLE_EQ(line.y1, b.fit + sign * (prediction ? b.prediction : b.confidence)) << s;
        highest = std::max(highest, line.y1);
    }
    for (std::size_t s = 400; s < 600; ++s) {
        const auto& line = canvas.lines[s];
        const FormulaCoefficients& k = s < 500 ? c.Of(6).coefficients : refined.coefficients;
        EXPECT_EQ(line.color, s < 500 ? kPlotBlack : kRefinedColor);
        EXPECT_EQ(line.width, 2);
        EXPECT_NEAR(line.y1, k.A * std::exp(k.B * line.x1), 1e-9 * k.A * std::exp(k.B * line.x1));
    }
    EXPECT_GE(canvas.Ymax(), highest);
    // The bands on the pixels: the prediction band's blue above the refined curve at x = 30.
    const QImage& image = canvas.Image();
    const BandPoint middle = at(30);
    EXPECT_GT(CountColour(image, canvas.MapToPixel(30, middle.fit + middle.prediction), 3, kPredictionBandColor), 0);
    EXPECT_GT(CountColour(image, canvas.MapToPixel(30, middle.fit + middle.confidence), 3, kConfidenceBandColor), 0);
}

// Julian days: the cubic drawn from its fitted form follows the exact least-squares cubic done
// here (centred normal equations in long double), which A..D in raw powers of x ≈ 2.46e6
// cannot hold.
TEST(ComparisonPlot, ACurveOverJulianDaysIsDrawnFromItsForm)
{
    TWorkspace ws;
    ws.ModelKind = Model::PairRegression;
    ws.Count = 20;
    std::vector<double> x, y;
    for (int i = 0; i < 20; ++i) {
        x.push_back(2460000.5 + i);
        y.push_back(std::round((15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)) * 1e4) / 1e4);
        ws.X1[i + 1] = x.back();
        ws.Y[i + 1] = y.back();
    }
    CellStore cells;
    FakeUiServices ui;
    CalculationRun(ws, cells, {"Массив_01", 20, std::string(ModelTexts[0])}, ui).RunPairRegression();
    const FormulaComparison c = CompareFormulas(ws);
    // The exact cubic in t = x - 2460010.
    long double m[4][5] = {};
    for (int i = 0; i < 20; ++i) {
        const long double t = x[i] - 2460010.0L, p[4] = {1, t, t * t, t * t * t};
        for (int a = 0; a < 4; ++a) {
            for (int b = 0; b < 4; ++b)
                m[a][b] += p[a] * p[b];
            m[a][4] += p[a] * y[i];
        }
    }
    for (int col = 0; col < 4; ++col)
        for (int r = col + 1; r < 4; ++r) {
            const long double f = m[r][col] / m[col][col];
            for (int k = col; k < 5; ++k)
                m[r][k] -= f * m[col][k];
        }
    long double coef[4];
    for (int r = 3; r >= 0; --r) {
        coef[r] = m[r][4];
        for (int k = r + 1; k < 4; ++k)
            coef[r] -= m[r][k] * coef[k];
        coef[r] /= m[r][r];
    }
    RecordingCanvas canvas;
    DrawCurvePlot(canvas, c, 21, nullptr, '.');
    ASSERT_EQ(canvas.lines.size(), 100u);
    for (const auto& line : canvas.lines) {
        const long double t = line.x1 - 2460010.0L;
        const long double exact = ((coef[3] * t + coef[2]) * t + coef[1]) * t + coef[0];
        EXPECT_NEAR(line.y1, static_cast<double>(exact), 1e-6) << line.x1;
    }
}

TEST(ComparisonPlot, ACurveBreaksWhereTheFormulaIsUndefined)
{
    // ln x of a negative x: formula 3 is excluded there, but its curve over x > 0 is drawn for
    // a data set where it was fitted; across x = 0 the samples below 0 are skipped.
    TWorkspace ws;
    ws.ModelKind = Model::PairRegression;
    ws.Count = 5;
    const double x[5] = {-2, 1, 2, 3, 4}, y[5] = {0.5, 1, 1.7, 2.1, 2.4};
    for (int i = 0; i < 5; ++i) {
        ws.X1[i + 1] = x[i];
        ws.Y[i + 1] = y[i];
    }
    FormulaComparison c = CompareFormulas(ws);
    // Formula 3 with made-up coefficients stands in for a fitted one.
    c.formulas[2].inY = YFigures{};
    c.formulas[2].coefficients = {1, 1, 0, 0};
    RecordingCanvas canvas;
    DrawCurvePlot(canvas, c, 3, nullptr, ',');
    ASSERT_FALSE(canvas.lines.empty());
    for (const auto& line : canvas.lines) {
        EXPECT_GT(line.x1, 0);
        EXPECT_NEAR(line.y1, 1 + std::log(line.x1), 1e-12);
    }
}

// Runs body; should it not return within a minute (an endless loop), the test program is ended
// with a report instead of being left to hang.
void FinishesWithinAMinute(const std::string& what, const std::function<void()>& body)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watch([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) {
            std::fprintf(stderr, "%s did not finish within a minute: an endless loop\n", what.c_str());
            std::abort();
        }
    });
    body();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watch.join();
}

// Pairs (x, y) whose spans are no ordinary ones: subnormal, none at all, near the largest double.
struct SpanCase {
    const char* name;
    std::vector<double> x, y;
};

constexpr double kSmallestSubnormal = 4.94e-324;
const SpanCase kSpanCases[] = {
    {"y 0 and the smallest subnormal", {1, 2, 3, 4, 5, 6}, {0, kSmallestSubnormal, 0, kSmallestSubnormal, 0, kSmallestSubnormal}},
    {"y over one ulp of 1", {1, 2, 3, 4, 5, 6}, {1, 1, 1, 1, 1, 1 + 2.2e-16}},
    {"y subnormal, growing", {1, 2, 3, 4, 5, 6}, {1e-320, 2e-320, 3e-320, 4e-320, 5e-320, 6e-320}},
    {"y all 0", {1, 2, 3, 4, 5, 6}, {0, 0, 0, 0, 0, 0}},
    {"y all equal", {1, 2, 3, 4, 5, 6}, {-7.5, -7.5, -7.5, -7.5, -7.5, -7.5}},
    {"x all equal", {3, 3, 3, 3, 3, 3}, {1, 2, 3, 4, 5, 6}},
    {"x over one ulp of 1e10", {1e10, 1e10, 1e10, 1e10 + 1.9073486328125e-6, 1e10, 1e10}, {1, 2, 3, 4, 5, 6}},
    {"x 0 and the smallest subnormal", {0, kSmallestSubnormal, 0, kSmallestSubnormal, 0, kSmallestSubnormal}, {1, 2, 3, 4, 5, 6}},
    {"y all near the largest double", {1, 2, 3, 4, 5, 6}, {1.79e308, 1.79e308, 1.79e308, 1.79e308, 1.79e308, 1.79e308}},
    {"y near the largest double", {1, 2, 3, 4, 5, 6}, {1.6e308, 1.65e308, 1.7e308, 1.72e308, 1.75e308, 1.79e308}},
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

// The comparison of a pair regression of the case's data, as the results window opens it.
FormulaComparison ComparisonOf(const SpanCase& c)
{
    TWorkspace ws;
    ws.ModelKind = Model::PairRegression;
    ws.Count = static_cast<int>(c.x.size());
    for (std::size_t i = 0; i < c.x.size(); ++i) {
        ws.X1[i + 1] = c.x[i];
        ws.Y[i + 1] = c.y[i];
    }
    CellStore cells;
    FakeUiServices ui;
    try {
        CalculationRun(ws, cells, {"Массив_01", ws.Count, std::string(ModelTexts[0])}, ui).RunPairRegression();
    } catch (const Error&) {
        // A run that faults leaves the formulas unfitted: the plots show the data alone.
    }
    return CompareFormulas(ws);
}

// The six labels of an axis from `top` down to `bottom`, as the surface writes them.
std::vector<std::string> AxisLabels(double top, double bottom, char separator)
{
    std::vector<std::string> labels;
    for (int k = 0; k <= 5; ++k)
        labels.push_back(ScaleLabelText(k == 0 ? top : k == 5 ? bottom : top - k * (top - bottom) / 5, separator));
    return labels;
}

// A scale a reader can use: a range with a span that is a number, holding `low`..`high`
// strictly inside, and six different labels, each a number.
void ExpectReadableScale(const char* axis, double top, double bottom, double low, double high)
{
    SCOPED_TRACE(axis);
    EXPECT_TRUE(std::isfinite(top - bottom)) << bottom << " .. " << top;
    EXPECT_LT(bottom, low);
    EXPECT_GT(top, high);
    const std::vector<std::string> labels = AxisLabels(top, bottom, '.');
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size())
        << "labels repeat: " << ::testing::PrintToString(labels);
    for (const std::string& label : labels) {
        double value = 0;
        EXPECT_TRUE(TryTextToFloat(label, value, '.')) << label;
    }
}

class PlotOfUnusualSpans : public ::testing::TestWithParam<SpanCase> {};

// Both plots of every formula end, on a range whose scale can be read, with the data points
// drawn in it; a span too small to show stands flat in the middle of the range. Only y spanning
// more than the double range has no range: the drawing ends with the overflow error.
TEST_P(PlotOfUnusualSpans, BothPlotsOfEveryFormulaEndOnAReadableScale)
{
    const SpanCase& c = GetParam();
    const FormulaComparison comparison = ComparisonOf(c);
    const auto [minX, maxX] = std::minmax_element(c.x.begin(), c.x.end());
    const auto [minY, maxY] = std::minmax_element(c.y.begin(), c.y.end());
    for (int formula = 1; formula <= 21; ++formula) {
        SCOPED_TRACE("formula " + std::to_string(formula));
        RecordingCanvas curve, residuals;
        FinishesWithinAMinute(std::string(c.name) + ", formula " + std::to_string(formula), [&] {
            DrawCurvePlot(curve, comparison, formula, nullptr, '.');
            DrawResidualPlot(residuals, comparison, formula, nullptr, '.');
        });
        ExpectReadableScale("curve plot, x", curve.Xmax(), curve.Xmin(), *minX, *maxX);
        ExpectReadableScale("curve plot, y", curve.Ymax(), curve.Ymin(), *minY, *maxY);
        for (std::size_t i = 0; i < c.x.size(); ++i)
            EXPECT_EQ(curve.Image().pixel(curve.MapToPixel(c.x[i], c.y[i])), kPlotBlack) << "point " << i + 1;
        double largest = 0;
        if (comparison.Of(formula).Measured())
            for (double r : comparison.Of(formula).inY->residuals)
                largest = std::max(largest, std::fabs(r));
        ExpectReadableScale("residual plot, y", residuals.Ymax(), residuals.Ymin(), -largest, largest);
        EXPECT_EQ(residuals.Ymin(), -residuals.Ymax());
    }
}

INSTANTIATE_TEST_SUITE_P(Spans, PlotOfUnusualSpans, ::testing::ValuesIn(kSpanCases));

// y spanning more than the double range (1E308 down to -1E308): no finite range holds the
// points, and the curve plot ends with the overflow error, as other overflows end a drawing.
TEST(ComparisonPlot, DataSpanningMoreThanTheDoubleRangeEndWithTheOverflowError)
{
    const SpanCase c{"y from -1E308 to 1E308", {1, 2, 3, 4, 5, 6}, {-1e308, 1e308, -1e308, 1e308, -1e308, 1e308}};
    const FormulaComparison comparison = ComparisonOf(c);
    RecordingCanvas canvas;
    FinishesWithinAMinute(c.name, [&] {
        try {
            DrawCurvePlot(canvas, comparison, 1, nullptr, '.');
            ADD_FAILURE() << "drawn on the range " << canvas.Ymin() << " .. " << canvas.Ymax();
        } catch (const FloatingPointError& e) {
            EXPECT_STREQ(e.what(), "Floating point overflow");
        }
    });
}

} // namespace
} // namespace fitrex
