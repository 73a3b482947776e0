#include "model/PlotCanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/Errors.h"
#include "core/NumberText.h"

namespace {

// Pixel coordinates are kept within this bound: far enough off any image to be invisible,
// near enough that the segment arithmetic below cannot overflow.
constexpr int kFarOff = 1 << 29;

// T(v): truncation toward zero. A value beyond the bound (a point far outside the range, or
// NaN) saturates instead of overflowing the integer.
int T(double value)
{
    if (!(value > -kFarOff))
        return -kFarOff;
    if (value > kFarOff)
        return kFarOff;
    return static_cast<int>(value);
}

constexpr int kDotsPerMeterAt96Dpi = 3780; // 96 / 0.0254

void EnsureFontSubstitution()
{
    static const bool done = [] {
        // The program's font; this face has the same metrics and Cyrillic glyphs.
        QFont::insertSubstitution("Arial Cyr", "Liberation Sans");
        return true;
    }();
    (void)done;
}

struct Captions {
    const char* text1;
    const char* text2;
    const char* xstroca;
    const char* ystroca;
};

Captions DefaultCaptions(TGrStyle style)
{
    switch (style) {
    case TGrStyle::grFunction:
        break;
    case TGrStyle::grFrame:
    case TGrStyle::grMap:
        return {"П Л А Н", "Комментарий", "1:2000", "Ферзель"};
    case TGrStyle::grSpace:
        return {"Комментарий", "Рис.1. Название", "Подпись", "Шапка"};
    case TGrStyle::grline:
        return {"Комментарий 1", "Комментарий 2", "Масштаб", "Название рисунка"};
    }
    return {"Рис.1. Зависимость Y от X", "Вторая строка текста", "Ось X", "Ось Y"};
}

} // namespace

namespace fitrex {
std::string ScaleLabelText(double value, char decimalSeparator)
{
    std::string text = FloatToText(value, decimalSeparator);
    if (text.size() > 7)
        text.resize(7); // the number form is ASCII: seven bytes are seven characters
    return text;
}
} // namespace fitrex

PlotCanvas::PlotCanvas(int controlWidth, int controlHeight)
{
    SetControlSize(controlWidth, controlHeight);
    SetDefaultCaptions();
    Clear();
}

