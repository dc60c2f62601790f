#pragma once
// An invisible item that says when the window has presented a frame with it:
// screens start their fetches from `presented` rather than from their
// creation, so that a new window shows its first frame before any network or
// disk work begins.

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tideglass::ui {

class AfterFirstFrame : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    using QQuickItem::QQuickItem;

signals:
    // Once, on the GUI thread, after the first frame this item was part of.
    void presented();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void watch(QQuickWindow* window);

    QMetaObject::Connection frameSwapped_;
    bool done_ = false;
};

} // namespace tideglass::ui
