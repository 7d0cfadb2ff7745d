/*
 * Parses a form's text by recursive descent: one cursor, FP, moves from FBegin towards FEnd, and
 * what it passes is appended to FValues as a flat run of items in which an object, list, set or
 * collection is closed by an end item of its own. ReadForm starts ReadObject, which reads
 * properties through ReadProperty and ReadValue and then calls itself for child objects. Without a
 * consumer the items pile up and are returned whole; with one, Drain hands them over and empties
 * FValues between values, so item indexes do not outlive a call to it. Syntax errors leave through
 * Fail, which throws, so callers of the reading methods have no error results to test.
 */
#include "TextFormReader.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FormStreamReader.h"
#include "HexText.h"
#include "TextLexicon.h"
#include "Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace vesk {

namespace {

// Character classes of the text form, one table look-up per byte.
enum : std::uint8_t { cBlank = 1, cIdentStart = 2, cIdent = 4, cDigit = 8 };

// Filled once, during static initialization, from the lexicon's own predicates, so the table and
// IdentifierLength's callers share one notion of an identifier byte.
struct TCharTable {
    std::uint8_t Class[256] = {};
    TCharTable() {
        // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop
        // would not end.
        for (int c = 0; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            if (IsIdentifierStart(byte)) Class[c] |= cIdentStart;
            if (IsIdentifierByte(byte)) Class[c] |= cIdent;
            if (c >= '0' && c <= '9') Class[c] |= cDigit;
        }
        // Assigned rather than or-ed: a blank has exactly the class cBlank, which is why blanks
        // are tested with == and the other classes with &.
        for (const int c : {' ', '\t', '\r', '\n'})
            Class[c] = cBlank;
    }
};
const TCharTable Chars;

// The cast matters where char is signed: a byte from 0x80 up would otherwise be a negative index.
std::uint8_t ClassOf(char c) {
    return Chars.Class[static_cast<unsigned char>(c)];
}
int HexOf(char c) {
    return HexValue(c);
}

std::string Quote(std::string_view text) {
    return std::string("\"").append(text).append("\"");
}

} // namespace

TFormValues TTextFormReader::Read(std::string_view text, const TCodePage& codePage,
                                  const std::string& fileName) {
    // The reader keeps only a reference to the options; this temporary lives until the call has
    // returned, which is long enough.
    return Read(text, codePage, fileName, TOptions{});
}

// Takes the text by reference so that the byte-order mark is cut off for the caller too. Offsets,
// lines and columns therefore count from the first byte behind the mark.
TFormValues TTextFormReader::Start(std::string_view& text, const TCodePage& codePage) {
    TFormValues values;
    values.Origin = TFormOrigin::Text;
    values.CodePage = codePage.Number();
    if (text.starts_with("\xEF\xBB\xBF")) {
        values.Utf8 = true;
        text.remove_prefix(3);
    }
    return values;
}

TFormValues TTextFormReader::Read(std::string_view text, const TCodePage& codePage,
                                  const std::string& fileName, const TOptions& options) {
    TFormValues values = Start(text, codePage);
    // Binary blocks, two digits a byte, are most of a large form's text.
    values.Pool.reserve(text.size() / 2);
    // An item takes at least a few bytes of text; a larger guess costs only address space.
    if (options.LendText) values.Items.reserve(text.size() / 8);
    // The reader writes into values by reference and is gone at the end of the statement; only the
    // values outlive it.
    TTextFormReader(text, codePage, fileName, options, values, nullptr).ReadForm();
    return values;
}

void TTextFormReader::Read(std::string_view text, const TCodePage& codePage,
                           const std::string& fileName, const TOptions& options,
                           TConsumer& consumer) {
    TFormValues values = Start(text, codePage);
    TTextFormReader reader(text, codePage, fileName, options, values, &consumer);
    reader.ReadForm();
    // What was read since the last full batch is still in values; forcing the drain hands it over
    // whatever its size.
    reader.Drain(true);
}

