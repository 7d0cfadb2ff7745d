/*
 * Turns the command line into the TCliOptions that commands such as RunCat and RunCheck read, and
 * holds the usage, version and help texts. Parsing takes two passes: the first rewrites short
 * options as long ones, the second looks each option up in a table that says which commands take
 * it and whether it needs a value, then stores it. Both passes use that one table, so they agree
 * on which argument is an option's value. Whatever is refused leaves as a TUsageError; a result
 * that is returned has a known command and, unless help or the version was asked for, a number of
 * paths that fits it.
 */
#include "CliOptions.h"

#include "FormInput.h"
#include "OrderedBatch.h"
#include "VeskVersion.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>

namespace vesk {

// The adjacent literals join into a single line, so each piece but the last carries the space that
// parts it from the next.
const char* const UsageLine =
    "usage: veskdfm cat|detect|convert|check|compare [-rLq] [--backup] [--codepage N|auto[:N]] "
    "[--strings MODE] [--to-binary] [--no-verify] [-j N] [--mask MASKS] PATH... "
    "(see veskdfm --help)";

// VESK_VERSION has to be a string literal, as it is joined to the text at compile time.
const char* const VersionLine = "veskdfm (VeskDfmConvert) " VESK_VERSION;

// Kept by hand beside OptionSpecs and SetOption: nothing ties the texts to the table, so a new
// option or a changed default has to be written here too. Each line carries its own line end.
const char* const HelpText =
    "veskdfm - converts Delphi form files between the binary form and the text form\n"
    "\n"
    "usage:\n"
    "  veskdfm cat [-q] [--codepage N|auto[:N]] [--strings MODE] [--textconv] [--no-verify]\n"
    "              [-o OUT] FILE\n"
    "      write the text form of a binary form file to standard output (or to OUT), a\n"
    "      text form or any other file as it is; nothing else on disk changes. The text is\n"
    "      read back and compared with the binary form first (--no-verify skips that).\n"
    "      --textconv: for a form that does not convert write one line saying why and\n"
    "      exit with 0, so that a walk through history goes on (implies -q)\n"
    "  veskdfm detect FILE...\n"
    "      print the format of each file (Binary, Text, UTF8Text or Unknown) and its path\n"
    "  veskdfm convert [-rLq] [--backup] [--codepage N|auto[:N]] [--strings MODE]\n"
    "                  [--mask MASKS] [--to-binary] [--no-verify] [-j N] PATH...\n"
    "      convert each binary form file into text in place (with --to-binary each text\n"
    "      form file into binary), keeping FILE.bak with --backup; print each file's status\n"
    "      and the number of files converted. Before the original is replaced, each text is\n"
    "      read back and compared with the binary form value by value (with --to-binary each\n"
    "      binary with the text); --no-verify skips that check, and converts forms whose\n"
    "      names the text form cannot hold\n"
    "  veskdfm check [-rLq] [--codepage N|auto[:N]] [--mask MASKS] PATH...\n"
    "      print the path of each binary form file, and PATH:LINE:COLUMN: REASON for each\n"
    "      other file that does not read as a text form or that the IDE would not load (a\n"
    "      merge conflict marker, a hand-edit mistake, an empty file, two components of one\n"
    "      name, a raw NUL byte); exit status 1 when there is any. Names without a\n"
    "      byte-order mark are read in the code page, so pin it in a shared hook or CI step\n"
    "  veskdfm compare [--codepage N|auto[:N]] [--strings MODE] A B\n"
    "      compare two forms of any formats value by value: nothing and exit status 0\n"
    "      when they hold the same form, else the path of the first difference, the\n"
    "      value in A (after \"<\") and in B (after \">\") and exit status 1; a text's #N\n"
    "      escapes below 256 are read as --to-binary reads them in MODE\n"
    "\n"
    "  A folder PATH stands for the *.dfm files in it (and in its sub-folders with -r;\n"
    "  symbolic links only with -L), never a form's FILE.bak or FILE.tmp; other paths\n"
    "  are taken as files. \"-\" stands for standard input (cat, detect, check,\n"
    "  compare), and these commands read a pipe or FIFO named as a file. A path that\n"
    "  cannot be opened or searched is an error (exit status 1), and so is a form that\n"
    "  an interrupted conversion left missing beside its FILE.bak or FILE.tmp. Errors\n"
    "  read \"veskdfm: PATH: REASON\", and \"PATH:LINE:COLUMN: REASON\" for a text form\n"
    "  that does not read. Control characters in printed paths are escaped (\\n, \\t,\n"
    "  \\xHH), so that one line names one file.\n"
    "\n"
    "options:\n"
    "  --codepage N   Windows code page of the 8-bit strings (default: the one of the\n"
    "                 user's locale, e.g. 1252, 932, 936, 949, 950)\n"
    "  --codepage auto[:N]  the code page of the character set that the form's\n"
    "                 Font.Charset names (SHIFTJIS_CHARSET: 932, RUSSIAN_CHARSET: 1251,\n"
    "                 ...), else N, else the default above; auto:N gives every user the\n"
    "                 same text\n"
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
    "  -j, --jobs N   convert: N files at once (default: one per core); the lines come\n"
    "                 in the files' order all the same\n"
    "  -q, --quiet    check: print nothing, only the exit status tells; cat and convert:\n"
    "                 print only errors (no statuses, counts, notes or warnings)\n"
    "  -o, --output OUT  cat: write the text to the file OUT (no shell re-encodes it)\n"
    "  -h, --help     show this text\n"
    "  -V, --version  show the version\n"
    "  Short options combine: -rq is -r -q.\n"
    "\n"
    "environment: LC_ALL, LC_CTYPE and LANG (the first that is set) choose the default\n"
    "code page; TERM=dumb turns off the progress counter of convert\n"
    "\n"
    "exit status: 0 success, 1 a file failed, (check) a binary or broken form was found\n"
    "or (compare) the forms differ, 2 bad usage or (compare) a file could not be read\n";

namespace {

// Reads a whole decimal number above zero. std::from_chars skips no spaces and takes no sign for
// an unsigned value, so " 4", "+4" and "-4" give nothing, as an empty text does.
std::optional<unsigned> ParseNumber(const std::string& text) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end must be the end of the text, or "1252x" would pass as 1252. A number too large for
    // unsigned comes back as an error and is not wrapped round.
    if (error != std::errc() || end != text.data() + text.size() || value == 0) return std::nullopt;
    return value;
}

// As many as the replacements a signal can settle at once.
constexpr unsigned MaxJobs = TOrderedBatch::MaxWorkers;

#ifdef _WIN32
// On Windows both slashes and the colon of a drive part a path; elsewhere a backslash or a colon
// may be part of a file name and so stays allowed in a mask.
constexpr const char* MaskSeparators = "/\\:";
#else
constexpr const char* MaskSeparators = "/";
#endif

// The commands that take each option; the short name ("" for none) and whether it takes a
// value. Short options combine ("-rq"); one that takes a value takes the rest of its
// argument or the next one ("-oOUT", "-o OUT").
struct TOptionSpec {
    // With its two dashes, since FindLong compares the whole name.
    const char* Long;
    // A letter without its dash, or 0 where there is no short form.
    char Short;
    bool TakesValue;
    // Spelled as in TCliOptions::Command. Only ParseCliOptions looks at it, so "detect -r" is
    // expanded first and then refused as '--recursive'.
    std::vector<std::string> Commands;
};

// The single table behind both passes. A new option needs a row here and a branch in SetOption,
// which ignores a name it does not know; one that takes a value needs a line in ValueWanted too,
// unless that value is a file name.
const std::vector<TOptionSpec>& OptionSpecs() {
    // Built on the first call and kept until the program ends, so the pointers that FindShort and
    // FindLong return stay valid.
    static const std::vector<TOptionSpec> specs = {
        {"--help", 'h', false, {"cat", "detect", "convert", "check", "compare"}},
        {"--version", 'V', false, {"cat", "detect", "convert", "check", "compare"}},
        {"--recursive", 'r', false, {"convert", "check"}},
        {"--follow-links", 'L', false, {"convert", "check"}},
        {"--quiet", 'q', false, {"cat", "convert", "check"}},
        {"--output", 'o', true, {"cat"}},
        {"--backup", 0, false, {"convert"}},
        {"--to-binary", 0, false, {"convert"}},
        {"--no-verify", 0, false, {"cat", "convert"}},
        {"--textconv", 0, false, {"cat"}},
        {"--codepage", 0, true, {"cat", "convert", "check", "compare"}},
        {"--strings", 0, true, {"cat", "convert", "compare"}},
        {"--mask", 0, true, {"convert", "check"}},
        {"--jobs", 'j', true, {"convert"}},
    };
    return specs;
}

// Gives the first row with that letter, so letters have to be unique in the table, across commands
// too. Null means an unknown letter.
const TOptionSpec* FindShort(char letter) {
    for (const TOptionSpec& option : OptionSpecs())
        if (option.Short == letter) return &option;
    return nullptr;
}

// Takes the bare name: "--jobs" is found, "--jobs=4" is not, so the caller cuts off the value
// first or relies on the miss.
const TOptionSpec* FindLong(const std::string& name) {
    for (const TOptionSpec& option : OptionSpecs())
        if (name == option.Long) return &option;
    return nullptr;
}

// The arguments with combined short options split and each short option written by its long
// name ("-rq" as "--recursive", "--quiet"; "-oOUT" as "--output=OUT"). Paths after "--" and
// the separate value of an option stay as they are.
std::vector<std::string> ExpandShortOptions(const std::vector<std::string>& args) {
    std::vector<std::string> expanded;
    bool onlyPaths = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and passes through as the name of standard
        // input; a second dash marks a long option or "--".
        if (onlyPaths || arg.size() < 2 || arg[0] != '-' || arg[1] == '-') {
            expanded.push_back(arg);
            onlyPaths = onlyPaths || arg == "--";
            const TOptionSpec* option = onlyPaths ? nullptr : FindLong(arg);
            // The separate value is copied unseen, even if it starts with a dash. In "--mask -r"
            // the mask would otherwise become "--recursive". "--mask=X" does not match a table
            // name, so nothing after it is skipped.
            if (option && option->TakesValue && i + 1 < args.size()) expanded.push_back(args[++i]);
            continue;
        }
        for (std::size_t k = 1; k < arg.size(); ++k) {
            const TOptionSpec* option = FindShort(arg[k]);
            if (!option) {
                expanded.push_back(std::string("-") + arg[k]); // refused later, by its name
                continue;
            }
            expanded.push_back(option->Long);
            if (!option->TakesValue) continue;
            // The rest of the argument is the value, whatever letters it holds: "-rj4" gives
            // "--recursive" and "--jobs=4", and "-oqr" names the file "qr".
            if (k + 1 < arg.size()) {
                expanded.back() += "=" + arg.substr(k + 1);
            } else if (i + 1 < args.size()) {
                // Joining with "=" keeps an empty value visible: -o followed by an empty argument
                // becomes "--output=", which SetOption refuses. With no argument left the bare
                // long name is last in the list, and the second pass reports the missing value.
                expanded.back() += "=" + args[++i];
            }
            break;
        }
    }
    return expanded;
}

