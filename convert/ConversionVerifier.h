// Proves, file by file, that a converted text holds exactly what the binary form held.
#pragma once

#include "FormValues.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TCodePage;

class TConversionVerifier {
public:
    // Reads Text back and compares it value by value with Binary (a whole binary form file).
    // Raises EVerifyError saying why: the form holds a name the text form cannot hold, the text
    // does not read back (with line and column), or the first value that differs, by path.
    // FileName only names the file in the text reader's messages.
    static void Verify(std::string_view binary, std::string_view text, const TCodePage& codePage,
                       const std::string& fileName = {});

    // Why the text form cannot hold a form read from a binary stream: a class, object or
    // property name, an identifier value or a set member that the text reader would not read
    // back as the same name. Nothing when every name can be written.
    static std::optional<std::string> UnwritableName(const TFormValues& binary);
};

} // namespace vesk