// A text is exactly one object with blanks around it; a second object behind the last "end" is
// refused.
void TTextFormReader::ReadForm() {
    SkipBlanks();
    ReadObject(0);
    SkipBlanks();
    if (FP != FEnd) Expected("nothing after the last \"end\"", FP);
}

TTextFormReader::TTextFormReader(std::string_view text, const TCodePage& codePage,
                                 const std::string& fileName, const TOptions& options,
                                 TFormValues& values, TConsumer* consumer)
    : FBegin(text.data()), FP(text.data()), FEnd(text.data() + text.size()), FCodePage(codePage),
      FFileName(fileName), FOptions(options), FValues(values), FConsumer(consumer),
      FTaken(text.data()) {
    // Stays null without the option, so each use of FNames tests it first.
    if (options.UniqueComponentNames) FNames = std::make_unique<TComponentNames>();
}

// Between values, where no item is still being built. Batches of some hundred items keep the
// consumer's calls few and the memory small.
void TTextFormReader::Drain(bool all) {
    // Without a consumer this does nothing and the items stay for the caller of Read, so the
    // parsing methods can call it unconditionally.
    if (!FConsumer || FValues.Items.empty()) return;
    // One limit reached is enough: 256 items, 65536 pool bytes, or 65536 bytes of text since the
    // last batch. The last one also keeps progress reported where few items come from much text.
    if (!all && FValues.Items.size() < 256 && FValues.Pool.size() < 65536 && FP - FTaken < 65536)
        return;
    FTaken = FP;
    FConsumer->Take(FValues, static_cast<std::size_t>(FP - FBegin));
    FValues.Items.clear();
    FValues.Pool.clear();
}

void TTextFormReader::SkipBlanks() {
    const char* p = FP;
    while (p != FEnd && ClassOf(*p) == cBlank)
        ++p;
    FP = p;
}

void TTextFormReader::Expect(char c) {
    SkipBlanks();
    if (FP == FEnd || *FP != c) Expected(Quote(std::string(1, c)), FP);
    ++FP;
}

// Identifiers joined by dots: dotted property names ("Font.Name") and references to
// components of other forms ("DataModule1.Action1").
std::string_view TTextFormReader::QualifiedName() {
    // A dot is taken only when an identifier can start behind it: "Font.Name" is read whole, while
    // "Font." gives "Font" and leaves the cursor on the dot. When no identifier starts here the
    // result is empty and the cursor has not moved, which callers use to report what they
    // expected.
    const char* start = FP;
    if (Word().empty()) return {};
    while (FP + 1 < FEnd && *FP == '.' && (ClassOf(FP[1]) & cIdentStart)) {
        ++FP;
        Word();
    }
    return {start, static_cast<std::size_t>(FP - start)};
}

// The result is UTF-8 whatever the text is in. ASCII needs no conversion, text behind the mark is
// only checked, and the rest goes from the code page through UTF-16. codePageOnly forces that last
// way even behind the mark, for set members.
std::string TTextFormReader::NameText(std::string_view raw, const char* at, bool codePageOnly) {
    if (IsAscii(raw)) return std::string(raw);
    if (FValues.Utf8 && !codePageOnly) {
        if (!IsWellFormedUtf8(raw)) Fail(at, "the name is not well-formed UTF-8");
        return std::string(raw);
    }
    return Utf16ToUtf8(FCodePage.Decode(raw));
}

void TTextFormReader::AddName(TFormItemKind kind, std::string_view raw, bool codePageOnly) {
    const char* at = raw.data();
    // Bytes that are already the wanted UTF-8 can be lent from the text. A converted name exists
    // only as a temporary string, so it goes through Add. Malformed UTF-8 takes that branch too,
    // where NameText raises the error.
    if (IsAscii(raw) || (FValues.Utf8 && !codePageOnly && IsWellFormedUtf8(raw)))
        AddText(kind, raw);
    else
        FValues.Add(kind, NameText(raw, at, codePageOnly));
}

