// The plot settings dialog over a real plot window: its sketch layout, the fields filled from
// the surface, the separator mapping while typing, applying in order (and stopping at a field
// that holds no number), the close icon applying nothing, and what survives the redraw and the
// next opening of the plot per model.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "model/Workspace.h"
#include "tests/support/FakeUiServices.h"
#include "tests/support/Separators.h"
#include "windows/Graph1.h"
#include "windows/Grfunc.h"
#include "windows/Unit4.h"

namespace {

using fitrex::FakeUiServices;
using fitrex::test::WithSeparator;

constexpr QRgb kBlack = 0xff000000;

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }
std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Replaces a field's text by typing it key by key (ASCII only: the test tool cannot type
// Cyrillic), as the user does, so that the dialog's key handling sees every key.
void Type(QLineEdit* edit, const char* text)
{
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Formula 1, y = 2 + x, over 11 points from (0, 2) to (10, 12), as a calculation run leaves it.
void FillRegression(TWorkspace& ws)
{
    ws.ModelKind = fitrex::Model::PairRegression;
    ws.FormulaNo = 1;
    ws.Count = 11;
    for (int i = 1; i <= 11; ++i) {
        ws.X1[i] = i - 1;
        ws.Y[i] = 2 + (i - 1);
    }
    for (int k = 1; k <= 21; ++k) {
        ws.MinX[k] = 0;
        ws.MaxX[k] = 10;
        ws.MinY[k] = 2;
        ws.MaxY[k] = 12;
        ws.MeanX[k] = 5;
        ws.StdDevX[k] = 3.3166247903554;
        ws.ErrG[k] = 0.25;
        ws.CorrR[k] = 0.987;
    }
    ws.CoefA[1] = 2;
    ws.CoefB[1] = 1;
    // Formula 4, y = 1 + 10/x.
    ws.CoefA[4] = 1;
    ws.CoefB[4] = 10;
    ws.ShowBounds = true;
}

// Autocorrelation of 10 values: lags 0..5 in slots 1..6, the range as the run stores it.
void FillAutocorrelation(TWorkspace& ws)
{
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = 10;
    const double r[] = {1.0, 0.5, -0.25, 0.125, -0.5, 0.25};
    for (int i = 1; i <= 6; ++i) {
        ws.CorrR[i] = r[i - 1];
        ws.ErrG[i] = 0.3;
    }
    ws.PlotXmin = 0;
    ws.PlotXmax = 6;
    ws.PlotYmin = -1;
    ws.PlotYmax = 1;
    ws.ShowBounds = true;
}

class PlotSettingsTest : public ::testing::TestWithParam<char> {
protected:
    PlotSettingsTest() : plot_(ui_, ws_), settings_(ui_, ws_, plot_.GrFunction1->Surface())
    {
        ws_.DecimalComma = GetParam() == ',';
        FillRegression(ws_);
        plot_.SettingsWindow = &settings_;
        ui_.onModal = [this](QDialog& dialog) {
            QApplication::processEvents();
            if (&dialog == &plot_) {
                plot_.Timer1Timer();
                if (inPlot_)
                    inPlot_();
            } else if (&dialog == &settings_ && inSettings_) {
                inSettings_();
            }
            return dialog.result();
        };
    }

    std::string Sep(const std::string& text) const { return WithSeparator(text, GetParam()); }
    PlotCanvas& Surface() { return plot_.GrFunction1->Surface(); }

    // Opens the plot window, draws, presses "Редактировать" and runs `inside` while the
    // settings dialog is shown; then closes the plot window.
    void EditSettings(std::function<void()> inside)
    {
        inSettings_ = std::move(inside);
        inPlot_ = [this] {
            plot_.SpeedButton1->click();
            plot_.SpeedButton3->click();
        };
        ui_.ShowModal(plot_);
    }

    FakeUiServices ui_;
    TWorkspace ws_;
    TForm3 plot_;
    TForm4 settings_;
    std::function<void()> inPlot_;
    std::function<void()> inSettings_;
};

// The sketch: every field and label inside the client area, none covering another, the axes
// as black bars with the fields at their ends.
TEST_P(PlotSettingsTest, SketchLayout)
{
    EXPECT_EQ(settings_.windowTitle().toStdString(), "  Редактировать график");
    EXPECT_EQ(settings_.size(), QSize(592, 337));
    EXPECT_EQ(settings_.minimumSize(), settings_.maximumSize());
    EXPECT_EQ(Text(settings_.Label1), "Ось Y");
    EXPECT_EQ(Text(settings_.Label2), "Y  max");
    EXPECT_EQ(Text(settings_.Label3), "Y min");
    EXPECT_EQ(Text(settings_.Label4), "X min");
    EXPECT_EQ(Text(settings_.Label5), "X max");
    EXPECT_EQ(Text(settings_.Label6), "Ось X");
    EXPECT_EQ(Text(settings_.Label7), "Строка 1:");
    EXPECT_EQ(Text(settings_.Label8), "Строка 2:");
    EXPECT_EQ(settings_.SpeedButton1->text().toStdString(), "Закрыть окно");

    const QRect client(0, 0, 592, 337);
    const std::vector<QWidget*> parts = {
        settings_.Edit1,  settings_.Edit2,  settings_.Edit3,  settings_.Edit4,  settings_.Edit5,  settings_.Edit6,
        settings_.Edit7,  settings_.Edit8,  settings_.Edit9,  settings_.Label1, settings_.Label2, settings_.Label3,
        settings_.Label4, settings_.Label5, settings_.Label6, settings_.Label7, settings_.Label8, settings_.Panel1,
        settings_.Panel2, settings_.SpeedButton1};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(client.contains(parts[i]->geometry())) << parts[i]->objectName().toStdString() << i;
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            // The two axis bars meet at the origin of the sketch.
            if (parts[i] == settings_.Panel1 && parts[j] == settings_.Panel2)
                continue;
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry())) << i << " and " << j;
        }
    }
    // Every label shows its whole text.
    for (QLabel* label : {settings_.Label1, settings_.Label2, settings_.Label3, settings_.Label4, settings_.Label5,
                          settings_.Label6, settings_.Label7, settings_.Label8})
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << Text(label);
    const QRect yAxis = settings_.Panel1->geometry();
    const QRect xAxis = settings_.Panel2->geometry();
    EXPECT_GT(yAxis.height(), 10 * yAxis.width()); // vertical
    EXPECT_GT(xAxis.width(), 10 * xAxis.height()); // horizontal
    EXPECT_EQ(settings_.Panel1->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(settings_.Panel2->palette().color(QPalette::Window), QColor(Qt::black));
    // Y max at the top of the Y axis, Y min at its foot, X min and X max under the ends of the X
    // axis, the X caption beyond its end, the formula inside the plot area.
    EXPECT_LT(settings_.Edit2->geometry().top(), yAxis.top() + 40);
    EXPECT_GT(settings_.Edit3->geometry().bottom(), xAxis.top() - 40);
    EXPECT_GT(settings_.Edit4->geometry().top(), xAxis.bottom());
    EXPECT_LT(settings_.Edit4->geometry().center().x(), xAxis.center().x());
    EXPECT_GT(settings_.Edit5->geometry().center().x(), xAxis.center().x());
    EXPECT_GE(settings_.Edit6->geometry().left(), xAxis.right());
    EXPECT_GT(settings_.Edit9->geometry().left(), yAxis.right());
    EXPECT_LT(settings_.Edit9->geometry().bottom(), xAxis.top());
    EXPECT_GT(settings_.Edit7->geometry().top(), xAxis.bottom());
    EXPECT_GT(settings_.Edit8->geometry().top(), settings_.Edit7->geometry().bottom());
    EXPECT_GT(settings_.Edit7->width(), 450);
    EXPECT_EQ(settings_.SpeedButton1->width(), 592);
}

