#pragma once
// Keeps the display on while a video plays. On Windows this is the thread's
// execution state; on Linux the freedesktop screen saver's inhibition over
// the session bus, where the session offers one. No Qt here: the Windows side
// is also built and tested without it.

#include <cstdint>
#include <memory>

namespace tideglass {

// The execution state asked of Windows: continuous and display required
// while playing, continuous alone to withdraw that.
constexpr std::uint32_t displayExecutionState(bool playing)
{
    return playing ? 0x80000002u : 0x80000000u;
}

class DisplayKeepAwake {
public:
    DisplayKeepAwake();
    ~DisplayKeepAwake(); // withdraws the request if it is still made
    DisplayKeepAwake(const DisplayKeepAwake&) = delete;
    DisplayKeepAwake& operator=(const DisplayKeepAwake&) = delete;

    // Follows the player's playing flag; repeating a value changes nothing.
    void setPlaying(bool playing);
    bool isPlaying() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tideglass
