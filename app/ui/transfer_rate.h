#pragma once
// The speed of a transfer over its last few seconds, from the byte counts it
// reports. The figure falls while nothing arrives, so a stalled transfer
// shows no speed it no longer has.

#include <QtGlobal>

#include <deque>

namespace tideglass::ui {

class TransferRate {
public:
    static constexpr qint64 windowMs = 3000;

    // The transfer had received bytes (in all) at atMs. A count lower than
    // the last one means the transfer started over: the old counts go.
    void add(qint64 atMs, qint64 bytes);
    void reset() { samples_.clear(); }

    // Bytes per second over the window that ends at nowMs; 0 until two
    // counts are known, and once nothing arrived for a whole window.
    double bytesPerSecond(qint64 nowMs) const;

private:
    struct Sample {
        qint64 atMs;
        qint64 bytes;
    };
    // Oldest first; the first one is the last count from before the window.
    std::deque<Sample> samples_;
};

} // namespace tideglass::ui
