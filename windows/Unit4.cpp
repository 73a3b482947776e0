#include "windows/Unit4.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>

#include "core/NumberText.h"
#include "model/QtText.h"
#include "windows/ButtonKeys.h"
#include "windows/DecimalSeparatorFilter.h"
#include "windows/EventGuard.h"

TForm4* Form4 = nullptr;

namespace {

using fitrex::ToQString;

constexpr int kClientWidth = 592;
constexpr int kClientHeight = 337;
constexpr int kFieldHeight = 24;
constexpr int kLabelHeight = 18;
constexpr int kNumberWidth = 110;  // Y max, Y min
constexpr int kXNumberWidth = 100; // X min, X max, which share the row under the X axis
constexpr int kAxisThickness = 4;
// The sketch: the Y axis runs down from kAxisTop to the X axis, which runs right from the Y
// axis to kAxisRight.
constexpr int kAxisX = 128;
constexpr int kAxisTop = 40;
constexpr int kAxisY = 200;
constexpr int kAxisRight = 452;

// The dialog is laid out by hand, as designed: every control at its place in pixels.
QLabel* MakeLabelAt(QWidget* parent, const char* text, int x, int y, int w, int h = kLabelHeight)
{
    auto* label = new QLabel(ToQString(text), parent);
    label->setGeometry(x, y, w, h);
    return label;
}

QLineEdit* MakeEditAt(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, w, kFieldHeight);
    return edit;
}

// A black bar standing for an axis of the sketch.
QFrame* MakeAxisAt(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(x, y, w, h);
    bar->setAutoFillBackground(true);
    QPalette black = bar->palette();
    black.setColor(QPalette::Window, Qt::black);
    bar->setPalette(black);
    return bar;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

} // namespace

TForm4::TForm4(fitrex::WindowServices& ui, TWorkspace& workspace, PlotCanvas& surface, QWidget* parent)
    : QDialog(parent), ui_(ui), ws_(workspace), surface_(surface)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(ToQString("  Редактировать график"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    // The Y axis with its caption above it and its two ends on the left.
    Panel1 = MakeAxisAt(this, "Panel1", kAxisX, kAxisTop, kAxisThickness, kAxisY - kAxisTop + kAxisThickness);
    Label1 = MakeLabelAt(this, "Ось Y", 12, 8, 50, kFieldHeight);
    Edit1 = MakeEditAt(this, "Edit1", 64, 8, 220);
    Label2 = MakeLabelAt(this, "Y  max", 12, kAxisTop, kNumberWidth);
    Edit2 = MakeEditAt(this, "Edit2", 12, kAxisTop + kLabelHeight, kNumberWidth);
    Label3 = MakeLabelAt(this, "Y min", 12, kAxisY - kFieldHeight - kLabelHeight, kNumberWidth);
    Edit3 = MakeEditAt(this, "Edit3", 12, kAxisY - kFieldHeight, kNumberWidth);

    // The equation text inside the plot area.
    Edit9 = MakeEditAt(this, "Edit9", kAxisX + 16, 104, kClientWidth - 12 - (kAxisX + 16));

    // The X axis with its two ends below it and its caption beside its end.
    Panel2 = MakeAxisAt(this, "Panel2", kAxisX, kAxisY, kAxisRight - kAxisX, kAxisThickness);
    const int xRow = kAxisY + kAxisThickness + 6;
    Label4 = MakeLabelAt(this, "X min", kAxisX + 10, xRow, 44, kFieldHeight);
    Edit4 = MakeEditAt(this, "Edit4", kAxisX + 56, xRow, kXNumberWidth);
    Label5 = MakeLabelAt(this, "X max", kAxisRight - kXNumberWidth - 48, xRow, 44, kFieldHeight);
    Edit5 = MakeEditAt(this, "Edit5", kAxisRight - kXNumberWidth, xRow, kXNumberWidth);
    Label6 = MakeLabelAt(this, "Ось X", kAxisRight + 10, kAxisY - kFieldHeight - kLabelHeight, 120);
    Edit6 = MakeEditAt(this, "Edit6", kAxisRight + 10, kAxisY - kFieldHeight + kAxisThickness / 2,
                       kClientWidth - 12 - (kAxisRight + 10));

    // The two caption lines below the sketch, full width.
    Label7 = MakeLabelAt(this, "Строка 1:", 12, 246, 70, kFieldHeight);
    Edit7 = MakeEditAt(this, "Edit7", 84, 246, kClientWidth - 12 - 84);
    Label8 = MakeLabelAt(this, "Строка 2:", 12, 276, 70, kFieldHeight);
    Edit8 = MakeEditAt(this, "Edit8", 84, 276, kClientWidth - 12 - 84);

    SpeedButton1 = new QPushButton(ToQString("Закрыть окно"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(0, 308, kClientWidth, kClientHeight - 308);
    // Enter in a field does not apply the settings by surprise.
    SpeedButton1->setAutoDefault(false);
    SpeedButton1->setDefault(false);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    // Enter on the focused button presses it, as Space does.
    fitrex::EnterPressesFocusedButton(this);

    // Typed numbers carry the locale's separator, in every field.
    fitrex::DecimalSeparatorFilter::InstallOn(this, [this] { return ws_.DecimalComma; });
}

TForm4::~TForm4()
{
    if (Form4 == this)
        Form4 = nullptr;
}

void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TForm4::FormActivate()
{
    fitrex::RunGuarded(ui_, [this] {
        const char separator = fitrex::DecimalSeparatorOf(ws_);
        Edit1->setText(ToQString(surface_.Ystroca()));
        Edit6->setText(ToQString(surface_.Xstroca()));
        Edit7->setText(ToQString(surface_.Text1()));
        Edit8->setText(ToQString(surface_.Text2()));
        Edit9->setText(ToQString(ws_.PlotFormulaText));
        // The range of the last drawing, margins included.
        Edit2->setText(ToQString(fitrex::FloatToText(surface_.Ymax(), separator)));
        Edit3->setText(ToQString(fitrex::FloatToText(surface_.Ymin(), separator)));
        Edit4->setText(ToQString(fitrex::FloatToText(surface_.Xmin(), separator)));
        Edit5->setText(ToQString(fitrex::FloatToText(surface_.Xmax(), separator)));
        // A text longer than its field is read from its start.
        for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
            edit->setCursorPosition(0);
    });
}

void TForm4::SpeedButton1Click()
{
    fitrex::RunGuarded(ui_, [this] {
        // In this order: a field that holds no number stops here with its message, what came
        // before it is applied, and the dialog stays open for the correction.
        const char separator = fitrex::DecimalSeparatorOf(ws_);
        surface_.SetYstroca(Text(Edit1));
        surface_.SetYmax(fitrex::TextToFloat(Text(Edit2), separator));
        surface_.SetYmin(fitrex::TextToFloat(Text(Edit3), separator));
        surface_.SetXmin(fitrex::TextToFloat(Text(Edit4), separator));
        surface_.SetXmax(fitrex::TextToFloat(Text(Edit5), separator));
        surface_.SetXstroca(Text(Edit6));
        surface_.SetText1(Text(Edit7));
        surface_.SetText2(Text(Edit8));
        ws_.PlotFormulaText = Text(Edit9);
        ws_.ScaleEdited = true;
        accept();
    });
}
