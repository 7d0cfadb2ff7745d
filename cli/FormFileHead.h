// A form file's first bytes, read once, for a look at many files.
#pragma once

#include "DfmFormat.h"
#include "FileStream.h"

#include <filesystem>
#include <string>

namespace vesk {

// Opens the file and reads its head with one read: enough to tell its format, so that a walk
// over many forms costs one open and one read for each that is not read on.
class TFormFileHead {
public:
    // Raises EFOpenError.
    explicit TFormFileHead(const std::filesystem::path& file);

    // The format, as DetectDfmFormatStrictly tells it.
    TDfmFormat Format();
    // The whole content: the head and the rest.
    std::string ReadAll();

private:
    TFileStream FFile;
    std::string FHead;
};

} // namespace vesk
