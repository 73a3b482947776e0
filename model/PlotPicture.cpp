#include "model/PlotPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageWriter>
#include <algorithm>
#include <cctype>

#include "core/Errors.h"
#include "core/SaveFile.h"

namespace fitrex {

PictureFormat PictureFormatOfName(std::string_view path)
{
    static constexpr std::string_view kPng = ".png";
    if (path.size() < kPng.size())
        return PictureFormat::Bmp;
    const std::string_view ending = path.substr(path.size() - kPng.size());
    const bool png = std::equal(ending.begin(), ending.end(), kPng.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return png ? PictureFormat::Png : PictureFormat::Bmp;
}

void SavePlotPicture(const QImage& image, const std::string& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, PictureFormatOfName(path) == PictureFormat::Png ? "png" : "bmp");
    if (image.isNull() || !writer.write(image))
        throw FileError("Cannot write file \"" + path + "\". " +
                        (image.isNull() ? std::string("The picture is empty") : writer.errorString().toStdString()));
    SaveFile(path, bytes.toStdString());
}

} // namespace fitrex