// Bounds the recursion, and with it the call stack a hostile or damaged text can use. Objects,
// lists and collections share one count: a list in a property of the outermost object is at depth
// 2.
void TTextFormReader::CheckDepth(int depth, const char* at) {
    if (depth > MaxNestingDepth)
        Fail(at, "objects, lists or collections nested more than " +
                     std::to_string(MaxNestingDepth) + " levels deep");
}

void TTextFormReader::ReadObject(int depth) {
    // The parameter itself is raised, so the properties and children read below get this object's
    // depth.
    CheckDepth(++depth, FP);
    const char* at = FP;
    const int flags = HeaderKeywordFlags(Word());
    if (flags < 0) Expected("\"object\", \"inherited\" or \"inline\"", at);
    SkipBlanks();
    at = FP;
    // The first name's meaning is known only after looking for a colon: in "object Button1:
    // TButton" it is the object's name, in "object TButton" it is the class and the name stays
    // empty.
    std::string_view first = QualifiedName();
    if (first.empty()) Expected("an object name or a class name", at);
    std::string_view name;
    SkipBlanks();
    if (FP != FEnd && *FP == ':') {
        ++FP;
        SkipBlanks();
        name = first;
        at = FP;
        first = QualifiedName();
        if (first.empty()) Expected("a class name", at);
    }
    AddName(TFormItemKind::Object, first);
    // An index rather than a reference: reading the child position below appends a temporary item,
    // which may move the storage of Items. It is used only before the first ReadProperty, whose
    // Drain may empty Items.
    const std::size_t index = FValues.Items.size() - 1;
    FValues.SetName2(FValues.Items[index], NameText(name, name.data(), false));
    FValues.Items[index].SetFlags(static_cast<std::uint8_t>(flags));
    if (FNames) CheckName(FValues.Items[index], name.empty() ? first.data() : name.data());
    SkipBlanks();
    if (FP != FEnd && *FP == '[') {
        ++FP;
        const std::int64_t position = ReadInteger("a child position");
        Expect(']');
        // Or-ed to the flags already there, which hold the header keyword.
        FValues.Items[index].SetFlags(FValues.Items[index].Flags() | ffChildPos);
        FValues.SetChildPos(FValues.Items[index], static_cast<std::int32_t>(position));
    }

    // Properties come before child objects. ReadProperty returns false with the cursor back on the
    // reserved word, and the loop below reads it again; a property behind a child object is then
    // refused.
    while (ReadProperty(depth)) {
    }
    for (;;) {
        SkipBlanks();
        at = FP;
        const std::string_view word = Word();
        if (IsEndKeyword(word)) break;
        if (HeaderKeywordFlags(word) < 0) Expected("an object or \"end\"", at);
        // Back to the header keyword, since ReadObject reads it itself.
        FP = at;
        ReadObject(depth);
    }
    // Pairs with the Enter in CheckName, after the children, so that they are entered while their
    // owner is still open.
    if (FNames) FNames->Leave();
    FValues.Add(TFormItemKind::ObjectEnd);
}

void TTextFormReader::CheckName(const TFormItem& object, const char* at) {
    // The place is stored as an offset from FBegin and turned into line and column only when a
    // duplicate is found, because Place scans the text from its start.
    const auto earlier = FNames->Enter(FValues.Name2(object), FValues.Name(object), object.Flags(),
                                       static_cast<std::size_t>(at - FBegin));
    if (earlier)
        Fail(at, "duplicate component name: " + FNames->Path() + " repeats " + earlier->Path +
                     " (" + Place(FBegin + earlier->Offset) + ")");
}

bool TTextFormReader::ReadProperty(int depth) {
    // Drained before the name is added, so that a property is not separated from the start of its
    // value.
    Drain();
    SkipBlanks();
    const char* at = FP;
    const std::string_view name = QualifiedName();
    if (name.empty()) Expected("a property, an object or \"end\"", at);
    if (IsReservedWord(name)) {
        FP = at;
        return false;
    }
    AddName(TFormItemKind::Property, name);
    Expect('=');
    SkipBlanks();
    ReadValue(depth);
    return true;
}

