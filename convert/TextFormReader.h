// Reads the text form of a form file into its value sequence.
#pragma once

#include "FormValues.h"

#include <string>
#include <string_view>

namespace vesk {

class TCodePage;

// Reads what the converter writes and what people write by hand: any indentation, LF or
// CR LF lines, keywords in any case, "$" hexadecimal and negative integers, floats with the
// suffixes "s", "c", "d" and the words INF, -INF and NAN, quoted runs (with '' for an
// apostrophe) and "#" escapes (decimal or "#$" hexadecimal) in any order, joined by "+"
// across lines, empty lists, sets and collections. Quoted runs and names are UTF-8 after the
// byte-order mark, bytes in the code page without it; set members are always in the code
// page, as the writer writes them.
class TTextFormReader {
public:
    // The whole text of one form. FileName only names the file in error messages (may be
    // empty). Raises ETextFormError naming the line and column of the first fault.
    static TFormValues Read(std::string_view text, const TCodePage& codePage,
                            const std::string& fileName = {});

private:
    TTextFormReader(std::string_view text, const TCodePage& codePage, const std::string& fileName,
                    TFormValues& values);

    void ReadObject(int depth);
    bool ReadProperty(int depth); // false at "end"
    void ReadValue(int depth);
    void ReadNumber();
    void ReadString();
    void ReadList(int depth);
    void ReadSet();
    void ReadCollection(int depth);
    void ReadBinary();
    std::int64_t ReadInteger(const char* what);

    void SkipBlanks();
    void Expect(char c);
    std::string_view Word();
    std::string_view QualifiedName();
    void AddName(TFormItemKind kind, std::string_view raw);
    std::string NameText(std::string_view raw, const char* at, bool codePageOnly);
    void CheckDepth(int depth, const char* at);

    [[noreturn]] void Fail(const char* at, const std::string& reason);
    [[noreturn]] void Expected(const std::string& what, const char* at);
    std::string Found(const char* at) const;

    const char* FBegin;
    const char* FP;
    const char* FEnd;
    const TCodePage& FCodePage;
    const std::string& FFileName;
    TFormValues& FValues;
};

} // namespace vesk