// Sets both code page fields on each path that succeeds, so the last --codepage wins whole: "auto"
// followed by "932" leaves CodePageFromForm off. Only the form of the value is checked here, not
// whether such a code page exists.
void SetCodePage(TCliOptions& options, const std::string& value) {
    const std::string auto_ = "auto";
    const bool fromForm = value.rfind(auto_, 0) == 0;
    if (value == auto_) {
        options.Text.CodePageFromForm = true;
        // ParseNumber refuses 0, so 0 here cannot be mistaken for a page the user gave.
        options.Text.CodePage = 0;
        return;
    }
    // "auto:932" leaves "932", and a plain "932" is taken whole. "auto:" and "autox" leave an
    // empty text, which ParseNumber refuses, so they end in the error below.
    const std::string number = fromForm && value.size() > 5 && value[4] == ':' ? value.substr(5)
                               : fromForm                                      ? std::string()
                                                                               : value;
    const auto parsed = ParseNumber(number);
    if (!parsed)
        throw TUsageError{"--codepage needs a number, auto or auto:N, not '" + value + "'"};
    options.Text.CodePageFromForm = fromForm;
    options.Text.CodePage = *parsed;
}

// Expects a name that ParseCliOptions has already found in the table and allowed for the command;
// the value is empty for options that take none. No branch turns a flag off again, so flags may
// come in any order or twice, while a repeated value replaces the earlier one.
void SetOption(TCliOptions& options, const std::string& name, const std::string& value) {
    if (name == "--help") {
        options.Help = true;
    } else if (name == "--version") {
        options.Version = true;
    } else if (name == "--recursive") {
        options.Recursive = true;
    } else if (name == "--follow-links") {
        options.FollowLinks = true;
    } else if (name == "--quiet") {
        options.Quiet = true;
    } else if (name == "--output") {
        // RunCat takes an empty Output as standard output, so an empty name must not get that far.
        if (value.empty()) throw TUsageError{"--output needs a file name"};
        options.Output = value;
    } else if (name == "--backup") {
        options.Backup = true;
    } else if (name == "--to-binary") {
        options.ToBinary = true;
    } else if (name == "--no-verify") {
        options.NoVerify = true;
    } else if (name == "--textconv") {
        options.TextConv = true;
        // Keeps RunCat from reporting findings beside the text.
        options.Quiet = true;
    } else if (name == "--codepage") {
        SetCodePage(options, value);
    } else if (name == "--strings") {
        const auto mode = ParseStringMode(value);
        if (!mode) throw TUsageError{"--strings needs bytes, unicode or utf8, not '" + value + "'"};
        options.Text.Strings = *mode;
    } else if (name == "--jobs") {
        const auto jobs = ParseNumber(value);
        // The lower limit of 1 is kept by ParseNumber, which gives nothing for 0.
        if (!jobs || *jobs > MaxJobs)
            throw TUsageError{"--jobs needs a number of files at once from 1 to " +
                              std::to_string(MaxJobs) + ", not '" + value + "'"};
        options.Jobs = *jobs;
    } else if (name == "--mask") {
        options.Mask = value;
        // True for an empty mask as well as for one of separators and spaces alone, such as "; ;",
        // neither of which holds a pattern.
        if (options.Mask.find_first_not_of("; ") == std::string::npos)
            throw TUsageError{"--mask needs at least one file name pattern"};
        if (options.Mask.find_first_of(MaskSeparators) != std::string::npos)
            throw TUsageError{"--mask takes file name patterns, not paths: '" + options.Mask + "'"};
    }
}

