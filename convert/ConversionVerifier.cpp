/*
 * Checks a converted text by reading it back and comparing it with the values of the binary form.
 * Verify first looks for names the text cannot hold, so that these get their own message and not a
 * reading error. The text reader then hands its items to a consumer, which passes them to the
 * comparer and keeps the first difference. Each of the three outcomes is raised as an EVerifyError
 * that names the file.
 */
#include "ConversionVerifier.h"

#include "BinaryFormReader.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormComparer.h"
#include "TextFormReader.h"
#include "TextLexicon.h"
#include "Utf8.h"

namespace vesk {

namespace {

// Control characters are shown by number, so a tab inside a name appears as #9. The cast keeps
// UTF-8 bytes from 80 hex up from counting as negative, and so as below 32.
std::string Quote(std::string_view name) {
    std::string text = "\"";
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 32)
            text.append("#").append(std::to_string(static_cast<unsigned char>(c)));
        else
            text += c;
    }
    return text + "\"";
}

// Compares the text's items with the binary form's as the text reader hands them over. The
// first difference is kept while the rest is read, so that a text that does not read back is
// reported as such wherever the difference lies.
class TComparingConsumer final : public TTextFormReader::TConsumer {
public:
    TComparingConsumer(const TFormValues& expected, bool byteEscapes,
                       const std::function<void(std::size_t)>& done, std::size_t mark)
        : FComparer(expected), FByteEscapes(byteEscapes), FDone(done), FMark(mark) {}

    void Take(TFormValues& values, std::size_t done) override {
        // Progress is reported before the early return, so it runs on to the end of the text even
        // after a difference.
        if (FDone) FDone(FMark + done);
        if (FDifference) return;
        values.ByteEscapes = FByteEscapes;
        FDifference = FComparer.Feed(values);
    }
    void BlockBytes(std::size_t item, std::string_view bytes, std::size_t done) override {
        if (FDone) FDone(FMark + done);
        if (!FDifference) FComparer.BlockBytes(item, bytes);
    }
    // Meant for the time after the reader has finished, since Finish ends the comparison. It is
    // skipped when a difference is already known.
    std::optional<TFormDifference> Difference() {
        if (!FDifference) FDifference = FComparer.Finish();
        return FDifference;
    }

private:
    TFormComparer FComparer;
    bool FByteEscapes;
    // Only a reference, so the caller's function must outlive this object; Verify's parameter
    // does.
    const std::function<void(std::size_t)>& FDone;
    std::size_t FMark; // the byte-order mark's bytes in front of what the reader counts
    std::optional<TFormDifference> FDifference;
};

} // namespace

std::optional<std::string> TConversionVerifier::UnwritableName(const TFormValues& binary,
                                                               bool utf8SetMembers) {
    // The code page comes from the form's own values, because set members are checked in the bytes
    // they would be written in.
    const TCodePage& codePage = TCodePage::Get(binary.CodePage);
    // The names of the objects open at this point, outermost first; where() joins them to a path
    // such as Form1.Panel1.
    std::vector<std::string> objects;
    const auto where = [&] {
        std::string path;
        for (const std::string& name : objects)
            path += (path.empty() ? "" : ".") + name;
        return " in " + path;
    };
    for (const TFormItem& item : binary.Items) {
        const std::string_view name = binary.Name(item);
        switch (item.Kind) {
        case TFormItemKind::Object: {
            const std::string_view objectName = binary.Name2(item);
            // The root has no open object around it, so its message goes without a path.
            if (!IsIdentifier(name, true))
                return "the class name " + Quote(name) + (objects.empty() ? "" : where()) +
                       " is not an identifier";
            if (!objectName.empty() && !IsIdentifier(objectName, true))
                return "the object name " + Quote(objectName) + (objects.empty() ? "" : where()) +
                       " is not an identifier";
            // Added only after both checks, so a message about an object's own name gives the path
            // of its parent, while one about a property gives the object itself.
            objects.emplace_back(objectName.empty() ? name : objectName);
            break;
        }
        case TFormItemKind::ObjectEnd:
            // Relies on the items being balanced: each end must follow the object it closes.
            objects.pop_back();
            break;
        case TFormItemKind::Property:
            if (!ReadsAsPropertyName(name))
                return "the property name " + Quote(name) + where() + " is not an identifier";
            break;
        case TFormItemKind::Ident:
            if (!ReadsAsIdentValue(name))
                return "the identifier value " + Quote(name) + where() + " is not an identifier";
            break;
        case TFormItemKind::Member: {
            // An ASCII name has the same bytes in UTF-8 and in the code page, so it needs no
            // conversion.
            if (utf8SetMembers || IsAscii(name)) {
                if (!IsIdentifier(name, false))
                    return "the set member " + Quote(name) + where() + " is not an identifier";
                break;
            }
            std::string bytes;
            // The name must pass twice: each character must exist in the code page, and the
            // resulting bytes must form an identifier there, as the reader will see bytes and not
            // UTF-8.
            if (!codePage.TryEncode(Utf8ToUtf16(name), bytes) ||
                !IsIdentifier(bytes, false, &codePage))
                return "the set member " + Quote(name) + where() +
                       " is not an identifier in code page " + std::to_string(codePage.Number());
            break;
        }
        default:
            break;
        }
    }
    return std::nullopt;
}

void TConversionVerifier::Verify(TStream& binary, std::string_view text, const TCodePage& codePage,
                                 const std::string& fileName, TStringMode strings) {
    // Binary lives through the whole check, so its strings and blocks need no copies.
    Verify(TBinaryFormReader::Read(binary, codePage, true), text, codePage, fileName, strings);
}

void TConversionVerifier::Verify(const TFormValues& expected, std::string_view text,
                                 const TCodePage& codePage, const std::string& fileName,
                                 TStringMode strings,
                                 const std::function<void(std::size_t)>& done) {
    const std::string prefix = "Cannot convert file \"" + fileName + "\": ";
    // The utf8 mode writes set members in UTF-8, the unicode mode too behind the byte-order mark.
    const bool utf8SetMembers = strings == TStringMode::Utf8 || (strings == TStringMode::Unicode &&
                                                                 text.starts_with("\xEF\xBB\xBF"));
    if (const auto reason = UnwritableName(expected, utf8SetMembers))
        throw EVerifyError(prefix + "the text form cannot hold this form: " + *reason);
    // The reader's counts leave out the byte-order mark, so its 3 bytes are added to each progress
    // report.
    TComparingConsumer compare(expected, strings == TStringMode::Bytes, done,
                               text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    // Only errors in the text's form are turned into a verify error; other exceptions reach the
    // caller unchanged.
    try {
        TTextFormReader::TOptions options;
        options.Utf8SetMembers = strings != TStringMode::Bytes;
        TTextFormReader::Read(text, codePage, {}, options, compare);
    } catch (const ETextFormError& e) {
        throw EVerifyError(prefix + "the text written does not read back: " + e.Message());
    }
    // Reached only once the whole text has been read, so a text that does not read back is
    // reported as that even if a difference came earlier.
    if (const auto difference = compare.Difference())
        throw EVerifyError(prefix + "the text written differs from the binary form at " +
                           difference->Path + ": " + difference->ValueA + " was written as " +
                           difference->ValueB);
}

} // namespace vesk
