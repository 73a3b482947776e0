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

#include "engine/FitFailure.h"
#include "engine/FittedForm.h"

namespace fitrex {
// The calculation model of a run (model/ModelKinds.h has their texts and numbers).
enum class Model : int {
    None = 0, // the zero start of the workspace; also "the text names no model"
    PairRegression = 1,
    MultipleX1X2 = 2,   // multiple correlation Y=F(X1,X2)
    MultipleX1X2X3 = 3, // multiple correlation Y=F(X1,X2,X3)
    Autocorrelation = 4,
};
} // namespace fitrex

class TFitrexOll;
class TFitrexBin;
class TAvtoFitrex;

inline constexpr int MaxDataRows = 1000;   // rows 1..1000 of the data table
inline constexpr int MinDataRows = 3;      // the smallest row count the table takes
inline constexpr int DataArraySize = 1001; // indexes 0..1000
inline constexpr int FormulaSlots = 31;    // indexes 0..30

using WorkspaceDataArray = std::array<double, DataArraySize>;
using WorkspaceFormulaArray = std::array<double, FormulaSlots>;

struct TWorkspace {
    double ZValue = 0.0;
    WorkspaceDataArray CorrR{};
    WorkspaceDataArray ErrG{};
    WorkspaceDataArray Y{};
    WorkspaceDataArray YSaved{};
    WorkspaceDataArray X1{};
    WorkspaceDataArray X2{};
    WorkspaceDataArray X3{};
    double PlotXmax = 0.0;
    double PlotYmax = 0.0;
    double PlotXmin = 0.0;
    double PlotYmin = 0.0;
    WorkspaceFormulaArray CoefA{};
    WorkspaceFormulaArray CoefB{};
    WorkspaceFormulaArray CoefC{};
    WorkspaceFormulaArray CoefD{};
    WorkspaceFormulaArray MinX{};
    WorkspaceFormulaArray MinY{};
    WorkspaceFormulaArray MaxX{};
    WorkspaceFormulaArray MaxY{};
    WorkspaceFormulaArray MeanY{};
    WorkspaceFormulaArray MeanX{};
    WorkspaceFormulaArray StdDevY{};
    WorkspaceFormulaArray StdDevX{};
    // Pair regression [1..21]: each fitted formula in the form that keeps its digits (the
    // engine's FittedForm), beside A..D; what evaluates a formula (the plot, the comparison)
    // reads it. Empty for an excluded formula.
    std::array<fitrex::FittedForm, FormulaSlots> Form{};
    // Pair regression [1..21]: why the engine excluded each formula (a cause and its data row,
    // engine/FitFailure.h); FitCause::None for a fitted formula.
    std::array<fitrex::FitFailure, FormulaSlots> Failure{};
    // The engine object of the run in progress. The run owns it (and releases it on every
    // path); these only point at it while the run lasts and are null otherwise.
    TFitrexOll* OllEngine = nullptr;
    TFitrexBin* BinEngine = nullptr;
    TAvtoFitrex* AvtoEngine = nullptr;
    int Count = 3; // follows the row-count spin box, which starts at 3
    fitrex::Model ModelKind = fitrex::Model::None; // None until the data entry window is first shown
    int FormulaNo = 0;
    std::string PlotFormulaText;
    std::string ArrayName;
    bool DecimalComma = false;
    bool ShowBounds = false;
    bool ScaleEdited = false;
    bool FormulaTextReady = false;
    bool ZApplied = false;

    bool operator==(const TWorkspace&) const = default;
};

// The decimal separator of the user's locale as the workspace records it: every number the
// model and the windows write or read takes it from here, and the key filter of the windows
// reads DecimalComma itself. The data entry window's FormCreate sets it once from the locale
// that start-up read.
namespace fitrex {
inline char DecimalSeparatorOf(const TWorkspace& ws) { return ws.DecimalComma ? ',' : '.'; }
// Records the separator numbers are to be read and written with: a comma, or else the point.
inline void SetDecimalSeparator(TWorkspace& ws, char separator) { ws.DecimalComma = separator == ','; }
} // namespace fitrex

// The program's one workspace, zero-filled (Count = 3) at start-up. Start-up hands it to the
// windows; nothing else names it. A test that touches it puts back `TWorkspace{}` (the test
// support fails a test that does not).
extern TWorkspace Workspace;
