/*
 * Cuts a picture in two separate steps: a centred crop to the shown proportions, then corners
 * wiped to transparent. Radii arrive as query text in shown pixels and are scaled to picture
 * pixels before the outline is built. A null picture comes back as it is from either step.
 */
#include "preview_shape.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>

namespace tideglass::ui {
namespace {

// Each corner's arc starts with a line to it: a corner of radius 0 is a
// point, and arcTo() adds nothing for an empty rectangle.
QPainterPath roundedRectangle(const QRectF& rect, qreal top, qreal bottom)
{
    QPainterPath path(QPointF(rect.left() + top, rect.top()));
    path.lineTo(rect.right() - top, rect.top());
    // Angles count from three o'clock, and a negative sweep runs clockwise, like the path itself.
    path.arcTo(rect.right() - 2 * top, rect.top(), 2 * top, 2 * top, 90, -90);
    path.lineTo(rect.right(), rect.bottom() - bottom);
    path.arcTo(rect.right() - 2 * bottom, rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom, 0, -90);
    path.lineTo(rect.left() + bottom, rect.bottom());
    path.arcTo(rect.left(), rect.bottom() - 2 * bottom, 2 * bottom, 2 * bottom, 270, -90);
    path.lineTo(rect.left(), rect.top() + top);
    path.arcTo(rect.left(), rect.top(), 2 * top, 2 * top, 180, -90);
    path.closeSubpath();
    return path;
}

} // namespace

PreviewCorners previewCornersFromQuery(const QString& query)
{
    const QUrlQuery items(query);
    const auto number = [&items](const char* name) {
        return items.queryItemValue(QString::fromLatin1(name)).toDouble();
    };
    return {number("radius"), number("bottomRadius"), number("width")};
}

QImage croppedToProportions(const QImage& picture, QSize shownSize)
{
    if (picture.isNull() || shownSize.isEmpty())
        return picture;
    // The largest size of the shown proportions that fits the picture: 300x300 in 1600x1200 keeps
    // 1200x1200, cut from (200, 0).
    const QSize kept = shownSize.scaled(picture.size(), Qt::KeepAspectRatio);
    const QPoint corner((picture.width() - kept.width()) / 2, (picture.height() - kept.height()) / 2);
    return picture.copy(QRect(corner, kept));
}

QImage withRoundCorners(const QImage& picture, const PreviewCorners& corners)
{
    if (picture.isNull() || corners.isSquare() || corners.shownWidth <= 0)
        return picture;
    // A 600 pixel wide picture shown at 300 has scale 2, so a radius of 12 becomes 24.
    const qreal scale = picture.width() / corners.shownWidth;
    // Half the shorter side at most, so that neighbouring arcs never overlap.
    const qreal limit = std::min(picture.width(), picture.height()) / 2.0;
    const qreal top = std::clamp(corners.radius * scale, 0.0, limit);
    const qreal bottom = std::clamp(corners.bottomRadius * scale, 0.0, limit);

    // Everything but the rounded rectangle is wiped; anti-aliasing leaves the
    // edge pixels partly covered.
    QPainterPath outside;
    // The rounded rectangle lies inside the full one and is counted twice, which odd-even leaves
    // unfilled: only the corners are painted.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(picture.rect());
    outside.addPath(roundedRectangle(QRectF(picture.rect()), top, bottom));

    QImage rounded = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    // Removes what is painted over in proportion to the brush's alpha; black serves only because
    // it is opaque.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(outside, Qt::black);
    return rounded;
}

} // namespace tideglass::ui
