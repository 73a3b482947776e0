#pragma once
// The plot surface's drawing without a widget: one raster image, a world-to-pixel mapping for
// an X/Y range, a background in one of five page layouts, point markers, clipped and unclipped
// segments and texts at plot coordinates. Everything is drawn at once into the image and stays
// there until the image is cleared.
//
// The plot window's surface widget owns one of these: it reports its size (SetControlSize),
// shows Image() scaled to itself (ImageAt its device pixel ratio on a high-density screen),
// asks for an update when OnImageChanged fires, and after its first repaint calls
// FinishFirstPaint. The batch tool uses the class alone. Texts need a QGuiApplication (fonts);
// nothing here needs a widget.
//
// Beside the image the surface keeps a recording of every primitive drawn into it since the
// image was made (PlotRecording.h), so that the same picture can be painted at another density
// or as a vector drawing (PlotPicture.h) in the same layout.
//
// W and H below are the control's size (SetControlSize), not the image's: the image gets that
// size whenever it is made anew (Clear), and keeps its old size after a resize until then.
//
// Pixel conventions of the primitives (the platform the program was written for; Qt differs in
// each, so they are drawn here by hand where needed):
//  - A segment covers the pixels from its first point up to, but not including, its last one;
//    a segment from a pixel to itself covers none. A pen of width 1 draws it pixel by pixel:
//    along the longer axis one pixel per step, across it rounded to the nearest pixel. A dotted
//    pen (width 1 only; a wider pen always draws solid) draws dots three pixels long, three
//    apart, counted along the longer axis from the image's edge (so a chain of short segments
//    keeps one rhythm), and paints the gaps in the brush colour.
//  - A circle in the box (x1, y1)-(x2, y2) is the ellipse inscribed in the box without its
//    right column and bottom row, outlined with the pen and filled with the brush colour.
//  - A text has its top-left corner at the given pixel and stands on an opaque rectangle of the
//    brush colour, as wide as its advance and as high as the font; its glyphs are black.
//  - Antialiasing is off: the image holds only the colours that were drawn.
// Fonts: "Arial Cyr" is shown in Liberation Sans (same metrics, Cyrillic glyphs); sizes are in
// points at 96 DPI.
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/PlotRecording.h"

// Page layouts of the background (ordinal values as stored in forms).
enum class TGrStyle { grFunction = 0, grFrame = 1, grMap = 2, grSpace = 3, grline = 4 };

// Point markers of DrawPoint.
enum class TPointStyle {
    dtPoint = 0,    // solid dot
    dtPixel = 1,    // one pixel
    dtCircle = 2,   // ring two pixels thick, white middle
    dtCross = 3,    // doubled X
    dtPicet = 4,    // small solid dot
    dtSquare = 5,   // two nested squares
    dtStar = 6,     // X with a plus
    dtTriangle = 7, // two nested triangles
    dtTeodolit = 8, // small circle with four arms
};

enum class PenStyle { psSolid, psDot };

inline constexpr QRgb kPlotBlack = 0xff000000;
inline constexpr QRgb kPlotWhite = 0xffffffff;

// The drawing state of the image; it persists between calls, and each operation changes only
// what it says it changes.
struct PlotPen {
    QRgb Color = kPlotBlack;
    int Width = 1;
    PenStyle Style = PenStyle::psSolid;
};

struct PlotFont {
    std::string Name = "Arial Cyr";
    bool Bold = false;
    bool Italic = false;
    int Size = 8; // points
};

// The layout that CalcLayout computes, kept between calls (pixels unless said otherwise).
struct GrLayout {
    double FUnitX = 0;   // layout unit across: W/10
    double FUnitY = 0;   // layout unit down: H/11 (grFunction) or H/10
    int FPlotLeft = 0;   // frame edges
    int FPlotBottom = 0;
    int FPlotRight = 0;
    int FPlotTop = 0;
    int FStepX = 0;      // grid steps
    int FStepY = 0;
    double FScaleX = 0;  // pixels per X unit
    double FScaleY = 0;  // pixels per Y unit
};

class PlotCanvas {
public:
    // The initial control size; the image is made at once (Clear), white.
    PlotCanvas(int controlWidth, int controlHeight);
    virtual ~PlotCanvas() = default;
    PlotCanvas(const PlotCanvas&) = delete;
    PlotCanvas& operator=(const PlotCanvas&) = delete;

    // The control's size W x H. Changing it redraws nothing: the image keeps its size (shown
    // stretched) until the next Clear; the next drawing operation lays out for the new size.
    void SetControlSize(int width, int height);
    int ControlWidth() const { return width_; }
    int ControlHeight() const { return height_; }

    // Properties. Setters store a value only when it differs (doubles compared exactly); the
    // range and the captions take effect at the next drawing operation and redraw nothing.
    double Xmax() const { return Xmax_; }
    double Xmin() const { return Xmin_; }
    double Ymax() const { return Ymax_; }
    double Ymin() const { return Ymin_; }
    void SetXmax(double value);
    void SetXmin(double value);
    void SetYmax(double value);
    void SetYmin(double value);
    // Stores the style, replaces the four captions by the style's defaults, then draws the
    // background (SetcaShow) or clears the image; all of it also when the style is unchanged.
    TGrStyle GrStyle() const { return GrStyle_; }
    void SetGrStyle(TGrStyle value);
    const std::string& Text1() const { return Text1_; }
    const std::string& Text2() const { return Text2_; }
    const std::string& Xstroca() const { return Xstroca_; }
    const std::string& Ystroca() const { return Ystroca_; }
    void SetText1(const std::string& value);
    void SetText2(const std::string& value);
    void SetXstroca(const std::string& value);
    void SetYstroca(const std::string& value);
    // Stores the switch, then draws the background (true) or clears the image (false); also
    // when the value is unchanged.
    bool SetcaShow() const { return SetcaShow_; }
    void SetSetcaShow(bool value);
    TPointStyle PointStyle() const { return PointStyle_; }
    void SetPointStyle(TPointStyle value);

