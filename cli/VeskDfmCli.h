// The command-line tool: commands over form files, for scripts and continuous integration.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vesk {

// Exit statuses of veskdfm.
enum TExitCode { ecOk = 0, ecFailed = 1, ecUsage = 2 };

// Runs veskdfm with its arguments (without the program name). Text and converted bytes go to
// out, messages to err; with errIsTerminal a long convert keeps a counter of files done on
// err. Returns the exit status.
int RunVeskDfm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool errIsTerminal = false);

} // namespace vesk
