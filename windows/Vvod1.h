#pragma once
// The data entry window, the program's main window: the array name, the model selector, the
// row count, the data table, the Z transform, "Очистить", "Пример", the data file ("Сохранить",
// "Прочитать", which also reads a spreadsheet's table) and the calculation run. The window is
// thin: the table operations live in model/DataTable.h, the run in model/CalculationRun.h, the
// data file in model/DataFile.h, the spreadsheet's table in model/CsvTable.h. It works on the
// workspace it is handed (the program's one).
//
// Every key typed in any of its controls goes through the decimal separator mapping first
// (fitrex::DecimalSeparatorFilter, following the workspace's DecimalComma), so numbers are
// typed with the locale's separator. A cell that stops the run, the saving or the Z transform
// (empty, or not a number) becomes the table's current cell after the message.
#include <QWidget>
#include <functional>
#include <string>

#include "core/LocaleSettings.h"
#include "core/StartupWait.h"
#include "model/CellStore.h"
#include "model/DataEntryControls.h"
#include "model/Workspace.h"
#include "windows/TextGrid.h"
#include "windows/WindowServices.h"

namespace fitrex {
class CalculationRun;
struct CsvTableRecord;
struct DataFileRecord;
}

class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: DecimalComma from the locale that start-up read, then the start-up
    // pause on `clock`.
    TForm1(fitrex::WindowServices& ui, TWorkspace& workspace, const fitrex::LocaleSettings& locale,
           const fitrex::MonotonicClock& clock = fitrex::MonotonicClock::System(), QWidget* parent = nullptr);
    ~TForm1() override;

    // The results window, opened modally after a run; nothing opens while it is null.
    QDialog* ResultsWindow = nullptr;
    // The About window, opened modally by the About button; nothing opens while it is null.
    QDialog* AboutWindow = nullptr;
    // Today's date as the files write it: the short date format of the locale start-up read.
    // A test may put a fixed date in its place.
    std::function<std::string()> Today;

    QFrame* Panel1;  // top band
    QFrame* Panel2;  // left panel: name, count, Z
    QFrame* Panel3;  // right panel: the table
    QFrame* Panel4;  // bottom band
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QSpinBox* SpinEdit1;
    fitrex::TextGrid* StringGrid1;
    QPushButton* SpeedButton1; // "Выполнить расчет"
    QPushButton* SpeedButton2; // "Сохранить"
    QPushButton* SpeedButton3; // "Очистить"
    QPushButton* SpeedButton4; // About
    QPushButton* SpeedButton5; // "Выход"
    QPushButton* SpeedButton6; // "Преобразовать в Y=(Z-Y)"
    QPushButton* SpeedButton7; // "Пример"
    QPushButton* SpeedButton8; // "Вернуть преобразование"
    QPushButton* SpeedButton9; // "Прочитать"

    // Event operations (each body runs under the event guard where it can fail).
    void FormCreate(const fitrex::LocaleSettings& locale, const fitrex::MonotonicClock& clock);
    void FormActivate();
    void ComboBox1Change();
    void SpinEdit1Change(int value);
    void Edit1Change();
    void SpeedButton1Click();
    void SpeedButton2Click(); // "Сохранить": the data file
    void SpeedButton3Click();
    void SpeedButton4Click(); // About
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    // "Прочитать": a data file, or a table of the selected model from a spreadsheet (a .csv
    // file, tab-separated .txt: model/CsvTable.h tells them apart).
    void SpeedButton9Click();
    // A file dropped on the window (from a file manager): read exactly as "Прочитать" reads
    // the file chosen in its dialog.
    void DropDataFile(const std::string& path);

    // Ctrl+V in the table: pastes the block on the clipboard with its top left at the current
    // cell, growing the row count to hold it; a block that does not fit is refused with a
    // message and changes nothing (model/CellBlock.h). A block pasted at the first row with
    // fewer rows than the table is followed by the question whether the row count becomes the
    // block's. In an open cell editor a single copied cell goes into the editor as text.
    void PasteIntoTable();
    // Ctrl+C in the table: copies the selected cells as tab-separated lines.
    void CopyTableCells();
    // "Сохранить таблицу в CSV…" (the table's context menu): the headings and the rows shown,
    // Y then the X columns, as a CSV file for a spreadsheet (model/CsvFile.h).
    void SaveTableCsv();

    // The calculation run's steps over the current control texts and table.
    bool CheckTable(fitrex::Model model);
    void TableToArrays();
    void RunPairRegression();
    void RunMultiple2();
    void RunMultiple3();
    void RunAutocorrelation();

    // The program's own changes of the array name and the row count. Each sets its control and
    // then runs the control's change operation exactly once, also when the value was already
    // the same (Qt reports no change then), so what follows never depends on whether a signal
    // came.
    void ApplyArrayName(const std::string& name);
    void ApplyRowCount(int count);
    // The program's own change of the selector's text (reading a data file). Unlike the two
    // above it does not run ComboBox1Change: a text the program puts there is no user's choice
    // of a model, and the reading sets the model and the layout itself, each at its own step.
    void ApplyModelText(const std::string& text);

    // Puts a data file as read into the controls, in the order of the reading: the selector's
    // text and the model it names, the model's layout, the array name, then the row count, the
    // rows and the Z text (numbers with the locale's separator, whichever the file has). A
    // record whose model line names no model throws its file error before anything is set; one
    // that stopped at its count line throws the conversion error after the name, so what was
    // set before stays.
    void ApplyDataFile(const fitrex::DataFileRecord& record);
    // Puts a spreadsheet's table as read into the controls: the layout of the model it was read
    // for (the selected one), the array name, the row count and the rows (numbers with the
    // locale's separator). A table that was refused throws its file error, one with a cell
    // that is not a number its conversion error, both before anything is set.
    void ApplyCsvTable(const fitrex::CsvTableRecord& record);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The texts of the name, row-count, model and Z controls as they stand.
    fitrex::DataEntryControls Controls() const;
    fitrex::CalculationRun MakeRun();
    // Runs a button's action that reads cells as numbers under the event guard. A cell that is
    // not a number ends it with the conversion message; that cell then becomes the current one.
    template <class Body>
    void RunOverCells(Body&& body);
    // After the table check's warning about an empty cell, that cell becomes the current one.
    void ShowEmptyCell(const fitrex::CalculationRun& run);
    void ShowCell(fitrex::CellAddress cell);
    // The steps of "Прочитать" before its dialog: the first two columns' widths and heading.
    void PrepareReading();
    // "Прочитать" after its dialog, on the file chosen or dropped: a table or a data file.
    void ReadChosenFile(const std::string& path);
    void ApplyLayout(fitrex::Model model);
    // The part of a model's layout that reading a data file sets: the column count, columns 2..
    // (width and heading) and the Z controls.
    void ApplyFileLayout(fitrex::Model model);
    void SetZControlsVisible(bool visible);

    fitrex::WindowServices& ui_;
    TWorkspace& ws_;
    bool activated_ = false;
};

// The program's one data entry window (set by start-up, app/StartUp.h).
extern TForm1* Form1;
