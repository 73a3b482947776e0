// The curve drawing from the workspace: the guarded evaluation of each formula, the range and
// samples, breaks in the curve, the Student band, faults that end the drawing, the formula text,
// the autocorrelation drawing and the models that draw nothing.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "engine/Mathlib1.h"
#include "tests/engine/ExactLeastSquares.h"
#include "model/CurvePlot.h"
#include "model/FormulaValue.h"
#include "model/ModelKinds.h"
#include "model/Workspace.h"
#include "tests/model/PixelTestSupport.h"

namespace {

using namespace plottest;

// A surface that remembers every drawing call it got, with the pen at that moment and whether
// the call changed the image.
class RecordingCanvas : public PlotCanvas {
public:
    enum class Kind { Erase, DrawSetca, Point, Line, LineNoClip, Text };
    struct Call {
        Kind kind;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        std::string text{};
        int penWidth = 0;
        PenStyle penStyle = PenStyle::psSolid;
        bool changedImage = false;
    };

    RecordingCanvas() : PlotCanvas(610, 351) {}

    std::vector<Call> calls;

    std::vector<Call> Of(Kind kind, int width = 0) const
    {
        std::vector<Call> found;
        for (const Call& c : calls)
            if (c.kind == kind && (width == 0 || c.penWidth == width))
                found.push_back(c);
        return found;
    }

