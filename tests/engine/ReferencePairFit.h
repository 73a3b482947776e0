#pragma once
// A straightforward pair regression over the 21 formulas (every formula on its own, extended
// precision in every expression, variances from the deviations from the means), used by the
// tests as the yardstick for TFitrexOll::Fit.
#include "engine/Mathlib1.h"

class ReferencePairFit {
public:
    int Count = 0;
    FormulaArray CoefA{}, CoefB{}, CoefC{}, CoefD{}, CorrR{}, ErrG{};
    std::array<bool, kFormulaSlots> Valid{};
    DataArray X{}, Y{}, XLin{}, YLin{}, YCalc{};

    // All 21 formulas on X, Y [0..Count-1] (zeros become 1e-15 in place).
    bool Fit();

private:
    bool FitFormula(int Formula);
    bool FitLinear(int Formula);
    bool FitQuadratic(int Formula);
    bool FitCubic();
};
