#pragma once
// Saving the plot surface's picture ("Сохранить" of the plot window, and any program that
// renders a plot without a window). The image is written at its own pixel size, as a Windows
// bitmap (24 bits per pixel) or as a PNG, whichever the file name asks for.
#include <QImage>
#include <string>
#include <string_view>

namespace fitrex {

enum class PictureFormat { Bmp, Png };

// PNG for a name ending in ".png" (in any case); BMP for every other name, the program's
// format from the start.
PictureFormat PictureFormatOfName(std::string_view path);

// Encodes the image in the name's format and saves it with SaveFile (core/SaveFile.h), as every
// file of the program is saved. A failure throws FileError with the reason and the file name
// and leaves an old file as it was.
void SavePlotPicture(const QImage& image, const std::string& path);

} // namespace fitrex
