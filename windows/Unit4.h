#pragma once
// The plot settings dialog: a sketch of a plot whose edit fields stand where their items stand
// on the plot (axis captions, the ends of both axes, the two caption lines, the equation text).
// Opening fills the fields from the plot surface and the workspace; "Закрыть окно" applies
// them in a fixed order and closes; the close icon closes without applying anything.
//
//   Form4 = new TForm4(ui, Workspace, Form3->GrFunction1->Surface());  // once at start-up
//   Form3->SettingsWindow = Form4;                                       // "Редактировать"
//
// Every key typed into any field goes through the decimal separator mapping (the workspace's
// DecimalComma), caption fields included.
#include <QDialog>

#include "model/PlotCanvas.h"
#include "model/Workspace.h"
#include "windows/WindowServices.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TForm4 : public QDialog {
    Q_OBJECT
public:
    TForm4(fitrex::WindowServices& ui, TWorkspace& workspace, PlotCanvas& surface, QWidget* parent = nullptr);
    ~TForm4() override;

    // Events.
    void FormActivate();       // fills the fields
    void SpeedButton1Click();  // "Закрыть окно": applies the fields and closes

    QLineEdit* Edit1 = nullptr; // Ystroca
    QLineEdit* Edit2 = nullptr; // Ymax
    QLineEdit* Edit3 = nullptr; // Ymin
    QLineEdit* Edit4 = nullptr; // Xmin
    QLineEdit* Edit5 = nullptr; // Xmax
    QLineEdit* Edit6 = nullptr; // Xstroca
    QLineEdit* Edit7 = nullptr; // Text1
    QLineEdit* Edit8 = nullptr; // Text2
    QLineEdit* Edit9 = nullptr; // PlotFormulaText
    QLabel* Label1 = nullptr;   // "Ось Y"
    QLabel* Label2 = nullptr;   // "Y  max"
    QLabel* Label3 = nullptr;   // "Y min"
    QLabel* Label4 = nullptr;   // "X min"
    QLabel* Label5 = nullptr;   // "X max"
    QLabel* Label6 = nullptr;   // "Ось X"
    QLabel* Label7 = nullptr;   // "Строка 1:"
    QLabel* Label8 = nullptr;   // "Строка 2:"
    QFrame* Panel1 = nullptr;   // the Y axis of the sketch
    QFrame* Panel2 = nullptr;   // the X axis of the sketch
    QPushButton* SpeedButton1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    fitrex::WindowServices& ui_;
    TWorkspace& ws_;
    PlotCanvas& surface_;
};

// The program's one plot settings dialog (created at start-up).
extern TForm4* Form4;
