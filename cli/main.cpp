#include "FileReplacement.h"
#include "VeskDfmCli.h"

#include <iostream>

#ifdef _WIN32
#include "ConsoleBuf.h"
#include "WinPath.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Arguments arrive as UTF-16, so a path outside the ANSI code page survives; the program
// works in UTF-8 from there. Redirected output gets the bytes unchanged (UTF-8 paths, the
// text form's CR LF without another CR); a console gets UTF-16.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(vesk::NarrowPath(argv[i]));
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    std::ios::sync_with_stdio(false);

    vesk::TConsoleBuf consoleOut(STD_OUTPUT_HANDLE);
    vesk::TConsoleBuf consoleErr(STD_ERROR_HANDLE);
    std::ostream out(consoleOut.IsConsole() ? &consoleOut : std::cout.rdbuf());
    std::ostream err(consoleErr.IsConsole() ? &consoleErr : std::cerr.rdbuf());
    // The progress counter erases its line with an escape sequence; a console that cannot
    // read them gets no counter.
    const bool counter = consoleErr.IsConsole() && consoleErr.EnableEscapes();
    const int status = vesk::RunVeskDfm(args, out, err, counter);
    out.flush();
    err.flush();
    return status;
}

#else
#include <unistd.h>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // An interrupted conversion leaves every form at its name and no temporary file behind;
    // a file size limit fails a write instead of killing the run.
    vesk::TFileReplacement::HandleSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = vesk::RunVeskDfm(args, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
    std::cout.flush();
    return status;
}
#endif
