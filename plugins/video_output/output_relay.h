#pragma once
// Carries calls from mpv's and the render thread to a VideoOutput on its own
// thread, for as long as that item lives. The renderer and mpv's redraw
// callback hold the relay; the item detaches it when it goes away, so a late
// call finds nobody instead of a destroyed item.

#include <memory>
#include <mutex>

namespace tideglass {

class MpvCore;
class VideoOutput;

class OutputRelay {
public:
    explicit OutputRelay(VideoOutput* output) : output_(output) {}

    void detach();
    // Asks the item for a new frame.
    void requestUpdate();
    // Tells the item that a render context for this core exists now.
    void reportRenderContext(std::weak_ptr<MpvCore> core);

private:
    std::mutex mutex_;
    VideoOutput* output_;
};

} // namespace tideglass
