#include "output_relay.h"

#include "video_output/video_output.h"

namespace tideglass {

// Queued calls posted while the item lived are dropped by Qt if it is
// destroyed before they run.

void OutputRelay::detach()
{
    std::lock_guard lock(mutex_);
    output_ = nullptr;
}

void OutputRelay::requestUpdate()
{
    std::lock_guard lock(mutex_);
    if (output_)
        QMetaObject::invokeMethod(output_, &QQuickItem::update, Qt::QueuedConnection);
}

void OutputRelay::reportRenderContext(std::weak_ptr<MpvCore> core)
{
    std::lock_guard lock(mutex_);
    if (VideoOutput* output = output_)
        QMetaObject::invokeMethod(
            output, [output, core = std::move(core)] { output->renderContextCreated(core); }, Qt::QueuedConnection);
}

} // namespace tideglass
