#include "model/CurvePlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/FormulaCatalogue.h"
#include "model/FloatOrder.h"
#include "model/FormulaValue.h"
#include "core/FloatCheck.h"
#include "core/NumberText.h"

namespace fitrex {
namespace {

using catalogue::kZeroSubstitute;
constexpr int kCurveSamples = 100; // intervals: 101 sample points

struct FormulaTitle {
    std::string_view plain;
    std::string_view zForm; // ZValue first, then the plain form's values
};

// Entry k - 1 belongs to formula k; after each, the values its placeholders take.
constexpr std::array<FormulaTitle, catalogue::kFormulaCount> kFormulaTitles{{
    {"Y =%10.5f +%10.5f * X",
     "Y =%10.5f-%10.5f +%10.5f * X"}, // 1: A, B
    {"Y = 1/(%10.5f +%10.5f * X)",
     "Y =%10.5f- 1/(%10.5f +%10.5f * X)"}, // 2: A, B
    {"Y =%10.5f +%10.5f * ln(X)",
     "Y =%10.5f-%10.5f +%10.5f * ln(X)"}, // 3: A, B
    {"Y =%10.5f +%10.5f/X",
     "Y =%10.5f-%10.5f +%10.5f/X"}, // 4: A, B
    {"Y = 1/%10.5f -%10.5f/[%10.5f *(X +%10.5f/%10.5f)]",
     "Y =%10.5f- 1/%10.5f -%10.5f/[%10.5f *(X +%10.5f/%10.5f)]"}, // 5: A, B, A*A, B, A
    {"Y =%10.5f * exp(%10.5f * X)",
     "Y =%10.5f-%10.5f * exp(%10.5f * X)"}, // 6: A, B
    {"Y =%10.5f * exp(%10.5f * ln(X))",
     "Y =%10.5f-%10.5f * exp(%10.5f * ln(X))"}, // 7: A, B
    {"Y =%10.5f * exp(%10.5f/X)",
     "Y =%10.5f-%10.5f * exp(%10.5f/X)"}, // 8: A, B
    {"Y = 1/(%10.5f +%10.5f * exp(-X))",
     "Y =%10.5f- 1/(%10.5f +%10.5f * exp(-X))"}, // 9: A, B
    {"Y = X/(%10.5f +%10.5f * X)",
     "Y =%10.5f- X/(%10.5f +%10.5f * X)"}, // 10: A, B
    {"Y = X*(%10.5f +%10.5f * ln(X))",
     "Y =%10.5f- X*(%10.5f +%10.5f * ln(X))"}, // 11: A, B
    {"Y =%10.5f +%10.5f *X +%10.5f * X^2",
     "Y =%10.5f-%10.5f +%10.5f *X +%10.5f * X^2"}, // 12: A, B, C
    {"Y^2 = (%10.5f +%10.5f * X +%10.5f * X^2)",
     "Y^2 =%10.5f- (%10.5f +%10.5f * X +%10.5f * X^2)"}, // 13: A, B, C
    {"Y = 1/(%10.5f +%10.5f * X +%10.5f * X^2)",
     "Y =%10.5f- 1/(%10.5f +%10.5f * X +%10.5f * X^2)"}, // 14: A, B, C
    {"Y =X/(%10.5f +%10.5f * X +%10.5f * X^2)",
     "Y =%10.5f- X/(%10.5f +%10.5f * X +%10.5f * X^2)"}, // 15: A, B, C
    {"Y =%10.5f/X +%10.5f +%10.5f * X",
     "Y =%10.5f-%10.5f/X +%10.5f +%10.5f * X"}, // 16: A, B, C
    {"Y = 10^(%10.5f +%10.5f * X +%10.5f * X^2)",
     "Y =%10.5f- 10^(%10.5f +%10.5f * X +%10.5f * X^2)"}, // 17: A, B, C
    {"Y = 10^(%10.5f +%10.5f * log(X) +%10.5f * log(X)^2)",
     "Y =%10.5f- 10^(%10.5f +%10.5f * log(X) +%10.5f * log(X)^2)"}, // 18: A, B, C
    {"Y =%10.5f +%10.5f * log(X) +%10.5f * log(X)^2",
     "Y =%10.5f-%10.5f +%10.5f * log(X) +%10.5f * log(X)^2"}, // 19: A, B, C
    {"Y =%10.5f +%10.5f/X +%10.5f/(X^2)",
     "Y =%10.5f-%10.5f +%10.5f/X +%10.5f/(X^2)"}, // 20: A, B, C
    {"Y =%10.5f +%10.5f * X +%10.5f * X^2 +%10.5f * X^3",
     "Y =%10.5f-%10.5f +%10.5f * X +%10.5f * X^2 +%10.5f * X^3"}, // 21: A, B, C, D
}};

// Each "%10.5f" of the template takes the next value.
std::string FillTemplate(std::string_view format, const std::vector<double>& values, char decimalSeparator)
{
    static constexpr std::string_view kField = "%10.5f";
    std::string text;
    std::size_t next = 0;
    for (std::size_t pos = 0; pos < format.size();) {
        if (format.compare(pos, kField.size(), kField) == 0 && next < values.size()) {
            text += FormatFixed(values[next++], 10, 5, decimalSeparator);
            pos += kField.size();
        } else {
            text += format[pos++];
        }
    }
    return text;
}

// The array slots of a count: data rows and lags never reach beyond the arrays.
int RowsInArrays(int count) { return std::clamp(count, 0, MaxDataRows); }

// The pen goes back to solid when a band segment ends, also when evaluating the band faulted.
struct DottedPenScope {
    explicit DottedPenScope(PlotPen& pen) : pen_(pen) { pen_.Style = PenStyle::psDot; }
    ~DottedPenScope() { pen_.Style = PenStyle::psSolid; }
    DottedPenScope(const DottedPenScope&) = delete;
    DottedPenScope& operator=(const DottedPenScope&) = delete;

private:
    PlotPen& pen_;
};

} // namespace

double StudentCoefficient(int n)
{
    const FloatCheck check;
    const double nu = FloatOrdered(n - 2.0);
    const double t = FloatOrdered(2.045339 - 0.35365 / nu + 10.960781 / (nu * nu));
    check.Check();
    return t;
}

double BandHalfWidth(double t, double x, int n, double errG, double meanX, double stdDevX)
{
    const FloatCheck check;
    x = FloatOrdered(x);
    t = FloatOrdered(t);
    const double G = FloatOrdered(errG);
    const double m = FloatOrdered(meanX);
    const double s = FloatOrdered(stdDevX);
    const double dx = x - m;
    const double halfWidth = FloatOrdered(t * std::sqrt(G * G * (1.0 / n + dx * dx / (s * s * (n - 1)))));
    check.Check();
    return halfWidth;
}

std::string ComposeFormulaText(const TWorkspace& ws, int formula)
{
    if (!IsFormulaNumber(formula))
        return {};
    const double A = ws.CoefA[formula];
    const double B = ws.CoefB[formula];
    const double C = ws.CoefC[formula];
    const double D = ws.CoefD[formula];
    std::vector<double> values;
    if (ws.ZApplied)
        values.push_back(ws.ZValue);
    // Formula 5's title spells out A² and repeats B and A; the others show their coefficients.
    const double coefficients[] = {A, B, C, D};
    if (formula == 5)
        values.insert(values.end(), {A, B, A * A, B, A});
    else
        values.insert(values.end(), coefficients, coefficients + catalogue::FormulaOf(formula).CoefficientCount());
    const FormulaTitle& title = kFormulaTitles[formula - 1];
    return FillTemplate(ws.ZApplied ? title.zForm : title.plain, values, DecimalSeparatorOf(ws));
}

} // namespace fitrex

