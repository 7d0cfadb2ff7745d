// veskdfm's command line: the command, its options and its paths.
#pragma once

#include "TextOptions.h"

#include <istream>
#include <string>
#include <vector>

namespace vesk {

// Exit statuses of veskdfm.
// compare: 1 the forms differ, ecTrouble a form could not be read.
enum TExitCode { ecOk = 0, ecFailed = 1, ecUsage = 2, ecTrouble = 2 };

extern const char* const UsageLine;
extern const char* const HelpText;
// The first line of --version: the program, its package and the version.
extern const char* const VersionLine;

struct TCliOptions {
    std::string Command;
    bool Backup = false;
    bool Recursive = false;
    // --codepage N, auto or auto:N (N in CodePage; 0 until resolved: the user's locale's code
    // page) and --strings.
    TTextOptions Text;
    bool ToBinary = false;
    bool Quiet = false;         // check: only the exit status; cat, convert: only errors
    bool NoVerify = false;      // cat, convert: skip reading the text back
    bool TextConv = false;      // cat: a form that does not convert gives one line, status 0
    std::string Output;         // cat: the file the text goes to, instead of standard output
    unsigned Jobs = 0;          // convert: conversions at once; 0: one per core
    std::string Mask = "*.dfm"; // names of form files in folders; ";" between patterns
    bool FollowLinks = false;   // enter linked sub-folders of folder paths
    bool Help = false;          // --help among the options: nothing else counts
    bool Version = false;       // --version among the options: nothing else counts
    std::vector<std::string> Paths;
    std::istream* StandardInput = nullptr; // what the path "-" reads; none: nothing
};

// A command line veskdfm does not accept; Message says why.
struct TUsageError {
    std::string Message;
};

// Parses the arguments after the program name; throws TUsageError.
TCliOptions ParseCliOptions(const std::vector<std::string>& args);

} // namespace vesk
