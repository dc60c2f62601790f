#pragma once
// Makes the summaries (thumbnail, size and length) of downloaded videos in
// the background, one or a few at a time, in the order asked for, and hands
// each to a callback on the GUI thread.

#include "media/video_summary.h"

#include <QString>

#include <functional>
#include <memory>

namespace tideglass::ui {

class VideoSummaryQueue {
public:
    using Delivery = std::function<void(const QString& file, const VideoSummary& summary)>;

    // At most `parallel` videos are decoded at once. One by default: a 4K
    // decoder holds its reference frames, 50 to 100 MB, and a second one at
    // the same time took the window's memory past its budget.
    explicit VideoSummaryQueue(Delivery delivery, int parallel = 1);
    // Stops the running work; nothing more is delivered.
    ~VideoSummaryQueue();
    VideoSummaryQueue(const VideoSummaryQueue&) = delete;
    VideoSummaryQueue& operator=(const VideoSummaryQueue&) = delete;

    // Queues the file behind the earlier requests; a file already waiting or
    // being made is not queued twice. GUI thread only.
    void request(const QString& file);
    // Drops the file's request, and stops its decoding if that runs: no
    // summary of it is delivered, and the next decoding starts once that one
    // has ended. GUI thread only.
    void forget(const QString& file);

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

} // namespace tideglass::ui