    void Erase() override { Record({Kind::Erase}, [&] { PlotCanvas::Erase(); }); }
    void DrawSetca() override { Record({Kind::DrawSetca}, [&] { PlotCanvas::DrawSetca(); }); }
    void DrawPoint(QRgb color, double x, double y) override
    {
        Record({Kind::Point, x, y}, [&] { PlotCanvas::DrawPoint(color, x, y); });
    }
    void DrawLine(double x1, double y1, double x2, double y2) override
    {
        Record({Kind::Line, x1, y1, x2, y2}, [&] { PlotCanvas::DrawLine(x1, y1, x2, y2); });
    }
    void DrawLineNoClip(double x1, double y1, double x2, double y2) override
    {
        Record({Kind::LineNoClip, x1, y1, x2, y2}, [&] { PlotCanvas::DrawLineNoClip(x1, y1, x2, y2); });
    }
    void TextXY(std::string_view text, double x, double y) override
    {
        Record({Kind::Text, x, y, 0, 0, std::string(text)}, [&] { PlotCanvas::TextXY(text, x, y); });
    }

private:
    template <class Draw>
    void Record(Call call, Draw draw)
    {
        call.penWidth = Pen.Width;
        call.penStyle = Pen.Style;
        const QImage before = Image();
        draw();
        call.changedImage = Image() != before;
        calls.push_back(call);
    }
};

using Kind = RecordingCanvas::Kind;

// A regression workspace for formula k: data rows x_i, y_i and the formula's slot.
struct Regression {
    Regression(int formula, double xmin, double xmax, double ymin, double ymax)
    {
        ws.ModelKind = fitrex::Model::PairRegression;
        ws.FormulaNo = formula;
        ws.PlotXmin = xmin;
        ws.PlotXmax = xmax;
        ws.PlotYmin = ymin;
        ws.PlotYmax = ymax;
        ws.Count = 3;
        ws.X1[1] = xmin;
        ws.X1[2] = (xmin + xmax) / 2;
        ws.X1[3] = xmax;
        ws.Y[1] = ymin;
        ws.Y[2] = (ymin + ymax) / 2;
        ws.Y[3] = ymax;
        ws.MeanX[formula] = (xmin + xmax) / 2;
        ws.StdDevX[formula] = (xmax - xmin) / 2;
        ws.ErrG[formula] = 0.1;
    }
    Regression& Coefficients(double a, double b, double c = 0, double d = 0)
    {
        ws.CoefA[ws.FormulaNo] = a;
        ws.CoefB[ws.FormulaNo] = b;
        ws.CoefC[ws.FormulaNo] = c;
        ws.CoefD[ws.FormulaNo] = d;
        return *this;
    }
    TWorkspace ws;
};

// --------------------------------------------------------------------- guarded evaluation

struct GuardCase {
    const char* name;
    int formula;
    double a, b, c;
    double x;         // the sample
    double guardedX;  // the x evaluated and drawn
    long double y;    // the model equation at guardedX, in extended precision
};

const GuardCase kGuardCases[] = {
    {"F2ZeroDenominator", 2, 1, -1, 0, 1, 1e-15, 1 / (1 - 1e-15L)},
    {"F3Zero", 3, 1, 2, 0, 0, 1e-15, 1 + 2 * std::log(1e-15L)},
    {"F3Negative", 3, 1, 2, 0, -3, 1e-15, 1 + 2 * std::log(1e-15L)},
    {"F4Zero", 4, 1, 2, 0, 0, 1e-15, 1 + 2 / 1e-15L},
    {"F6ExponentLimit", 6, 0.5, 2, 0, 400, 354, 0.5L * std::exp(708.0L)},
    {"F7ExponentLimit", 7, 1e-3, 100, 0, 1e4, std::exp(7.08), 1e-3L * std::exp(100 * std::log(static_cast<long double>(std::exp(7.08))))},
    {"F7NotPositive", 7, 2, 0.5, 0, 0, 1e-15, 2 * std::exp(0.5L * std::log(1e-15L))},
    {"F8NotPositiveThenLimit", 8, 1e-3, 1, 0, -2, 1 / 708.0, 1e-3L * std::exp(1 / static_cast<long double>(1 / 708.0))},
    {"F8ExponentLimit", 8, 1e-3, 1, 0, 0.001, 1 / 708.0, 1e-3L * std::exp(1 / static_cast<long double>(1 / 708.0))},
    {"F9ExponentLimit", 9, 2, 3, 0, 800, 708, 1 / (2 + 3 * std::exp(-708.0L))},
    {"F10ZeroDenominator", 10, 6, -2, 0, 3, 1e-15, 1e-15L / (6 - 2e-15L)},
    {"F11NotPositive", 11, 1, 2, 0, -1, 1e-15, 1e-15L * (1 + 2 * std::log(1e-15L))},
    {"F16Zero", 16, 1, 2, 3, 0, 1e-15, 1 / 1e-15L + 2 + 3e-15L},
    {"F18NotPositive", 18, 1, 2, 0.5, -0.5, 1e-15,
     std::pow(10.0L, 1 + 2 * std::log10(1e-15L) + 0.5L * std::log10(1e-15L) * std::log10(1e-15L))},
    {"F19NotPositive", 19, 1, 2, 0.5, 0, 1e-15, 1 + 2 * -15.0L + 0.5L * 225},
    {"F20Zero", 20, 1, 2, 3, 0, 1e-15, 1 + 2 / 1e-15L + 3 / (1e-15L * 1e-15L)},
    // No guard moves these.
    {"F6BelowTheLimit", 6, 0.5, 2, 0, 354, 354, 0.5L * std::exp(708.0L)},
    {"F9BelowTheLimit", 9, 2, 3, 0, 708.5, 708.5, 1 / (2 + 3 * std::exp(-708.5L))},
    {"F17", 17, 1, 2, -1, 1.5, 1.5, std::pow(10.0L, 1 + 3 - 2.25L)},
    {"F21", 21, 1, 2, 3, 2, 2, 1 + 4 + 12 + 4 * 8},
};

class GuardedEvaluation : public testing::TestWithParam<GuardCase> {};

TEST_P(GuardedEvaluation, GuardMovesXThenTheModelIsEvaluated)
{
    const GuardCase& c = GetParam();
    fitrex::FormulaCoefficients coef{c.a, c.b, c.c, c.formula == 21 ? 4.0 : 0.0};
    const fitrex::FormulaPoint p = fitrex::GuardedFormulaValue(c.formula, c.x, coef);
    EXPECT_EQ(p.X, c.guardedX);
    EXPECT_NEAR(p.Y / static_cast<double>(c.y), 1.0, 1e-13) << p.Y << " vs " << static_cast<double>(c.y);
}

INSTANTIATE_TEST_SUITE_P(Formulas, GuardedEvaluation, testing::ValuesIn(kGuardCases),
                         [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

TEST(GuardedEvaluationFormula5, ZeroAIsReplacedAndTheValueUsesIt)
{
    fitrex::FormulaCoefficients coef{0, 2, 0, 0};
    const fitrex::FormulaPoint p = fitrex::GuardedFormulaValue(5, 3, coef);
    EXPECT_EQ(coef.A, 1e-11);
    EXPECT_EQ(p.X, 3);
    // The formula as written is x/(A*x + B) = 3/(2 + 3e-11) computed as a difference of two
    // values near 1e11, so only about six digits survive.
    EXPECT_NEAR(p.Y, 3 / (2 + 3e-11), 1e-4);
}

TEST(GuardedEvaluationFaults, UnguardedDomainsFaultWithTheirMessage)
{
    struct Case {
        int formula;
        double a, b, c, x;
        const char* message;
    };
    const Case cases[] = {
        {13, 1, 0, -1, 2, "Invalid floating point operation"},     // sqrt(-3)
        {14, -4, 0, 1, 2, "Floating point division by zero"},      // 1/0
        {15, -4, 0, 1, 2, "Floating point division by zero"},      // 2/0
        {5, 2, -4, 0, 2, "Floating point division by zero"},       // x + B/A = 0
        {9, -3, 3, 0, 0, "Floating point division by zero"},       // A + B*exp(0) = 0
        {17, 400, 0, 0, 1, "Floating point overflow"},             // 10^400
        {6, 10, 1, 0, 708, "Floating point overflow"},             // 10 * exp(708)
        {9, 1, 1, 0, -800, "Floating point overflow"},             // exp(800)
    };
    for (const Case& c : cases) {
        fitrex::FormulaCoefficients coef{c.a, c.b, c.c, 0};
        try {
            fitrex::GuardedFormulaValue(c.formula, c.x, coef);
            ADD_FAILURE() << "formula " << c.formula << " did not fault";
        } catch (const fitrex::FloatingPointError& e) {
            EXPECT_STREQ(e.what(), c.message) << "formula " << c.formula;
        }
    }
    // A fault raised before the evaluation is not blamed on it.
    std::feraiseexcept(FE_DIVBYZERO);
    fitrex::FormulaCoefficients coef{1, 1, 0, 0};
    EXPECT_EQ(fitrex::GuardedFormulaValue(1, 2, coef).Y, 3);
}

// ------------------------------------------------------------------------------- Student band

TEST(StudentBand, CoefficientsForThreeTwelveAndThirtyTwoPoints)
{
    EXPECT_NEAR(fitrex::StudentCoefficient(3), 12.65247, 5e-6);
    EXPECT_NEAR(fitrex::StudentCoefficient(12), 2.119582, 5e-7);
    EXPECT_NEAR(fitrex::StudentCoefficient(32), 2.045729, 5e-7);
    // Two points leave no degree of freedom.
    EXPECT_THROW(fitrex::StudentCoefficient(2), fitrex::FloatingPointError);
}

TEST(StudentBand, ZeroSpreadOfXFaults)
{
    EXPECT_THROW(fitrex::BandHalfWidth(2, 1990, 5, 0.5, 1991, 0), fitrex::FloatingPointError);
    EXPECT_THROW(fitrex::BandHalfWidth(2, 1991, 5, 0.5, 1991, 0), fitrex::FloatingPointError);
}

// --------------------------------------------------------------------------- the regression

// The first edge case: data from (0, 2) to (10, 12), formula 1 (y = 2 + x), with the band.
TEST(RegressionDrawing, RangeSamplesBandAndTextOfTheFirstEdgeCase)
{
    Regression r(1, 0, 10, 2, 12);
    r.Coefficients(2, 1);
    TWorkspace& ws = r.ws;
    ws.DecimalComma = false;
    ws.Count = 11;
    for (int i = 1; i <= 11; ++i) {
        ws.X1[i] = i - 1;
        ws.Y[i] = 2 + (i - 1);
    }
    ws.ErrG[1] = 0.25;
    ws.MeanX[1] = 5;
    ws.StdDevX[1] = std::sqrt(11.0);
    ws.ShowBounds = true;
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(ws, surface);

    EXPECT_EQ(surface.Xmin(), -0.5);
    EXPECT_EQ(surface.Xmax(), 10.5);
    EXPECT_EQ(surface.Ymin(), 1.5);
    EXPECT_EQ(surface.Ymax(), 12.5);
    ASSERT_GE(surface.calls.size(), 2u);
    EXPECT_EQ(surface.calls[0].kind, Kind::Erase);
    EXPECT_EQ(surface.calls[1].kind, Kind::DrawSetca);
    EXPECT_EQ(surface.Of(Kind::Point).size(), 11u);

    // 101 samples 0, 0.1, ..., 10: 100 curve segments of pen width 2, each followed by the
    // upper and the lower band segment, dotted, width 1.
    const auto curve = surface.Of(Kind::Line, 2);
    const auto band = surface.Of(Kind::Line, 1);
    ASSERT_EQ(curve.size(), 100u);
    ASSERT_EQ(band.size(), 200u);
    const long double nu = 9;
    const long double t = 2.045339L - 0.35365L / nu + 10.960781L / (nu * nu);
    const auto half = [&](long double x) {
        return t * std::sqrt(0.25L * 0.25L * (1.0L / 11 + (x - 5) * (x - 5) / (11.0L * 10)));
    };
    for (int i = 1; i <= 100; ++i) {
        const long double x0 = (i - 1) / 10.0L;
        const long double x1 = i / 10.0L;
        const auto& line = curve[i - 1];
        SCOPED_TRACE(i);
        EXPECT_NEAR(line.x1, x0, 1e-13);
        EXPECT_NEAR(line.x2, x1, 1e-13);
        EXPECT_NEAR(line.y1, 2 + x0, 1e-13);
        EXPECT_NEAR(line.y2, 2 + x1, 1e-13);
        EXPECT_EQ(line.penStyle, PenStyle::psSolid);
        const auto& upper = band[2 * (i - 1)];
        const auto& lower = band[2 * (i - 1) + 1];
        EXPECT_EQ(upper.penStyle, PenStyle::psDot);
        EXPECT_EQ(lower.penStyle, PenStyle::psDot);
        EXPECT_NEAR(upper.y1, 2 + x0 + half(x0), 1e-12);
        EXPECT_NEAR(upper.y2, 2 + x1 + half(x1), 1e-12);
        EXPECT_NEAR(lower.y1, 2 + x0 - half(x0), 1e-12);
        EXPECT_NEAR(lower.y2, 2 + x1 - half(x1), 1e-12);
    }
    EXPECT_EQ(surface.Pen.Style, PenStyle::psSolid);

    // The text: above the frame, one tenth of the spans right of the smallest x and above the
    // largest y.
    const auto texts = surface.Of(Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts[0].x1, 1.0);
    EXPECT_DOUBLE_EQ(texts[0].y1, 13.0);
    EXPECT_EQ(texts[0].text, "Y =   2.00000 +   1.00000 * X");
    EXPECT_EQ(ws.PlotFormulaText, texts[0].text);
    EXPECT_TRUE(ws.FormulaTextReady);
    EXPECT_EQ(surface.calls.back().kind, Kind::Text);
}

// The scale labels are written with the workspace's separator, whatever the surface had before.
class DrawingSeparator : public testing::TestWithParam<char> {};

TEST_P(DrawingSeparator, ScaleLabelsTakeTheWorkspacesSeparator)
{
    const char separator = GetParam();
    const char other = separator == ',' ? '.' : ',';
    for (const int model : {1, 4}) {
        SCOPED_TRACE(model);
        Regression r(1, 0, 10, 2, 12);
        r.Coefficients(2, 1);
        r.ws.ModelKind = fitrex::ModelOfNumber(model);
        if (model == 4) {
            r.ws.PlotXmin = -0.5;
            r.ws.PlotXmax = 10.5;
        }
        r.ws.DecimalComma = separator == ',';
        PlotCanvas surface(610, 351);
        surface.SetDecimalSeparator(other);
        CurvePlot plot;
        plot.Draw(r.ws, surface);
        EXPECT_EQ(surface.DecimalSeparator(), separator);
        // The first X label, -0.5, at (T(2 * 61 - 18), T(9 * 351 / 11)) = (104, 287), bold 7 points.
        const std::string label = std::string("-0") + separator + "5";
        QImage expected = WhiteImage(610, 351);
        const TextFont font{7, true, false};
        PaintExpectedText(expected, 104, 287, label, font);
        const QRect cell = ExpectedTextCell(104, 287, label, font);
        std::string where;
        EXPECT_EQ(CountDifferences(surface.Image().copy(cell), expected.copy(cell), &where), 0) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, DrawingSeparator, testing::Values(',', '.'),
                         [](const testing::TestParamInfo<char>& info) { return info.param == ',' ? "Comma" : "Point"; });

// Julian days, x = 2460000.5 + i: the cubic drawn from the run's fitted form passes where the
// exact least-squares cubic does (fitted exactly in u = x - 2460000.5, an exact shift of the
// same data, and evaluated there); drawn from A..D in raw powers of such x it would not.
TEST(RegressionDrawing, CubicOverJulianDaysFollowsTheExactFit)
{
    Regression r(21, 2460000.5, 2460019.5, 14, 24);
    TWorkspace& ws = r.ws;
    TFitrexOll engine;
    std::vector<double> u, y;
    ws.Count = 20;
    for (int i = 0; i < 20; ++i) {
        const double x = 2460000.5 + i, v = std::round((15 + 0.2 * i + 0.01 * i * i + 0.3 * std::sin(i)) * 1e4) / 1e4;
        engine.PutPoint(i, v, x);
        ws.X1[i + 1] = x;
        ws.Y[i + 1] = v;
        u.push_back(i);
        y.push_back(v);
    }
    ASSERT_TRUE(engine.Fit(0));
    ws.CoefA[21] = engine.GetA(21), ws.CoefB[21] = engine.GetB(21), ws.CoefC[21] = engine.GetC(21);
    ws.CoefD[21] = engine.GetD(21), ws.Form[21] = engine.GetForm(21);
    const exact::LinearFit fit(exact::PolynomialBasis(u, 3), y);
    auto exactCurve = [&](long double x) {
        const long double t = x - 2460000.5L;
        return ((fit.Coefficient(3) * t + fit.Coefficient(2)) * t + fit.Coefficient(1)) * t + fit.Coefficient(0);
    };
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(ws, surface);
    const auto curve = surface.Of(Kind::Line, 2);
    ASSERT_EQ(curve.size(), 100u);
    for (const auto& segment : curve) {
        EXPECT_NEAR(segment.y1, static_cast<double>(exactCurve(segment.x1)), 1e-8) << "x = " << segment.x1;
        EXPECT_NEAR(segment.y2, static_cast<double>(exactCurve(segment.x2)), 1e-8) << "x = " << segment.x2;
    }
    const fitrex::FormulaCoefficients coef{ws.CoefA[21], ws.CoefB[21], ws.CoefC[21], ws.CoefD[21]};
    double worstFromRawPowers = 0;
    for (int i = 0; i < 20; ++i)
        worstFromRawPowers = std::max(worstFromRawPowers, std::fabs(fitrex::FormulaValue(21, ws.X1[i + 1], coef) -
                                                                    static_cast<double>(exactCurve(ws.X1[i + 1]))));
    EXPECT_GT(worstFromRawPowers, 0.1);
}

TEST(RegressionDrawing, EditedScaleIsKept)
{
    Regression r(1, 0, 10, 2, 12);
    r.Coefficients(2, 1);
    r.ws.ScaleEdited = true;
    RecordingCanvas surface;
    surface.SetXmin(-3);
    surface.SetXmax(30);
    surface.SetYmin(-1);
    surface.SetYmax(40);
    CurvePlot plot;
    plot.Draw(r.ws, surface);
    EXPECT_EQ(surface.Xmin(), -3);
    EXPECT_EQ(surface.Xmax(), 30);
    EXPECT_EQ(surface.Ymin(), -1);
    EXPECT_EQ(surface.Ymax(), 40);
    // The curve still samples the data's span.
    const auto curve = surface.Of(Kind::Line, 2);
    ASSERT_EQ(curve.size(), 100u);
    EXPECT_EQ(curve.front().x1, 0);
    EXPECT_NEAR(curve.back().x2, 10, 1e-12);
}

struct BreakCase {
    const char* name;
    int formula;
    double a, b, c;
    double xmin, xmax;
    std::size_t segments;     // curve segments drawn
    double firstStart;        // x where the first segment starts
    double lastEnd;           // x where the last one ends
};

const BreakCase kBreakCases[] = {
    // x = 0 is below the lower bound 1e-15: the curve starts at 0.1.
    {"F3FromZero", 3, 1, 1, 0, 0, 10, 99, 0.1, 10},
    // From -1: every sample below 1e-15 is skipped; the first one not below is 0.02.
    {"F3FromBelowZero", 3, 1, 1, 0, -1, 1, 49, 0.02, 1},
    // A sample that is exactly 0 is evaluated at 1e-15 (within the span, not skipped).
    {"F4ThroughZero", 4, 1, 1, 0, -1, 1, 100, -1, 1},
    // From 0 the sample at 0 is skipped.
    {"F4FromZero", 4, 1, 1, 0, 0, 1, 99, 0.01, 1},
    // The first sample moves to 1e-15 and stays a lone point; the non-positive samples after
    // it are skipped; the curve starts at the first sample not below 1e-15.
    {"F18FromBelowZero", 18, 0, 1, 0, -1, 1, 49, 0.02, 1},
    // B*x reaches 709 at 7.09: every later sample collapses onto 708/B = 7.08.
    {"F6Collapses", 6, 1e-300, 100, 0, 0, 10, 100, 0, 7.08},
    // B/x >= 709 for x below 0.0705...: 0.01 moves to B/708 = 0.0706 (a lone point), 0.02 to
    // 0.07 are below it and skipped, and the curve resumes at 0.08 without a segment from it.
    {"F8Resumes", 8, 1e-300, 50, 0, 0, 1, 92, 0.08, 1},
};

class RegressionCurveBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(RegressionCurveBreaks, SegmentsDrawn)
{
    const BreakCase& c = GetParam();
    Regression r(c.formula, c.xmin, c.xmax, -1, 1);
    r.Coefficients(c.a, c.b, c.c);
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(r.ws, surface);
    const auto curve = surface.Of(Kind::Line, 2);
    ASSERT_EQ(curve.size(), c.segments);
    EXPECT_NEAR(curve.front().x1, c.firstStart, 1e-12);
    EXPECT_NEAR(curve.back().x2, c.lastEnd, 1e-12);
    // Segments join: each starts where the one before it ended, except across a break.
    for (std::size_t i = 1; i < curve.size(); ++i)
        EXPECT_GE(curve[i].x1, curve[i - 1].x2) << i;
}

INSTANTIATE_TEST_SUITE_P(Samples, RegressionCurveBreaks, testing::ValuesIn(kBreakCases),
                         [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(RegressionDrawing, FormulaFourNearZeroIsCutAtTheFrame)
{
    Regression r(4, -1, 1, -1, 1);
    r.Coefficients(0, 1);
    r.ws.FormulaTextReady = true; // no text above the frame
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(r.ws, surface);
    const auto curve = surface.Of(Kind::Line, 2);
    ASSERT_EQ(curve.size(), 100u);
    // Sample 50 is exactly 0: evaluated at 1e-15, where 1/x is 1e15.
    EXPECT_EQ(curve[49].x2, 1e-15);
    EXPECT_DOUBLE_EQ(curve[49].y2, 1e15);
    // The steep parts end at the frame's top (pixel row 34 at the most) and bottom (280).
    const QImage& image = surface.Image();
    for (int x = 123; x < 610; ++x) { // right of the Y axis
        for (int y = 0; y < 34; ++y)
            ASSERT_NE(image.pixel(x, y), kBlack) << "above the frame at " << x << "," << y;
        for (int y = 282; y < 286; ++y)
            ASSERT_NE(image.pixel(x, y), kBlack) << "below the frame at " << x << "," << y;
    }
    EXPECT_EQ(image.pixel(surface.MapToPixel(0.98, 1 / 0.98)), kBlack); // inside, the curve is drawn
}

TEST(RegressionDrawing, ZeroDenominatorOfFormulasTwoAndTen)
{
    {
        // Formula 10, A = 5, B = 1, data below 0: at x = -5 the denominator is 0, the sample is
        // drawn at 1e-15, and every later sample lies below it: the curve ends there.
        Regression r(10, -10, 0, -1, 1);
        r.Coefficients(5, 1);
        RecordingCanvas surface;
        CurvePlot plot;
        plot.Draw(r.ws, surface);
        const auto curve = surface.Of(Kind::Line, 2);
        ASSERT_EQ(curve.size(), 50u);
        EXPECT_DOUBLE_EQ(curve.back().x1, -5.1);
        EXPECT_EQ(curve.back().x2, 1e-15);
        EXPECT_DOUBLE_EQ(curve.back().y2, 1e-15 / (5 + 1e-15));
        EXPECT_EQ(plot.PrevX, 1e-15);
        EXPECT_EQ(surface.Of(Kind::Text).size(), 1u); // the drawing went on to the text
    }
    {
        // Formula 2, A = -5, B = 1, data above 0: the curve jumps to x = 1e-15 and back.
        Regression r(2, 0, 10, -1, 1);
        r.Coefficients(-5, 1);
        RecordingCanvas surface;
        CurvePlot plot;
        plot.Draw(r.ws, surface);
        const auto curve = surface.Of(Kind::Line, 2);
        ASSERT_EQ(curve.size(), 100u);
        EXPECT_DOUBLE_EQ(curve[49].x1, 4.9);
        EXPECT_EQ(curve[49].x2, 1e-15);
        EXPECT_DOUBLE_EQ(curve[49].y2, 1 / (-5 + 1e-15));
        EXPECT_EQ(curve[50].x1, 1e-15);
        EXPECT_DOUBLE_EQ(curve[50].x2, 5.1);
    }
}

struct FaultCase {
    const char* name;
    int formula;
    double a, b, c;
    double xmin, xmax;
    double stdDevX;
    const char* message;
    std::size_t segments; // curve segments drawn before the fault
    std::size_t bandSegments;
};

const FaultCase kFaultCases[] = {
    // 1 - 0.0095 x^2 turns negative between 10.2 and 10.4 (samples every 0.2).
    {"F13SquareRootOfNegative", 13, 1, 0, -0.0095, 0, 20, 10, "Invalid floating point operation", 51, 102},
    // -5 + x is 0 at the sample x = 5.
    {"F14ZeroDenominator", 14, -5, 1, 0, 0, 10, 5, "Floating point division by zero", 49, 98},
    // 10^(x^2) leaves the double range between 17.4 and 17.6; the sample at 0 is below the
    // formula's lower bound, so the curve runs from 0.2.
    {"F17Overflow", 17, 0, 0, 1, 0, 20, 10, "Floating point overflow", 86, 172},
    // The band divides by the spread of x.
    {"BandWithoutSpread", 1, 1, 1, 0, 0, 10, 0, "Floating point division by zero", 0, 0},
};

class RegressionFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(RegressionFaults, EndTheDrawingWhereTheyHappenAndKeepWhatWasDrawn)
{
    const FaultCase& c = GetParam();
    Regression r(c.formula, c.xmin, c.xmax, 0, 10);
    r.Coefficients(c.a, c.b, c.c);
    r.ws.StdDevX[c.formula] = c.stdDevX;
    r.ws.ShowBounds = true;
    r.ws.PlotFormulaText = "earlier text";
    RecordingCanvas surface;
    CurvePlot plot;
    try {
        plot.Draw(r.ws, surface);
        FAIL() << "no fault";
    } catch (const fitrex::FloatingPointError& e) {
        EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(surface.Of(Kind::Line, 2).size(), c.segments);
    EXPECT_EQ(surface.Of(Kind::Line, 1).size(), c.bandSegments);
    // Neither the text nor its composition: it is built after the curve.
    EXPECT_TRUE(surface.Of(Kind::Text).empty());
    EXPECT_FALSE(r.ws.FormulaTextReady);
    EXPECT_EQ(r.ws.PlotFormulaText, "earlier text");
    // The background, the points and the partial curve stay in the image.
    const auto drawn = surface.Of(Kind::Line, 2);
    if (!drawn.empty()) {
        const QPoint p = surface.MapToPixel(drawn.front().x1, drawn.front().y1);
        bool blackNear = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                blackNear |= surface.Image().rect().contains(p.x() + dx, p.y() + dy) &&
                             surface.Image().pixel(p.x() + dx, p.y() + dy) == kBlack;
        EXPECT_TRUE(blackNear);
    }
    // A fault inside the band leaves no dotted pen behind for the next drawing.
    EXPECT_EQ(surface.Pen.Style, PenStyle::psSolid);
}

INSTANTIATE_TEST_SUITE_P(Formulas, RegressionFaults, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------- the formula text

TEST(FormulaText, PlainAndZFormsWithTheLocalesSeparator)
{
    struct Case {
        int formula;
        bool zApplied;
        double a, b, c, d;
        char separator;
        const char* text;
    };
    const Case cases[] = {
        {1, true, 2, 0.5, 0, 0, '.', "Y = 100.00000-   2.00000 +   0.50000 * X"},
        {1, true, 2, 0.5, 0, 0, ',', "Y = 100,00000-   2,00000 +   0,50000 * X"},
        {1, false, 2, 0.5, 0, 0, ',', "Y =   2,00000 +   0,50000 * X"},
        {5, false, 2, 3, 0, 0, '.', "Y = 1/   2.00000 -   3.00000/[   4.00000 *(X +   3.00000/   2.00000)]"},
        {13, true, -1.5, 0.25, 1e-6, 0, ',', "Y^2 = 100,00000- (  -1,50000 +   0,25000 * X +   0,00000 * X^2)"},
        {21, false, 1, -2, 3, -4.123456, '.',
         "Y =   1.00000 +  -2.00000 * X +   3.00000 * X^2 +  -4.12346 * X^3"},
        {18, false, 12345.678901, 0, 0, 0, '.',
         "Y = 10^(12345.67890 +   0.00000 * log(X) +   0.00000 * log(X)^2)"},
    };
    for (const Case& c : cases) {
        TWorkspace ws;
        ws.DecimalComma = c.separator == ',';
        ws.ZApplied = c.zApplied;
        ws.ZValue = 100;
        ws.CoefA[c.formula] = c.a;
        ws.CoefB[c.formula] = c.b;
        ws.CoefC[c.formula] = c.c;
        ws.CoefD[c.formula] = c.d;
        EXPECT_EQ(fitrex::ComposeFormulaText(ws, c.formula), c.text) << c.formula;
    }
}

TEST(FormulaText, BuiltOncePerFormulaTextReady)
{
    Regression r(1, 0, 10, 2, 12);
    r.Coefficients(2, 1);
    r.ws.FormulaTextReady = true;
    r.ws.PlotFormulaText = "Y = как в настройках";
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(r.ws, surface);
    EXPECT_EQ(r.ws.PlotFormulaText, "Y = как в настройках");
    ASSERT_EQ(surface.Of(Kind::Text).size(), 1u);
    EXPECT_EQ(surface.Of(Kind::Text)[0].text, "Y = как в настройках");
}

TEST(FormulaText, FormulaFiveWithZeroAShowsTheReplacedA)
{
    Regression r(5, 1, 10, 0, 1);
    r.Coefficients(0, 2);
    r.ws.DecimalComma = true;
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(r.ws, surface);
    EXPECT_EQ(r.ws.CoefA[5], 1e-11); // stays until the next run
    EXPECT_EQ(r.ws.PlotFormulaText, "Y = 1/   0,00000 -   2,00000/[   0,00000 *(X +   2,00000/   0,00000)]");
}

TEST(FormulaText, ANumberThatNamesNoFormulaDrawsNoCurveAndKeepsTheText)
{
    Regression r(1, 0, 10, 2, 12);
    r.ws.FormulaNo = 0;
    r.ws.PlotFormulaText = "old";
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(r.ws, surface);
    EXPECT_TRUE(surface.Of(Kind::Line).empty());
    EXPECT_EQ(surface.Of(Kind::Point).size(), 3u);
    EXPECT_TRUE(r.ws.FormulaTextReady);
    EXPECT_EQ(r.ws.PlotFormulaText, "old");
}

// -------------------------------------------------------------------------- autocorrelation

struct AutocorrelationCase {
    const char* name;
    int count;
    bool bounds;
};

class AutocorrelationDrawing : public testing::TestWithParam<AutocorrelationCase> {};

TEST_P(AutocorrelationDrawing, ZeroLineCoefficientsAndBand)
{
    const AutocorrelationCase& c = GetParam();
    TWorkspace ws;
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = c.count;
    ws.ShowBounds = c.bounds;
    ws.ScaleEdited = true; // not consulted
    // As the run stores them: lags 1..n-4, coefficients between -1 and 1.
    ws.PlotXmin = 1;
    ws.PlotXmax = c.count - 4;
    ws.PlotYmin = -1;
    ws.PlotYmax = 1;
    const int lags = std::max(0, c.count - 4);
    for (int i = 1; i <= lags; ++i) {
        ws.CorrR[i] = 0.9 - 0.3 * i;
        ws.ErrG[i] = 0.1 + 0.05 * i;
    }
    RecordingCanvas surface;
    surface.SetXmin(-5);
    surface.SetXmax(50);
    CurvePlot plot;
    plot.Draw(ws, surface);

    // The range exactly as stored, no margins.
    EXPECT_EQ(surface.Xmin(), 1);
    EXPECT_EQ(surface.Xmax(), c.count - 4);
    EXPECT_EQ(surface.Ymin(), -1);
    EXPECT_EQ(surface.Ymax(), 1);
    ASSERT_GE(surface.calls.size(), 4u);
    EXPECT_EQ(surface.calls[0].kind, Kind::Erase);
    EXPECT_EQ(surface.calls[1].kind, Kind::DrawSetca);

    // The zero line from one step (span/50) left of 0 to the last lag, drawn left of the frame.
    const double step = (ws.PlotXmax - 1) / 50;
    const auto& zero = surface.calls[2];
    EXPECT_EQ(zero.kind, Kind::LineNoClip);
    EXPECT_EQ(zero.penWidth, 2);
    EXPECT_DOUBLE_EQ(zero.x1, -step);
    EXPECT_EQ(zero.y1, 0);
    EXPECT_EQ(zero.x2, ws.PlotXmax);
    EXPECT_EQ(zero.y2, 0);
    const auto& label = surface.calls[3];
    EXPECT_EQ(label.kind, Kind::Text);
    EXPECT_EQ(label.text, "0,0");
    EXPECT_DOUBLE_EQ(label.x1, -6 * step);
    EXPECT_EQ(label.y1, 0);

    // The coefficient line from (0, 1) through (i, r_i); its first segment lies left of the
    // range and is clipped away.
    const auto lines = surface.Of(Kind::Line, 2);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(lags));
    for (int i = 1; i <= lags; ++i) {
        const auto& line = lines[i - 1];
        EXPECT_EQ(line.x1, i - 1);
        EXPECT_DOUBLE_EQ(line.y1, i == 1 ? 1.0 : 0.9 - 0.3 * (i - 1));
        EXPECT_EQ(line.x2, i);
        EXPECT_DOUBLE_EQ(line.y2, 0.9 - 0.3 * i);
        EXPECT_EQ(line.penStyle, PenStyle::psSolid);
    }
    if (lags > 0) {
        EXPECT_FALSE(lines[0].changedImage);
        EXPECT_TRUE(lines[1].changedImage);
    }

    // The band: +-e_i around the zero line from (0, 0), dotted, width 1.
    const auto band = surface.Of(Kind::Line, 1);
    ASSERT_EQ(band.size(), c.bounds ? 2u * lags : 0u);
    for (std::size_t j = 0; j < band.size(); ++j) {
        const int i = static_cast<int>(j / 2) + 1;
        const double sign = j % 2 == 0 ? 1 : -1;
        const double previous = i == 1 ? 0.0 : 0.1 + 0.05 * (i - 1);
        EXPECT_EQ(band[j].x1, i - 1);
        EXPECT_DOUBLE_EQ(band[j].y1, sign * previous);
        EXPECT_EQ(band[j].x2, i);
        EXPECT_DOUBLE_EQ(band[j].y2, sign * (0.1 + 0.05 * i));
        EXPECT_EQ(band[j].penStyle, PenStyle::psDot);
    }
    EXPECT_EQ(surface.Pen.Style, PenStyle::psSolid);
    // The zero line and "0,0" stand left of the frame (x < 122).
    const QPoint zeroStart = surface.MapToPixel(-step, 0);
    EXPECT_LT(zeroStart.x(), 122);
    EXPECT_EQ(surface.Image().pixel(zeroStart), kBlack);
}

INSTANTIATE_TEST_SUITE_P(Series, AutocorrelationDrawing,
                         testing::Values(AutocorrelationCase{"TenPoints", 10, true},
                                         AutocorrelationCase{"TenPointsNoBand", 10, false},
                                         AutocorrelationCase{"NineLags", 13, true}),
                         [](const testing::TestParamInfo<AutocorrelationCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AutocorrelationDrawingShort, FourPointsDrawOnlyTheZeroLine)
{
    TWorkspace ws;
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = 4;
    ws.ShowBounds = true;
    ws.PlotXmin = 1;
    ws.PlotXmax = 2; // a range a user could not get from a run, but drawable
    ws.PlotYmin = -1;
    ws.PlotYmax = 1;
    RecordingCanvas surface;
    CurvePlot plot;
    plot.Draw(ws, surface);
    EXPECT_EQ(surface.Of(Kind::LineNoClip).size(), 1u);
    EXPECT_EQ(surface.Of(Kind::Text).size(), 1u);
    EXPECT_TRUE(surface.Of(Kind::Line).empty());
}

// --------------------------------------------------------------------------- other models

TEST(MultipleCorrelationModels, DrawNothing)
{
    for (const int model : {2, 3}) {
        Regression r(1, 0, 10, 2, 12);
        r.Coefficients(2, 1);
        r.ws.ModelKind = fitrex::ModelOfNumber(model);
        RecordingCanvas surface;
        surface.DrawSetca();
        surface.calls.clear();
        const QImage before = surface.Image();
        CurvePlot plot;
        plot.Draw(r.ws, surface);
        EXPECT_TRUE(surface.calls.empty()) << model;
        EXPECT_EQ(CountDifferences(surface.Image(), before), 0) << model;
        EXPECT_EQ(surface.Xmax(), 100) << model;
        EXPECT_FALSE(r.ws.FormulaTextReady) << model;
    }
}

} // namespace