void CurvePlot::Draw(TWorkspace& ws, PlotCanvas& surface)
{
    using fitrex::Model;
    if (ws.ModelKind == Model::PairRegression || ws.ModelKind == Model::Autocorrelation)
        surface.SetDecimalSeparator(fitrex::DecimalSeparatorOf(ws));
    if (ws.ModelKind == Model::PairRegression)
        DrawRegression(ws, surface);
    else if (ws.ModelKind == Model::Autocorrelation)
        DrawAutocorrelation(ws, surface);
}

void CurvePlot::DrawRegression(TWorkspace& ws, PlotCanvas& surface)
{
    using namespace fitrex;
    const int k = ws.FormulaNo;
    if (!ws.ScaleEdited) {
        surface.SetXmax(ws.PlotXmax + (ws.PlotXmax - ws.PlotXmin) / 20);
        surface.SetYmax(ws.PlotYmax + (ws.PlotYmax - ws.PlotYmin) / 20);
        surface.SetXmin(ws.PlotXmin - (ws.PlotXmax - ws.PlotXmin) / 20);
        surface.SetYmin(ws.PlotYmin - (ws.PlotYmax - ws.PlotYmin) / 20);
    }
    CurveStepX = (ws.PlotXmax - ws.PlotXmin) / kCurveSamples;
    CurveStepY = (ws.PlotYmax - ws.PlotYmin) / kCurveSamples;
    surface.Erase();
    surface.DrawSetca();

    bool hasPrevious = false;
    PrevX = ws.PlotXmin;
    PrevY = ws.PlotYmin;

    const int n = RowsInArrays(ws.Count);
    for (int i = 1; i <= n; ++i)
        surface.DrawPoint(kPlotBlack, ws.X1[i], ws.Y[i]);

    // A formula number that names no formula has no curve (and no coefficients to read).
    if (IsFormulaNumber(k)) {
        // Where the formula needs x > 0 (or x != 0), samples below 1e-15 are skipped.
        switch (k) {
        case 3:
        case 7:
        case 8:
        case 11:
        case 19:
        case 20:
            if (ws.PlotXmin <= 0)
                PrevX = kZeroSubstitute;
            break;
        case 4:
        case 17:
        case 21:
            if (ws.PlotXmin == 0)
                PrevX = kZeroSubstitute;
            break;
        default:
            break;
        }

        FormulaCoefficients coef{ws.CoefA[k], ws.CoefB[k], ws.CoefC[k], ws.CoefD[k]};
        for (int i = 0; i <= kCurveSamples; ++i) {
            CurX = ws.PlotXmin + i * CurveStepX;
            if (CurX < PrevX) {
                hasPrevious = false; // the curve is broken here
                continue;
            }
            CurX = GuardedArgument(k, CurX, coef);
            if (k == 5)
                ws.CoefA[5] = coef.A; // a zero A stays replaced until the next run
            CurY = FormulaValue(k, CurX, coef, ws.Form[k]);

            surface.Pen.Width = 2;
            if (hasPrevious)
                surface.DrawLine(PrevX, PrevY, CurX, CurY);
            if (ws.ShowBounds) {
                surface.Pen.Width = 1;
                const DottedPenScope dotted(surface.Pen);
                HalfWidth = StudentCoefficient(ws.Count);
                HalfWidth = BandHalfWidth(HalfWidth, CurX, ws.Count, ws.ErrG[k], ws.MeanX[k], ws.StdDevX[k]);
                if (hasPrevious) {
                    surface.DrawLine(PrevX, PrevUpper, CurX, CurY + HalfWidth);
                    surface.DrawLine(PrevX, PrevLower, CurX, CurY - HalfWidth);
                }
                PrevUpper = CurY + HalfWidth;
                PrevLower = CurY - HalfWidth;
            }
            PrevX = CurX;
            PrevY = CurY;
            hasPrevious = true;
        }
    }

    // Composed after the curve, so that formula 5 shows the A the curve used. A text edited
    // in the settings dialog survives redrawing until FormulaTextReady is cleared.
    if (!ws.FormulaTextReady) {
        if (IsFormulaNumber(k))
            ws.PlotFormulaText = ComposeFormulaText(ws, k);
        ws.FormulaTextReady = true;
    }
    surface.TextXY(ws.PlotFormulaText, ws.PlotXmin + 10 * CurveStepX, ws.PlotYmax + 10 * CurveStepY);
}

