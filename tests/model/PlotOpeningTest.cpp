// What the plot window sets when it opens: the caption lines per model, the plot range of a
// regression plot, and the axis captions across regression and autocorrelation plots.
#include <gtest/gtest.h>

#include <string>

#include "model/PlotOpening.h"
#include "model/Workspace.h"

namespace {

const std::string kBlanks46(46, ' ');

TWorkspace RegressionResults(int formula)
{
    TWorkspace ws;
    ws.ModelKind = fitrex::Model::PairRegression;
    ws.FormulaNo = formula;
    ws.CorrR[formula] = 0.987;
    ws.ErrG[formula] = 0.12345;
    ws.MinX[formula] = 1990;
    ws.MaxX[formula] = 2010;
    ws.MinY[formula] = -3.5;
    ws.MaxY[formula] = 250;
    return ws;
}

TWorkspace AutocorrelationResults()
{
    TWorkspace ws;
    ws.ModelKind = fitrex::Model::Autocorrelation;
    ws.Count = 10;
    ws.PlotXmin = 1;
    ws.PlotXmax = 6;
    ws.PlotYmin = -1;
    ws.PlotYmax = 1;
    return ws;
}

TEST(PlotOpening, RegressionCaptionsAndRange)
{
    struct Case {
        char separator;
        bool bounds;
        const char* text1;
        std::string text2;
    };
    const Case cases[] = {
        {'.', true, "Коэффициент корреляции r =  0.987.  Погрешность аппроксимации +\\-G =   0.12345",
         "- - - -  Доверительные границы (по Стьюденту с вероятностью P=0.95)"},
        {',', false, "Коэффициент корреляции r =  0,987.  Погрешность аппроксимации +\\-G =   0,12345", kBlanks46},
    };
    for (const Case& c : cases) {
        TWorkspace ws = RegressionResults(7);
        ws.DecimalComma = c.separator == ',';
        ws.ShowBounds = c.bounds;
        PlotCanvas surface(610, 351);
        const QImage before = surface.Image();
        PlotOpening opening;
        opening.Apply(ws, surface);
        EXPECT_EQ(surface.Text1(), c.text1);
        EXPECT_EQ(surface.Text2(), c.text2);
        EXPECT_EQ(ws.PlotXmin, 1990);
        EXPECT_EQ(ws.PlotXmax, 2010);
        EXPECT_EQ(ws.PlotYmin, -3.5);
        EXPECT_EQ(ws.PlotYmax, 250);
        // Nothing is drawn yet, and the surface's own range waits for the drawing.
        EXPECT_TRUE(surface.Image() == before);
        EXPECT_EQ(surface.Xmax(), 100);
        EXPECT_EQ(surface.Xstroca(), "Ось X");
        EXPECT_EQ(surface.Ystroca(), "Ось Y");
    }
}

TEST(PlotOpening, RegressionCaptionFieldsWidenForLargeValues)
{
    EXPECT_EQ(fitrex::RegressionCaption(-0.5, 123456.789, '.'),
              "Коэффициент корреляции r = -0.500.  Погрешность аппроксимации +\\-G =123456.78900");
}

TEST(PlotOpening, AutocorrelationCaptionsLeaveTheRangeAlone)
{
    for (const bool bounds : {true, false}) {
        TWorkspace ws = AutocorrelationResults();
        ws.ShowBounds = bounds;
        PlotCanvas surface(610, 351);
        PlotOpening opening;
        opening.Apply(ws, surface);
        EXPECT_EQ(surface.Text1(), "Автокорреляционная функция");
        EXPECT_EQ(surface.Ystroca(), "Коэф. автокорреляции, r");
        EXPECT_EQ(surface.Xstroca(), "t");
        EXPECT_EQ(surface.Text2(), bounds ? "- - - -  Погрешность автокорреляционной функции" : kBlanks46);
        EXPECT_EQ(ws.PlotXmin, 1);
        EXPECT_EQ(ws.PlotXmax, 6);
        EXPECT_EQ(ws.PlotYmin, -1);
        EXPECT_EQ(ws.PlotYmax, 1);
    }
}

TEST(PlotOpening, AxisCaptionsAcrossModels)
{
    PlotCanvas surface(610, 351);
    PlotOpening opening;
    TWorkspace regression = RegressionResults(1);
    TWorkspace autocorrelation = AutocorrelationResults();

    // Captions the user typed for a regression plot stay for the next regression plot.
    opening.Apply(regression, surface);
    surface.SetXstroca("Годы");
    surface.SetYstroca("Выпуск, т");
    opening.Apply(regression, surface);
    EXPECT_EQ(surface.Xstroca(), "Годы");
    EXPECT_EQ(surface.Ystroca(), "Выпуск, т");

    // After an autocorrelation plot a regression plot names its axes plainly again.
    opening.Apply(autocorrelation, surface);
    EXPECT_EQ(surface.Xstroca(), "t");
    opening.Apply(regression, surface);
    EXPECT_EQ(surface.Xstroca(), "Ось X");
    EXPECT_EQ(surface.Ystroca(), "Ось Y");

    // Also when the captions were edited while the autocorrelation plot was shown: they
    // described lags and coefficients.
    opening.Apply(autocorrelation, surface);
    surface.SetXstroca("Лаг");
    opening.Apply(regression, surface);
    EXPECT_EQ(surface.Xstroca(), "Ось X");
    EXPECT_EQ(surface.Ystroca(), "Ось Y");
}

TEST(PlotOpening, MultipleCorrelationSetsNothing)
{
    TWorkspace ws = RegressionResults(1);
    ws.ModelKind = fitrex::Model::MultipleX1X2;
    PlotCanvas surface(610, 351);
    PlotOpening opening;
    opening.Apply(ws, surface);
    EXPECT_EQ(surface.Text1(), "Рис.1. Зависимость Y от X");
    EXPECT_EQ(ws.PlotXmax, 0);
}

} // namespace
