// The "--name=value" options of the benchmark programs.
#pragma once

#include <cstring>

namespace vesk::bench {

// The value of arg when it starts with name ("--rounds="), else null.
inline const char* OptionValue(const char* arg, const char* name) {
    const std::size_t n = std::strlen(name);
    return std::strncmp(arg, name, n) == 0 ? arg + n : nullptr;
}

} // namespace vesk::bench
