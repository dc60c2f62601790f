/*
 * Runs summary decodings as detached coroutines, with at most `parallel` of them holding a slot. A
 * request waits in a deque until startWaiting gives it a slot, and each coroutine that ends frees
 * its slot and calls startWaiting again. Queue and coroutines share one Shared block, which lives
 * until the last of them lets go of it.
 */
#include "video_summary_queue.h"

#include "core/failure.h"
#include "core/task.h"
#include "repository/clipvale_repository.h"
#include "ui_logging.h"

#include <QHash>

#include <algorithm>
#include <deque>
#include <stop_token>

namespace tideglass::ui {

// What the queue's coroutines share with it; they outlive a destroyed queue
// only long enough to see that it is gone.
struct VideoSummaryQueue::Shared {
    Delivery delivery;
    int parallel = 1;
    bool alive = true;
    std::deque<QString> waiting;
    QHash<QString, std::stop_source> running;
    // Forgotten decodings that are still ending: they hold their memory
    // until then, and count against `parallel`.
    int stopping = 0;
};

namespace {

void startWaiting(const std::shared_ptr<VideoSummaryQueue::Shared>& shared);

// The parameters are taken by value, so the coroutine keeps its own copies after the caller's are
// gone.
Task<void> summarize(std::shared_ptr<VideoSummaryQueue::Shared> shared, QString file, std::stop_source stop)
{
    VideoSummary summary;
    try {
        const ClipvaleRepository repository;
        summary = co_await repository.summarizeDownloadedWallpaper(file, stop.get_token());
    } catch (...) {
        qCWarning(lcUi).noquote() << "No thumbnail for" << file << "-" << displayTextOf(std::current_exception());
    }
    // This comes before any other use of the shared state: once the queue is gone, nothing is
    // counted, started or delivered.
    if (!shared->alive)
        co_return;
    const auto current = shared->running.constFind(file);
    // Finding the file is not enough: after a forget and a new request, the entry may belong to a
    // later decoding. Equal tokens mean the same stop state, hence this very run.
    const bool forgotten = current == shared->running.cend() || current->get_token() != stop.get_token();
    if (forgotten)
        --shared->stopping;
    else
        shared->running.erase(current);
    startWaiting(shared);
    // A failed decoding is delivered too, with the summary as default-constructed.
    if (!forgotten)
        shared->delivery(file, summary);
}

void startWaiting(const std::shared_ptr<VideoSummaryQueue::Shared>& shared)
{
    // With `parallel` at 1, a forgotten decoding still ending gives 0 + 1 < 1, so the next file
    // waits.
    while (shared->running.size() + shared->stopping < shared->parallel && !shared->waiting.empty()) {
        const QString file = shared->waiting.front();
        shared->waiting.pop_front();
        std::stop_source stop;
        // Entered before the coroutine starts, which would otherwise take itself for forgotten on
        // ending. The copies of the stop source share one state.
        shared->running.insert(file, stop);
        summarize(shared, file, stop).detach();
    }
}

} // namespace

VideoSummaryQueue::VideoSummaryQueue(Delivery delivery, int parallel) : shared_(std::make_shared<Shared>())
{
    shared_->delivery = std::move(delivery);
    shared_->parallel = parallel;
}

VideoSummaryQueue::~VideoSummaryQueue()
{
    // Cleared before the stops, so a coroutine that ends during request_stop already sees it.
    shared_->alive = false;
    for (std::stop_source& stop : shared_->running)
        stop.request_stop();
}

void VideoSummaryQueue::request(const QString& file)
{
    if (shared_->running.contains(file) ||
        std::find(shared_->waiting.begin(), shared_->waiting.end(), file) != shared_->waiting.end())
        return;
    shared_->waiting.push_back(file);
    startWaiting(shared_);
}

void VideoSummaryQueue::forget(const QString& file)
{
    std::erase(shared_->waiting, file);
    if (const auto running = shared_->running.find(file); running != shared_->running.end()) {
        running->request_stop();
        shared_->running.erase(running);
        ++shared_->stopping;
    }
}

} // namespace tideglass::ui
