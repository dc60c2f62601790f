#pragma once
// A plain JPEG picture for the tests' fixture servers to serve as a preview.

#include <QBuffer>
#include <QImage>

#include <string>

namespace tideglass::test {

inline std::string jpegPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "JPG");
    return bytes.toStdString();
}

} // namespace tideglass::test
