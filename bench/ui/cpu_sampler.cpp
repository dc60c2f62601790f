// cpu_sampler: every 50 ms, one line on stdout with the CLOCK_MONOTONIC time
// (seconds, the clock line_clock uses), the machine's busy and stolen CPU
// time and the CPU time of each given process, all in clock ticks:
//
//   <time> <busy> <steal> <ticks of PID 1> <ticks of PID 2> ...
//
// busy counts user, nice, system, irq and softirq time of all cores. A
// process that is gone counts 0. Runs until it is killed.
//
//   cpu_sampler PID...

#include <cstdio>
#include <ctime>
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

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> pids(argv + 1, argv + argc);
    const timespec interval{0, 50'000'000};
    for (;;) {
        const MachineTicks machine = machineTicks();
        std::printf("%.6f %lld %lld", monotonicSeconds(), machine.busy, machine.steal);
        for (const std::string& pid : pids)
            std::printf(" %lld", processTicks(pid));
        std::printf("\n");
        std::fflush(stdout);
        nanosleep(&interval, nullptr);
    }
}