void PlotCanvas::SetControlSize(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void PlotCanvas::SetXmax(double value)
{
    if (Xmax_ != value)
        Xmax_ = value;
}

void PlotCanvas::SetXmin(double value)
{
    if (Xmin_ != value)
        Xmin_ = value;
}

void PlotCanvas::SetYmax(double value)
{
    if (Ymax_ != value)
        Ymax_ = value;
}

void PlotCanvas::SetYmin(double value)
{
    if (Ymin_ != value)
        Ymin_ = value;
}

void PlotCanvas::SetGrStyle(TGrStyle value)
{
    GrStyle_ = value;
    SetDefaultCaptions();
    if (SetcaShow_)
        DrawSetca();
    else
        Clear();
}

void PlotCanvas::SetText1(const std::string& value)
{
    if (Text1_ != value)
        Text1_ = value;
}

void PlotCanvas::SetText2(const std::string& value)
{
    if (Text2_ != value)
        Text2_ = value;
}

void PlotCanvas::SetXstroca(const std::string& value)
{
    if (Xstroca_ != value)
        Xstroca_ = value;
}

void PlotCanvas::SetYstroca(const std::string& value)
{
    if (Ystroca_ != value)
        Ystroca_ = value;
}

void PlotCanvas::SetSetcaShow(bool value)
{
    SetcaShow_ = value;
    if (SetcaShow_)
        DrawSetca();
    else
        Clear();
}

void PlotCanvas::SetPointStyle(TPointStyle value)
{
    if (PointStyle_ != value)
        PointStyle_ = value;
}

void PlotCanvas::SetDefaultCaptions()
{
    const Captions c = DefaultCaptions(GrStyle_);
    Text1_ = c.text1;
    Text2_ = c.text2;
    Xstroca_ = c.xstroca;
    Ystroca_ = c.ystroca;
}

// ------------------------------------------------------------------------------------ layout

void PlotCanvas::CalcLayout()
{
    if (!LayOut())
        throw fitrex::FloatingPointError("Floating point overflow");
}

bool PlotCanvas::LayOut()
{
    if (!(Xmax_ > Xmin_) || !(Ymax_ > Ymin_))
        return true;
    // Computed aside and kept only when the range's spans and scales are numbers.
    GrLayout l = layout_;
    const double W = width_;
    const double H = height_;
    l.FUnitX = W / 10;
    l.FUnitY = GrStyle_ == TGrStyle::grFunction ? H / 11 : H / 10;
    const double UX = l.FUnitX;
    const double UY = l.FUnitY;
    switch (GrStyle_) {
    case TGrStyle::grFunction:
        l.FStepX = T(6 * UX / 5);
        l.FStepY = T(7.8 * UY / 5);
        l.FPlotLeft = T(2 * UX);
        l.FPlotBottom = T(8.8 * UY);
        l.FPlotRight = l.FPlotLeft + 5 * l.FStepX;
        l.FPlotTop = l.FPlotBottom - 5 * l.FStepY;
        l.FScaleY = 5.0 * l.FStepY / (Ymax_ - Ymin_);
        l.FScaleX = 5.0 * l.FStepX / (Xmax_ - Xmin_);
        break;
    case TGrStyle::grFrame:
    case TGrStyle::grline:
        l.FStepX = T(8.2 * UX / 7);
        l.FStepY = T(8.4 * UY / 5);
        l.FPlotLeft = T(0.9 * UX);
        l.FPlotBottom = T(9 * UY);
        l.FPlotRight = l.FPlotLeft + 7 * l.FStepX;
        l.FPlotTop = l.FPlotBottom - 5 * l.FStepY;
        l.FScaleY = (l.FPlotBottom - l.FPlotTop) / (Ymax_ - Ymin_);
        l.FScaleX = (l.FPlotRight - l.FPlotLeft) / (Xmax_ - Xmin_);
        break;
    case TGrStyle::grMap:
        // A plan keeps X and Y in a fixed ratio: the Y scale decides, and Xmax follows the
        // frame's width.
        l.FStepX = T(8.7 * UX / 5);
        l.FStepY = T(8.1 * UY / 3);
        l.FPlotBottom = T(8.8 * UY);
        l.FPlotTop = l.FPlotBottom - 3 * l.FStepY;
        l.FScaleY = (l.FPlotBottom - l.FPlotTop) / (Ymax_ - Ymin_);
        l.FScaleX = 1.024 * l.FScaleY;
        l.FPlotLeft = T(1.0 * UX);
        l.FPlotRight = T(8.7 * UX + l.FPlotLeft);
        break;
    case TGrStyle::grSpace:
        l.FPlotLeft = 0;
        l.FPlotBottom = height_;
        l.FPlotRight = width_;
        l.FPlotTop = 0;
        l.FScaleY = H / (Ymax_ - Ymin_);
        l.FScaleX = W / (Xmax_ - Xmin_);
        break;
    }
    // A span beyond the double range (1E308 down to -1E308), or one so small that the pixels
    // per unit are (a subnormal span), has no scale.
    if (!std::isfinite(Xmax_ - Xmin_) || !std::isfinite(Ymax_ - Ymin_) || !std::isfinite(l.FScaleX) ||
        !std::isfinite(l.FScaleY))
        return false;
    layout_ = l;
    if (GrStyle_ == TGrStyle::grMap)
        Xmax_ = (l.FPlotRight - l.FPlotLeft) / l.FScaleX + Xmin_;
    return true;
}

QPoint PlotCanvas::MapToPixel(double x, double y) const
{
    return QPoint(T((x - Xmin_) * layout_.FScaleX + layout_.FPlotLeft),
                  T(layout_.FPlotBottom - (y - Ymin_) * layout_.FScaleY));
}

// ------------------------------------------------------------------------- image and filling

void PlotCanvas::EnsureImage()
{
    if (!image_.isNull() || width_ == 0 || height_ == 0)
        return;
    image_ = QImage(width_, height_, QImage::Format_RGB32);
    image_.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image_.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    image_.fill(kPlotWhite);
    recording_.Reset(image_.size());
}

QImage PlotCanvas::ImageAt(qreal ratio) const
{
    if (ratio == 1 || image_.isNull() || !(ratio > 0))
        return image_;
    if (denseRatio_ == ratio && denseRevision_ == recording_.Revision())
        return dense_;
    QImage dense(qCeil(image_.width() * ratio), qCeil(image_.height() * ratio), QImage::Format_RGB32);
    dense.fill(kPlotWhite);
    // The painter works in the image's own pixels, and its texts' points at the image's 96 DPI;
    // the ratio maps them onto the denser pixels.
    dense.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    dense.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    dense.setDevicePixelRatio(ratio);
    {
        QPainter painter(&dense);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        recording_.Paint(painter);
    }
    // A file of the denser picture prints at the image's size.
    dense.setDotsPerMeterX(qRound(kDotsPerMeterAt96Dpi * ratio));
    dense.setDotsPerMeterY(qRound(kDotsPerMeterAt96Dpi * ratio));
    dense_ = dense;
    denseRatio_ = ratio;
    denseRevision_ = recording_.Revision();
    return dense_;
}

void PlotCanvas::Changed()
{
    if (OnImageChanged)
        OnImageChanged();
}

void PlotCanvas::FillRect(int left, int top, int right, int bottom)
{
    EnsureImage();
    const int x1 = std::max(left, 0);
    const int y1 = std::max(top, 0);
    const int x2 = std::min(right, image_.width());
    const int y2 = std::min(bottom, image_.height());
    if (x1 < x2 && y1 < y2)
        recording_.AddFill(QRect(x1, y1, x2 - x1, y2 - y1), BrushColor);
    for (int y = y1; y < y2; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(line + x1, line + std::max(x1, x2), BrushColor);
    }
}

void PlotCanvas::Clear()
{
    image_ = QImage();
    recording_.Reset(QSize());
    Pen.Color = kPlotWhite;
    BrushColor = kPlotWhite;
    FillRect(0, 0, width_, height_);
    Pen.Color = kPlotBlack;
    // Clearing always succeeds (closing the plot window clears it): a range without a scale
    // keeps the previous layout here and fails at the next drawing.
    LayOut();
    Changed();
}

void PlotCanvas::Erase()
{
    Pen.Color = kPlotWhite;
    BrushColor = kPlotWhite;
    FillRect(0, 0, width_, height_);
    Pen.Color = kPlotBlack;
    Changed();
}

void PlotCanvas::FinishFirstPaint()
{
    if (!FFirstPaint)
        return;
    FFirstPaint = false;
    if (!SetcaShow_) {
        Clear();
        return;
    }
    // Called from the widget's repaint, where no error may leave: for a range without a scale
    // the image DrawSetca cleared stays white, and the next drawing shows the error.
    try {
        DrawSetca();
    } catch (const fitrex::FloatingPointError&) {
    }
}

// -------------------------------------------------------------------------------- primitives

void PlotCanvas::SetPixel(int x, int y, QRgb color)
{
    EnsureImage();
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = color;
    recording_.AddPixel(QPoint(x, y), color);
}

void PlotCanvas::Segment(QPoint from, QPoint to)
{
    EnsureImage();
    if (from == to || image_.isNull())
        return;
    if (Pen.Width <= 1)
        ThinSegment(from, to);
    else
        WideSegment(from, to);
}

void PlotCanvas::ThinSegment(QPoint from, QPoint to)
{
    const fitrex::SegmentSteps steps(from, to, image_.size());
    if (steps.first > steps.last)
        return;
    const long long minorSize = steps.xMajor ? image_.height() : image_.width();
    const bool dotted = Pen.Style == PenStyle::psDot;
    recording_.AddThinSegment(from, to, Pen.Color, dotted, BrushColor);
    for (long long i = steps.first; i <= steps.last; ++i) {
        const long long major = steps.Major(i);
        const long long minor = steps.Minor(i);
        if (minor < 0 || minor >= minorSize)
            continue;
        const QRgb color = !dotted || fitrex::SegmentSteps::OnDot(major) ? Pen.Color : BrushColor;
        const int x = static_cast<int>(steps.xMajor ? major : minor);
        const int y = static_cast<int>(steps.xMajor ? minor : major);
        reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = color;
    }
}

void PlotCanvas::WideSegment(QPoint from, QPoint to)
{
    // Cut the segment to the image (with room for the pen) before Qt sees it: its ends may lie
    // a long way off.
    const double margin = Pen.Width + 2;
    const double left = -margin, top = -margin;
    const double right = image_.width() + margin, bottom = image_.height() + margin;
    double t0 = 0, t1 = 1;
    const double x0 = from.x(), y0 = from.y();
    const double dx = to.x() - x0, dy = to.y() - y0;
    const auto clip = [&](double p, double q) {
        // Liang-Barsky: the part of the segment with p*t <= q.
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!clip(-dx, x0 - left) || !clip(dx, right - x0) || !clip(-dy, y0 - top) || !clip(dy, bottom - y0))
        return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A wide pen draws solid, with round ends that join the short segments of a curve smoothly.
    painter.setPen(QPen(QColor::fromRgb(Pen.Color), Pen.Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF start(x0 + t0 * dx, y0 + t0 * dy);
    const QPointF end(x0 + t1 * dx, y0 + t1 * dy);
    painter.drawLine(start, end);
    recording_.AddWideSegment(start, end, Pen.Color, Pen.Width);
}

void PlotCanvas::Polyline(std::initializer_list<QPoint> points)
{
    const QPoint* previous = nullptr;
    for (const QPoint& p : points) {
        if (previous)
            Segment(*previous, p);
        previous = &p;
    }
}

void PlotCanvas::Circle(int x1, int y1, int x2, int y2)
{
    EnsureImage();
    if (image_.isNull() || x2 - x1 < 1 || y2 - y1 < 1)
        return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(Pen.Color), std::max(1, Pen.Width)));
    painter.setBrush(QColor::fromRgb(BrushColor));
    // Qt outlines one pixel more than the rectangle's width and height: a rectangle one
    // smaller covers exactly the box without its right column and bottom row.
    painter.drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    recording_.AddCircle(QRect(x1, y1, x2 - x1, y2 - y1), Pen.Color, std::max(1, Pen.Width), BrushColor);
}

void PlotCanvas::TextOut(int x, int y, std::string_view text)
{
    EnsureImage();
    if (image_.isNull())
        return;
    EnsureFontSubstitution();
    QFont font(QString::fromStdString(Font.Name));
    font.setPointSize(std::max(1, Font.Size));
    font.setBold(Font.Bold);
    font.setItalic(Font.Italic);
    font.setStyleStrategy(QFont::NoAntialias);
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));

    const QFontMetrics metrics(font, &image_);
    const QRect cell(x, y, metrics.horizontalAdvance(s), metrics.height());
    // A text wholly off the image is not handed to Qt: its far-off coordinates would not fit
    // Qt's fixed-point text positions.
    if (!cell.intersects(image_.rect()))
        return;
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    // Qt places a text by its baseline and leaves the background alone; here the point is the
    // top-left corner of an opaque cell as high as the font.
    painter.fillRect(cell, QColor::fromRgb(BrushColor));
    painter.setPen(QColor::fromRgb(kPlotBlack));
    painter.drawText(QPoint(x, y + metrics.ascent()), s);
    recording_.AddText(cell, metrics.ascent(), s, {font.family(), Font.Bold, Font.Italic, font.pointSize()},
                       BrushColor);
}

