#include "VeskDfmCli.h"

#include "ConvertDfmToText.h"
#include "FileStream.h"

#include <charconv>
#include <optional>

namespace vesk {

namespace {

const char* const UsageLine =
    "usage: veskdfm cat|detect|convert [--backup] [--codepage N] FILE... (see veskdfm --help)";

const char* const HelpText =
    "veskdfm - converts Delphi form files from the binary form into the text form\n"
    "\n"
    "usage:\n"
    "  veskdfm cat [--codepage N] FILE\n"
    "      write the text form of a binary form file to standard output; nothing on disk\n"
    "      changes\n"
    "  veskdfm detect FILE...\n"
    "      print the format of each file (Binary, Text, UTF8Text or Unknown) and its path\n"
    "  veskdfm convert [--backup] [--codepage N] FILE...\n"
    "      convert each binary form file in place (keeping FILE.bak with --backup), print\n"
    "      each file's status and the number of files converted\n"
    "\n"
    "options:\n"
    "  --codepage N   Windows code page of the 8-bit strings (default: the one of the\n"
    "                 user's locale, e.g. 1252, 932, 936, 949, 950)\n"
    "  --backup       keep the binary file as FILE.bak\n"
    "  -h, --help     show this text\n"
    "\n"
    "exit status: 0 success, 1 a file failed, 2 bad usage\n";

struct TOptions {
    std::string Command;
    bool Backup = false;
    unsigned CodePage = 0;
    std::vector<std::string> Paths;
};

struct TUsageError {
    std::string Message;
};

std::optional<unsigned> ParseNumber(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

TOptions ParseArguments(const std::vector<std::string>& args) {
    TOptions options;
    if (args.empty()) throw TUsageError{"missing command"};
    options.Command = args[0];
    if (options.Command != "cat" && options.Command != "detect" && options.Command != "convert")
        throw TUsageError{"unknown command '" + options.Command + "'"};
    bool onlyPaths = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Paths.push_back(arg);
        } else if (arg == "--") {
            onlyPaths = true;
        } else if (arg == "--backup" && options.Command == "convert") {
            options.Backup = true;
        } else if ((arg == "--codepage" || arg.rfind("--codepage=", 0) == 0) &&
                   options.Command != "detect") {
            std::string value;
            if (arg == "--codepage") {
                if (++i == args.size()) throw TUsageError{"--codepage needs a number"};
                value = args[i];
            } else {
                value = arg.substr(11);
            }
            const auto number = ParseNumber(value);
            if (!number) throw TUsageError{"--codepage needs a number, not '" + value + "'"};
            options.CodePage = *number;
        } else {
            throw TUsageError{"unknown option '" + arg + "' for " + options.Command};
        }
    }
    if (options.Paths.empty()) throw TUsageError{"no file given"};
    if (options.Command == "cat" && options.Paths.size() != 1)
        throw TUsageError{"cat takes exactly one file"};
    return options;
}

int RunCat(const TOptions& options, std::ostream& out, std::ostream& err) {
    try {
        TFileStream input(options.Paths[0], TFileMode::fmOpenRead);
        const TDfmText text = ConvertDfmToText(input, TCodePage::Get(options.CodePage));
        out.write(text.Bytes().data(), static_cast<std::streamsize>(text.Bytes().size()));
        out.flush();
        if (!out) {
            err << "veskdfm: Stream write error\n";
            return ecFailed;
        }
        return ecOk;
    } catch (const Exception& e) {
        err << "veskdfm: " << e.Message() << '\n';
        return ecFailed;
    }
}

int RunDetect(const TOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    for (const std::string& path : options.Paths) {
        try {
            TFileStream input(path, TFileMode::fmOpenRead);
            out << DfmFormatName(DetectDfmFormat(input)) << '\t' << path << '\n';
        } catch (const Exception& e) {
            err << "veskdfm: " << e.Message() << '\n';
            status = ecFailed;
        }
    }
    return status;
}

int RunConvert(const TOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    int converted = 0;
    for (const std::string& path : options.Paths) {
        try {
            const TDfmFormat format = ConvertDfmFile(path, options.Backup, options.CodePage);
            if (format == dfBinary) ++converted;
            out << DfmStatusText(format) << '\t' << path << '\n';
        } catch (const Exception& e) {
            out.flush();
            err << "veskdfm: " << path << ": " << e.Message() << '\n';
            status = ecFailed;
        }
    }
    out << converted << " files converted.\n";
    return status;
}

} // namespace

int RunVeskDfm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << HelpText;
        return ecOk;
    }
    TOptions options;
    try {
        options = ParseArguments(args);
        if (options.CodePage == 0) options.CodePage = SystemCodePage();
        TCodePage::Get(options.CodePage);
    } catch (const TUsageError& e) {
        err << "veskdfm: " << e.Message << '\n' << UsageLine << '\n';
        return ecUsage;
    } catch (const Exception& e) {
        err << "veskdfm: " << e.Message() << '\n' << UsageLine << '\n';
        return ecUsage;
    }
    if (options.Command == "cat") return RunCat(options, out, err);
    if (options.Command == "detect") return RunDetect(options, out, err);
    return RunConvert(options, out, err);
}

} // namespace vesk
