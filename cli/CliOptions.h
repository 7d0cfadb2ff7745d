// veskdfm's command line: the command, its options and its paths.
#pragma once

#include "StringMode.h"

#include <string>
#include <vector>

namespace vesk {

// Exit statuses of veskdfm.
enum TExitCode { ecOk = 0, ecFailed = 1, ecUsage = 2 };

extern const char* const UsageLine;
extern const char* const HelpText;

struct TCliOptions {
    std::string Command;
    bool Backup = false;
    bool Recursive = false;
    unsigned CodePage = 0;         // 0 until resolved: the user's locale's code page
    bool CodePageFromForm = false; // --codepage auto
    TStringMode Strings = TStringMode::Bytes;
    bool ToBinary = false;
    bool Quiet = false;         // check: only the exit status
    bool NoVerify = false;      // convert: skip reading the text back
    unsigned Jobs = 0;          // convert: conversions at once; 0: one per core
    std::string Mask = "*.dfm"; // names of form files in folders; ";" between patterns
    bool FollowLinks = false;   // enter linked sub-folders of folder paths
    bool Help = false;          // --help among the options: nothing else counts
    std::vector<std::string> Paths;
};

// A command line veskdfm does not accept; Message says why.
struct TUsageError {
    std::string Message;
};

// Parses the arguments after the program name; throws TUsageError.
TCliOptions ParseCliOptions(const std::vector<std::string>& args);

} // namespace vesk
