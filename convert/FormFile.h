// Reads a form file of any format into its value sequence.
#pragma once

#include "FormValues.h"
#include "Stream.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vesk {

class TCodePage;

class TFormFile {
public:
    // A binary form file through the binary reader; any other file as a text form (with or
    // without the byte-order mark). Raises the file's open and read errors, the binary
    // reader's errors and ETextFormError naming the file.
    static TFormValues Read(const std::filesystem::path& file, const TCodePage& codePage);
    // The same for a form file's whole content held in memory; FileName only names the file
    // in messages.
    static TFormValues Read(std::string_view content, const TCodePage& codePage,
                            const std::string& fileName);

    // The whole content of a file; raises EFOpenError or EReadError.
    static std::string ReadBytes(const std::filesystem::path& file);
    // Everything from the stream's position to its end.
    static std::string ReadAll(TStream& stream);
};

} // namespace vesk
