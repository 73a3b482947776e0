#pragma once
// The data entry window, the program's main window: the array name, the model selector, the
// row count, the data table, the Z transform, "Очистить", "Пример" and the calculation run.
// The window is thin: the table operations live in DataTable.h, the run in CalculationRun.h.
//
// Every key typed in any of its controls goes through the decimal separator mapping first
// (fitrex::DecimalSeparatorFilter), so numbers are typed with the locale's separator.
#include <QWidget>
#include <string>

#include "entry/StartupWait.h"
#include "entry/TextGrid.h"
#include "platform/UiServices.h"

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
    // Runs FormCreate, including the start-up pause on `clock`.
    explicit TForm1(fitrex::UiServices& ui, const TMonotonicClock& clock = TMonotonicClock::System(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // The results window, opened modally after a run; nothing opens while it is null.
    QDialog* ResultsWindow = nullptr;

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
    TTextGrid* StringGrid1;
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
    void FormCreate(const TMonotonicClock& clock);
    void FormActivate();
    void ComboBox1Change();
    void SpinEdit1Change(int value);
    void Edit1Change();
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();

    // The calculation run's steps over the current control texts and table.
    bool CheckTable(int modelKind);
    void TableToArrays();
    void RunPairRegression();
    void RunMultiple2();
    void RunMultiple3();
    void RunAutocorrelation();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class TCalculationRun MakeRun();
    void ApplyLayout(int modelKind);
    void SetZControlsVisible(bool visible);

    fitrex::UiServices& ui_;
    bool activated_ = false;
};

// The program's one data entry window (set by main).
extern TForm1* Form1;
