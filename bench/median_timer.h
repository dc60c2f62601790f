#pragma once
// The median wall-clock time of many runs: steadier than a mean on a shared
// machine, where an unlucky run lands far out.

#include <algorithm>
#include <chrono>
#include <vector>

class MedianTimer {
public:
    template <typename Work>
    void time(Work work)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        samples_.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }

    double medianMs() const
    {
        std::vector<double> sorted = samples_;
        std::sort(sorted.begin(), sorted.end());
        const size_t middle = sorted.size() / 2;
        return sorted.size() % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

private:
    std::vector<double> samples_;
};
