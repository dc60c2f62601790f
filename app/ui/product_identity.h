#pragma once
// What the application calls itself and the smallest window its layout
// holds, for the screens: the build's one definition (see product.h).

#include "product.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class ProductIdentity : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Product)
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QSizeF minimumWindowSize READ minimumWindowSize CONSTANT)

public:
    using QObject::QObject;

    static QString title() { return QStringLiteral(TIDEGLASS_PRODUCT_TITLE); }
    static QSizeF minimumWindowSize() { return {TIDEGLASS_MINIMUM_WINDOW_WIDTH, TIDEGLASS_MINIMUM_WINDOW_HEIGHT}; }
};

} // namespace tideglass::ui
