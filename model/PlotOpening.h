#pragma once
// What the plot window sets on the surface and in the workspace when it opens, before anything
// is drawn (the drawing waits for the window's timer):
//  - regression (ModelKind PairRegression), formula k = FormulaNo: Text1 with r and G of the formula,
//    Text2 naming the confidence band (or 46 blanks without it), and the plot range from the
//    data range of the formula's slot. The axis captions stay as they are (the user's, if the
//    settings dialog set them), except after an autocorrelation plot: then they go back to
//    "Ось X" and "Ось Y", since "t" and the coefficient's name do not describe x and y.
//  - autocorrelation (ModelKind Autocorrelation): Text1, the axis captions "t" and "Коэф. автокорреляции, r",
//    Text2 naming the error band (or 46 blanks); the plot range stays as the run stored it.
// Numbers use the workspace's decimal separator.
#include "model/PlotCanvas.h"
#include "model/Workspace.h"

class PlotOpening {
public:
    void Apply(TWorkspace& ws, PlotCanvas& surface);

private:
    // The last opening was an autocorrelation plot, whose axis captions are still on the surface.
    bool autocorrelationCaptions_ = false;
};

namespace fitrex {
// The first caption line of a regression plot for r and G.
std::string RegressionCaption(double corrR, double errG, char decimalSeparator);
} // namespace fitrex
