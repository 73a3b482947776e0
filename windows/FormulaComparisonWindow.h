#pragma once
// "Сравнение формул": the 21 formulas of the last pair regression measured on one scale, the
// units of y (model/FormulaComparison.h), beside the results window, which it leaves as it is.
//
//   comparison = new FormulaComparisonWindow(ui, Workspace);       // once at start-up
//   Form2->ComparisonWindow = comparison;                           // the results window opens it
//   AddComparisonEntry(*Form2->StringGrid1, [] { ... });            // its context menu and Ctrl+K
//
// The window shows one row per formula (rank by AICc, SSE, S, R², adjusted R², AICc, ΔAICc, the
// results table's r, and why a formula was excluded), sortable by any column, the best by AICc
// marked; Ctrl+C (or "Копировать таблицу") copies the table as tab-separated text in the order
// shown, and the table's context menu saves it as a CSV file. Below it, for the selected formula: a plot of its residuals y - ŷ against x with the
// zero line, or of its curve over the data; its coefficients with their standard errors and
// 95 % intervals from the linearised fit; and "Уточнить в Y", the least-squares fit in y
// (model/Refinement.h), whose result stands beside them and whose curve, with its confidence
// and prediction bands, and residuals are drawn in red. A refinement that cannot converge shows
// its message and changes nothing. "Уточнить все" refines every fitted formula: the table then
// ranks the refined fits by their AICc, with the linearised SSE, AICc and rank beside them, and
// says in its notes why a refinement did not converge (no message box for each). The plot's
// context menu saves its picture (BMP, PNG, SVG, PDF).
//
// Each opening measures the workspace's results afresh and drops the refinements of the
// previous opening. Nothing here writes to the workspace.
#include <QDialog>
#include <functional>
#include <map>
#include <optional>

#include "model/FormulaComparison.h"
#include "model/Refinement.h"
#include "model/Workspace.h"
#include "windows/WindowServices.h"

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QTableWidget;
class TGrFunction;

namespace fitrex {

// The keys that open the comparison from the results window.
inline constexpr QKeyCombination kComparisonShortcut = Qt::CTRL | Qt::Key_K;

// Adds the entry "Сравнение формул…" with its shortcut to `table`'s context menu (the table's
// actions); `open` runs when it is chosen. The caller enables it for the regression model only.
QAction* AddComparisonEntry(QWidget& table, std::function<void()> open);

class FormulaComparisonWindow : public QDialog {
    Q_OBJECT
public:
    FormulaComparisonWindow(WindowServices& ui, const TWorkspace& workspace, QWidget* parent = nullptr);
    ~FormulaComparisonWindow() override;

    // The opening: measures the workspace's pair regression, fills the table sorted by rank and
    // selects the best formula.
    void FormActivate();
    // The selected formula (1..21; 0 when none) and choosing one.
    int SelectedFormula() const;
    void SelectFormula(int formula);
    // Ctrl+C and "Копировать таблицу": the table as shown, tab-separated, to the clipboard.
    void CopyTable();
    // "Сохранить таблицу в CSV…" (the table's context menu): the table as shown, as a CSV file.
    void SaveTableCsv();
    // "Сохранить рисунок…" (the plot's context menu): the plot as shown, in the picture save
    // dialog's formats (model/PlotPicture.h).
    void SavePicture();
    // "Уточнить в Y" for the selected formula.
    void RefineSelected();
    // "Уточнить все": every fitted formula refined, the table ranked by the refined fits.
    void RefineAll();
    // The refinements of "Уточнить все" in this opening; null before it.
    const RefinedComparison* AllRefined() const { return allRefined_ ? &*allRefined_ : nullptr; }
    // The plot of the selected formula in the chosen view.
    void DrawPlot();

    const FormulaComparison& Comparison() const { return comparison_; }
    // The converged refinement of a formula in this opening; null when there is none.
    const RefinementResult* RefinementOf(int formula) const;
    // Formula numbers in the order the table shows them.
    std::vector<int> ShownOrder() const;

    QLabel* Summary = nullptr;
    QTableView* Table = nullptr;
    QStandardItemModel* Rows = nullptr;
    QSortFilterProxyModel* SortedRows = nullptr;
    QGroupBox* PlotBox = nullptr;
    QRadioButton* ResidualsView = nullptr;
    QRadioButton* CurveView = nullptr;
    TGrFunction* Plot = nullptr;
    QGroupBox* DetailsBox = nullptr;
    QTableWidget* Details = nullptr;
    QLabel* DetailsNote = nullptr;
    QPushButton* RefineButton = nullptr;
    QPushButton* RefineAllButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillTable();
    void ShowDetails();
    char Separator() const;

    WindowServices& ui_;
    const TWorkspace& ws_;
    FormulaComparison comparison_;
    std::map<int, RefinementResult> refinements_;
    // The picture save dialog's "×2" as the user left it last.
    bool saveDoubled_ = false;
    std::optional<RefinedComparison> allRefined_;
};

} // namespace fitrex
