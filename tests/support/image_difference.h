#pragma once
// How far apart two pictures are, for tests that tell frames apart.

#include <QImage>

#include <cstdlib>

namespace tideglass::test {

// The mean difference of the pictures' grey values, 0 to 255; the second
// is scaled to the first's size.
inline double meanDifference(const QImage& a, const QImage& b)
{
    const QImage left = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage right = b.convertToFormat(QImage::Format_Grayscale8).scaled(left.size());
    double total = 0;
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            total += std::abs(int(left.constScanLine(y)[x]) - int(right.constScanLine(y)[x]));
    return total / (left.width() * left.height());
}

} // namespace tideglass::test
