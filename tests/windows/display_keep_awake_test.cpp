// Keeping the display on while a video plays: the execution state the
// thread asks of Windows, read back from the system itself.

#include "check.h"
#include "platform/display_keep_awake.h"

#include <windows.h>

using namespace tideglass::testing;

namespace {

// The thread's execution state, read without changing it for good:
// SetThreadExecutionState answers with the state it replaces.
EXECUTION_STATE currentExecutionState()
{
    const EXECUTION_STATE current = SetThreadExecutionState(ES_CONTINUOUS);
    SetThreadExecutionState(current);
    return current;
}

void playingAsksForTheDisplayAndStoppingWithdrawsIt()
{
    SetThreadExecutionState(ES_CONTINUOUS);
    {
        tideglass::DisplayKeepAwake keepAwake;
        keepAwake.setPlaying(true);
        CHECK_EQ(currentExecutionState(), EXECUTION_STATE(0x80000002));
        CHECK(keepAwake.isPlaying());
        keepAwake.setPlaying(false);
        CHECK_EQ(currentExecutionState(), EXECUTION_STATE(0x80000000));
        keepAwake.setPlaying(true);
    } // the player goes away while it plays: the request goes with it
    CHECK_EQ(currentExecutionState(), EXECUTION_STATE(0x80000000));
}

} // namespace

int main(int argc, char** argv)
{
    return runTestCases(argc, argv,
                        {
                            {"playing_asks_for_the_display_and_stopping_withdraws_it",
                             playingAsksForTheDisplayAndStoppingWithdrawsIt},
                        });
}
