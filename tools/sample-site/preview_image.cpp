/*
 * Paints a wallpaper's preview in layers, from sky through glows to hills, encodes it as JPEG and
 * caches the bytes by wallpaper id. A single engine seeded from that id runs through the painting
 * functions in order, so adding, removing or moving one draw alters whatever is drawn from the
 * engine afterwards.
 */
#include "preview_image.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace tideglass::sample {
namespace {

// Both ends are included: 30 to 90 takes the remainder by 61, giving 0 to 60, and adds 30. high
// must not be less than low, or the divisor could become zero.
int randomBetween(std::mt19937& random, int low, int high)
{
    return low + int(random() % std::mt19937::result_type(high - low + 1));
}

void paintSky(QPainter& painter, std::mt19937& random, int hue)
{
    QLinearGradient sky(0, 0, 0, previewHeight);
    sky.setColorAt(0, QColor::fromHsv(hue, 200, 60));
    sky.setColorAt(0.6, QColor::fromHsv((hue + randomBetween(random, 30, 90)) % 360, 170, 190));
    sky.setColorAt(1, QColor::fromHsv((hue + randomBetween(random, 100, 160)) % 360, 120, 240));
    painter.fillRect(0, 0, previewWidth, previewHeight, sky);
}

void paintGlows(QPainter& painter, std::mt19937& random, int hue)
{
    painter.setPen(Qt::NoPen);
    const int count = randomBetween(random, 4, 8);
    for (int i = 0; i < count; ++i) {
        const QPointF centre(randomBetween(random, 0, previewWidth), randomBetween(random, 0, previewHeight * 2 / 3));
        const qreal radius = randomBetween(random, 30, 140);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor::fromHsv((hue + randomBetween(random, 0, 60)) % 360, 60, 255, 170));
        glow.setColorAt(1, QColor::fromHsv(hue, 60, 255, 0));
        painter.setBrush(glow);
        painter.drawEllipse(centre, radius, radius);
    }
}

void paintHills(QPainter& painter, std::mt19937& random, int hue)
{
    constexpr int layers = 3;
    for (int layer = 0; layer < layers; ++layer) {
        // Baselines lie at 372, 444 and 516 of 600 with y growing downwards, so each later hill is
        // painted over the foot of the one before, in a darker shade (value 90, 65, 40).
        const qreal baseline = previewHeight * (0.62 + 0.12 * layer);
        const qreal amplitude = randomBetween(random, 15, 45);
        const qreal wavelength = randomBetween(random, 140, 320);
        // 0 to 6.28, close to one full turn of the sine.
        const qreal phase = randomBetween(random, 0, 628) / 100.0;
        QPainterPath hill(QPointF(0, previewHeight));
        for (int x = 0; x <= previewWidth; x += 8)
            hill.lineTo(x, baseline + amplitude * std::sin(phase + 2 * std::numbers::pi * x / wavelength));
        hill.lineTo(previewWidth, previewHeight);
        hill.closeSubpath();
        painter.fillPath(hill, QColor::fromHsv((hue + 200) % 360, 120, 90 - 25 * layer));
    }
}

} // namespace

QByteArray renderPreviewJpeg(const SampleWallpaper& wallpaper)
{
    std::mt19937 random(0x5eed'0000u + std::mt19937::result_type(wallpaper.id));
    const int hue = randomBetween(random, 0, 359);
    QImage image(previewWidth, previewHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSky(painter, random, hue);
    paintGlows(painter, random, hue);
    paintHills(painter, random, hue);
    // Painting has to be finished before the image is read for encoding.
    painter.end();

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 88))
        throw std::runtime_error("Qt's JPEG image plug-in is not available");
    return jpeg;
}

QByteArray PreviewCache::jpegFor(const SampleWallpaper& wallpaper)
{
    {
        std::lock_guard lock(mutex_);
        if (auto cached = jpegById_.constFind(wallpaper.id); cached != jpegById_.constEnd())
            return *cached;
    }
    QByteArray jpeg = renderPreviewJpeg(wallpaper); // outside the lock: renders run in parallel
    // Two threads that miss the same id both render it; the second insert replaces the first with
    // the same picture.
    std::lock_guard lock(mutex_);
    jpegById_.insert(wallpaper.id, jpeg);
    return jpeg;
}

} // namespace tideglass::sample
