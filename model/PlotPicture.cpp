/*
 * Encodes a plot surface as BMP, PNG, SVG or PDF and saves the bytes. The ending of the path picks
 * the format; raster formats take the surface's image, vector formats replay its recording through
 * a painter. The whole picture is built in memory first, so an encoding failure throws before
 * SaveFile is called.
 */
#include "model/PlotPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cctype>

#include "core/Errors.h"
#include "core/SaveFile.h"

namespace fitrex {
namespace {

// The surface's pixels are taken at 96 DPI, as its fonts are: a point is 96/72 pixels.
constexpr int kPixelsPerInch = 96;
// 72 / 96 = 0.75, so a picture 800 pixels wide becomes 600 points wide.
constexpr double kPointsPerPixel = 72.0 / kPixelsPerInch;

// A drawing file names the Arial face: the one the picture was laid out with (Liberation Sans
// here has its metrics), which other systems have or map to it.
const QString kVectorFontFamily = QStringLiteral("Arial");

// Only the text is lowered, so the ending must be passed in lower case. The cast matters for
// non-ASCII path bytes: tolower is undefined for negative values other than EOF.
bool EndsWithNoCase(std::string_view text, std::string_view ending)
{
    // Without this check the subtraction below would wrap around and substr would throw.
    if (text.size() < ending.size())
        return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw FileError("Cannot write file \"" + path + "\". " + reason);
}

// The explicit size keeps zero bytes, which image data contains; a plain C string conversion would
// stop at the first one.
std::string Bytes(const QByteArray& bytes) { return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())); }

std::string EncodeRaster(const PlotCanvas& surface, PictureFormat format, int scale, const std::string& path)
{
    // A scale below 1 counts as 1, which yields the image itself; 2 turns 800 x 600 into 1600 x
    // 1200.
    const QImage image = surface.ImageAt(std::max(1, scale));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == PictureFormat::Png ? "png" : "bmp");
    if (!writer.write(image))
        Fail(path, writer.errorString().toStdString());
    return Bytes(bytes);
}

std::string EncodeSvg(const PlotCanvas& surface, const std::string& path)
{
    // The recording's size is used because the control may have been resized since the image was
    // made.
    const QSize size = surface.Recording().Size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(kPixelsPerInch);
    svg.setTitle(QStringLiteral("Fitrex"));
    svg.setDescription(QStringLiteral("Fitrex"));
    QPainter painter;
    if (!painter.begin(&svg))
        Fail(path, "The drawing could not be started");
    surface.Recording().Paint(painter, kVectorFontFamily);
    // The generator writes its document to the buffer when painting ends, so the bytes must be
    // read after this call.
    painter.end();
    return Bytes(bytes);
}

std::string EncodePdf(const PlotCanvas& surface, const std::string& path)
{
    const QSize size = surface.Recording().Size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Fitrex"));
    pdf.setTitle(QStringLiteral("Fitrex"));
    pdf.setResolution(kPixelsPerInch);
    // One page exactly the picture's size, without margins: the painter's unit is the pixel.
    const QPageSize page(QSizeF(size.width() * kPointsPerPixel, size.height() * kPointsPerPixel), QPageSize::Point,
                         QString(), QPageSize::ExactMatch);
    // ExactMatch stops Qt from snapping to a nearby standard paper size. Portrait keeps width and
    // height unswapped, even for a wide picture.
    if (!pdf.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0))))
        Fail(path, "The page could not be laid out");
    QPainter painter;
    if (!painter.begin(&pdf))
        Fail(path, "The drawing could not be started");
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    surface.Recording().Paint(painter, kVectorFontFamily);
    // Ending the painter completes the PDF in the buffer; bytes copied earlier would be a
    // truncated file.
    painter.end();
    return Bytes(bytes);
}

} // namespace

// "plot.PNG" gives Png, while "plot" or "plot.jpg" falls through to Bmp with the name left as it
// is.
PictureFormat PictureFormatOfName(std::string_view path)
{
    if (EndsWithNoCase(path, ".png"))
        return PictureFormat::Png;
    if (EndsWithNoCase(path, ".svg"))
        return PictureFormat::Svg;
    if (EndsWithNoCase(path, ".pdf"))
        return PictureFormat::Pdf;
    return PictureFormat::Bmp;
}

std::string EncodePlotPicture(const PlotCanvas& surface, PictureFormat format, int scale, const std::string& path)
{
    // A control of zero width or height has no image, so this stops every format before an encoder
    // starts.
    if (surface.Image().isNull())
        Fail(path, "The picture is empty");
    // The scale has no effect on the vector formats; both raster formats leave the switch for the
    // shared encoder.
    switch (format) {
    case PictureFormat::Svg:
        return EncodeSvg(surface, path);
    case PictureFormat::Pdf:
        return EncodePdf(surface, path);
    case PictureFormat::Bmp:
    case PictureFormat::Png:
        break;
    }
    return EncodeRaster(surface, format, scale, path);
}

void SavePlotPicture(const PlotCanvas& surface, const std::string& path, int scale)
{
    SaveFile(path, EncodePlotPicture(surface, PictureFormatOfName(path), scale, path));
}

FileDialogRequest PictureSaveRequest(const std::string& proposedName, bool doubled)
{
    FileDialogRequest request;
    request.proposedName = proposedName;
    // Keep these endings in step with PictureFormatOfName: one it does not recognise would be
    // saved as BMP data.
    request.filters = {"Bitmaps (*.bmp)", "PNG (*.png)", "SVG (*.svg)", "PDF (*.pdf)"};
    request.defaultExtension = "bmp";
    request.options = {{"×2 (BMP, PNG)", "BMP и PNG: вдвое больше точек по каждой стороне, тот же рисунок", doubled}};
    return request;
}

} // namespace fitrex
