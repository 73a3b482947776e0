#pragma once
// The plot window: the curve of the formula chosen in the results window (regression) or the
// autocorrelation function, drawn on the plot surface GrFunction1 by FuncSee; "Редактировать"
// opens the settings dialog and redraws, "Сохранить" saves the picture (BMP or PNG, optionally
// at twice the pixel size, SVG or PDF: model/PlotPicture.h), "Закрыть" closes.
//
//   Form3 = new TForm3(ui, Workspace);          // once at start-up
//   Form3->SettingsWindow = Form4;              // "Редактировать" opens it
//   Form3->CurrentArrayName = [] { ... };       // the data entry window's array name box
//   Form2->PlotWindow = Form3;                  // "График" opens the window modally
//
// Opening sets the captions (and, for a regression plot, the plot range) and shows the
// hourglass over the plot; the drawing waits for the next tick of the 1000 ms timer Timer1, so
// the window is on the screen before the plot is drawn. The window is created once and only
// hidden between openings, so the surface keeps its range and captions; closing clears the
// picture to white.
#include <QDialog>
#include <functional>
#include <string>

#include "model/CurvePlot.h"
#include "model/PlotOpening.h"
#include "model/Workspace.h"
#include "windows/WindowServices.h"

class QFrame;
class QPushButton;
class QTimer;
class QCloseEvent;
class QKeyEvent;
class QShowEvent;
class TGrFunction;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(fitrex::WindowServices& ui, TWorkspace& workspace, QWidget* parent = nullptr);
    ~TForm3() override;

    // The settings dialog that "Редактировать" opens modally; without it the button only
    // redraws.
    QDialog* SettingsWindow = nullptr;
    // The text of the data entry window's array name box, for the proposed picture name.
    std::function<std::string()> CurrentArrayName;

    // Events; each that can fail runs its body through the error guard.
    void FormActivate();
    void Timer1Timer();
    void SpeedButton1Click(); // "Редактировать"
    void SpeedButton2Click(); // "Сохранить"
    void SpeedButton3Click(); // "Закрыть"
    void FormClose();

    // Draws the plot from the workspace (model/CurvePlot.h); a floating-point fault ends the
    // drawing and is thrown to the caller, what was drawn stays.
    void FuncSee();

    // True once the drawing after the latest opening has been started.
    bool PlotDrawn = false;
    // The save dialog's "×2" as the user left it last (BMP and PNG at twice the pixel size).
    bool SaveDoubled = false;

    QFrame* Panel1 = nullptr; // top band with the buttons
    QFrame* Panel2 = nullptr; // holds the surface; its cursor shows the wait
    TGrFunction* GrFunction1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QTimer* Timer1 = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    fitrex::WindowServices& ui_;
    TWorkspace& ws_;
    CurvePlot plot_;
    PlotOpening opening_;
};

// The program's one plot window (created at start-up).
extern TForm3* Form3;