// ---------------------------------------------------------------------------------- background

void PlotCanvas::DrawSetca()
{
    Clear();
    CalcLayout();
    Font.Name = "Arial Cyr";
    Font.Bold = true;
    Font.Italic = false;
    Font.Size = T(height_ / 75.0) + 3;
    Pen.Color = kPlotBlack;
    BrushColor = kPlotWhite;
    Pen.Width = 1;
    switch (GrStyle_) {
    case TGrStyle::grFunction:
        DrawFunctionBackground();
        break;
    case TGrStyle::grFrame:
        DrawFrameBackground();
        break;
    case TGrStyle::grMap:
        DrawMapBackground();
        break;
    case TGrStyle::grSpace:
        DrawSpaceBackground();
        break;
    case TGrStyle::grline:
        DrawLineBackground();
        break;
    }
    Changed();
}

std::string PlotCanvas::Label(double value) const { return fitrex::ScaleLabelText(value, decimalSeparator_); }

void PlotCanvas::DrawFunctionBackground()
{
    const GrLayout& l = layout_;
    const double UX = l.FUnitX;
    const double UY = l.FUnitY;
    // Axes.
    Segment(QPoint(T(1.9 * UX), T(8.8 * UY)), QPoint(T(8.7 * UX), T(8.8 * UY)));
    Segment(QPoint(T(2 * UX), T(UY - 10)), QPoint(T(2 * UX), T(9 * UY)));
    // Dotted grid, a dot every 10 pixels; none at i = 0, where the axes stand.
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; UY + 10.0 * j <= 8.8 * UY && j <= 60; ++j)
            SetPixel(l.FPlotLeft + i * l.FStepX, l.FPlotBottom - 10 * j, kPlotBlack);
        for (int k = 1; 2 * UX + 10.0 * k <= 8 * UX && k <= 60; ++k)
            SetPixel(l.FPlotLeft + 10 * k, l.FPlotBottom - i * l.FStepY, kPlotBlack);
    }
    // Scale labels; the ends are the range's own bounds, not sums that may differ in the last bit.
    if (Xmax_ > Xmin_ && Ymax_ > Ymin_) {
        static constexpr double kXLabelColumns[6] = {0, 1.2, 2.4, 3.6, 4.8, 6.0};
        static constexpr double kYLabelRows[6] = {0.8, 2.4, 3.9, 5.4, 7.0, 8.5};
        for (int k = 0; k <= 5; ++k) {
            const double xValue = k == 0 ? Xmin_ : k == 5 ? Xmax_ : Xmin_ + k * (Xmax_ - Xmin_) / 5;
            TextOut(T(2 * UX - 18) + T(kXLabelColumns[k] * UX), T(9 * UY), Label(xValue));
        }
        for (int k = 0; k <= 5; ++k) {
            const double yValue = k == 0 ? Ymax_ : k == 5 ? Ymin_ : Ymax_ - k * (Ymax_ - Ymin_) / 5;
            TextOut(T(2 * UX - 48), T(kYLabelRows[k] * UY), Label(yValue));
        }
    }
    // Captions.
    TextOut(T(2 * UX), T(9.6 * UY), Text1_);
    TextOut(T(2 * UX), T(10.1 * UY), Text2_);
    TextOut(T(2 * UX - 48), T(0.3 * UY), Ystroca_);
    TextOut(T(2 * UX - 18 + 7.2 * UX), T(9 * UY), Xstroca_);
}

