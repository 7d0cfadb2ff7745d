// Paths as veskdfm prints them: one line each, whatever the name holds.
#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The text with control characters escaped (\n, \r, \t, else \xHH) and, where the backslash
// is no separator, backslashes doubled, so that a printed line stands for one path.
std::string PrintablePath(std::string_view text);

} // namespace vesk