// The first byte decides the kind of value, so the caller must have skipped blanks. Lists and
// collections get a raised depth; the other values do not nest.
void TTextFormReader::ReadValue(int depth) {
    if (FP == FEnd) Expected("a value", FP);
    switch (*FP) {
    case '\'':
    case '#':
        ReadString();
        return;
    case '(':
        ReadList(depth + 1);
        return;
    case '[':
        ReadSet();
        return;
    case '<':
        ReadCollection(depth + 1);
        return;
    case '{':
        ReadBinary();
        return;
    case '-':
    case '$':
        ReadNumber();
        return;
    default:
        break;
    }
    if (ClassOf(*FP) & cDigit) {
        ReadNumber();
        return;
    }
    const char* at = FP;
    const std::string_view word = QualifiedName();
    if (word.empty()) Expected("a value", at);
    if (const std::optional<TFloatKind> kind = FloatWordKind(word)) {
        // Only the word INF or NAN is kept as text; a suffix behind it is expressed by the kind.
        AddText(TFormItemKind::Float, word.substr(0, 3)).SetFloatKind(*kind);
        return;
    }
    AddName(TFormItemKind::Ident, word);
}

// Lets ReadNumber append an item and takes it off again, so indexes accept the same decimal and
// hexadecimal notation as values. Floats and values outside 32 bits are refused: "[1.5]" fails,
// and so does "[$FFFFFFFF]", which is 4294967295. Callers can thus narrow the result without loss.
std::int64_t TTextFormReader::ReadInteger(const char* what) {
    SkipBlanks();
    const char* at = FP;
    const std::size_t count = FValues.Items.size();
    ReadNumber();
    // A copy, because the resize below destroys the item.
    const TFormItem item = FValues.Items.back();
    FValues.Items.resize(count);
    if (item.Kind != TFormItemKind::Integer ||
        item.Int < std::numeric_limits<std::int32_t>::min() ||
        item.Int > std::numeric_limits<std::int32_t>::max())
        Expected(what, at);
    return item.Int;
}