void PlotCanvas::DrawFrameBackground()
{
    const double UX = layout_.FUnitX;
    const double UY = layout_.FUnitY;
    TextOut(T(3.5 * UX), T(0.1 * UY), Text1_);
    TextOut(T(0.1 * UX), T(9.3 * UY), Text2_);
    TextOut(T(5 * UX), T(9.3 * UY), Xstroca_);
    TextOut(T(7.9 * UX), T(9.3 * UY), Ystroca_);
}

void PlotCanvas::DrawMapBackground()
{
    const GrLayout& l = layout_;
    const double UX = l.FUnitX;
    const double UY = l.FUnitY;
    const double H = height_;
    if (Xmax_ > Xmin_ && Ymax_ > Ymin_) {
        Font.Bold = false;
        Font.Italic = true;
        const int s = T(H / 120) + 3;
        Font.Size = s;
        const int yLabelX = T(0.8 * UX - 8 * s);
        const double spanY = Ymax_ - Ymin_;
        TextOut(yLabelX, l.FPlotBottom - 3 * l.FStepY - 8, Label(Ymax_));
        TextOut(yLabelX, l.FPlotBottom - 2 * l.FStepY - 8, Label(Ymax_ - spanY / 3));
        TextOut(yLabelX, l.FPlotBottom - l.FStepY - 8, Label(Ymax_ - 2 * spanY / 3));
        TextOut(yLabelX, l.FPlotBottom - 8, Label(Ymin_));
        // The X labels step by the Y span too: the plan's scale is the same both ways.
        const int xLabelY = T(8.9 * UY);
        const int c = T(0.5 * UX - 3 * s);
        TextOut(l.FPlotLeft - c, xLabelY, Label(Xmin_));
        TextOut(l.FStepX + l.FPlotLeft - c, xLabelY, Label(Xmin_ + spanY / 3));
        TextOut(T(2.05 * l.FStepX + l.FPlotLeft - c), xLabelY, Label(Xmin_ + 2 * spanY / 3));
        TextOut(T(3.15 * l.FStepX + l.FPlotLeft - c), xLabelY, Label(Xmin_ + spanY));
        TextOut(T(4.2 * l.FStepX + l.FPlotLeft - c), xLabelY, Label(Xmin_ + 4 * spanY / 3));
    }
    for (int i = 0; i <= 5; ++i) {
        const int y = l.FPlotBottom - i * l.FStepY;
        Segment(QPoint(l.FPlotLeft, y), QPoint(l.FPlotRight, y));
        const int x = T(l.FPlotLeft + 1.06 * i * l.FStepX);
        Segment(QPoint(x, l.FPlotBottom), QPoint(x, l.FPlotTop));
    }
    Font.Bold = true;
    Font.Italic = false;
    Font.Size = T(H / 75) + 7;
    TextOut(T(3.5 * UX), T(0.15 * UY), Text1_);
    Font.Size = T(H / 75) + 3;
    TextOut(T(4 * UX), T(9.3 * UY), "Масштаб:");
    TextOut(T(5 * UX), T(9.3 * UY), Xstroca_);
    Font.Bold = false;
    Font.Italic = true;
    Font.Size = T(H / 100) + 3;
    TextOut(T(0.1 * UX), T(9.3 * UY), Text2_);
    TextOut(T(7.5 * UX), T(9.3 * UY), "Выполнил:");
    TextOut(T(8.5 * UX), T(9.3 * UY), Ystroca_);
    Font.Bold = true;
    Font.Italic = false;
    Font.Size = T(H / 75) + 3;
}

