#include "model/PlotRecording.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace fitrex {

SegmentSteps::SegmentSteps(QPoint from, QPoint to, QSize image)
{
    const long long dx = static_cast<long long>(to.x()) - from.x();
    const long long dy = static_cast<long long>(to.y()) - from.y();
    xMajor = std::llabs(dx) >= std::llabs(dy);
    steps = std::max(std::llabs(dx), std::llabs(dy));
    majorStart = xMajor ? from.x() : from.y();
    majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    minorStart = xMajor ? from.y() : from.x();
    minorDelta = xMajor ? dy : dx;
    const long long majorSize = xMajor ? image.width() : image.height();
    first = 0;
    last = steps - 1;
    if (majorStep > 0) {
        first = std::max(first, -majorStart);
        last = std::min(last, majorSize - 1 - majorStart);
    } else {
        first = std::max(first, majorStart - (majorSize - 1));
        last = std::min(last, majorStart);
    }
}

long long SegmentSteps::Minor(long long i) const
{
    // i * |minorDelta| / steps rounded to the nearest whole pixel, halves away from the start.
    const long long offset = (2 * i * std::llabs(minorDelta) + steps) / (2 * steps);
    return minorStart + (minorDelta < 0 ? -offset : offset);
}

bool SegmentSteps::OnDot(long long majorCoordinate)
{
    const long long phase = ((majorCoordinate % kDotPeriod) + kDotPeriod) % kDotPeriod;
    return phase < kDotLength;
}

void PlotRecording::Reset(QSize size)
{
    size_ = size;
    marks_.clear();
    ++revision_;
}

void PlotRecording::Add(Mark mark)
{
    if (held_)
        return;
    marks_.push_back(std::move(mark));
    ++revision_;
}

void PlotRecording::AddFill(const QRect& rect, QRgb color)
{
    if (rect.isEmpty())
        return;
    // What lies under a fill of the whole image can no longer be seen; dropping it keeps a
    // surface that is erased and drawn again and again from growing.
    if (!held_ && rect.contains(QRect(QPoint(0, 0), size_)))
        marks_.clear();
    Add(Fill{rect, color});
}

void PlotRecording::AddPixel(QPoint pixel, QRgb color) { Add(Pixel{pixel, color}); }

void PlotRecording::AddThinSegment(QPoint from, QPoint to, QRgb color, bool dotted, QRgb gapColor)
{
    Add(ThinSegment{from, to, color, dotted, gapColor});
}

void PlotRecording::AddWideSegment(QPointF from, QPointF to, QRgb color, int width)
{
    Add(WideSegment{from, to, color, width});
}

void PlotRecording::AddCircle(const QRect& box, QRgb outline, int width, QRgb fill)
{
    Add(Circle{box, outline, width, fill});
}

void PlotRecording::AddText(const QRect& cell, int ascent, const QString& text, const RecordedFont& font,
                            QRgb background)
{
    Add(Text{cell, ascent, text, font, background});
}

void PlotRecording::AddDisc(QPointF centre, double radius, QRgb color) { Add(Disc{centre, radius, color}); }

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

QColor Colour(QRgb rgb) { return QColor::fromRgb(rgb); }

// Texts are black on their cells, whatever the pen.
constexpr QRgb kTextColour = 0xff000000;

// The centre of a pixel is half a pixel right of and below its corner.
QPointF Centre(QPointF pixel) { return pixel + QPointF(0.5, 0.5); }

} // namespace

