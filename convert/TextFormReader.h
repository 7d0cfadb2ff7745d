// Reads the text form of a form file into its value sequence.
#pragma once

#include "ComponentNames.h"
#include "FormValues.h"
#include "TextLexicon.h"

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

class TCodePage;

// Reads what the converter writes and what people write by hand: any indentation, LF or
// CR LF lines, keywords in any case, "$" hexadecimal and negative integers, floats with the
// suffixes "s", "c", "d" and the words INF, -INF and NAN, quoted runs (with '' for an
// apostrophe) and "#" escapes (decimal or "#$" hexadecimal) in any order, joined by "+"
// across lines, empty lists, sets and collections. Quoted runs and names are UTF-8 after the
// byte-order mark, bytes in the code page without it, where identifiers are read by the code
// page's characters. A raw NUL byte inside quotes is refused: the IDE stops reading there.
class TTextFormReader {
public:
    // What a text may mean in two ways, and what to refuse besides what does not parse.
    struct TOptions {
        // Behind the byte-order mark a set member that is well-formed UTF-8 is read as UTF-8, as
        // Unicode IDEs and the writer's utf8 mode write members, any other in the code page;
        // when clear every member is in the code page, as the writer's other modes write them.
        bool Utf8SetMembers = true;
        // Refuse a component whose name another component of its owner has (TComponentNames).
        bool UniqueComponentNames = false;
        // Names, literals and strings that the text holds as the values keep them point into
        // the text instead of being copied (TFormValues::Lend): the values must not outlive it.
        bool LendText = false;
    };

    // Takes the items as they are read, a batch at a time, instead of one value sequence at
    // the end: a check compares them while the text is read and keeps none of them.
    class TConsumer {
    public:
        // The items read since the last call, in Values (Items and Pool; its other fields as
        // Read would set them), which are emptied after the call. A batch holds a property with
        // its value and a set whole; a binary block's item holds none of its bytes. Done: how
        // many bytes of the text (past a byte-order mark) lie behind the batch; the reader
        // looks at them again only to place a fault by line and column.
        virtual void Take(TFormValues& values, std::size_t done) = 0;
        // The bytes of the binary block that Item of the coming batch is, in pieces as they are
        // decoded; Done as Take's.
        virtual void BlockBytes(std::size_t item, std::string_view bytes, std::size_t done) = 0;

    protected:
        ~TConsumer() = default;
    };

    // The whole text of one form. FileName only names the file in error messages (may be
    // empty). Raises ETextFormError naming the line and column of the first fault.
    static TFormValues Read(std::string_view text, const TCodePage& codePage,
                            const std::string& fileName = {});
    static TFormValues Read(std::string_view text, const TCodePage& codePage,
                            const std::string& fileName, const TOptions& options);
    // The same, the items handed to Consumer as they are read; the same errors, raised after
    // the items before the fault have been handed over.
    static void Read(std::string_view text, const TCodePage& codePage, const std::string& fileName,
                     const TOptions& options, TConsumer& consumer);

private:
    TTextFormReader(std::string_view text, const TCodePage& codePage, const std::string& fileName,
                    const TOptions& options, TFormValues& values, TConsumer* consumer);

    static TFormValues Start(std::string_view& text, const TCodePage& codePage);
    void ReadForm();
    // Hands the items read so far to the consumer, when there is one and they are enough.
    void Drain(bool all = false);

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
    // An identifier, read by the code page's characters when there is no byte-order mark.
    std::string_view Word() { return Word(FValues.Utf8 ? nullptr : &FCodePage); }
    std::string_view Word(const TCodePage* characters) {
        const char* start = FP;
        FP += IdentifierLength({FP, static_cast<std::size_t>(FEnd - FP)}, characters);
        return {start, static_cast<std::size_t>(FP - start)};
    }
    std::string_view QualifiedName();
    void AddName(TFormItemKind kind, std::string_view raw, bool codePageOnly = false);
    // Bytes of the text itself: lent with LendText, else copied.
    TFormItem& AddText(TFormItemKind kind, std::string_view bytes) {
        return FOptions.LendText ? FValues.Lend(kind, bytes) : FValues.Add(kind, bytes);
    }
    std::string NameText(std::string_view raw, const char* at, bool codePageOnly);
    void CheckDepth(int depth, const char* at);
    void CheckName(const TFormItem& object, const char* at);

    [[noreturn]] void Fail(const char* at, const std::string& reason);
    [[noreturn]] void Expected(const std::string& what, const char* at);
    std::string Found(const char* at) const;
    // "line L, column C" of a place in the text.
    std::string Place(const char* at, int* line = nullptr, int* column = nullptr) const;

    const char* FBegin;
    const char* FP;
    const char* FEnd;
    const TCodePage& FCodePage;
    const std::string& FFileName;
    const TOptions& FOptions;
    TFormValues& FValues;
    TConsumer* FConsumer;
    const char* FTaken;                      // where the consumer last took items
    std::unique_ptr<TComponentNames> FNames; // with UniqueComponentNames
};

} // namespace vesk
