#pragma once
// The plot's drawing from the workspace (the plot window's FuncSee, without the window):
//  - regression (ModelKind PairRegression), formula k = FormulaNo: the range from the data range widened by
//    a twentieth on each side (unless ScaleEdited: then the surface keeps the range the
//    settings dialog gave it), the background, the data points, the curve at 101 samples with
//    the plot's guards (FormulaValue.h), optionally the Student band (P = 0.95), and the
//    formula text above the data;
//  - autocorrelation (ModelKind Autocorrelation): the range exactly as stored, the zero line with "0,0", the
//    coefficient line from (0, 1) through (i, CorrR[i]), optionally the band +-ErrG[i] around
//    the zero line;
//  - the multiple-correlation models (2, 3): nothing; the surface keeps what it shows.
// A floating-point fault while evaluating a point or the band ends the drawing there with
// fitrex::FloatingPointError: what was drawn stays, the rest of the curve, the band and the
// formula text are not drawn (and the text is not composed).
//
// The scale labels and the formula text take the workspace's decimal separator.
//
// Writes to the workspace: PlotFormulaText and FormulaTextReady (the text is composed once per
// FormulaTextReady, after the curve), and CoefA[5] when formula 5's zero guard replaces A.
#include <string>

#include "model/PlotCanvas.h"
#include "model/Workspace.h"

class CurvePlot {
public:
    void Draw(TWorkspace& ws, PlotCanvas& surface);

    // Working values, kept between drawings; each drawing sets the ones it starts from.
    double CurveStepX = 0; // data X span / 100 (autocorrelation: / 50)
    double CurveStepY = 0; // data Y span / 100 (places the formula text)
    double PrevX = 0;      // the previous curve point; first the curve's lower x bound
    double PrevY = 0;
    double CurX = 0;       // the current curve point
    double CurY = 0;
    double PrevUpper = 0;  // band values at the previous point
    double PrevLower = 0;
    double HalfWidth = 0;  // Student coefficient, then the band half-width at CurX

private:
    void DrawRegression(TWorkspace& ws, PlotCanvas& surface);
    void DrawAutocorrelation(TWorkspace& ws, PlotCanvas& surface);
};

namespace fitrex {

// Student's coefficient for P = 0.95 with n - 2 degrees of freedom, by the approximation
// t = 2.045339 - 0.35365/v + 10.960781/v^2 (v = n - 2). n < 3 faults (division by zero).
double StudentCoefficient(int n);

// Half-width of the regression line's confidence band at x:
// t * sqrt(G^2 * (1/n + (x - meanX)^2 / (stdDevX^2 * (n - 1)))). Throws FloatingPointError on a
// fault (a zero stdDevX, or a square beyond the double range).
double BandHalfWidth(double t, double x, int n, double errG, double meanX, double stdDevX);

// The formula text of formula 1..21 with the workspace's coefficients, in the Z form (ZValue
// first) when ZApplied, otherwise plain; each value as "%10.5f" with the workspace's decimal
// separator.
// An empty text for any other number.
std::string ComposeFormulaText(const TWorkspace& ws, int formula);

} // namespace fitrex
