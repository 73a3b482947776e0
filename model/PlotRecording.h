#pragma once
// What the plot surface drew since its image was last made anew, kept primitive by primitive
// so that the same picture can be painted again onto any QPainter: a denser image (a screen of
// device pixel ratio 2, a "×2" picture), an SVG drawing or a PDF page. Coordinates are the
// image's pixels; the painter's transform and device decide the density.
//
// The image itself stays the one exact picture at its own size (its pixels follow the
// surface's conventions, drawn by hand); a repaint follows the same geometry with smooth lines
// and texts: a segment covers the same pixels' area, a circle the same box, a text the same
// cell with the same baseline.
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <variant>
#include <vector>

class QPainter;

namespace fitrex {

// The steps of a thin segment (pen width 1) from one pixel towards another, the last one
// excluded: step i of 0..steps-1 moves one pixel along the longer axis and rounds across it to
// the nearest pixel, halves away from the start. Only the steps first..last lie on an image of
// the given size along the longer axis (none when first > last), so a segment reaching far off
// the image costs no more than one across it.
struct SegmentSteps {
    SegmentSteps(QPoint from, QPoint to, QSize image);

    bool xMajor = true;
    long long steps = 0;
    long long first = 0;
    long long last = -1;
    long long majorStart = 0;
    long long majorStep = 1;
    long long minorStart = 0;
    long long minorDelta = 0;

    long long Major(long long i) const { return majorStart + majorStep * i; }
    long long Minor(long long i) const;

    // A dotted pen's rhythm: three pixels on, three off, counted along the longer axis from the
    // image's edge, so that a chain of short segments (the confidence band) keeps one rhythm.
    static constexpr int kDotPeriod = 6;
    static constexpr int kDotLength = 3;
    static bool OnDot(long long majorCoordinate);
};

// The font of a recorded text as the surface chose it (see PlotFont).
struct RecordedFont {
    QString family;
    bool bold = false;
    bool italic = false;
    int pointSize = 8;
};

class PlotRecording {
public:
    // Forgets every primitive: a new image of `size` (white) begins.
    void Reset(QSize size);
    QSize Size() const { return size_; }
    bool Empty() const { return marks_.empty(); }
    // Changes with every primitive added and every reset (a repaint's cache compares it).
    unsigned long long Revision() const { return revision_; }

    // The rectangle (right and bottom excluded) filled; a fill over the whole image drops
    // everything under it.
    void AddFill(const QRect& rect, QRgb color);
    void AddPixel(QPoint pixel, QRgb color);
    // A thin segment between pixels (SegmentSteps), solid or dotted: a dotted one is drawn in
    // dots three pixels long, three apart, counted along the longer axis from the image's edge,
    // with the gaps in `gapColor`.
    void AddThinSegment(QPoint from, QPoint to, QRgb color, bool dotted, QRgb gapColor);
    // A wide segment (round ends) between two pixels' positions, already cut to the image.
    void AddWideSegment(QPointF from, QPointF to, QRgb color, int width);
    // The ellipse inscribed in the box without its right column and bottom row, outlined with
    // `outline` of `width` pixels and filled with `fill`.
    void AddCircle(const QRect& box, QRgb outline, int width, QRgb fill);
    // A text on an opaque cell (its top-left corner, advance and height), the baseline `ascent`
    // below the cell's top, black glyphs.
    void AddText(const QRect& cell, int ascent, const QString& text, const RecordedFont& font, QRgb background);
    // A solid disc.
    void AddDisc(QPointF centre, double radius, QRgb color);

    // While a Hold lives, primitives added are not kept: a shape that the image draws as several
    // primitives (the solid dot, three circles and a pixel) is recorded as itself.
    class Hold {
    public:
        explicit Hold(PlotRecording& recording) : recording_(recording), was_(recording.held_) { recording.held_ = true; }
        ~Hold() { recording_.held_ = was_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        PlotRecording& recording_;
        bool was_;
    };

    // Paints every primitive in order in the image's pixel coordinates. The painter's render
    // hints decide whether lines and texts are smoothed; `drawingFamily`, when not empty, takes
    // the place of the recorded faces (a drawing file names a face that other systems have).
    void Paint(QPainter& painter, const QString& drawingFamily = {}) const;

private:
    struct Fill {
        QRect rect;
        QRgb color;
    };
    struct Pixel {
        QPoint at;
        QRgb color;
    };
    struct ThinSegment {
        QPoint from, to;
        QRgb color;
        bool dotted;
        QRgb gapColor;
    };
    struct WideSegment {
        QPointF from, to;
        QRgb color;
        int width;
    };
    struct Circle {
        QRect box;
        QRgb outline;
        int width;
        QRgb fill;
    };
    struct Text {
        QRect cell;
        int ascent;
        QString text;
        RecordedFont font;
        QRgb background;
    };
    struct Disc {
        QPointF centre;
        double radius;
        QRgb color;
    };
    using Mark = std::variant<Fill, Pixel, ThinSegment, WideSegment, Circle, Text, Disc>;

    void Add(Mark mark);
    void PaintThin(QPainter& painter, const ThinSegment& segment) const;

    QSize size_;
    std::vector<Mark> marks_;
    unsigned long long revision_ = 0;
    bool held_ = false;
};

} // namespace fitrex