void TTextFormReader::ReadNumber() {
    const char* start = FP;
    const bool negative = FP != FEnd && *FP == '-';
    if (negative) ++FP;
    if (FP != FEnd && *FP == '$') {
        ++FP;
        std::uint64_t value = 0;
        const char* digits = FP;
        for (; FP != FEnd && HexOf(*FP) >= 0; ++FP) {
            // Sixteen digits fill 64 bits. A seventeenth is refused even when the leading ones are
            // zeros.
            if (FP - digits == 16) Fail(start, "integer out of range");
            value = value << 4 | static_cast<unsigned>(HexOf(*FP));
        }
        if (FP == digits || (FP != FEnd && (ClassOf(*FP) & cIdent)))
            Fail(start, "malformed hexadecimal number");
        // The digits are taken as a 64-bit pattern, so $FFFFFFFFFFFFFFFF is -1.
        const auto signedValue = static_cast<std::int64_t>(value);
        FValues.Add(TFormItemKind::Integer).Int = negative ? -signedValue : signedValue;
        return;
    }
    if (negative && FEnd - FP >= 3 && std::string_view(FP, 3) == "INF") {
        const std::optional<TFloatKind> kind = FloatWordKind(Word());
        if (!kind) Fail(start, "malformed number");
        // A string literal lasts as long as the program, so it can be lent even without LendText.
        FValues.Lend(TFormItemKind::Float, "-INF").SetFloatKind(*kind);
        return;
    }
    const char* digits = FP;
    while (FP != FEnd && (ClassOf(*FP) & cDigit))
        ++FP;
    if (FP == digits) Expected("a number", start);
    bool isFloat = false;
    if (FP != FEnd && *FP == '.') {
        isFloat = true;
        ++FP;
        // No digit is required behind the point, so "1." is a float; an exponent, in contrast,
        // needs at least one digit.
        while (FP != FEnd && (ClassOf(*FP) & cDigit))
            ++FP;
    }
    if (FP != FEnd && (*FP == 'E' || *FP == 'e')) {
        isFloat = true;
        ++FP;
        if (FP != FEnd && (*FP == '+' || *FP == '-')) ++FP;
        const char* exponent = FP;
        while (FP != FEnd && (ClassOf(*FP) & cDigit))
            ++FP;
        if (FP == exponent) Fail(start, "malformed number");
    }
    // Marks the end before a suffix: "1.5s" keeps the text "1.5" and the suffix becomes the kind.
    // A suffix alone makes a float, so "2c" is not an integer.
    const char* literalEnd = FP;
    const TFloatKind kind = FP != FEnd ? FloatSuffixKind(*FP) : TFloatKind::Fixed;
    if (kind != TFloatKind::Fixed) {
        isFloat = true;
        ++FP;
    }
    if (FP != FEnd && ((ClassOf(*FP) & cIdent) || *FP == '.')) Fail(start, "malformed number");
    const std::string_view literal(start, static_cast<std::size_t>(literalEnd - start));
    if (isFloat) {
        // A float is kept as its literal, not converted, so no digits are lost to rounding.
        AddText(TFormItemKind::Float, literal).SetFloatKind(kind);
        return;
    }
    // Accumulated negatively, so the most negative value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (const char* d = digits; d != literalEnd; ++d) {
        const int digit = *d - '0';
        // Tests before multiplying, so the arithmetic cannot overflow. With value at
        // -922337203685477580, digit 8 gives that same limit and passes, reaching the lowest value
        // exactly; digit 9 gives -922337203685477579 and fails.
        if (value < (lowest + digit) / 10) Fail(start, "integer out of range");
        value = value * 10 - digit;
    }
    // The lowest value has no positive counterpart: 9223372036854775808 is accepted only behind a
    // minus sign.
    if (!negative && value == lowest) Fail(start, "integer out of range");
    FValues.Add(TFormItemKind::Integer).Int = negative ? value : -value;
}

