/*
 * Fills in captions and ranges from a finished run, branching on the workspace's model kind.
 * Captions go straight to the surface, but a regression's range goes only into the workspace:
 * Apply calls none of the surface's range setters. Call it after any SetGrStyle, which would
 * replace these captions with the style's defaults.
 */
#include "model/PlotOpening.h"

#include <string>

#include "model/FormulaValue.h"
#include "core/NumberText.h"

namespace {

const std::string kNoBandCaption(46, ' ');

} // namespace

namespace fitrex {
std::string RegressionCaption(double corrR, double errG, char decimalSeparator)
{
    // The backslash between the plus and the minus is part of the caption.
    return "Коэффициент корреляции r =" + FormatFixed(corrR, 7, 3, decimalSeparator) +
           ".  Погрешность аппроксимации +\\-G =" + FormatFixed(errG, 10, 5, decimalSeparator);
}
} // namespace fitrex

void PlotOpening::Apply(TWorkspace& ws, PlotCanvas& surface)
{
    if (ws.ModelKind == fitrex::Model::PairRegression) {
        // A number that names no formula reads slot 0, which no run writes (zeros).
        const int k = fitrex::IsFormulaNumber(ws.FormulaNo) ? ws.FormulaNo : 0;
        surface.SetText1(fitrex::RegressionCaption(ws.CorrR[k], ws.ErrG[k], fitrex::DecimalSeparatorOf(ws)));
        surface.SetText2(ws.ShowBounds ? "- - - -  Доверительные границы (по Стьюденту с вероятностью P=0.95)"
                                       : kNoBandCaption);
        // The range comes from the same slot k as r and G above, so caption and axes describe one
        // formula.
        ws.PlotXmax = ws.MaxX[k];
        ws.PlotXmin = ws.MinX[k];
        ws.PlotYmax = ws.MaxY[k];
        ws.PlotYmin = ws.MinY[k];
        // Clearing the flag limits the reset to one opening, so axis captions set by the user
        // afterwards survive the next regression plot.
        if (autocorrelationCaptions_) {
            surface.SetXstroca("Ось X");
            surface.SetYstroca("Ось Y");
            autocorrelationCaptions_ = false;
        }
    } else if (ws.ModelKind == fitrex::Model::Autocorrelation) {
        surface.SetText1("Автокорреляционная функция");
        surface.SetYstroca("Коэф. автокорреляции, r");
        surface.SetXstroca("t");
        surface.SetText2(ws.ShowBounds ? "- - - -  Погрешность автокорреляционной функции" : kNoBandCaption);
        autocorrelationCaptions_ = true;
    }
}