// Opening fills the fields from the surface (the range of the last drawing, margins included)
// and the workspace; "Закрыть окно" applies them all, closes, and the plot is redrawn with them.
TEST_P(PlotSettingsTest, FieldsRoundTrip)
{
    EditSettings([&] {
        EXPECT_EQ(Text(settings_.Edit1), "Ось Y");
        EXPECT_EQ(Text(settings_.Edit2), Sep("12.5"));
        EXPECT_EQ(Text(settings_.Edit3), Sep("1.5"));
        EXPECT_EQ(Text(settings_.Edit4), Sep("-0.5"));
        EXPECT_EQ(Text(settings_.Edit5), Sep("10.5"));
        EXPECT_EQ(Text(settings_.Edit6), "Ось X");
        EXPECT_EQ(Text(settings_.Edit7), Surface().Text1());
        EXPECT_EQ(Text(settings_.Edit8), "- - - -  Доверительные границы (по Стьюденту с вероятностью P=0.95)");
        EXPECT_EQ(Text(settings_.Edit9), Sep("Y =   2.00000 +   1.00000 * X"));

        // Typed with either separator, numbers carry the locale's; caption fields too.
        Type(settings_.Edit2, "20.25");
        EXPECT_EQ(Text(settings_.Edit2), Sep("20.25"));
        Type(settings_.Edit3, " 0,5 ");
        EXPECT_EQ(Text(settings_.Edit3), Sep(" 0.5 "));
        Type(settings_.Edit4, "-2");
        Type(settings_.Edit5, "1.6E1");
        EXPECT_EQ(Text(settings_.Edit5), Sep("1.6E1"));
        Type(settings_.Edit1, "y, mm");
        EXPECT_EQ(Text(settings_.Edit1), Sep("y. mm"));
        settings_.Edit6->setText(QString::fromUtf8("Годы"));
        settings_.Edit7->setText(QString::fromUtf8("Рост"));
        settings_.Edit8->setText(QString::fromUtf8("По годам"));
        settings_.Edit9->setText(QString::fromUtf8("Y = X + 2"));
        settings_.SpeedButton1->click();
        EXPECT_FALSE(settings_.isVisible());
        EXPECT_EQ(settings_.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(ui_.errors.empty());
    EXPECT_EQ(Surface().Ystroca(), Sep("y. mm"));
    EXPECT_EQ(Surface().Ymax(), 20.25);
    EXPECT_EQ(Surface().Ymin(), 0.5);
    EXPECT_EQ(Surface().Xmin(), -2);
    EXPECT_EQ(Surface().Xmax(), 16);
    EXPECT_EQ(Surface().Xstroca(), "Годы");
    EXPECT_EQ(Surface().Text1(), "Рост");
    EXPECT_EQ(Surface().Text2(), "По годам");
    EXPECT_EQ(ws_.PlotFormulaText, "Y = X + 2");
    EXPECT_TRUE(ws_.ScaleEdited);

    // Another formula, the plot opened again: the user's range and axis captions stay, the
    // caption lines and the equation text are made anew.
    ws_.FormulaNo = 4;
    ws_.FormulaTextReady = false;
    EditSettings([&] {
        EXPECT_EQ(Text(settings_.Edit2), Sep("20.25"));
        EXPECT_EQ(Text(settings_.Edit3), Sep("0.5"));
        EXPECT_EQ(Text(settings_.Edit4), "-2");
        EXPECT_EQ(Text(settings_.Edit5), "16");
        EXPECT_EQ(Text(settings_.Edit1), Sep("y. mm"));
        EXPECT_EQ(Text(settings_.Edit6), "Годы");
        EXPECT_EQ(Text(settings_.Edit7), "Коэффициент корреляции r =" + Sep("  0.987") +
                                              ".  Погрешность аппроксимации +\\-G =" + Sep("   0.25000"));
        EXPECT_EQ(Text(settings_.Edit9), Sep("Y =   1.00000 +  10.00000/X"));
        // The data point (4, 6) where the user's range puts it.
        EXPECT_EQ(Surface().Image().pixel(Surface().MapToPixel(4, 6)), kBlack);
        settings_.close();
    });
}

// A range field that holds no number stops the applying there with the conversion message:
// the items before it are applied, the rest (and ScaleEdited) are not, the dialog stays open.
TEST_P(PlotSettingsTest, FieldWithoutANumberStopsTheApplying)
{
    const char wrongSeparator = GetParam() == ',' ? '.' : ',';
    const std::string wrong = std::string("1") + wrongSeparator + "5";
    struct Case {
        QLineEdit* TForm4::*field;
        std::string text;
        int applied; // range fields applied before the stop: Ymax, Ymin, Xmin, Xmax in order
    };
    const Case cases[] = {
        {&TForm4::Edit2, "abc", 0},
        {&TForm4::Edit3, "", 1},
        {&TForm4::Edit4, wrong, 2},
        {&TForm4::Edit5, "7 7", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui_.Clear();
        EditSettings([&] {
            settings_.Edit1->setText(QString::fromUtf8("Новая ось"));
            Type(settings_.Edit2, "30");
            Type(settings_.Edit3, "-3");
            Type(settings_.Edit4, "-4");
            Type(settings_.Edit5, "40");
            settings_.Edit6->setText(QString::fromUtf8("Новая X"));
            settings_.Edit9->setText(QString::fromUtf8("другая формула"));
            // Pasted, not typed: the key mapping does not see it.
            (settings_.*c.field)->setText(QString::fromStdString(c.text));
            settings_.SpeedButton1->click();
            EXPECT_EQ(ui_.errors, std::vector<std::string>{"'" + c.text + "' is not a valid floating point value"});
            EXPECT_TRUE(settings_.isVisible());
            EXPECT_EQ(Surface().Ystroca(), "Новая ось");
            EXPECT_EQ(Surface().Ymax(), c.applied > 0 ? 30 : 12.5);
            EXPECT_EQ(Surface().Ymin(), c.applied > 1 ? -3 : 1.5);
            EXPECT_EQ(Surface().Xmin(), c.applied > 2 ? -4 : -0.5);
            EXPECT_EQ(Surface().Xmax(), 10.5);
            EXPECT_EQ(Surface().Xstroca(), "Ось X");
            EXPECT_EQ(ws_.PlotFormulaText, Sep("Y =   2.00000 +   1.00000 * X"));
            EXPECT_FALSE(ws_.ScaleEdited);
            // Corrected, it applies.
            (settings_.*c.field)->setText(QStringLiteral("5"));
            settings_.SpeedButton1->click();
            EXPECT_FALSE(settings_.isVisible());
            EXPECT_TRUE(ws_.ScaleEdited);
            EXPECT_EQ(Surface().Xstroca(), "Новая X");
        });
        EXPECT_EQ(ui_.errors.size(), 1u);
        // As for a new set of results.
        ws_.ScaleEdited = false;
        ws_.FormulaTextReady = false;
        Surface().SetYstroca("Ось Y");
        Surface().SetXstroca("Ось X");
    }
}

// A range typed whose span the double range cannot hold (1E308 down to -1E308), or whose pixels
// per unit it cannot (a subnormal span), is applied, and the redraw ends with the overflow error
// as any overflow ends a drawing: no "-INF" labels, no points mapped through an infinite scale.
// The range stays until the user types another, which draws again.
TEST_P(PlotSettingsTest, RangeWithoutAScaleEndsTheRedrawWithTheOverflowError)
{
    struct Case {
        const char* what;
        const char* ymax;
        const char* ymin;
        const char* xmin;
        const char* xmax;
    };
    const Case cases[] = {
        {"Y from -1E308 to 1E308", "1E308", "-1E308", "-1", "11"},
        {"X from -1E308 to 1E308", "13", "1", "-1E308", "1E308"},
        {"Y over a subnormal span", "4.94E-324", "0", "-1", "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.Clear();
        EditSettings([&] {
            Type(settings_.Edit2, c.ymax);
            Type(settings_.Edit3, c.ymin);
            Type(settings_.Edit4, c.xmin);
            Type(settings_.Edit5, c.xmax);
            settings_.SpeedButton1->click();
            EXPECT_FALSE(settings_.isVisible());
        });
        EXPECT_EQ(ui_.errors, std::vector<std::string>{"Floating point overflow"});
        EXPECT_TRUE(ws_.ScaleEdited);
        EXPECT_EQ(Surface().Ymax(), fitrex::TextToFloat(Sep(c.ymax), GetParam()));

        // The range stays the user's: the next opening's drawing ends the same way, once.
        ui_.Clear();
        EditSettings([&] {
            EXPECT_EQ(ui_.errors, std::vector<std::string>{"Floating point overflow"});
            Type(settings_.Edit2, "13");
            Type(settings_.Edit3, "1");
            Type(settings_.Edit4, "-1");
            Type(settings_.Edit5, "11");
            settings_.SpeedButton1->click();
        });
        EXPECT_EQ(ui_.errors.size(), 1u);
        ui_.Clear();
        EditSettings([&] {
            EXPECT_EQ(Surface().Image().pixel(Surface().MapToPixel(4, 6)), kBlack);
            settings_.close();
        });
        EXPECT_TRUE(ui_.errors.empty());
        ws_.ScaleEdited = false;
    }
}

// Enter on the focused "Закрыть окно" applies the fields as its click does.
TEST_P(PlotSettingsTest, EnterOnTheFocusedButtonApplies)
{
    EditSettings([&] {
        Type(settings_.Edit2, "20.25");
        settings_.SpeedButton1->setFocus();
        QTest::keyClick(settings_.SpeedButton1, Qt::Key_Return);
        EXPECT_FALSE(settings_.isVisible());
        EXPECT_EQ(settings_.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(ui_.errors.empty());
    EXPECT_EQ(Surface().Ymax(), 20.25);
}

// The close icon applies nothing; the plot is drawn again with the settings as they were.
TEST_P(PlotSettingsTest, CloseIconAppliesNothing)
{
    EditSettings([&] {
        Type(settings_.Edit2, "99");
        Type(settings_.Edit4, "abc");
        settings_.Edit1->setText(QString::fromUtf8("не та"));
        settings_.Edit7->setText(QString::fromUtf8("не та"));
        settings_.Edit9->setText(QString::fromUtf8("не та"));
        Surface().Clear();
        settings_.close();
        EXPECT_FALSE(settings_.isVisible());
    });
    EXPECT_TRUE(ui_.errors.empty());
    EXPECT_EQ(Surface().Ymax(), 12.5);
    EXPECT_EQ(Surface().Ystroca(), "Ось Y");
    EXPECT_NE(Surface().Text1(), "не та");
    EXPECT_EQ(ws_.PlotFormulaText, Sep("Y =   2.00000 +   1.00000 * X"));
    EXPECT_FALSE(ws_.ScaleEdited);
}

// Autocorrelation: a range typed in the dialog does not survive the redraw, which takes the
// stored range again; the caption texts stay until the plot window is closed.
TEST_P(PlotSettingsTest, AutocorrelationRedrawTakesTheStoredRange)
{
    FillAutocorrelation(ws_);
    inSettings_ = [&] {
        EXPECT_EQ(Text(settings_.Edit7), "Автокорреляционная функция");
        EXPECT_EQ(Text(settings_.Edit1), "Коэф. автокорреляции, r");
        EXPECT_EQ(Text(settings_.Edit6), "t");
        EXPECT_EQ(Text(settings_.Edit5), "6");
        Type(settings_.Edit5, "60");
        settings_.Edit7->setText(QString::fromUtf8("Ряд продаж"));
        settings_.SpeedButton1->click();
    };
    inPlot_ = [&] {
        plot_.SpeedButton1->click();
        EXPECT_EQ(Surface().Xmax(), 6);
        EXPECT_EQ(Surface().Text1(), "Ряд продаж");
        plot_.SpeedButton3->click();
    };
    ui_.ShowModal(plot_);
    inSettings_ = nullptr;
    inPlot_ = [&] { EXPECT_EQ(Surface().Text1(), "Автокорреляционная функция"); };
    ui_.ShowModal(plot_);
    EXPECT_TRUE(ui_.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Separators, PlotSettingsTest, ::testing::Values(',', '.'), fitrex::test::SeparatorName);

} // namespace
