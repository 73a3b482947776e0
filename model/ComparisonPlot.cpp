#include "model/ComparisonPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include "engine/FormulaCatalogue.h"
#include "model/ResultsTable.h"

namespace fitrex {
namespace {

constexpr int kCurveSamples = 100;

// Round multipliers of a power of ten for the steps of the y scale: a fifth of the range is a
// short number on every label.
constexpr double kRoundSteps[] = {1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8};

// The smallest span a plot shows as a range: far below any data a user has, far above the
// spans whose pixels per unit overflow (a subnormal span, which also rounds to no step); and,
// relative to the values, the smallest span whose margins and grid steps are not lost in the
// rounding of the values. A smaller one is shown flat, as a range without a span is.
constexpr double kSmallestSpan = 1e-290;
constexpr double kSmallestRelativeSpan = 1e-12;

constexpr double kLargest = std::numeric_limits<double>::max();

// The powers of ten a scale step is taken from, all normal and finite.
constexpr int kLowestPower = -300;
constexpr int kHighestPower = 307;

// The power of ten to try first for a step of at least `wanted` (> 0), kept among the normal
// powers: the search upward from it ends at the largest.
int FirstPower(double wanted)
{
    const double exponent = std::floor(std::log10(wanted));
    return static_cast<int>(std::clamp(exponent, double{kLowestPower}, double{kHighestPower}));
}

// The scale labels are cut to seven characters: a round half-range h keeps ±0.2h, ±0.6h, ±h
// short. The smallest round value of at least 1.1 largest whose range -h..h is a number;
// largest itself where there is none.
double RoundHalfRange(double largest)
{
    const double wanted = largest * 1.1;
    for (int e = FirstPower(wanted); e <= kHighestPower; ++e)
        for (double m : kRoundSteps) {
            const double half = m * std::pow(10.0, e);
            if (half >= wanted)
                return std::isfinite(2 * half) ? half : largest;
        }
    return largest;
}

// [low, low + 5 step] holding [from, to] strictly inside, with a round step and low a multiple of
// it, so that the five grid lines fall on round values (a line at 0 labelled exactly "0"). Near
// the ends of the double range, where no round range fits, [from, to] with the same margins as
// far as they fit.
std::pair<double, double> RoundRange(double from, double to)
{
    const double pad = (to - from) / 40;
    const double padFrom = std::max(from - pad, -kLargest), padTo = std::min(to + pad, kLargest);
    if (!(padTo > padFrom) || !std::isfinite(padTo - padFrom))
        return {from, to};
    for (int e = FirstPower((padTo - padFrom) / 5); e <= kHighestPower; ++e) {
        for (double m : kRoundSteps) {
            const double step = m * std::pow(10.0, e);
            const double low = std::floor(padFrom / step) * step;
            const double high = low + 5 * step;
            if (!(high >= padTo) || !std::isfinite(high - low))
                continue;
            bool clean = true;
            for (int k = 1; k <= 4; ++k) {
                const double label = high - k * (high - low) / 5;
                clean = clean && (label == 0 || std::fabs(label) > step * 1e-6);
            }
            if (clean)
                return {low, high};
        }
    }
    return {padFrom, padTo};
}

// Whether data from low to high have a span to show as a range.
bool HasSpan(double low, double high)
{
    return high - low >= std::max(kSmallestSpan, kSmallestRelativeSpan * std::max(std::fabs(low), std::fabs(high)));
}

// The range that shows data without a span (none, or a subnormal one) in the middle of a
// readable scale: a twentieth of the value, at least 1, on each side, within the double range.
std::pair<double, double> FlatRange(double low, double high)
{
    const double margin = std::max(1.0, std::fabs(low) / 20);
    return {std::max(low - margin, -kLargest), std::min(high + margin, kLargest)};
}

bool Usable(const RefinementResult* refined, int formula)
{
    return refined != nullptr && refined->converged && refined->formula == formula;
}

// The data's x range widened by a twentieth on each side, as the plot window widens it.
void SetXRange(PlotCanvas& canvas, const FormulaComparison& comparison)
{
    double low = 0, high = 1;
    if (!comparison.x.empty()) {
        const auto [minX, maxX] = std::minmax_element(comparison.x.begin(), comparison.x.end());
        low = *minX;
        high = *maxX;
    }
    if (HasSpan(low, high)) {
        const double margin = (high - low) / 20;
        low -= margin;
        high += margin;
    } else {
        std::tie(low, high) = FlatRange(low, high);
    }
    canvas.SetXmin(low);
    canvas.SetXmax(high);
}

void Prepare(PlotCanvas& canvas, char decimalSeparator, const std::string& title, const std::string& subtitle,
             const char* yCaption)
{
    canvas.SetDecimalSeparator(decimalSeparator);
    canvas.SetText1(title);
    canvas.SetText2(subtitle);
    canvas.SetXstroca("X");
    canvas.SetYstroca(yCaption);
    canvas.SetPointStyle(TPointStyle::dtPoint);
    canvas.Erase();
    canvas.DrawSetca();
}

std::string Label(int formula)
{
    return IsFormulaNumber(formula) ? std::string(FormulaLabels[static_cast<std::size_t>(formula - 1)]) : std::string();
}

// The x of sample i of kCurveSamples + 1 across [from, to], and the engine's zero guard of it,
// so that the curve is the one fitted.
double SampleX(double from, double to, int i) { return from + (to - from) * i / kCurveSamples; }
double Guarded(double x) { return x == 0 ? catalogue::kZeroSubstitute : x; }

// The polyline through the finite values of `curve` at the samples, broken where one is not.
template <class Curve>
void DrawSampled(PlotCanvas& canvas, double from, double to, Curve curve)
{
    bool hasPrevious = false;
    double previousX = 0, previousY = 0;
    for (int i = 0; i <= kCurveSamples; ++i) {
        const double x = SampleX(from, to, i);
        const std::optional<double> y = curve(Guarded(x));
        if (!y || !std::isfinite(*y)) {
            hasPrevious = false;
            continue;
        }
        if (hasPrevious)
            canvas.DrawLine(previousX, previousY, x, *y);
        previousX = x;
        previousY = *y;
        hasPrevious = true;
    }
}

// Formula k's curve from its fitted form, or from A..D where there is none.
std::optional<double> CurveValue(int k, const FittedForm& form, const FormulaCoefficients& coef, double x)
{
    const long double v = IsFitted(form) ? FormModelValue(k, form, x)
                                         : catalogue::ModelValue<long double>(k, x, {coef.A, coef.B, coef.C, coef.D});
    return static_cast<double>(v);
}

// The band's edge: the refined curve plus (sign 1) or minus (-1) the half-width `part` picks.
template <class Part>
std::optional<double> BandEdge(const RefinementResult& refined, double x, double sign, Part part)
{
    const std::optional<BandPoint> band = RefinedBandAt(refined, x);
    if (!band)
        return std::nullopt;
    return band->fit + sign * part(*band);
}

double Confidence(const BandPoint& b) { return b.confidence; }
double Prediction(const BandPoint& b) { return b.prediction; }

// The two names with a line of their pen before each, in the corner of the frame that holds the
// fewest data points.
void DrawBandLegend(PlotCanvas& canvas, const FormulaComparison& comparison)
{
    canvas.CalcLayout();
    const GrLayout& l = canvas.Layout();
    canvas.Font.Bold = false;
    const int lineHeight = canvas.Font.Size * 2 + 2; // pixels, at 96 DPI with room
    const int sample = 28, gap = 6, inset = 8;
    const int width = sample + gap + 9 * canvas.Font.Size * 2, height = 2 * lineHeight;
    const auto toX = [&](int px) { return canvas.Xmin() + (px - l.FPlotLeft) / l.FScaleX; };
    const auto toY = [&](int py) { return canvas.Ymin() + (l.FPlotBottom - py) / l.FScaleY; };
    // Corners in pixels: top-left, top-right, bottom-right, bottom-left.
    const QPoint corners[4] = {{l.FPlotLeft + inset, l.FPlotTop + inset},
                               {l.FPlotRight - inset - width, l.FPlotTop + inset},
                               {l.FPlotRight - inset - width, l.FPlotBottom - inset - height},
                               {l.FPlotLeft + inset, l.FPlotBottom - inset - height}};
    int chosen = 0, fewest = -1;
    for (int c = 0; c < 4; ++c) {
        int inside = 0;
        for (std::size_t i = 0; i < comparison.x.size(); ++i) {
            const QPoint p = canvas.MapToPixel(comparison.x[i], comparison.y[i]);
            inside += p.x() >= corners[c].x() && p.x() < corners[c].x() + width && p.y() >= corners[c].y() &&
                      p.y() < corners[c].y() + height;
        }
        if (fewest < 0 || inside < fewest) {
            fewest = inside;
            chosen = c;
        }
    }
    const QPoint at = corners[chosen];
    const struct {
        const char* name;
        QRgb color;
        PenStyle style;
    } entries[2] = {{kConfidenceBandName, kConfidenceBandColor, PenStyle::psSolid},
                    {kPredictionBandName, kPredictionBandColor, PenStyle::psDot}};
    for (int e = 0; e < 2; ++e) {
        const int middle = at.y() + e * lineHeight + lineHeight / 2;
        canvas.Pen = {entries[e].color, 1, entries[e].style};
        canvas.DrawLineNoClip(toX(at.x()), toY(middle), toX(at.x() + sample), toY(middle));
        canvas.TextXY(entries[e].name, toX(at.x() + sample + gap), toY(middle - lineHeight / 2 + 8));
    }
    canvas.Pen = {kPlotBlack, 1, PenStyle::psSolid};
}

} // namespace

void DrawResidualPlot(PlotCanvas& canvas, const FormulaComparison& comparison, int formula,
                      const RefinementResult* refined, char decimalSeparator)
{
    const bool measured = IsFormulaNumber(formula) && comparison.Of(formula).Measured();
    const bool withRefined = measured && Usable(refined, formula);
    double largest = 0;
    if (measured)
        for (double r : comparison.Of(formula).inY->residuals)
            largest = std::max(largest, std::fabs(r));
    if (withRefined)
        for (double r : refined->inY.residuals)
            largest = std::max(largest, std::fabs(r));
    // No residual, or only subnormal ones: the flat range about the zero line.
    const double half = HasSpan(-largest, largest) && std::isfinite(largest) ? RoundHalfRange(largest) : 1;
    SetXRange(canvas, comparison);
    canvas.SetYmin(-half);
    canvas.SetYmax(half);
    Prepare(canvas, decimalSeparator, "Остатки y − ŷ: " + Label(formula),
            withRefined ? "точки: линеаризация, кольца: уточнение в Y" : "", "y − ŷ");
    canvas.Pen.Width = 1;
    canvas.DrawLine(canvas.Xmin(), 0, canvas.Xmax(), 0);
    if (!measured)
        return;
    const std::vector<double>& residuals = comparison.Of(formula).inY->residuals;
    canvas.Pen.Color = kStemColor;
    for (std::size_t i = 0; i < residuals.size(); ++i)
        canvas.DrawLine(comparison.x[i], 0, comparison.x[i], residuals[i]);
    for (std::size_t i = 0; i < residuals.size(); ++i)
        canvas.DrawPoint(kPlotBlack, comparison.x[i], residuals[i]);
    if (withRefined) {
        canvas.SetPointStyle(TPointStyle::dtCircle);
        for (std::size_t i = 0; i < refined->inY.residuals.size(); ++i)
            canvas.DrawPoint(kRefinedColor, comparison.x[i], refined->inY.residuals[i]);
        canvas.SetPointStyle(TPointStyle::dtPoint);
    }
    canvas.Pen.Color = kPlotBlack;
}

void DrawCurvePlot(PlotCanvas& canvas, const FormulaComparison& comparison, int formula,
                   const RefinementResult* refined, char decimalSeparator)
{
    const bool measured = IsFormulaNumber(formula) && comparison.Of(formula).Measured();
    const bool withRefined = measured && Usable(refined, formula);
    double low = 0, high = 1, minX = 0, maxX = 1;
    if (!comparison.y.empty()) {
        const auto [minY, maxY] = std::minmax_element(comparison.y.begin(), comparison.y.end());
        low = *minY;
        high = *maxY;
        const auto [smallest, largest] = std::minmax_element(comparison.x.begin(), comparison.x.end());
        minX = *smallest;
        maxX = *largest;
    }
    const bool withBands = withRefined && RefinedBandAt(*refined, Guarded(minX)).has_value();
    if (withBands)
        for (int i = 0; i <= kCurveSamples; ++i)
            if (const std::optional<BandPoint> band = RefinedBandAt(*refined, Guarded(SampleX(minX, maxX, i)))) {
                low = std::min(low, band->fit - band->prediction);
                high = std::max(high, band->fit + band->prediction);
            }
    if (!HasSpan(low, high))
        std::tie(low, high) = FlatRange(low, high);
    const auto [bottom, top] = RoundRange(low, high);
    SetXRange(canvas, comparison);
    canvas.SetYmin(bottom);
    canvas.SetYmax(top);
    Prepare(canvas, decimalSeparator, "Кривая на данных: " + Label(formula),
            withRefined ? "черная: линеаризация, красная: уточнение в Y" : "", "Y");
    for (std::size_t i = 0; i < comparison.x.size(); ++i)
        canvas.DrawPoint(kPlotBlack, comparison.x[i], comparison.y[i]);
    if (!measured || comparison.x.empty())
        return;
    const FormulaFigures& f = comparison.Of(formula);
    if (withBands) {
        canvas.Pen = {kPredictionBandColor, 1, PenStyle::psDot};
        for (double sign : {1.0, -1.0})
            DrawSampled(canvas, minX, maxX, [&](double x) { return BandEdge(*refined, x, sign, Prediction); });
        canvas.Pen = {kConfidenceBandColor, 1, PenStyle::psSolid};
        for (double sign : {1.0, -1.0})
            DrawSampled(canvas, minX, maxX, [&](double x) { return BandEdge(*refined, x, sign, Confidence); });
    }
    canvas.Pen = {kPlotBlack, 2, PenStyle::psSolid};
    DrawSampled(canvas, minX, maxX, [&](double x) { return CurveValue(formula, f.form, f.coefficients, x); });
    if (withRefined) {
        canvas.Pen.Color = kRefinedColor;
        DrawSampled(canvas, minX, maxX,
                    [&](double x) { return CurveValue(formula, refined->form, refined->coefficients, x); });
    }
    canvas.Pen = {kPlotBlack, 1, PenStyle::psSolid};
    if (withBands)
        DrawBandLegend(canvas, comparison);
}

} // namespace fitrex
