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
    // this item's thread.
    frameSwapped_ = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (done_)
                return; // a second swap queued before the first was handled
            done_ = true;
            disconnect(frameSwapped_);
            emit presented();
        },
        Qt::QueuedConnection);
    window->update(); // a window already on the screen presents one more frame
}

} // namespace tideglass::ui
