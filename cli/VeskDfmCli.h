// The command-line tool: commands over form files, for scripts and continuous integration.
#pragma once

#include "CliOptions.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace vesk {

// Runs veskdfm with its arguments (without the program name). Text and converted bytes go to
// out, messages to err; with errIsTerminal a long convert keeps a counter of files done on
// err. The path "-" reads in (nothing without it). Returns the exit status.
int RunVeskDfm(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool errIsTerminal = false, std::istream* in = nullptr);

} // namespace vesk
