#include "display_keep_awake.h"

#include <windows.h>

namespace tideglass {

static_assert(displayExecutionState(true) == (ES_CONTINUOUS | ES_DISPLAY_REQUIRED));
static_assert(displayExecutionState(false) == ES_CONTINUOUS);

struct DisplayKeepAwake::State {
    bool playing = false;
};

DisplayKeepAwake::DisplayKeepAwake() : state_(std::make_unique<State>()) {}

DisplayKeepAwake::~DisplayKeepAwake()
{
    setPlaying(false);
}

void DisplayKeepAwake::setPlaying(bool playing)
{
    if (playing == state_->playing)
        return;
    state_->playing = playing;
    // Only fails for invalid flags; nothing to do about it if it ever did.
    SetThreadExecutionState(displayExecutionState(playing));
}

bool DisplayKeepAwake::isPlaying() const
{
    return state_->playing;
}

} // namespace tideglass
