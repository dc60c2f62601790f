#include "thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace tideglass {

void lowerCurrentThreadPriority()
{
    // Linux keeps a nice value per thread: given a thread ID, setpriority
    // changes that thread alone.
    setpriority(PRIO_PROCESS, id_t(gettid()), backgroundNiceValue);
}

} // namespace tideglass