void PlotCanvas::DrawSpaceBackground()
{
    const double UX = layout_.FUnitX;
    const double UY = layout_.FUnitY;
    TextOut(T(6 * UX), T(0.3 * UY), Text1_);
    TextOut(T(2 * UX), T(9.3 * UY), Text2_);
    TextOut(T(0.2 * UX), T(0.3 * UY), Ystroca_);
    TextOut(T(7.5 * UX), T(9.3 * UY), Xstroca_);
}

void PlotCanvas::DrawLineBackground()
{
    const GrLayout& l = layout_;
    const double UX = l.FUnitX;
    const double UY = l.FUnitY;
    for (int i = 0; i <= 7; ++i) {
        const int y = l.FPlotBottom - i * l.FStepY;
        Segment(QPoint(l.FPlotLeft, y), QPoint(l.FPlotRight, y));
    }
    TextOut(T(0.2 * UX), T(9.1 * UY), Text1_);
    TextOut(T(0.2 * UX), T(9.4 * UY), Text2_);
    TextOut(T(3.5 * UX), T(0.2 * UY), Ystroca_);
    TextOut(T(8.5 * UX), T(9.3 * UY), Xstroca_);
}

// ------------------------------------------------------------------------ plot-unit drawing

void PlotCanvas::TextXY(std::string_view text, double x, double y)
{
    CalcLayout();
    const QPoint p = MapToPixel(x, y);
    TextOut(p.x(), p.y() - 8, text);
    Changed();
}

