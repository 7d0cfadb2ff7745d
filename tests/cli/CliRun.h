// Runs veskdfm in the test's process and keeps what it printed.
#pragma once

#include "VeskDfmCli.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::test {

struct TRun {
    int Status;
    std::string Out;
    std::string Err;
};

// With input, the path "-" reads it as standard input.
inline TRun Veskdfm(const std::vector<std::string>& args, bool errIsTerminal = false,
                    const std::optional<std::string>& input = std::nullopt) {
    std::ostringstream out, err;
    std::istringstream in(input.value_or(""));
    const int status = RunVeskDfm(args, out, err, errIsTerminal, input ? &in : nullptr);
    return {status, out.str(), err.str()};
}

} // namespace vesk::test