// Quoted runs and escapes, joined directly or by "+" with blanks and line breaks around it.
// The pool gets the runs as written and the escapes in decimal. A string written that way
// already (no "+", no hexadecimal escape, no leading zero) is lent from the text with LendText.
void TTextFormReader::ReadString() {
    // The reference stays valid to the end because no other item is added while the string is
    // read. The pool does grow, so the string's place in it is kept as an offset.
    TFormItem& item = FValues.Add(TFormItemKind::String);
    item.SetStringForm(TStringForm::Quoted);
    std::string& pool = FValues.Pool;
    const std::size_t offset = pool.size();
    const char* const start = FP;
    bool lent = FOptions.LendText;
    // The string so far goes to the pool, and the rest after it.
    const auto unlend = [&](const char* upTo) {
        if (!lent) return;
        pool.append(start, upTo);
        lent = false;
    };
    for (;;) {
        const char* at = FP;
        if (*FP == '\'') {
            // A local cursor: stores through the member would be redone for every byte.
            const char* p = FP + 1;
            for (;; ++p) {
                if (p == FEnd || *p == '\r' || *p == '\n') Fail(at, "unterminated string");
                if (*p == '\0') Fail(p, "a NUL byte inside a string (write it as #0)");
                if (*p != '\'') continue;
                // A doubled apostrophe stands for one and does not end the run; both are kept as
                // written.
                if (p + 1 != FEnd && p[1] == '\'') {
                    ++p;
                    continue;
                }
                ++p;
                break;
            }
            FP = p;
            std::string_view run(at, static_cast<std::size_t>(FP - at));
            if (FValues.Utf8 && !IsAscii(run) && !IsWellFormedUtf8(run))
                Fail(at, "the string is not well-formed UTF-8");
            if (!lent) {
                // A run that follows a run across "+" joins it, since '' would read as an
                // apostrophe.
                if (pool.size() > offset && pool.back() == '\'') {
                    // Drops the closing quote in the pool and the opening one of the run: 'a' +
                    // 'b' becomes 'ab'. The size test above keeps the quote of an earlier string
                    // in the pool from being taken for this one's.
                    pool.pop_back();
                    run.remove_prefix(1);
                }
                pool.append(run);
            }
        } else {
            ++FP;
            const bool hex = FP != FEnd && *FP == '$';
            if (hex) ++FP;
            const char* digits = FP;
            std::uint32_t value = 0;
            const char* p = FP;
            if (hex) {
                // The value stops growing once past 0xFFFF, so a long row of digits cannot wrap
                // round to a valid code. The digits are still consumed, and the message can show
                // them all.
                for (; p != FEnd && HexOf(*p) >= 0; ++p)
                    if (value <= 0xFFFF) value = value * 16 + static_cast<unsigned>(HexOf(*p));
            } else {
                for (; p != FEnd && (ClassOf(*p) & cDigit); ++p)
                    if (value <= 0xFFFF) value = value * 10 + static_cast<unsigned>(*p - '0');
            }
            FP = p;
            if (FP == digits) Fail(at, "\"#\" without a character code");
            if (value > 0xFFFF)
                Fail(at,
                     "character code " + std::string(at + 1, FP) + " out of range (at most 65535)");
            if (FP != FEnd && (ClassOf(*FP) & cIdent)) Fail(at, "malformed character code");
            // #$0D is rewritten as #13 and #013 likewise, so the text's own bytes no longer serve;
            // what came before this escape is copied first.
            if (hex || (*digits == '0' && FP - digits > 1)) unlend(at);
            if (!lent) {
                char decimal[8] = {'#'};
                const auto end = std::to_chars(decimal + 1, decimal + sizeof decimal, value).ptr;
                pool.append(decimal, end);
            }
        }
        if (FP != FEnd && (*FP == '\'' || *FP == '#')) continue;
        // Remembered so that blanks which turn out not to lead to a "+" are given back and do not
        // become part of a lent string.
        const char* after = FP;
        SkipBlanks();
        if (FP != FEnd && *FP == '+') {
            unlend(after);
            ++FP;
            SkipBlanks();
            if (FP == FEnd || (*FP != '\'' && *FP != '#')) Expected("a string after \"+\"", FP);
            continue;
        }
        FP = after;
        break;
    }
    if (lent)
        FValues.SetLent(item, {start, static_cast<std::size_t>(FP - start)});
    else
        FValues.SetPooled(item, offset, pool.size() - offset);
}

void TTextFormReader::ReadList(int depth) {
    CheckDepth(depth, FP);
    ++FP;
    FValues.Add(TFormItemKind::List);
    for (;;) {
        SkipBlanks();
        if (FP == FEnd) Expected("a value or \")\"", FP);
        if (*FP == ')') break;
        // A long list may thus be spread over several batches, its List item in an earlier one
        // than its ListEnd.
        Drain();
        ReadValue(depth);
    }
    ++FP;
    FValues.Add(TFormItemKind::ListEnd);
}

void TTextFormReader::ReadSet() {
    ++FP;
    FValues.Add(TFormItemKind::Set);
    SkipBlanks();
    // The empty set is settled here because the loop demands a member each time round: "[]" is
    // accepted, "[a,]" is not.
    if (FP != FEnd && *FP == ']') {
        ++FP;
    } else {
        for (;;) {
            SkipBlanks();
            const char* at = FP;
            // Behind the byte-order mark a member may be UTF-8 or in the code page.
            bool utf8 = FValues.Utf8 && FOptions.Utf8SetMembers;
            std::string_view member = Word(utf8 ? nullptr : &FCodePage);
            if (utf8 && !IsAscii(member) && !IsWellFormedUtf8(member)) {
                utf8 = false;
                FP = at;
                // Read again from its start rather than only converted, since the code page's
                // characters may end the identifier at another place.
                member = Word(&FCodePage);
            }
            if (member.empty()) Expected("a set member", at);
            AddName(TFormItemKind::Member, member, !utf8);
            SkipBlanks();
            if (FP != FEnd && *FP == ']') {
                ++FP;
                break;
            }
            if (FP == FEnd || *FP != ',') Expected("\",\" or \"]\"", FP);
            ++FP;
        }
    }
    FValues.Add(TFormItemKind::SetEnd);
}

