// cpu_sampler: every 50 ms, one line on stdout with the CLOCK_MONOTONIC time
// (seconds, the clock line_clock uses), the machine's busy and stolen CPU
// time and the CPU time of each given process, all in clock ticks:
//
//   <time> <busy> <steal> <ticks of PID 1> ... <gui run> <gui wait> <render wait>
//
// busy counts user, nice, system, irq and softirq time of all cores. A
// process that is gone counts 0. The last three columns are, in
// microseconds so far, how long the first process's main thread (a Qt
// program's GUI thread) has run and has waited for a core while ready to
// run, and how long its thread named QSGRenderThread has waited so (the
// kernel's schedstat; 0 where it cannot be read): a frame that came late
// while the waits grew was kept from the cores, not slow itself.
// Runs until it is killed.
//
//   cpu_sampler PID...

#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct MachineTicks {
    long long busy = 0;
    long long steal = 0;
};

MachineTicks machineTicks()
{
    std::ifstream stat("/proc/stat");
    std::string cpu;
    long long user = 0, nice = 0, system = 0, idle = 0, iowait = 0, irq = 0, softirq = 0, steal = 0;
    stat >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal;
    return {user + nice + system + irq + softirq, steal};
}

// utime + stime, the 14th and 15th fields; the name in parentheses may hold
// spaces, so the fields are counted from its closing parenthesis.
long long processTicks(const std::string& pid)
{
    std::ifstream file("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(nameEnd + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// The first two fields of /proc/PID/task/TID/schedstat: nanoseconds spent
// running and waiting on a run queue, here in microseconds.
struct ThreadTimes {
    long long running = 0;
    long long waiting = 0;
};

ThreadTimes threadTimes(const std::string& taskFolder)
{
    std::ifstream file(taskFolder + "/schedstat");
    ThreadTimes times;
    if (taskFolder.empty() || !(file >> times.running >> times.waiting))
        return {};
    return {times.running / 1000, times.waiting / 1000};
}

std::string threadNamed(const std::string& pid, const std::string& name)
{
    const std::string tasks = "/proc/" + pid + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (!folder)
        return {};
    std::string found;
    while (const dirent* entry = readdir(folder)) {
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string line;
        if (entry->d_name[0] != '.' && std::getline(comm, line) && line == name) {
            found = task;
            break;
        }
    }
    closedir(folder);
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> pids(argv + 1, argv + argc);
    const timespec interval{0, 50'000'000};
    const std::string guiThread = pids.empty() ? std::string() : "/proc/" + pids.front() + "/task/" + pids.front();
    std::string renderThread;
    for (;;) {
        const MachineTicks machine = machineTicks();
        std::printf("%.6f %lld %lld", monotonicSeconds(), machine.busy, machine.steal);
        for (const std::string& pid : pids)
            std::printf(" %lld", processTicks(pid));
        if (renderThread.empty() && !pids.empty())
            renderThread = threadNamed(pids.front(), "QSGRenderThread");
        const ThreadTimes gui = threadTimes(guiThread);
        std::printf(" %lld %lld %lld\n", gui.running, gui.waiting, threadTimes(renderThread).waiting);
        std::fflush(stdout);
        nanosleep(&interval, nullptr);
    }
}