void PlotCanvas::DrawPoint(QRgb color, double x, double y)
{
    CalcLayout();
    if (!(Xmin_ < x && x < Xmax_ && Ymin_ < y && y < Ymax_))
        return;
    Pen.Color = color;
    BrushColor = kPlotWhite;
    const QPoint p = MapToPixel(x, y);
    DrawMarker(p.x(), p.y(), color);
    Changed();
}

void PlotCanvas::DrawMarker(int x, int y, QRgb color)
{
    switch (PointStyle_) {
    case TPointStyle::dtPoint: {
        // Three nested circles and the middle pixel cover the outer circle's box: a solid dot
        // about the pixel's top-left corner, which the recording keeps as one disc.
        {
            const fitrex::PlotRecording::Hold one(recording_);
            Circle(x - 3, y - 3, x + 3, y + 3);
            Circle(x - 2, y - 2, x + 2, y + 2);
            Circle(x - 1, y - 1, x + 1, y + 1);
            SetPixel(x, y, color);
        }
        recording_.AddDisc(QPointF(x, y), 3 + (std::max(1, Pen.Width) - 1) / 2.0, color);
        break;
    }
    case TPointStyle::dtPixel:
        SetPixel(x, y, color);
        break;
    case TPointStyle::dtCircle:
        Circle(x - 4, y - 4, x + 4, y + 4);
        Circle(x - 3, y - 3, x + 3, y + 3);
        break;
    case TPointStyle::dtCross:
        Segment(QPoint(x - 3, y - 3), QPoint(x + 3, y + 3));
        Segment(QPoint(x - 2, y - 3), QPoint(x + 4, y + 3));
        Segment(QPoint(x + 3, y - 3), QPoint(x - 3, y + 3));
        Segment(QPoint(x + 2, y - 3), QPoint(x - 4, y + 3));
        break;
    case TPointStyle::dtPicet:
        Circle(x - 2, y - 2, x + 2, y + 2);
        Circle(x - 1, y - 1, x + 1, y + 1);
        SetPixel(x, y, color);
        break;
    case TPointStyle::dtSquare:
        Polyline({{x - 2, y - 2}, {x - 2, y + 2}, {x + 2, y + 2}, {x + 2, y - 2}, {x - 2, y - 2}});
        Polyline({{x - 3, y - 3}, {x - 3, y + 3}, {x + 3, y + 3}, {x + 3, y - 3}, {x - 3, y - 3}});
        break;
    case TPointStyle::dtStar:
        Segment(QPoint(x - 3, y - 3), QPoint(x + 4, y + 4));
        Segment(QPoint(x + 3, y - 3), QPoint(x - 4, y + 4));
        Segment(QPoint(x, y - 4), QPoint(x, y + 5));
        Segment(QPoint(x - 4, y), QPoint(x + 5, y));
        break;
    case TPointStyle::dtTriangle:
        Polyline({{x, y - 4}, {x + 3, y + 3}, {x - 3, y + 3}, {x, y - 4}});
        Polyline({{x, y - 5}, {x + 4, y + 4}, {x - 4, y + 4}, {x, y - 5}});
        break;
    case TPointStyle::dtTeodolit:
        Circle(x - 2, y - 2, x + 3, y + 3);
        SetPixel(x, y, color);
        Segment(QPoint(x, y - 3), QPoint(x, y - 6));
        Segment(QPoint(x, y + 3), QPoint(x, y + 6));
        Segment(QPoint(x + 3, y), QPoint(x + 6, y));
        Segment(QPoint(x - 3, y), QPoint(x - 6, y));
        break;
    }
}

