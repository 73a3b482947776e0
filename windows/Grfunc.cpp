#include "windows/Grfunc.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "model/PlotPicture.h"
#include "model/UiServices.h"

namespace {

// The size a control has before its parent lays it out.
constexpr int kInitialWidth = 100;
constexpr int kInitialHeight = 100;

} // namespace

TGrFunction::TGrFunction(QWidget* parent) : QWidget(parent), surface_(kInitialWidth, kInitialHeight)
{
    resize(kInitialWidth, kInitialHeight);
    // The image covers the whole control; nothing behind it needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    surface_.OnImageChanged = [this] { update(); };
}

void TGrFunction::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The image keeps its size; the next drawing lays out for the new one.
    surface_.SetControlSize(width(), height());
}

void TGrFunction::paintEvent(QPaintEvent*)
{
    {
        QPainter painter(this);
        // Scaled pixel by pixel: the picture holds only black and white.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // On a high-density screen the picture is painted anew at the screen's density, in the
        // same layout: sharp lines and texts instead of the image's pixels blown up.
        const qreal ratio = devicePixelRatioF();
        if (surface_.Image().isNull())
            painter.fillRect(rect(), Qt::white);
        else
            painter.drawImage(rect(), ratio > 1 ? surface_.ImageAt(ratio) : surface_.Image());
    }
    // The first repaint replaces the image made at creation by one of the control's size now;
    // the change asks for the repaint that shows it.
    if (surface_.FirstPaintPending())
        surface_.FinishFirstPaint();
}

namespace fitrex {

void SavePictureWithDialog(UiServices& ui, const PlotCanvas& surface, const std::string& name, bool& doubled)
{
    const std::optional<SaveFileChoice> choice = ui.AskSaveFile(PictureSaveRequest(name, doubled));
    if (!choice)
        return;
    doubled = !choice->options.empty() && choice->options.front();
    SavePlotPicture(surface, choice->path, doubled ? 2 : 1);
}

} // namespace fitrex
