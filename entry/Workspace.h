#pragma once
// The one process-wide record through which all windows exchange data: the data table as
// numbers, the results of the last calculation, the plot settings and a few flags.
//
// Index conventions (every reader and writer keeps to them):
//  - Y, X1, X2, X3, YSaved, CorrR, ErrG: 1001 elements; row i of the data table is element [i]
//    (i = 1..Count); element [0] is never written.
//  - CorrR, ErrG: pair regression uses [1..21] (formula j in [j]); multiple correlation [1];
//    autocorrelation [1..Count-4], element k holding lag k-1.
//  - CoefA .. StdDevX: 31 elements; pair regression [1..21]; multiple correlation [1] of CoefA
//    to CoefD; autocorrelation [1] of MeanY and StdDevY. Elements 0 and 22..30 stay 0.
//  - Nothing is ever cleared: a run overwrites only its own elements, everything else keeps
//    what earlier runs and tables left.
// Texts are UTF-8.
#include <array>
#include <string>

class TFitrexOll;
class TFitrexBin;
class TAvtoFitrex;

inline constexpr int MaxDataRows = 1000;   // rows 1..1000 of the data table
inline constexpr int DataArraySize = 1001; // indexes 0..1000
inline constexpr int FormulaSlots = 31;    // indexes 0..30

using TWorkspaceDataArray = std::array<double, DataArraySize>;
using TWorkspaceFormulaArray = std::array<double, FormulaSlots>;

struct TWorkspace {
    double ZValue = 0.0;
    TWorkspaceDataArray CorrR{};
    TWorkspaceDataArray ErrG{};
    TWorkspaceDataArray Y{};
    TWorkspaceDataArray YSaved{};
    TWorkspaceDataArray X1{};
    TWorkspaceDataArray X2{};
    TWorkspaceDataArray X3{};
    double PlotXmax = 0.0;
    double PlotYmax = 0.0;
    double PlotXmin = 0.0;
    double PlotYmin = 0.0;
    TWorkspaceFormulaArray CoefA{};
    TWorkspaceFormulaArray CoefB{};
    TWorkspaceFormulaArray CoefC{};
    TWorkspaceFormulaArray CoefD{};
    TWorkspaceFormulaArray MinX{};
    TWorkspaceFormulaArray MinY{};
    TWorkspaceFormulaArray MaxX{};
    TWorkspaceFormulaArray MaxY{};
    TWorkspaceFormulaArray MeanY{};
    TWorkspaceFormulaArray MeanX{};
    TWorkspaceFormulaArray StdDevY{};
    TWorkspaceFormulaArray StdDevX{};
    // The engine object of the run in progress. The run owns it (and releases it on every
    // path); these only point at it while the run lasts and are null otherwise.
    TFitrexOll* OllEngine = nullptr;
    TFitrexBin* BinEngine = nullptr;
    TAvtoFitrex* AvtoEngine = nullptr;
    int Count = 3; // follows the row-count spin box, which starts at 3
    int ModelKind = 0;
    int FormulaNo = 0;
    std::string PlotFormulaText;
    std::string ArrayName;
    bool DecimalComma = false;
    bool ShowBounds = false;
    bool ScaleEdited = false;
    bool FormulaTextReady = false;
    bool ZApplied = false;
};

// The program's one workspace, zero-filled (Count = 3) at start-up. Tests may reset it with
// `Workspace = TWorkspace{};`.
extern TWorkspace Workspace;
