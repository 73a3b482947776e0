#pragma once
// Saving the plot surface's picture ("Сохранить" of the plot window, the comparison window's
// plots, and any program that renders a plot without a window), in the format the file name
// asks for:
//  - BMP (24 bits per pixel) or PNG: the image at its own pixel size, or at `scale` times it
//    (the same layout, painted anew with smooth lines and texts: a picture for a screen or a
//    printer of twice the density);
//  - SVG or PDF: the same drawing as vectors, at the image's size in pixels taken at 96 DPI,
//    lines as lines and texts as texts (one page for a PDF), for papers and reports that scale
//    it freely.
#include <string>
#include <string_view>

#include "model/PlotCanvas.h"
#include "model/UiServices.h"

namespace fitrex {

enum class PictureFormat { Bmp, Png, Svg, Pdf };

// PNG, SVG or PDF for a name ending in ".png", ".svg" or ".pdf" (in any case); BMP for every
// other name, the program's format from the start.
PictureFormat PictureFormatOfName(std::string_view path);

// The file's bytes: the surface's picture in `format`; `scale` (1 or more) applies to BMP and
// PNG only. An empty picture (a surface of zero width or height) throws FileError naming
// `path`, as does a failed encoding.
std::string EncodePlotPicture(const PlotCanvas& surface, PictureFormat format, int scale, const std::string& path);

// Encodes the picture in the name's format and saves it with SaveFile (core/SaveFile.h), as every
// file of the program is saved. A failure throws FileError with the reason and the file name
// and leaves an old file as it was.
void SavePlotPicture(const PlotCanvas& surface, const std::string& path, int scale = 1);

// The save dialog of a plot's picture: the four formats as filters (BMP first, its extension
// the default) and the option "×2" for BMP and PNG, ticked when `doubled`.
FileDialogRequest PictureSaveRequest(const std::string& proposedName, bool doubled);

} // namespace fitrex
