// Runs a program of the benchmarks in a process of its own and takes what the kernel counted.
#pragma once

#include <string>
#include <vector>

namespace vesk::bench {

struct TChildUsage {
    double Seconds = 0;   // wall clock
    double Cpu = 0;       // user and system time
    double PeakBytes = 0; // its peak resident set (ru_maxrss)
};

// Runs args (the program found on the PATH when it names no folder) with standard output to
// /dev/null and returns its exit status (128 + the signal that ended it); Usage, when given,
// gets what the kernel counted of it. Raises std::runtime_error when it cannot start.
int RunChildStatus(const std::vector<std::string>& args, TChildUsage* usage = nullptr);

// The same, raising std::runtime_error too when it does not exit with 0.
TChildUsage RunChild(const std::vector<std::string>& args);

double Median(std::vector<double> values);

} // namespace vesk::bench
