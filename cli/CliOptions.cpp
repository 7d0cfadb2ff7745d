#include "CliOptions.h"

#include <charconv>
#include <optional>

namespace vesk {

const char* const UsageLine =
    "usage: veskdfm cat|detect|convert|check|compare [-r] [--backup] [--codepage N|auto] "
    "[--strings MODE] [--to-binary] [--no-verify] [--quiet] [--mask MASKS] PATH... "
    "(see veskdfm --help)";

const char* const HelpText =
    "veskdfm - converts Delphi form files between the binary form and the text form\n"
    "\n"
    "usage:\n"
    "  veskdfm cat [--codepage N|auto] [--strings MODE] FILE\n"
    "      write the text form of a binary form file to standard output, a text form as it\n"
    "      is; nothing on disk changes\n"
    "  veskdfm detect FILE...\n"
    "      print the format of each file (Binary, Text, UTF8Text or Unknown) and its path\n"
    "  veskdfm convert [-r] [--backup] [--codepage N|auto] [--strings MODE] [--mask MASKS]\n"
    "                  [--to-binary] [--no-verify] PATH...\n"
    "      convert each binary form file into text in place (with --to-binary each text\n"
    "      form file into binary), keeping FILE.bak with --backup; print each file's status\n"
    "      and the number of files converted. Each text is read back and compared with the\n"
    "      binary form before the original is replaced; --no-verify skips that\n"
    "  veskdfm check [-r] [--quiet] [--mask MASKS] PATH...\n"
    "      print the path of each binary form file and the place and reason of each text\n"
    "      form file that does not read (a merge conflict marker, a hand-edit mistake);\n"
    "      exit status 1 when there is any; --quiet prints nothing. Files that are neither\n"
    "      binary nor text forms are named on standard error and do not fail the check\n"
    "  veskdfm compare [--codepage N|auto] A B\n"
    "      compare two forms of any formats value by value: nothing and exit status 0\n"
    "      when they hold the same form, else the path of the first difference, the\n"
    "      value in A (after \"<\") and in B (after \">\") and exit status 1\n"
    "\n"
    "  A folder PATH stands for the *.dfm files in it (and in its sub-folders with -r;\n"
    "  symbolic links only with -L), never a form's FILE.bak or FILE.tmp; other paths\n"
    "  are taken as files. A path that cannot be opened or searched is an error (exit\n"
    "  status 1), and so is a form that an interrupted conversion left missing beside\n"
    "  its FILE.bak or FILE.tmp. Control characters in printed paths are escaped (\\n,\n"
    "  \\t, \\xHH), so that one line names one file.\n"
    "\n"
    "options:\n"
    "  --codepage N   Windows code page of the 8-bit strings (default: the one of the\n"
    "                 user's locale, e.g. 1252, 932, 936, 949, 950)\n"
    "  --codepage auto  the code page of the character set that the form's Font.Charset\n"
    "                 names (SHIFTJIS_CHARSET: 932, RUSSIAN_CHARSET: 1251, ...), else the\n"
    "                 default above\n"
    "  --strings MODE how characters outside ASCII are written as text:\n"
    "                 bytes    (default) a byte of an 8-bit string as its byte value (#233),\n"
    "                          a double-byte character as its Unicode value; IDEs before\n"
    "                          Unicode read it as the form had it, Unicode IDEs read some\n"
    "                          bytes as other characters (warned per file)\n"
    "                 unicode  every character as its Unicode value (#1048); what Unicode\n"
    "                          IDEs write and read\n"
    "                 utf8     readable UTF-8 text behind a byte-order mark; Unicode IDEs\n"
    "                          read it, IDEs before Unicode do not\n"
    "                 With --to-binary MODE says how #N escapes below 256 in strings are\n"
    "                 read: bytes (the default) as bytes of the code page, for texts this\n"
    "                 tool wrote in bytes mode and texts of IDEs before Unicode; unicode or\n"
    "                 utf8 as Unicode values, for texts a Unicode IDE wrote or this tool\n"
    "                 wrote in those modes.\n"
    "  --to-binary    convert text forms into binary forms; binary ones are left alone\n"
    "  --mask MASKS   names of form files in folders, \";\" between patterns, any case\n"
    "                 (default *.dfm; e.g. \"*.dfm;*.fmx;*.xfm\")\n"
    "  --backup       keep the original file as FILE.bak\n"
    "  -r, --recursive  search the sub-folders of folder paths too\n"
    "  -L, --follow-links  take symbolic links in folders, to sub-folders and to files\n"
    "                 (by default none is taken, so that a walk stays inside the tree it\n"
    "                 was given; paths named as given are always followed)\n"
    "  -h, --help     show this text\n"
    "\n"
    "exit status: 0 success, 1 a file failed, (check) a binary or broken text form was found\n"
    "or (compare) the forms differ, 2 bad usage\n";

namespace {

std::optional<unsigned> ParseNumber(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

#ifdef _WIN32
constexpr const char* MaskSeparators = "/\\:";
#else
constexpr const char* MaskSeparators = "/";
#endif

// "--name VALUE" or "--name=VALUE".
bool IsValueOption(const std::string& arg, const std::string& name) {
    return arg == name || arg.rfind(name + "=", 0) == 0;
}

// The value of the option at args[i] (moving i past a separate value).
std::string OptionValue(const std::vector<std::string>& args, std::size_t& i,
                        const std::string& name, const char* what) {
    if (args[i].size() > name.size()) return args[i].substr(name.size() + 1);
    if (++i == args.size()) throw TUsageError{name + " needs " + what};
    return args[i];
}

} // namespace

TCliOptions ParseCliOptions(const std::vector<std::string>& args) {
    TCliOptions options;
    if (args.empty()) throw TUsageError{"missing command"};
    options.Command = args[0];
    if (options.Command != "cat" && options.Command != "detect" && options.Command != "convert" &&
        options.Command != "check" && options.Command != "compare")
        throw TUsageError{"unknown command '" + options.Command + "'"};
    bool onlyPaths = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Paths.push_back(arg);
        } else if (arg == "--") {
            onlyPaths = true;
        } else if (arg == "--help" || arg == "-h") {
            options.Help = true;
            return options;
        } else if ((arg == "-L" || arg == "--follow-links") &&
                   (options.Command == "convert" || options.Command == "check")) {
            options.FollowLinks = true;
        } else if (arg == "--backup" && options.Command == "convert") {
            options.Backup = true;
        } else if ((arg == "-r" || arg == "--recursive") &&
                   (options.Command == "convert" || options.Command == "check")) {
            options.Recursive = true;
        } else if (IsValueOption(arg, "--codepage") && options.Command != "detect" &&
                   options.Command != "check") {
            const std::string value = OptionValue(args, i, "--codepage", "a number or auto");
            const auto number = ParseNumber(value);
            if (value == "auto") {
                options.CodePageFromForm = true;
                options.CodePage = 0;
            } else if (number) {
                options.CodePageFromForm = false;
                options.CodePage = *number;
            } else {
                throw TUsageError{"--codepage needs a number or auto, not '" + value + "'"};
            }
        } else if (IsValueOption(arg, "--strings") &&
                   (options.Command == "cat" || options.Command == "convert")) {
            const std::string value = OptionValue(args, i, "--strings", "bytes, unicode or utf8");
            const auto mode = ParseStringMode(value);
            if (!mode)
                throw TUsageError{"--strings needs bytes, unicode or utf8, not '" + value + "'"};
            options.Strings = *mode;
        } else if (IsValueOption(arg, "--mask") &&
                   (options.Command == "convert" || options.Command == "check")) {
            options.Mask = OptionValue(args, i, "--mask", "file name patterns");
            if (options.Mask.find_first_not_of("; ") == std::string::npos)
                throw TUsageError{"--mask needs at least one file name pattern"};
            if (options.Mask.find_first_of(MaskSeparators) != std::string::npos)
                throw TUsageError{"--mask takes file name patterns, not paths: '" + options.Mask +
                                  "'"};
        } else if (arg == "--to-binary" && options.Command == "convert") {
            options.ToBinary = true;
        } else if (arg == "--no-verify" && options.Command == "convert") {
            options.NoVerify = true;
        } else if ((arg == "-q" || arg == "--quiet") && options.Command == "check") {
            options.Quiet = true;
        } else {
            throw TUsageError{"unknown option '" + arg + "' for " + options.Command};
        }
    }
    if (options.Paths.empty()) throw TUsageError{"no file given"};
    if (options.Command == "cat" && options.Paths.size() != 1)
        throw TUsageError{"cat takes exactly one file"};
    if (options.Command == "compare" && options.Paths.size() != 2)
        throw TUsageError{"compare takes exactly two files"};
    return options;
}

} // namespace vesk
