#include "FileReplacement.h"
#include "ProgressCounter.h"
#include "VeskDfmCli.h"

#include <cstdlib>
#include <iostream>

#ifdef _WIN32
#include "ConsoleBuf.h"
#include "WinPath.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Wildcards in arguments (*.dfm) are expanded by the C runtime's start-up code before wmain,
// as Windows console programs do; an argument that matches nothing stays as it is.
#ifdef __MINGW32__
extern "C" {
int _dowildcard = -1;
}
#endif

// Arguments arrive as UTF-16, so a path outside the ANSI code page survives; the program
// works in UTF-8 from there. Redirected output gets the bytes unchanged (UTF-8 paths, the
// text form's CR LF without another CR); a console gets UTF-16.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(vesk::NarrowPath(argv[i]));
    _setmode(_fileno(stdin), _O_BINARY); // "-" reads the bytes as they come
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::ios::sync_with_stdio(false);

    vesk::TConsoleBuf consoleOut(STD_OUTPUT_HANDLE);
    vesk::TConsoleBuf consoleErr(STD_ERROR_HANDLE);
    std::ostream out(consoleOut.IsConsole() ? &consoleOut : std::cout.rdbuf());
    std::ostream err(consoleErr.IsConsole() ? &consoleErr : std::cerr.rdbuf());
    // The progress counter erases its line with an escape sequence; a console that cannot
    // read them gets no counter.
    const bool counter = vesk::TProgressCounter::Wanted(
        consoleErr.IsConsole() && consoleErr.EnableEscapes(), std::getenv("TERM"));
    const int status = vesk::RunVeskDfm(args, out, err, counter, &std::cin);
    out.flush();
    err.flush();
    return status;
}

#else
#include "FdOutputBuf.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
#ifdef __GLIBC__
    // Memory one form's conversion freed serves the next one's, instead of going back to the
    // system after each file and being faulted in and zeroed again; only blocks of 32 MB and
    // more (those of very large forms) go back at once.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    // An interrupted conversion leaves every form at its name and no temporary file behind;
    // a file size limit fails a write instead of killing the run.
    vesk::TFileReplacement::HandleSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    vesk::TFdOutputBuf standardOutput(STDOUT_FILENO);
    std::ostream out(&standardOutput);
    const int status = vesk::RunVeskDfm(
        args, out, std::cerr,
        vesk::TProgressCounter::Wanted(isatty(STDERR_FILENO) != 0, std::getenv("TERM")), &std::cin);
    out.flush();
    return status;
}
#endif
