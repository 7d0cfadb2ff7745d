// The form files that veskdfm's path arguments stand for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk {

// Each argument that names a folder stands for the form files the finder reports under the
// mask (sub-folders too when recursive), in the finder's order; Mask holds file name patterns
// with ";" between them ("*.dfm;*.fmx"), matched in any case. Any other argument is taken as given,
// so a missing file fails later with the converter's message.
std::vector<std::string> ExpandFormPaths(const std::vector<std::string>& paths, bool recursive,
                                         const std::string& mask = "*.dfm");

// The patterns of a mask such as "*.dfm; *.fmx", without blanks around them or empty ones.
std::vector<std::string> SplitMask(const std::string& mask);

// The file a path argument (UTF-8, as veskdfm receives them on every system) names.
std::filesystem::path PathFromUtf8(const std::string& path);

} // namespace vesk
