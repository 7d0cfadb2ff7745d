// Writes a form's value sequence as a binary form file.
#pragma once

#include "FormValues.h"
#include "StringMode.h"

#include <string>
#include <string_view>

namespace vesk {

class TCodePage;

// Writes what the IDE writes for the same tree: the 16-bit resource header (the root's class
// name upper-cased, the memory flags 1030h, the size of the stream), the signature and the
// stream. Each integer takes the smallest kind that holds it; a float without suffix is an
// extended value, "s" single, "c" currency, "d" date; a string is 8-bit when the code page holds
// every character and UTF-16 otherwise.
class TBinaryFormWriter {
public:
    // Turns each string that the text reader left as quoted runs and escapes into the bytes of
    // an 8-bit string in the code page of Values, or into UTF-16 units where the code page
    // lacks a character. Strings: Bytes reads a "#" escape below 256 as a byte of the code
    // page (as the classic text form means it); Unicode and Utf8 read every escape as a UTF-16
    // unit (as Unicode IDEs mean it).
    static void ResolveStrings(TFormValues& values, TStringMode strings);

    // The binary form file of Values, whose strings are resolved. Raises vesk::Exception for
    // what the binary form cannot hold (a name longer than 255 bytes, a float or currency
    // value out of range).
    static std::string Write(const TFormValues& values);

private:
    // One string's quoted runs and escapes resolved: Bytes the string in the code page, as long
    // as every character fits (false at the first that does not); with WantUnits, Units its
    // UTF-16 units too, whether or not they fit.
    struct TStringResolver {
        const TCodePage& CodePage;
        bool EscapedBytes; // a "#" escape below 256 is a byte of the code page
        bool Utf8;         // quoted runs are UTF-8, else bytes of the code page
        std::string Bytes = {}, Run = {};
        std::u16string Units = {};
        bool Resolve(std::string_view quoted, bool wantUnits);
    };

    explicit TBinaryFormWriter(const TFormValues& values) : FValues(values) {}
    void WriteItems();
    void WriteValue(std::size_t& i, bool inList = false);
    void Byte(unsigned b) { FOut += static_cast<char>(b); }
    void Int(std::uint64_t value, int bytes);
    void Integer(std::int64_t value);
    void Name(std::string_view bytes, const char* what);
    void Float(const TFormItem& item);
    void String(const TFormItem& item);

    const TFormValues& FValues;
    std::string FOut;
};

} // namespace vesk
