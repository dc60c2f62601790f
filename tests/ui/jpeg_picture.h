#pragma once
// A plain JPEG picture for the tests' fixture servers to serve as a preview.

#include "fixture_server.h"

#include <QBuffer>
#include <QImage>
#include <QSize>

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

// The answer that serves such a picture of that size, as the site serves previews.
inline CannedResponse jpegAnswer(QSize size, int delayMs = 0)
{
    CannedResponse jpeg;
    jpeg.body = jpegPicture(size.width(), size.height());
    jpeg.contentType = "image/jpeg";
    jpeg.delayMs = delayMs;
    return jpeg;
}

} // namespace tideglass::test
