#pragma once
// The shape a preview picture is cut to before it reaches the screen: the
// proportions of the place it is shown in, and round corners. Cutting the
// corners once, into the picture's own pixels, lets the scene draw it as a
// plain image; clipping it while drawing would cost a layer and a shader pass
// in every frame.

#include <QImage>
#include <QSize>
#include <QString>

namespace tideglass::ui {

struct PreviewCorners {
    qreal radius = 0;       // the upper corners, in the shown size's pixels
    qreal bottomRadius = 0; // the lower corners
    qreal shownWidth = 0;   // the width the radii are measured against

    bool isSquare() const { return radius <= 0 && bottomRadius <= 0; }
};

// "radius=R&bottomRadius=B&width=W", as the QML side writes it; what is
// missing or unreadable counts as 0.
PreviewCorners previewCornersFromQuery(const QString& query);

// The middle of the picture with the proportions of `shownSize`.
QImage croppedToProportions(const QImage& picture, QSize shownSize);

// The picture with everything outside its round corners transparent. The
// radii are scaled from the shown width to the picture's width.
QImage withRoundCorners(const QImage& picture, const PreviewCorners& corners);

} // namespace tideglass::ui
