#include "CliOptions.h"

#include <charconv>
#include <optional>

namespace vesk {

const char* const UsageLine =
    "usage: veskdfm cat|detect|convert|check [-r] [--backup] [--codepage N] PATH... "
    "(see veskdfm --help)";

const char* const HelpText =
    "veskdfm - converts Delphi form files from the binary form into the text form\n"
    "\n"
    "usage:\n"
    "  veskdfm cat [--codepage N] FILE\n"
    "      write the text form of a binary form file to standard output; nothing on disk\n"
    "      changes\n"
    "  veskdfm detect FILE...\n"
    "      print the format of each file (Binary, Text, UTF8Text or Unknown) and its path\n"
    "  veskdfm convert [-r] [--backup] [--codepage N] PATH...\n"
    "      convert each binary form file in place (keeping FILE.bak with --backup), print\n"
    "      each file's status and the number of files converted\n"
    "  veskdfm check [-r] PATH...\n"
    "      print the path of each binary form file; exit status 1 when there is any\n"
    "\n"
    "  A folder PATH stands for the *.dfm files in it (and in its sub-folders with -r);\n"
    "  other paths are taken as files.\n"
    "\n"
    "options:\n"
    "  --codepage N   Windows code page of the 8-bit strings (default: the one of the\n"
    "                 user's locale, e.g. 1252, 932, 936, 949, 950)\n"
    "  --backup       keep the binary file as FILE.bak\n"
    "  -r, --recursive  search the sub-folders of folder paths too\n"
    "  -h, --help     show this text\n"
    "\n"
    "exit status: 0 success, 1 a file failed or (check) a binary file was found, 2 bad usage\n";

namespace {

std::optional<unsigned> ParseNumber(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

} // namespace

TCliOptions ParseCliOptions(const std::vector<std::string>& args) {
    TCliOptions options;
    if (args.empty()) throw TUsageError{"missing command"};
    options.Command = args[0];
    if (options.Command != "cat" && options.Command != "detect" && options.Command != "convert" &&
        options.Command != "check")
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
        } else if ((arg == "-r" || arg == "--recursive") &&
                   (options.Command == "convert" || options.Command == "check")) {
            options.Recursive = true;
        } else if ((arg == "--codepage" || arg.rfind("--codepage=", 0) == 0) &&
                   options.Command != "detect" && options.Command != "check") {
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

} // namespace vesk
