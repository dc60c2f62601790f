#pragma once
// Finding and clicking items of a real Qt Quick window in the view tests.

#include <QQuickItem>
#include <QQuickWindow>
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

// The text of the visible item with that name, or "" when none is shown.
inline QString shownText(QQuickItem* root, const QString& name)
{
    QQuickItem* item = findItem(root, name, true);
    return item ? item->property("text").toString() : QString();
}

// A left click in the middle of the item, as the user makes it.
inline void click(QQuickWindow* window, QQuickItem* item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace tideglass::test