void PlotCanvas::DrawLine(double x1, double y1, double x2, double y2)
{
    CalcLayout();
    // Wholly beyond one side of the range: nothing.
    if ((x1 > Xmax_ && x2 > Xmax_) || (y1 > Ymax_ && y2 > Ymax_) || (x1 < Xmin_ && x2 < Xmin_) ||
        (y1 < Ymin_ && y2 < Ymin_))
        return;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const auto outsideY = [&](double y) { return y < Ymin_ || y > Ymax_; };
    if (x1 < Xmin_ || x2 > Xmax_ || outsideY(y1) || outsideY(y2)) {
        if (x1 == x2) {
            if (y1 < Ymin_)
                y1 = Ymin_;
            if (y2 < Ymin_)
                y2 = Ymin_;
            if (y1 > Ymax_)
                y1 = Ymax_;
            if (y2 > Ymax_)
                y2 = Ymax_;
        } else {
            // The ends move along the line through the unmoved ends, each test on the values
            // the previous tests left. A horizontal segment (k = 0) never reaches the Y tests.
            const double k = (y2 - y1) / (x2 - x1);
            const double b = y1 - k * x1;
            if (x1 < Xmin_) {
                x1 = Xmin_;
                y1 = k * x1 + b;
            }
            if (x2 > Xmax_) {
                x2 = Xmax_;
                y2 = k * x2 + b;
            }
            if (y1 < Ymin_) {
                y1 = Ymin_;
                x1 = (y1 - b) / k;
            }
            if (y2 < Ymin_) {
                y2 = Ymin_;
                x2 = (y2 - b) / k;
            }
            if (y1 > Ymax_) {
                y1 = Ymax_;
                x1 = (y1 - b) / k;
            }
            if (y2 > Ymax_) {
                y2 = Ymax_;
                x2 = (y2 - b) / k;
            }
        }
    }
    QPoint p1 = MapToPixel(x1, y1);
    QPoint p2 = MapToPixel(x2, y2);
    // A vertical pixel segment runs downward.
    if (p1.x() == p2.x() && p1.y() > p2.y())
        std::swap(p1, p2);
    Segment(p1, p2);
    Changed();
}

void PlotCanvas::DrawLineNoClip(double x1, double y1, double x2, double y2)
{
    CalcLayout();
    Segment(MapToPixel(x1, y1), MapToPixel(x2, y2));
    Changed();
}
