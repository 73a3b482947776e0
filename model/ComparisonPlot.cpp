#include "model/ComparisonPlot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "model/FormulaModel.h"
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
void SetXRange(TPlotCanvas& canvas, const FormulaComparison& comparison)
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

void Prepare(TPlotCanvas& canvas, char decimalSeparator, const std::string& title, const std::string& subtitle,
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

// The curve of formula k with coefficients c across [from, to], broken where it is undefined.
void DrawCurve(TPlotCanvas& canvas, int k, const TFormulaCoefficients& coef, double from, double to)
{
    const std::array<long double, 4> c{coef.A, coef.B, coef.C, coef.D};
    bool hasPrevious = false;
    double previousX = 0, previousY = 0;
    for (int i = 0; i <= kCurveSamples; ++i) {
        double x = from + (to - from) * i / kCurveSamples;
        // The engine's zero guard, so that the curve is the one fitted.
        const double at = x == 0 ? 1e-15 : x;
        const double y = static_cast<double>(FormulaModel<long double>(k, at, c));
        if (!std::isfinite(y)) {
            hasPrevious = false;
            continue;
        }
        if (hasPrevious)
            canvas.DrawLine(previousX, previousY, x, y);
        previousX = x;
        previousY = y;
        hasPrevious = true;
    }
}

} // namespace

void DrawResidualPlot(TPlotCanvas& canvas, const FormulaComparison& comparison, int formula,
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

void DrawCurvePlot(TPlotCanvas& canvas, const FormulaComparison& comparison, int formula,
                   const RefinementResult* refined, char decimalSeparator)
{
    const bool measured = IsFormulaNumber(formula) && comparison.Of(formula).Measured();
    const bool withRefined = measured && Usable(refined, formula);
    double low = 0, high = 1;
    if (!comparison.y.empty()) {
        const auto [minY, maxY] = std::minmax_element(comparison.y.begin(), comparison.y.end());
        low = *minY;
        high = *maxY;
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
    const auto [minX, maxX] = std::minmax_element(comparison.x.begin(), comparison.x.end());
    canvas.Pen.Width = 2;
    canvas.Pen.Color = kPlotBlack;
    DrawCurve(canvas, formula, comparison.Of(formula).coefficients, *minX, *maxX);
    if (withRefined) {
        canvas.Pen.Color = kRefinedColor;
        DrawCurve(canvas, formula, refined->coefficients, *minX, *maxX);
    }
    canvas.Pen.Color = kPlotBlack;
    canvas.Pen.Width = 1;
}

} // namespace fitrex
