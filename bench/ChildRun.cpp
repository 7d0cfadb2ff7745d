/*
 * Starts a benchmark program with fork and exec and waits with wait4, which returns the resource
 * counts of that one child. RunChild is RunChildStatus plus the check that the run succeeded.
 */
#include "ChildRun.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk::bench {

// A program that cannot be executed does not raise: the child exits with 127, which comes back as
// the status.
int RunChildStatus(const std::vector<std::string>& args, TChildUsage* usage) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start " + args[0]);
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage counted {};
    ::wait4(child, &status, 0, &counted);
    if (usage) {
        usage->Seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        usage->Cpu = 0;
        for (const struct timeval& t : {counted.ru_utime, counted.ru_stime})
            usage->Cpu += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        // Linux counts ru_maxrss in units of 1024 bytes.
        usage->PeakBytes = static_cast<double>(counted.ru_maxrss) * 1024;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TChildUsage RunChild(const std::vector<std::string>& args) {
    TChildUsage usage;
    if (RunChildStatus(args, &usage) != 0)
        throw std::runtime_error(args[0] + " " + (args.size() > 1 ? args[1] : "") + " failed");
    return usage;
}

// Needs at least one value. An even count gives the upper of the two middle ones: 1, 2, 3, 4 gives
// values[2] = 3.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace vesk::bench