    // The decimal separator of the scale labels (the locale's; the owner sets it from the
    // workspace). Like the range, it takes effect at the next drawing.
    char DecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }

    // Drawing state, set directly by callers (the curve drawing sets the pen's width and style).
    PlotPen Pen;
    QRgb BrushColor = kPlotWhite;
    PlotFont Font;

    // The layout for the current range, style and control size. With an empty or inverted
    // range (not Xmax > Xmin or not Ymax > Ymin) it keeps the previous layout. In grMap it
    // rewrites Xmax so that X and Y keep a fixed ratio (without the store rule). A range whose
    // span or pixels per unit overflow the double range (Ymax 1E308 over Ymin -1E308, or a
    // subnormal span) keeps the previous layout too and throws fitrex::FloatingPointError
    // "Floating point overflow", as the scale's division overflows: every drawing operation
    // below ends with it, the background's (DrawSetca) after clearing the image.
    void CalcLayout();
    const GrLayout& Layout() const { return layout_; }
    // The pixel of a plot point in the current layout (truncated toward zero; points far off
    // the image saturate a long way outside it).
    QPoint MapToPixel(double x, double y) const;

    // Discards the image and makes a white one of the control's size; pen black, brush white;
    // then the layout as CalcLayout makes it, but a range without a scale throws nothing here.
    void Clear();
    // Paints the current image white (as far as W x H reaches) without discarding it or
    // laying out; pen black, brush white.
    virtual void Erase();
    // Clear, then the background of the current style: axes, grid, scale labels and captions.
    // Sets the font (bold, T(H/75) + 3 points), pen black of width 1 and brush white.
    virtual void DrawSetca();
    // S with its top-left corner 8 pixels above the pixel of (X, Y); not clipped to the range.
    virtual void TextXY(std::string_view text, double x, double y);
    // The marker of PointStyle in colour C at (X, Y), only when the point lies strictly inside
    // the range. When drawn, the pen colour becomes C and the brush white.
    virtual void DrawPoint(QRgb color, double x, double y);
    // The segment clipped to the range, with the current pen.
    virtual void DrawLine(double x1, double y1, double x2, double y2);
    // The segment from the pixel of the first point to that of the second, not clipped.
    virtual void DrawLineNoClip(double x1, double y1, double x2, double y2);

    // The first repaint prepares the image: the widget shows the image, then, while this is
    // true, calls FinishFirstPaint, which draws the background (SetcaShow) or clears the image
    // at the control's current size and clears the flag. It throws nothing: a range without a
    // scale leaves the image white.
    bool FirstPaintPending() const { return FFirstPaint; }
    void FinishFirstPaint();

    // The image (Format_RGB32, 96 DPI); null only for a control of zero width or height.
    const QImage& Image() const { return image_; }
    // The picture at `ratio` device pixels per pixel of the image: at 1 the image itself; at
    // any other ratio the recording painted with smooth lines and texts into an image of ratio
    // times the size, which carries that device pixel ratio and ratio times the density. The
    // last one made is kept until the next drawing.
    QImage ImageAt(qreal ratio) const;
    // Everything drawn into the image since it was made.
    const fitrex::PlotRecording& Recording() const { return recording_; }

    // Called after every operation that changed the image (the widget schedules a repaint).
    std::function<void()> OnImageChanged;

private:
    // CalcLayout's layout; false, with the previous layout kept, for a range without a scale.
    bool LayOut();
    // Pixel-level primitives in the current drawing state; all cut at the image's edges.
    void EnsureImage();
    void FillRect(int left, int top, int right, int bottom); // right and bottom excluded
    void SetPixel(int x, int y, QRgb color);
    void Segment(QPoint from, QPoint to);
    void ThinSegment(QPoint from, QPoint to);
    void WideSegment(QPoint from, QPoint to);
    void Polyline(std::initializer_list<QPoint> points);
    void Circle(int x1, int y1, int x2, int y2);
    void TextOut(int x, int y, std::string_view text);
    void Changed();

    std::string Label(double value) const; // a scale label
    void DrawFunctionBackground();
    void DrawFrameBackground();
    void DrawMapBackground();
    void DrawSpaceBackground();
    void DrawLineBackground();
    void DrawMarker(int x, int y, QRgb color);
    void SetDefaultCaptions();

    int width_ = 0;
    int height_ = 0;
    QImage image_;
    fitrex::PlotRecording recording_;
    // The last ImageAt at a ratio other than 1, and the recording's revision it shows.
    mutable QImage dense_;
    mutable qreal denseRatio_ = 0;
    mutable unsigned long long denseRevision_ = 0;

    double Xmax_ = 100;
    double Xmin_ = 0;
    double Ymax_ = 100;
    double Ymin_ = 0;
    TGrStyle GrStyle_ = TGrStyle::grFunction;
    std::string Text1_;
    std::string Text2_;
    std::string Xstroca_;
    std::string Ystroca_;
    bool SetcaShow_ = true;
    TPointStyle PointStyle_ = TPointStyle::dtPoint;

    char decimalSeparator_ = '.';

    GrLayout layout_;
    bool FFirstPaint = true;
};

namespace fitrex {
// A scale label: the general number form with the given decimal separator, cut (not rounded) to
// its first 7 characters.
std::string ScaleLabelText(double value, char decimalSeparator);
} // namespace fitrex