void PlotRecording::PaintThin(QPainter& painter, const ThinSegment& segment) const
{
    const SegmentSteps s(segment.from, segment.to, size_);
    if (s.first > s.last)
        return;
    // The segment's exact line through the centres of its pixels, at step t (fractional): the
    // pixels of steps a..b cover the line from t = a - 1/2 to t = b + 1/2.
    const double minorPerStep = static_cast<double>(s.minorDelta) / static_cast<double>(s.steps);
    const auto at = [&](double t) {
        const double major = static_cast<double>(s.majorStart) + static_cast<double>(s.majorStep) * t + 0.5;
        const double minor = static_cast<double>(s.minorStart) + t * minorPerStep + 0.5;
        return s.xMajor ? QPointF(major, minor) : QPointF(minor, major);
    };
    // Across the image only: off it the line's far ends would only cost the painter.
    const double minorSize = s.xMajor ? size_.height() : size_.width();
    const auto minorOf = [&](double t) { return s.xMajor ? at(t).y() : at(t).x(); };
    const double minorFirst = minorOf(static_cast<double>(s.first));
    const double minorLast = minorOf(static_cast<double>(s.last));
    if ((minorFirst < -1 && minorLast < -1) || (minorFirst > minorSize + 1 && minorLast > minorSize + 1))
        return;
    const auto pen = [](QRgb color) { return QPen(Colour(color), 1.0, Qt::SolidLine, Qt::FlatCap); };
    const auto from = [&](long long a) { return at(static_cast<double>(a) - 0.5); };
    const auto to = [&](long long b) { return at(static_cast<double>(b) + 0.5); };
    painter.setPen(pen(segment.dotted ? segment.gapColor : segment.color));
    painter.drawLine(from(s.first), to(s.last));
    if (!segment.dotted)
        return;
    // The gaps are painted under the whole segment; the dots go over them as one path.
    QPainterPath dots;
    for (long long i = s.first; i <= s.last;) {
        if (!SegmentSteps::OnDot(s.Major(i))) {
            ++i;
            continue;
        }
        long long end = i;
        while (end + 1 <= s.last && SegmentSteps::OnDot(s.Major(end + 1)))
            ++end;
        dots.moveTo(from(i));
        dots.lineTo(to(end));
        i = end + 1;
    }
    painter.strokePath(dots, pen(segment.color));
}

void PlotRecording::Paint(QPainter& painter, const QString& drawingFamily) const
{
    painter.save();
    for (std::size_t next = 0; next < marks_.size(); ++next) {
        const Mark& mark = marks_[next];
        std::visit(Overloaded{
                       [&](const Fill& m) { painter.fillRect(m.rect, Colour(m.color)); },
                       [&](const Pixel& m) {
                           // A run of pixels of one colour (the grid's dots) as one path.
                           // Winding: a pixel set twice stays set (even-odd would cut it out).
                           QPainterPath pixels;
                           pixels.setFillRule(Qt::WindingFill);
                           pixels.addRect(QRectF(m.at, QSizeF(1, 1)));
                           while (next + 1 < marks_.size()) {
                               const Pixel* more = std::get_if<Pixel>(&marks_[next + 1]);
                               if (more == nullptr || more->color != m.color)
                                   break;
                               pixels.addRect(QRectF(more->at, QSizeF(1, 1)));
                               ++next;
                           }
                           painter.fillPath(pixels, Colour(m.color));
                       },
                       [&](const ThinSegment& m) { PaintThin(painter, m); },
                       [&](const WideSegment& m) {
                           painter.setPen(QPen(Colour(m.color), m.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                           painter.drawLine(Centre(m.from), Centre(m.to));
                       },
                       [&](const Circle& m) {
                           // The outline's middle runs half a pixel inside the box, so that the
                           // outline covers the box's pixels and no more.
                           painter.setPen(QPen(Colour(m.outline), m.width));
                           painter.setBrush(Colour(m.fill));
                           painter.drawEllipse(QRectF(m.box).adjusted(0.5, 0.5, -0.5, -0.5));
                           painter.setBrush(Qt::NoBrush);
                       },
                       [&](const Text& m) {
                           painter.fillRect(m.cell, Colour(m.background));
                           QFont font(drawingFamily.isEmpty() ? m.font.family : drawingFamily);
                           font.setPointSize(m.font.pointSize);
                           font.setBold(m.font.bold);
                           font.setItalic(m.font.italic);
                           painter.setFont(font);
                           painter.setPen(Colour(kTextColour));
                           // Each text at its own origin: a drawing file keeps it as one
                           // group, however many runs of script the text falls into.
                           painter.save();
                           painter.translate(m.cell.x(), m.cell.y() + m.ascent);
                           painter.drawText(QPointF(0, 0), m.text);
                           painter.restore();
                       },
                       [&](const Disc& m) {
                           painter.setPen(Qt::NoPen);
                           painter.setBrush(Colour(m.color));
                           painter.drawEllipse(m.centre, m.radius, m.radius);
                           painter.setBrush(Qt::NoBrush);
                       },
                   },
                   mark);
    }
    painter.restore();
}

} // namespace fitrex
