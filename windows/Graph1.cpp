#include "windows/Graph1.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "model/QtText.h"
#include "windows/ButtonKeys.h"
#include "windows/EventGuard.h"
#include "windows/Grfunc.h"

TForm3* Form3 = nullptr;

namespace {

using fitrex::ToQString;

constexpr int kPanelHeight = 41;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 29;
constexpr int kTimerInterval = 1000; // ms
// The size the window has when it is not maximised.
constexpr int kNormalWidth = 800;
constexpr int kNormalHeight = 560;

QPushButton* MakeBandButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(ToQString(text), parent);
    button->setFixedSize(kButtonWidth, kButtonHeight);
    // Enter never presses a button by surprise.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

TForm3::TForm3(fitrex::WindowServices& ui, TWorkspace& workspace, QWidget* parent)
    : QDialog(parent), ui_(ui), ws_(workspace)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(ToQString("  Построение графика"));
    // Sizeable, with the minimise and close icons and no maximise icon: it opens maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(kNormalWidth, kNormalHeight);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setFixedHeight(kPanelHeight);
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(8, 4, 8, 4);
    top->setSpacing(6);
    SpeedButton1 = MakeBandButton("Редактировать", Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = MakeBandButton("Сохранить", Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton3 = MakeBandButton("Закрыть", Panel1);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    top->addWidget(SpeedButton1);
    top->addWidget(SpeedButton2);
    top->addWidget(SpeedButton3);
    top->addStretch(1);
    outer->addWidget(Panel1);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* plotArea = new QVBoxLayout(Panel2);
    plotArea->setContentsMargins(0, 0, 0, 0);
    GrFunction1 = new TGrFunction(Panel2);
    GrFunction1->setObjectName(QStringLiteral("GrFunction1"));
    plotArea->addWidget(GrFunction1);
    outer->addWidget(Panel2, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    fitrex::EnterPressesFocusedButton(this);

    // The timer runs as long as the window lives; only the first tick after an opening draws.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::setVisible(bool visible)
{
    // Every opening shows the window maximised, also after the user restored it last time.
    if (visible && !isVisible())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    QDialog::setVisible(visible);
}

void TForm3::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window system's own show (restoring after a minimise) is no new opening.
    if (!event->spontaneous())
        FormActivate();
}

void TForm3::closeEvent(QCloseEvent* event)
{
    FormClose();
    QDialog::closeEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent* event)
{
    // The window closes by "Закрыть" or its close icon, which clear the picture; a stray
    // Escape would only hide it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm3::FormActivate()
{
    fitrex::RunGuarded(ui_, [this] {
        Panel2->setCursor(Qt::WaitCursor);
        PlotDrawn = false;
        opening_.Apply(ws_, GrFunction1->Surface());
        // The drawing waits for the next tick of Timer1.
    });
}

void TForm3::Timer1Timer()
{
    fitrex::RunGuarded(ui_, [this] {
        // The drawing belongs to an opening: a hidden window has nothing to show it in.
        if (PlotDrawn || !isVisible())
            return;
        // Set first, so that a drawing that fails is tried once per opening, not at every tick.
        PlotDrawn = true;
        // The arrow comes back also when the drawing fails, before its error is shown.
        struct ArrowAfterwards {
            QWidget* panel;
            ~ArrowAfterwards() { panel->setCursor(Qt::ArrowCursor); }
        } arrow{Panel2};
        FuncSee();
    });
}

void TForm3::FuncSee() { plot_.Draw(ws_, GrFunction1->Surface()); }

void TForm3::SpeedButton1Click()
{
    fitrex::RunGuarded(ui_, [this] {
        if (SettingsWindow != nullptr)
            ui_.ShowModal(*SettingsWindow);
        // However the dialog was closed, the plot is drawn again with the settings as they are.
        FuncSee();
    });
}

void TForm3::SpeedButton2Click()
{
    fitrex::RunGuarded(ui_, [this] {
        const std::string name = (CurrentArrayName ? CurrentArrayName() : ws_.ArrayName) + "_g";
        fitrex::SavePictureWithDialog(ui_, GrFunction1->Surface(), name, SaveDoubled);
    });
}

void TForm3::SpeedButton3Click()
{
    fitrex::RunGuarded(ui_, [this] { close(); });
}

void TForm3::FormClose()
{
    // The next opening starts from a blank white surface; its range and captions stay.
    fitrex::RunGuarded(ui_, [this] { GrFunction1->Surface().Clear(); });
}
