// The form files that veskdfm's path arguments stand for.
#pragma once

#include <string>
#include <vector>

namespace vesk {

// A path under a walked folder that could not be opened or examined, and the system's reason.
struct TPathError {
    std::string Path;
    std::string Reason;
};

// Each argument that names a folder stands for the form files the finder reports under the
// mask (sub-folders too when recursive, linked ones only when followLinks), in the finder's
// order; Mask holds file name patterns with ";" between them ("*.dfm;*.fmx"), matched in any
// case. Any other argument is taken as given, so a missing file fails later with the
// converter's message. What the walks could not open or examine goes to errors.
std::vector<std::string> ExpandFormPaths(const std::vector<std::string>& paths, bool recursive,
                                         const std::string& mask, bool followLinks,
                                         std::vector<TPathError>& errors);

// The patterns of a mask such as "*.dfm; *.fmx", without blanks around them or empty ones.
std::vector<std::string> SplitMask(const std::string& mask);

} // namespace vesk
