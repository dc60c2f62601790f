/*
 * Puts the calling thread one step below normal priority.
 */
#include "thread_priority.h"

#include <windows.h>

namespace tideglass {

void lowerCurrentThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace tideglass
