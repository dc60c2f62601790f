#include "after_first_frame.h"

#include <QQuickWindow>

namespace tideglass::ui {

void AfterFirstFrame::itemChange(ItemChange change, const ItemChangeData& data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange && !done_)
        watch(data.window);
}

void AfterFirstFrame::watch(QQuickWindow* window)
{
    disconnect(frameSwapped_);
    if (!window)
        return;
    // The render thread reports the swap; the queued connection brings it to
    // this item's thread, and only the first swap is queued at all.
    frameSwapped_ = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            done_ = true;
            emit presented();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update(); // a window already on the screen presents one more frame
}

} // namespace tideglass::ui
