#include "FileReplacement.h"
#include "VeskDfmCli.h"

#include <csignal>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define STDERR_FILENO 2
#else
#include <unistd.h>
#endif

namespace {

// An interrupted conversion leaves no temporary file behind; then the signal does what it
// would have done.
extern "C" void OnInterrupt(int signal) {
    vesk::TFileReplacement::RemoveTemporaryFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
#ifdef SIGHUP
    std::signal(SIGHUP, OnInterrupt);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = vesk::RunVeskDfm(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    std::cout.flush();
    return status;
}
