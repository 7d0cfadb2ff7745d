// The form files that veskdfm's path arguments stand for.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk {

// A path under a walked folder that could not be opened or examined, and the system's reason.
struct TPathError {
    std::string Path;
    std::string Reason;
};

// Each argument that names a folder stands for the form files the finder reports under the
// mask (sub-folders too when recursive; symbolic links only when followLinks), in the
// finder's order; Mask holds file name patterns with ";" between them ("*.dfm;*.fmx"),
// matched in any case. A form's backup or temporary file is never taken (TLeftovers). Any
// other argument is taken as given, so a missing file fails later with the converter's
// message. What the walks could not open or examine, and forms an interrupted conversion
// lost, go to errors; temporary files it left beside forms go to warnings.
std::vector<std::string> ExpandFormPaths(const std::vector<std::string>& paths, bool recursive,
                                         const std::string& mask, bool followLinks,
                                         std::vector<TPathError>& errors,
                                         std::vector<TPathError>& warnings);

// The patterns of a mask such as "*.dfm; *.fmx", without blanks around them or empty ones.
std::vector<std::string> SplitMask(const std::string& mask);

// The file a path argument (UTF-8, as veskdfm receives them on every system) names. On
// Windows a path too long for the system's 260-character limit gets its extended form.
std::filesystem::path PathFromUtf8(const std::string& path);

#ifdef _WIN32
// The form of a path that lifts the 260-character limit: absolute, after "\\?\" ("\\?\UNC\"
// for a share). Extended and device paths stay as they are, and so does a path the system
// cannot make absolute.
std::wstring ExtendedPath(const std::wstring& path);
#endif

} // namespace vesk
