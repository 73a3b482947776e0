#pragma once
// Start-up of the program fitrex, in pieces that a test can run: main() calls RunProgram.
#include <functional>
#include <memory>

#include "core/LocaleSettings.h"
#include "core/MessageSink.h"
#include "core/StartupWait.h"
#include "model/Workspace.h"
#include "windows/WindowServices.h"

class QLocale;
class QTranslator;
class QWidget;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

namespace fitrex {

class FormulaComparisonWindow;

// Names the application (its message boxes carry the name), gives its windows the program's
// icon and puts the C library's number locale back to "C", which QApplication's constructor
// changed to the user's. Returns the user's locale as the system gives it. Call once, right
// after constructing the QApplication.
LocaleSettings PrepareApplication();

// Qt's own texts (standard buttons, file dialogs, context menus) in the language of `locale`:
// Qt's translation "qtbase" from Qt's translations folder, installed in the application. The
// caller keeps it while the windows live (destroying it uninstalls it). Null when Qt has no
// translation for that language; Qt's texts then stay English. The program's own texts are
// Russian in any case and are not touched.
std::unique_ptr<QTranslator> InstallQtTranslation(const QLocale& locale);

// What start-up tells whoever watches it as it goes (a test; the program itself watches
// nothing). A watcher that throws makes start-up fail at that point, as a window that cannot
// be created would.
struct StartUpWatch {
    // Right after each application window is created, in the order of creation.
    std::function<void(QWidget& window)> windowCreated;
};

// The program's windows over the program's one workspace, created in the order of start-up
// and wired to each other: the data entry window Form1 (the main window; creating it sets
// DecimalComma from `locale` and makes the start-up pause on `clock`), the results window
// Form2, which "Выполнить расчет" opens, the plot window Form3, which "График" opens, the
// plot settings dialog Form4, which "Редактировать" opens, and the About window Form5, which
// the About button of Form1 opens. While they live, `ui` is the message sink of the whole
// process. Destroying them releases the windows, resets Form1 to Form5 and takes the sink
// back; so does a creation that fails part-way, before the error goes on.
class ProgramWindows {
public:
    ProgramWindows(WindowServices& ui, TWorkspace& workspace, const LocaleSettings& locale,
                   const MonotonicClock& clock = MonotonicClock::System(), const StartUpWatch& watch = {});
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TForm1& MainWindow() { return *form1_; }

private:
    void ResetWindowNames();

    ScopedMessageSink messages_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
    std::unique_ptr<FormulaComparisonWindow> comparison_; // "Сравнение формул", opened from Form2
};

// Start-up up to where the user takes over: the splash window Form6_Zast is made, shown and
// painted before anything else; the program's windows are created (ProgramWindows) while it
// is on the screen, the data entry window's pause keeping it there 2 to 3 seconds; then it
// is hidden and released, also when creating a window fails (the error then goes on to the
// caller); last the main window is shown, and from then on closing it ends the application's
// event loop, whatever other window is open.
std::unique_ptr<ProgramWindows> StartProgram(WindowServices& ui, TWorkspace& workspace, const LocaleSettings& locale,
                                             const MonotonicClock& clock = MonotonicClock::System(),
                                             const StartUpWatch& watch = {});

// The whole program: the application, its locale, the real UiServices, start-up over the
// program's Workspace, then the user's input until the main window is closed. A start-up that
// fails shows its error in the application's error box and ends the program with 1. `watch`
// sees the windows as start-up creates them (main() passes none; a test program does).
int RunProgram(int argc, char** argv, const StartUpWatch& watch = {});

} // namespace fitrex