void CurvePlot::DrawAutocorrelation(TWorkspace& ws, PlotCanvas& surface)
{
    using namespace fitrex;
    // No margins, and the settings dialog's range does not survive: the stored range is the
    // lags' and the coefficients' own.
    surface.SetXmax(ws.PlotXmax);
    surface.SetYmax(ws.PlotYmax);
    surface.SetXmin(ws.PlotXmin);
    surface.SetYmin(ws.PlotYmin);
    CurveStepX = (ws.PlotXmax - ws.PlotXmin) / 50;
    surface.Erase();
    surface.DrawSetca();

    surface.Pen.Width = 2;
    surface.DrawLineNoClip(-CurveStepX, 0, ws.PlotXmax, 0);
    surface.TextXY("0,0", -6 * CurveStepX, 0);

    const int lags = std::max(0, RowsInArrays(ws.Count) - 4);
    PrevY = 1.0; // r(0)
    for (int i = 1; i <= lags; ++i) {
        surface.DrawLine(i - 1, PrevY, i, ws.CorrR[i]);
        PrevY = ws.CorrR[i];
    }

    surface.Pen.Width = 1;
    PrevUpper = 0; // the error of lag 0
    PrevLower = 0;
    for (int i = 1; i <= lags; ++i) {
        if (!ws.ShowBounds)
            continue;
        const DottedPenScope dotted(surface.Pen);
        const double e = ws.ErrG[i];
        surface.DrawLine(i - 1, PrevUpper, i, e);
        surface.DrawLine(i - 1, PrevLower, i, -e);
        PrevUpper = e;
        PrevLower = -e;
    }
}
