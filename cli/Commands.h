// The commands of veskdfm, one source file each. Text goes to out, messages to err; each
// returns the exit status.
#pragma once

#include "CliOptions.h"

#include <ostream>

namespace vesk {

int RunCat(const TCliOptions& options, std::ostream& out, std::ostream& err);
int RunDetect(const TCliOptions& options, std::ostream& out, std::ostream& err);
int RunConvert(const TCliOptions& options, std::ostream& out, std::ostream& err,
               bool errIsTerminal);
int RunCheck(const TCliOptions& options, std::ostream& out, std::ostream& err);
int RunCompare(const TCliOptions& options, std::ostream& out, std::ostream& err);

} // namespace vesk
