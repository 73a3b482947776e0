#pragma once
// The comparison window's plot, drawn on the plot surface (PlotCanvas.h) in its grFunction page
// layout: either the residuals y - ŷ of one formula against x with the zero line, or the data
// with the formula's curve over them. A refinement in y of the same formula, when given, is
// drawn beside the linearised fit in red: its residuals as rings, its curve as a red line with
// its 95 % bands (Refinement.h): the confidence band of the curve in thin red lines, the
// prediction band of a new observation in dotted blue ones, each named in a legend inside the
// frame ("доверительная полоса 95 %", "полоса предсказания 95 %"), in the corner the data leave
// freest. Curves are evaluated from the fitted forms, which keep the digits that A..D in raw
// powers of an x far from 0 lose.
// The x range is the data's widened by a twentieth on each side, as in the plot window; the y
// range, holding the data and the bands, is chosen so that the scale labels are round numbers
// (residuals: symmetric about 0). Data without a span to show (all equal, spanning less than
// 1e-290, a subnormal span among them, or less than 1e-12 of their value) stand in the middle of
// a flat range a twentieth of their value, at least 1, to each side. Any finite data give a
// range in a bounded number of steps; only data spanning more than the double range (from
// -1E308 to 1E308) have none, and the surface's drawing ends with "Floating point overflow"
// (PlotCanvas.h).
#include "model/FormulaComparison.h"
#include "model/PlotCanvas.h"
#include "model/Refinement.h"

namespace fitrex {

inline constexpr QRgb kRefinedColor = 0xffc00000;
inline constexpr QRgb kStemColor = 0xff909090;
inline constexpr QRgb kConfidenceBandColor = kRefinedColor;
inline constexpr QRgb kPredictionBandColor = 0xff2050b0;

// The legend's names of the bands.
inline constexpr const char* kConfidenceBandName = "доверительная полоса 95 %";
inline constexpr const char* kPredictionBandName = "полоса предсказания 95 %";

// Residuals of formula 1..21 (a measured one; otherwise only the background and the captions).
// `refined` may be null or a result that did not converge (then it is not drawn).
void DrawResidualPlot(PlotCanvas& canvas, const FormulaComparison& comparison, int formula,
                      const RefinementResult* refined, char decimalSeparator);

// The data points and the curve of formula 1..21 at 101 points across the data's x range (a
// point where the formula is not defined breaks the curve), with the refined curve and its
// bands.
void DrawCurvePlot(PlotCanvas& canvas, const FormulaComparison& comparison, int formula,
                   const RefinementResult* refined, char decimalSeparator);

} // namespace fitrex
