// line_clock: runs a command and writes each line of its stderr, prefixed
// with the CLOCK_MONOTONIC time (seconds) at which the line was read, to
// stdout. The first line is "<time> spawn <pid>", the time taken just before
// fork(). Lines are read as they arrive, so a line's time is when the child
// wrote it, give or take one wake-up of this process.
//
//   line_clock -- COMMAND [ARGUMENTS...]   exits with the child's exit code
//   line_clock --now                       prints the current time

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

int usage()
{
    std::fprintf(stderr, "usage: line_clock -- COMMAND [ARGUMENTS...]\n       line_clock --now\n");
    return 2;
}

int exitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "--now") == 0) {
        std::printf("%.6f\n", monotonicSeconds());
        return 0;
    }
    if (argc < 3 || std::strcmp(argv[1], "--") != 0)
        return usage();
    char** command = argv + 2;

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        return 1;
    }
    std::fflush(stdout);
    const double spawnTime = monotonicSeconds();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execvp(command[0], command);
        std::fprintf(stderr, "cannot run %s: %s\n", command[0], std::strerror(errno));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::printf("%.6f spawn %d\n", spawnTime, int(child));
    std::fflush(stdout);

    std::string pending;
    char buffer[65536];
    for (;;) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        const double readTime = monotonicSeconds();
        pending.append(buffer, size_t(count));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            std::printf("%.6f %.*s\n", readTime, int(end - start), pending.data() + start);
        }
        pending.erase(0, start);
        std::fflush(stdout);
    }
    if (!pending.empty())
        std::printf("%.6f %s\n", monotonicSeconds(), pending.c_str());
    int status = 0;
    waitpid(child, &status, 0);
    return exitCodeOf(status);
}
