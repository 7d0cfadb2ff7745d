// The command-line tool: commands over form files, for scripts and continuous integration.
#pragma once

#include "CliOptions.h"

#include <ostream>
#include <string>
#include <vector>

namespace vesk {

// Runs veskdfm with its arguments (without the program name). Text and converted bytes go to
// out, messages to err; with errIsTerminal a long convert keeps a counter of files done on
// err. Returns the exit status.
int RunVeskDfm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool errIsTerminal = false);

} // namespace vesk
