/*
 * Turns an argument list into one command's run and its exit status. Plain help and version
 * requests are answered first; then the options are parsed, the code page is settled and the
 * chosen command gets the streams. The outer function wraps that run, turns exhausted memory into
 * a failed status and flushes the output at the end, since a write error may show only then.
 */
#include "VeskDfmCli.h"

#include "CodePage.h"
#include "Commands.h"
#include "Exceptions.h"
#include "FdOutputBuf.h"
#include "FileStream.h"

#include <new>

namespace vesk {

namespace {

int RunCommand(const std::vector<std::string>& args, std::istream* in, std::ostream& out,
               std::ostream& err, bool errIsTerminal) {
    // Looked at before parsing, so a leading help word wins whatever arguments follow it.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << HelpText;
        return ecOk;
    }
    if (!args.empty() && (args[0] == "--version" || args[0] == "-V")) {
        out << VersionLine << '\n';
        return ecOk;
    }
    TCliOptions options;
    try {
        options = ParseCliOptions(args);
        if (options.Help) {
            out << HelpText;
            return ecOk;
        }
        if (options.Version) {
            out << VersionLine << '\n';
            return ecOk;
        }
        options.StandardInput = in;
        if (options.Text.CodePage == 0) options.Text.CodePage = SystemCodePage();
        // The result is dropped: an Exception raised here is caught below and ends as a usage
        // error before a command has started.
        TCodePage::Get(options.Text.CodePage);
    } catch (const TUsageError& e) {
        err << "veskdfm: " << e.Message << '\n' << UsageLine << '\n';
        return ecUsage;
    } catch (const Exception& e) {
        err << "veskdfm: " << e.Message() << '\n' << UsageLine << '\n';
        return ecUsage;
    }
    if (options.Command == "cat") return RunCat(options, out, err);
    if (options.Command == "detect") return RunDetect(options, out, err);
    if (options.Command == "check") return RunCheck(options, out, err);
    if (options.Command == "compare") return RunCompare(options, out, err);
    // Whatever is none of the four names above converts, so a new command needs its own line
    // before this one.
    return RunConvert(options, out, err, errIsTerminal);
}

} // namespace

int RunVeskDfm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool errIsTerminal, std::istream* in) {
    int status;
    try {
        status = RunCommand(args, in, out, err, errIsTerminal);
    } catch (const std::bad_alloc&) {
        // The commands report it for the file in hand; this is the rest (a list of paths).
        err << "veskdfm: " << OutOfMemoryText << '\n';
        status = ecFailed;
    }
    // Output that did not reach its place (a full disk, a closed pipe) fails the run.
    out.flush();
    // A usage error keeps its status even when the flush fails; any other status, success
    // included, gives way to ecFailed.
    if (!out && status != ecUsage) {
        int error = 0;
#ifndef _WIN32
        // With another kind of buffer the cast gives null, error stays 0 and the general text is
        // printed.
        if (const auto* standardOutput = dynamic_cast<const TFdOutputBuf*>(out.rdbuf()))
            error = standardOutput->Error();
#endif
        err << "veskdfm: standard output: "
            << (error != 0 ? SystemErrorText(error) : std::string("Stream write error")) << '\n';
        return ecFailed;
    }
    return status;
}

} // namespace vesk
