#pragma once
// The results window: the outcome of the last calculation run as a read-only table laid out for
// the current model, and the way on to the plot. It reads the workspace and writes only
// FormulaNo, ShowBounds, ScaleEdited and FormulaTextReady.
//
//   fitrex::QtUiServices ui;
//   Form2 = new TForm2(ui, Workspace);  // once at start-up, over the program's workspace
//   Form2->PlotWindow = Form3;          // when the plot window exists
//   Form2->ArrayNameText = [] { ... };  // the data entry window's name edit box
//   Form2->Today = [] { ... };          // the date the report is dated with
//   ui.ShowModal(*Form2);               // after every calculation run that passed validation
//
// The window is created once and only hidden between openings, so the check box keeps the
// user's choice for the whole program and the selection stays where it was left.
#include <QDialog>
#include <functional>
#include <string>

#include "model/ResultsTable.h"
#include "model/Workspace.h"
#include "windows/WindowServices.h"

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QShowEvent;
class QKeyEvent;
class QFrame;

namespace fitrex {
class TextGrid;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    TForm2(fitrex::WindowServices& ui, TWorkspace& workspace, QWidget* parent = nullptr);
    ~TForm2() override;

    // The plot window, opened modally by "График" for a row that holds a result. While it is
    // null the request stops after its checks.
    QDialog* PlotWindow = nullptr;
    // "Сравнение формул" (the table's context menu, Ctrl+K), opened modally for the regression
    // model; while it is null the entry does nothing.
    QDialog* ComparisonWindow = nullptr;
    // "Сохранить" proposes this text (the data entry window's array name) followed by "_f" as
    // the report's file name; while it is null, the array name of the last run.
    std::function<std::string()> ArrayNameText;
    // Today's date as the report writes it (the user's short date format); a test may put a
    // fixed date in its place.
    std::function<std::string()> Today;

    // Events; each runs its body through the error guard.
    void FormActivate();
    void StringGrid1Click();
    void SpeedButton1Click(); // "Закрыть"
    void SpeedButton2Click(); // "График"
    void SpeedButton3Click(); // "Сохранить": the text report (model/Report.h)
    void OpenFormulaComparison();

    // Lays out and fills the table, both labels and the visibility of "График" and the check
    // box for the workspace's current model.
    void FillResultsTable();

    // Puts the selected row (Ctrl+C) or the whole table with its headings (Ctrl+Shift+C, and
    // the table's context menu) on the clipboard as tab-separated lines of the shown texts.
    void CopyResults(bool wholeTable);
    // "Сохранить таблицу в CSV…" (the table's context menu): the table with its headings as
    // shown, as a CSV file for a spreadsheet (model/CsvFile.h).
    void SaveResultsCsv();

    // The table as last filled (the same texts the grid shows).
    const fitrex::ResultsTable& Table() const { return table_; }

    QFrame* Panel1 = nullptr; // top panel
    QFrame* Panel2 = nullptr; // bottom panel
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    fitrex::TextGrid* StringGrid1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QAction* ComparisonEntry = nullptr; // in the table's context menu

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    fitrex::WindowServices& ui_;
    TWorkspace& ws_;
    fitrex::ResultsTable table_;
    // Set while the program itself moves the selection, which is no user's choice of a row.
    bool filling_ = false;
};

// The program's one results window (created at start-up).
extern TForm2* Form2;
