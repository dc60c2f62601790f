#pragma once
// Finding and clicking items of a real Qt Quick window in the view tests.

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace tideglass::test {

// Every item below root in the visual tree (delegates are not QObject
// children of their view).
inline QList<QQuickItem*> itemsBelow(QQuickItem* root)
{
    QList<QQuickItem*> items;
    for (QQuickItem* child : root->childItems())
        items << child << itemsBelow(child);
    return items;
}

inline QQuickItem* findItem(QQuickItem* root, const QString& name, bool visibleOnly = false)
{
    for (QQuickItem* item : itemsBelow(root))
        if (item->objectName() == name && (!visibleOnly || item->isVisible()))
            return item;
    return nullptr;
}

// Every item with that name below root, in the visual tree's order.
inline QList<QQuickItem*> findItems(QQuickItem* root, const QString& name, bool visibleOnly = false)
{
    QList<QQuickItem*> items;
    for (QQuickItem* item : itemsBelow(root))
        if (item->objectName() == name && (!visibleOnly || item->isVisible()))
            items << item;
    return items;
}

// The text of the visible item with that name, or "" when none is shown.
inline QString shownText(QQuickItem* root, const QString& name)
{
    QQuickItem* item = findItem(root, name, true);
    return item ? item->property("text").toString() : QString();
}

// The shown texts that hold markup characters and are not plain text: Qt
// would render them as rich text.
inline QStringList textsShownAsMarkup(QQuickItem* root)
{
    QStringList texts;
    for (QQuickItem* item : itemsBelow(root)) {
        const QString text = item->property("text").toString();
        if (item->isVisible() && item->inherits("QQuickText") && (text.contains('<') || text.contains('&')) &&
            item->property("textFormat").toInt() != 0 /* Text.PlainText */)
            texts << text;
    }
    return texts;
}

// What below item draws outside bounds (scene coordinates): an item that
// reaches out of them, or a text wider than its own box that does not clip.
// A clipping item keeps its content inside itself, so only the item itself
// is checked.
inline QStringList drawnOutside(QQuickItem* item, const QRectF& bounds)
{
    QStringList found;
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || child->opacity() == 0 || child->width() <= 0 || child->height() <= 0)
            continue;
        const QRectF rect = child->mapRectToScene(QRectF(0, 0, child->width(), child->height()));
        const QString name =
            QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                .arg(QString::fromLatin1(child->metaObject()->className()), child->property("text").toString().left(40))
                .arg(rect.x())
                .arg(rect.y())
                .arg(rect.width())
                .arg(rect.height());
        if (!bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect))
            found << name;
        else if ((child->inherits("QQuickText") || child->inherits("QQuickTextInput")) && !child->clip() &&
                 child->property("contentWidth").toReal() > child->width() + 0.5)
            found << name + QStringLiteral(" (text wider than its box)");
        if (!child->clip())
            found << drawnOutside(child, bounds);
    }
    return found;
}

// Types an ASCII text into the focused item, key by key.
inline void typeText(QWindow* window, const QString& text)
{
    for (QChar character : text)
        QTest::keyClick(window, character.toLatin1());
}

// A left click in the middle of the item, as the user makes it.
// The item's centre in the scene once it stays put from one frame to the
// next: a layout that the last change disturbed (buttons shown or hidden in a
// row, a text that now wraps) may take a few frames to settle.
inline QPointF settledCentre(QQuickWindow* window, QQuickItem* item)
{
    auto centre = [item] { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); };
    QPointF previous = centre();
    for (int frame = 0; frame < 20; ++frame) {
        QSignalSpy framePresented(window, &QQuickWindow::frameSwapped);
        window->update();
        if (!framePresented.wait())
            break;
        if (centre() == previous)
            break;
        previous = centre();
    }
    return previous;
}

inline void click(QQuickWindow* window, QQuickItem* item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, settledCentre(window, item).toPoint());
}

} // namespace tideglass::test