void TTextFormReader::ReadCollection(int depth) {
    CheckDepth(depth, FP);
    ++FP;
    FValues.Add(TFormItemKind::Collection);
    for (;;) {
        SkipBlanks();
        // The end of the text needs no test of its own: Word is then empty, is no item keyword,
        // and the error names the end.
        if (FP != FEnd && *FP == '>') break;
        const char* at = FP;
        if (!IsItemKeyword(Word())) Expected("\"item\" or \">\"", at);
        // Built aside and appended once complete, because ReadInteger adds an item to Items and
        // removes it again.
        TFormItem item;
        item.Kind = TFormItemKind::Item;
        SkipBlanks();
        if (FP != FEnd && *FP == '[') {
            ++FP;
            item.SetIndex(ReadInteger("an item index"));
            Expect(']');
        }
        FValues.Items.push_back(item);
        for (;;) {
            SkipBlanks();
            at = FP;
            const std::string_view name = QualifiedName();
            if (IsEndKeyword(name)) break;
            // Object headers are refused here: a collection item holds properties only.
            if (name.empty() || HeaderKeywordFlags(name) >= 0)
                Expected("a property or \"end\"", at);
            // The name points into the text, not into FValues, so it survives the emptying and
            // opens the next batch together with its value.
            Drain();
            AddName(TFormItemKind::Property, name);
            Expect('=');
            SkipBlanks();
            ReadValue(depth);
        }
        FValues.Add(TFormItemKind::ItemEnd);
    }
    ++FP;
    FValues.Add(TFormItemKind::CollectionEnd);
}

// Pairs of hexadecimal digits, in lines of any length; blanks may separate pairs.
void TTextFormReader::ReadBinary() {
    ++FP;
    FValues.Add(TFormItemKind::Binary);
    // Counts within the current batch. Nothing drains before the block ends, so it still names
    // this item when the batch is taken.
    const std::size_t item = FValues.Items.size() - 1;
    std::string& pool = FValues.Pool;
    const std::size_t start = pool.size();
    // Decoded straight into the pool, which is grown once to what the block can hold; for a
    // consumer into a piece of its own, handed over whenever it is full.
    char piece[4096];
    char* out = piece;
    std::size_t room = sizeof piece;
    if (!FConsumer) {
        const char* close =
            static_cast<const char*>(std::memchr(FP, '}', static_cast<std::size_t>(FEnd - FP)));
        // Two characters a byte is an upper bound, as blanks count too: "0A0B 0C" has 7 characters
        // and gives room for 3 bytes. The pool is not resized again while decoding, which keeps
        // the out pointer valid.
        room = static_cast<std::size_t>((close ? close : FEnd) - FP) / 2;
        pool.resize(start + room);
        out = pool.data() + start;
    }
    std::size_t size = 0;
    for (;;) {
        SkipBlanks();
        if (FP == FEnd) {
            if (!FConsumer) pool.resize(start + size);
            Expected("hexadecimal digits or \"}\"", FP);
        }
        if (*FP == '}') break;
        const char* run = FP;
        for (;;) {
            // Limited both by the room left for output and by the whole pairs left in the text.
            const std::size_t most = std::min(room - size, static_cast<std::size_t>(FEnd - FP) / 2);
            const std::size_t decoded = DecodeHex(FP, FP + 2 * most, out + size);
            size += decoded;
            FP += 2 * decoded;
            // With a consumer a full piece may mean that the run goes on, so it is handed over and
            // decoding resumes at its start. A piece that is not full means the run has ended.
            if (!FConsumer || size < room) break;
            FConsumer->BlockBytes(item, {piece, size}, static_cast<std::size_t>(FP - FBegin));
            size = 0;
        }
        if (FP != FEnd && HexOf(*FP) >= 0) {
            // A digit left over has no partner. Before a blank, "}" or the end it is reported as
            // an odd count; before another character, as in "0g", the check below reports the run.
            if (FP + 1 == FEnd || HexOf(FP[1]) < 0) {
                ++FP;
                if (FP == FEnd || ClassOf(*FP) == cBlank || *FP == '}')
                    Fail(FP - 1, "odd number of hexadecimal digits");
            }
        }
        if (FP != FEnd && ClassOf(*FP) != cBlank && *FP != '}')
            Expected("hexadecimal digits or \"}\"", run);
    }
    ++FP;
    if (FConsumer) {
        // The remainder; it is empty when the block's size is a multiple of the piece, 4096 bytes.
        if (size > 0)
            FConsumer->BlockBytes(item, {piece, size}, static_cast<std::size_t>(FP - FBegin));
        return;
    }
    // Cuts the estimate down to the bytes really decoded. The Binary item is still the last one.
    pool.resize(start + size);
    FValues.SetPooled(FValues.Items.back(), start, size);
}

