// The plot surface control on a screen of device pixel ratio 2 (this program runs with
// QT_SCALE_FACTOR=2): its layout stays in its own pixels, and what it shows is the surface's
// picture painted at the screen's density, pixel for pixel, not the image blown up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include "windows/Grfunc.h"

namespace {

constexpr QRgb kBlack = 0xff000000;

TEST(PlotSurfaceDensity, ControlShowsThePicturePaintedAtTheScreensRatio)
{
    TGrFunction control;
    control.resize(400, 300);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    ASSERT_EQ(control.devicePixelRatioF(), 2) << "run with QT_SCALE_FACTOR=2";
    PlotCanvas& surface = control.Surface();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !surface.FirstPaintPending(); }));
    // Laid out in the control's own pixels.
    EXPECT_EQ(surface.ControlWidth(), 400);
    EXPECT_EQ(surface.Image().size(), QSize(400, 300));
    surface.SetXmax(10);
    surface.SetYmax(10);
    surface.DrawSetca();
    surface.DrawPoint(kBlack, 5, 5);
    QApplication::processEvents();

    const QPixmap grabbed = control.grab();
    EXPECT_EQ(grabbed.devicePixelRatio(), 2);
    QImage shown = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(800, 600));
    QImage painted = surface.ImageAt(2);
    shown.setDevicePixelRatio(1);
    painted.setDevicePixelRatio(1);
    shown.setDotsPerMeterX(painted.dotsPerMeterX());
    shown.setDotsPerMeterY(painted.dotsPerMeterY());
    EXPECT_EQ(shown, painted);
    // The point's middle in both of the screen's pixels under it.
    const QPoint p = surface.MapToPixel(5, 5);
    EXPECT_EQ(shown.pixel(2 * p.x(), 2 * p.y()), kBlack);
    EXPECT_EQ(shown.pixel(2 * p.x() + 1, 2 * p.y() + 1), kBlack);
}

} // namespace