// Completes the "needs ..." message for an option that ends the command line without its value.
// The last return serves --output, the one value option not named above it.
const char* ValueWanted(const std::string& name) {
    if (name == "--codepage") return "a number, auto or auto:N";
    if (name == "--strings") return "bytes, unicode or utf8";
    if (name == "--mask") return "file name patterns";
    if (name == "--jobs") return "a number of files at once";
    return "a file name";
}

} // namespace

// Expects the arguments without the program's name, the command first. Options and paths may then
// be mixed in any order up to "--".
TCliOptions ParseCliOptions(const std::vector<std::string>& rawArgs) {
    TCliOptions options;
    if (rawArgs.empty()) throw TUsageError{"missing command"};
    options.Command = rawArgs[0];
    if (options.Command != "cat" && options.Command != "detect" && options.Command != "convert" &&
        options.Command != "check" && options.Command != "compare")
        throw TUsageError{"unknown command '" + options.Command + "'"};
    const std::vector<std::string> args =
        ExpandShortOptions(std::vector<std::string>(rawArgs.begin() + 1, rawArgs.end()));
    bool onlyPaths = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Past "--" even "-r" is a path. An empty argument counts as a path too, and testing for
        // it first keeps arg[0] meaningful.
        if (onlyPaths || arg.empty() || arg[0] != '-' || arg == StandardInputName) {
            options.Paths.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPaths = true;
            continue;
        }
        // Only the first "=" divides, so "--output=a=b" names the file "a=b". Without one, substr
        // takes the whole argument as the name.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const TOptionSpec* option = FindLong(name);
        // One message covers three cases: a name not in the table, an option of another command,
        // and a value given to a flag, as in "--quiet=1". The null test has to come first, as the
        // others read the row.
        if (!option ||
            std::find(option->Commands.begin(), option->Commands.end(), options.Command) ==
                option->Commands.end() ||
            (equals != std::string::npos && !option->TakesValue))
            throw TUsageError{"unknown option '" + arg + "' for " + options.Command};
        std::string value;
        if (option->TakesValue) {
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // Takes the next argument even if it looks like an option, matching
                // ExpandShortOptions, which left it as it was.
                value = args[++i];
            } else {
                throw TUsageError{name + " needs " + ValueWanted(name)};
            }
        }
        SetOption(options, name, value);
        // Leaves before the checks on paths, so "cat --help" works without a file. Arguments after
        // it are not looked at, but a bad option before it has already thrown.
        if (options.Help || options.Version) return options;
    }
    if (options.Paths.empty()) throw TUsageError{"no file given"};
    if (options.Command == "cat" && options.Paths.size() != 1)
        throw TUsageError{"cat takes exactly one file"};
    if (options.Command == "compare" && options.Paths.size() != 2)
        throw TUsageError{"compare takes exactly two files"};
    // Counts every path equal to the standard input name, including those after "--", so "--" does
    // not turn it into a file name.
    const auto stdinUses =
        std::count(options.Paths.begin(), options.Paths.end(), std::string(StandardInputName));
    if (stdinUses > 0 && options.Command == "convert")
        throw TUsageError{"convert changes files in place and cannot take standard input "
                          "(veskdfm cat - converts it)"};
    // The first reader would use the stream up, so "compare - -" is refused, as are two of them
    // for detect or check.
    if (stdinUses > 1) throw TUsageError{"standard input (-) can be read only once"};
    return options;
}

} // namespace vesk