std::string TTextFormReader::Found(const char* at) const {
    if (at == FEnd) return "the end of the text";
    const unsigned char c = static_cast<unsigned char>(*at);
    if (ClassOf(*at) & (cIdentStart | cDigit) || c == '-' || c == '$') {
        const char* end = at + 1;
        // At most 40 bytes are shown, so an overlong word does not swamp the message.
        while (end != FEnd && end - at < 40 && (ClassOf(*end) & cIdent || *end == '.'))
            ++end;
        const std::string_view word(at, static_cast<std::size_t>(end - at));
        // Messages are UTF-8: bytes of a code page or a broken sequence are named by value.
        if (IsWellFormedUtf8(word)) return Quote(word);
    }
    if (c == '\'') return "a string";
    if (c < 32 || c >= 127) return "the byte #" + std::to_string(c);
    return Quote(std::string_view(at, 1));
}

void TTextFormReader::Expected(const std::string& what, const char* at) {
    // A merge conflict marker is named as such, wherever the parse stumbles over it.
    const char* line = at;
    // Back to the start of the line, because the parser may have accepted the first characters of
    // the marker: a "<" can open a collection. The error is then placed at the marker, not where
    // parsing stopped.
    while (line != FBegin && line[-1] != '\n')
        --line;
    while (line != FEnd && (*line == ' ' || *line == '\t'))
        ++line;
    if (FEnd - line >= 7) {
        const char c = *line;
        if ((c == '<' || c == '=' || c == '>' || c == '|') &&
            std::all_of(line, line + 7, [&](char d) { return d == c; }))
            Fail(line, "merge conflict marker " + Quote(std::string(7, c)));
    }
    Fail(at, "expected " + what + " but found " + Found(at));
}

// Scans from the start of the text, a cost paid only when an error is raised. Lines are counted by
// LF, which serves CR LF texts as well.
std::string TTextFormReader::Place(const char* at, int* lineOut, int* columnOut) const {
    int line = 1;
    const char* lineStart = FBegin;
    for (const char* p = FBegin; p != at; ++p)
        if (*p == '\n') {
            ++line;
            lineStart = p + 1;
        }
    int column = 1;
    // Behind the byte-order mark, UTF-8 continuation bytes (10xxxxxx) are not counted, so C3 A9 is
    // one column. Without the mark each byte is a column.
    for (const char* p = lineStart; p != at; ++p)
        if (!FValues.Utf8 || (static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++column;
    if (lineOut) *lineOut = line;
    if (columnOut) *columnOut = column;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void TTextFormReader::Fail(const char* at, const std::string& reason) {
    int line = 0, column = 0;
    const std::string where = Place(at, &line, &column);
    const std::string message = FFileName.empty()
                                    ? "Line " + where.substr(5) + ": " + reason
                                    : "File \"" + FFileName + "\", " + where + ": " + reason;
    throw ETextFormError(message, line, column, reason);
}

} // namespace vesk
