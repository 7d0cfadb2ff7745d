// Runs veskdfm in the test's process and keeps what it printed.
#pragma once

#include "VeskDfmCli.h"

#include <sstream>
#include <string>
#include <vector>

namespace vesk::test {

struct TRun {
    int Status;
    std::string Out;
    std::string Err;
};

inline TRun Veskdfm(const std::vector<std::string>& args, bool errIsTerminal = false) {
    std::ostringstream out, err;
    const int status = RunVeskDfm(args, out, err, errIsTerminal);
    return {status, out.str(), err.str()};
}

} // namespace vesk::test
