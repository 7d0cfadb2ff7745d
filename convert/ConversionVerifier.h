// Proves, file by file, that a converted text holds exactly what the binary form held.
#pragma once

#include "FormValues.h"
#include "Stream.h"
#include "StringMode.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TCodePage;

class TConversionVerifier {
public:
    // Reads Text back and compares it value by value with the binary form file that Binary
    // holds from its position 0 (where it stands). Strings is the mode the text was written in,
    // which it is read back as (its "#" escapes and set members as convert --to-binary reads
    // them in that mode). Raises EVerifyError naming FileName and saying why: the form holds a
    // name the text form cannot hold, the text does not read back (with line and column), or
    // the first value that differs, by path.
    static void Verify(TStream& binary, std::string_view text, const TCodePage& codePage,
                       const std::string& fileName, TStringMode strings = TStringMode::Bytes);
    // The same against the binary form's value sequence, as TBinaryFormReader reads it in
    // CodePage (the conversion's own walk may have kept it). Done, when given, is told as the
    // check goes how many bytes of the text lie behind it (needed again only for a message).
    static void Verify(const TFormValues& binary, std::string_view text, const TCodePage& codePage,
                       const std::string& fileName, TStringMode strings = TStringMode::Bytes,
                       const std::function<void(std::size_t)>& done = {});

    // Why the text form cannot hold a form read from a binary stream: a class, object or
    // property name, an identifier value or a set member that the text reader would not read
    // back as the same name, set members written in UTF-8 or else in the code page. Nothing
    // when every name can be written.
    static std::optional<std::string> UnwritableName(const TFormValues& binary,
                                                     bool utf8SetMembers = false);
};

} // namespace vesk
