#pragma once
// The pair regression over (x, y) as "Выполнить расчет" runs it, into a fresh workspace: what the
// comparison and the refinement start from in their tests.
#include <string>
#include <vector>

#include "model/CalculationRun.h"
#include "model/CellStore.h"
#include "model/ModelKinds.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"

namespace fitrex::test {

inline TWorkspace Regression(const std::vector<double>& x, const std::vector<double>& y)
{
    TWorkspace ws;
    ws.ModelKind = Model::PairRegression;
    ws.Count = static_cast<int>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        ws.X1[i + 1] = x[i];
        ws.Y[i + 1] = y[i];
    }
    CellStore cells;
    FakeUiServices ui;
    CalculationRun(ws, cells, {"Массив_01", ws.Count, std::string(ModelTexts[0])}, ui).RunPairRegression();
    return ws;
}

} // namespace fitrex::test
