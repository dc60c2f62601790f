#include "transfer_rate.h"

namespace tideglass::ui {

void TransferRate::add(qint64 atMs, qint64 bytes)
{
    if (!samples_.empty() && bytes < samples_.back().bytes)
        samples_.clear();
    samples_.push_back({atMs, bytes});
    while (samples_.size() > 2 && samples_[1].atMs <= atMs - windowMs)
        samples_.pop_front();
}

double TransferRate::bytesPerSecond(qint64 nowMs) const
{
    if (samples_.size() < 2)
        return 0;
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    if (nowMs - last.atMs >= windowMs || nowMs <= first.atMs)
        return 0;
    // Spread over the time up to now, not up to the last count: the figure
    // sinks between counts as it would on a slowing line.
    return double(last.bytes - first.bytes) * 1000.0 / double(nowMs - first.atMs);
}

} // namespace tideglass::ui
