#include "app/StartUp.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <exception>

#include "art/ArtResources.h"
#include "model/SystemLocale.h"
#include "windows/FormulaComparisonWindow.h"
#include "windows/Graph1.h"
#include "windows/Grfunc.h"
#include "windows/QtUiServices.h"
#include "windows/Unit2.h"
#include "windows/Unit4.h"
#include "windows/Unit5.h"
#include "windows/Unit6_Zastavka.h"
#include "windows/Vvod1.h"

namespace fitrex {
namespace {

// The splash window for as long as the application windows are being created: made, shown
// and painted first; hidden and released when this goes, however the creation ended.
class SplashWhileStarting {
public:
    SplashWhileStarting() : splash_(std::make_unique<TForm6_Zast>())
    {
        splash_->ShowPainted();
        Form6_Zast = splash_.get();
    }
    ~SplashWhileStarting()
    {
        splash_->hide();
        Form6_Zast = nullptr;
    }
    SplashWhileStarting(const SplashWhileStarting&) = delete;
    SplashWhileStarting& operator=(const SplashWhileStarting&) = delete;

private:
    std::unique_ptr<TForm6_Zast> splash_;
};

// Closing the main window ends the program, also while another window of its own (or a
// stray one) is still shown, where Qt would go on running. Lives as a child of the window.
class EndProgramWhenClosed : public QObject {
public:
    explicit EndProgramWhenClosed(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched == parent())
            QCoreApplication::quit();
        return false;
    }
};

} // namespace

LocaleSettings PrepareApplication()
{
    QApplication::setApplicationName(QStringLiteral("Fitrex"));
    // The desktop entry installed with the program (fitrex.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("fitrex"));
    QIcon icon;
    for (const char* path : art::ProgramIcons)
        icon.addFile(QString::fromLatin1(path));
    QApplication::setWindowIcon(icon);
    RestoreCNumericLocale();
    return ReadSystemLocale();
}

std::unique_ptr<QTranslator> InstallQtTranslation(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

ProgramWindows::ProgramWindows(WindowServices& ui, TWorkspace& workspace, const LocaleSettings& locale,
                               const MonotonicClock& clock, const StartUpWatch& watch)
    : messages_(ui)
{
    const auto created = [&watch](QWidget& window) {
        if (watch.windowCreated)
            watch.windowCreated(window);
    };
    try {
        form1_ = std::make_unique<TForm1>(ui, workspace, locale, clock);
        Form1 = form1_.get();
        created(*Form1);
        form2_ = std::make_unique<TForm2>(ui, workspace);
        Form2 = form2_.get();
        created(*Form2);
        form3_ = std::make_unique<TForm3>(ui, workspace);
        Form3 = form3_.get();
        created(*Form3);
        form4_ = std::make_unique<TForm4>(ui, workspace, Form3->GrFunction1->Surface());
        Form4 = form4_.get();
        created(*Form4);
        form5_ = std::make_unique<TForm5>();
        Form5 = form5_.get();
        created(*Form5);
        // Beside the five: the formula comparison, which the results window opens.
        comparison_ = std::make_unique<FormulaComparisonWindow>(ui, workspace);
    } catch (...) {
        // The windows made so far go with the members; their names must not outlive them.
        ResetWindowNames();
        throw;
    }

    Form1->ResultsWindow = Form2;
    Form1->AboutWindow = Form5;
    Form2->PlotWindow = Form3;
    Form3->SettingsWindow = Form4;
    Form2->ComparisonWindow = comparison_.get();
    Form3->CurrentArrayName = [form1 = Form1] { return form1->Edit1->text().toStdString(); };
    Form2->ArrayNameText = [form1 = Form1] { return form1->Edit1->text().toStdString(); };
    Form2->Today = Form1->Today;
}

ProgramWindows::~ProgramWindows() { ResetWindowNames(); }

void ProgramWindows::ResetWindowNames()
{
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
}

std::unique_ptr<ProgramWindows> StartProgram(WindowServices& ui, TWorkspace& workspace, const LocaleSettings& locale,
                                             const MonotonicClock& clock, const StartUpWatch& watch)
{
    std::unique_ptr<ProgramWindows> windows;
    {
        const SplashWhileStarting splash;
        windows = std::make_unique<ProgramWindows>(ui, workspace, locale, clock, watch);
    }
    TForm1& main = windows->MainWindow();
    new EndProgramWhenClosed(main);
    main.show();
    return windows;
}

int RunProgram(int argc, char** argv, const StartUpWatch& watch)
{
    QApplication app(argc, argv);
    const LocaleSettings locale = PrepareApplication();
    const std::unique_ptr<QTranslator> qtTexts = InstallQtTranslation(QLocale::system());
    QtUiServices ui;
    std::unique_ptr<ProgramWindows> windows;
    try {
        windows = StartProgram(ui, Workspace, locale, MonotonicClock::System(), watch);
    } catch (const std::exception& e) {
        // Without its windows there is no program to run: say why and end.
        ui.ShowError(e.what());
        return EXIT_FAILURE;
    }
    // Boxes shown while no window is active belong to the main window.
    ui.SetParent(&windows->MainWindow());
    return app.exec();
}

} // namespace fitrex
