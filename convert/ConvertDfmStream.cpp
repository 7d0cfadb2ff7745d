/*
 * Turns a binary form stream into text held in one buffer, together with findings about the code
 * page used. Normally one walk is enough; the unicode mode may need a second, because only the
 * finished text shows whether the byte-order mark is needed. The overload with options chooses the
 * code page first, and ConvertDfmStream writes the result to a stream.
 */
#include "ConvertDfmToText.h"

#include "DfmTextWriter.h"

namespace vesk {

TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage, TStringMode strings) {
    // Kept for the second walk, which must start at the same place, resource header included.
    const std::int64_t start = input.Position();
    const auto convert = [&](bool utf8SetMembers) {
        SkipResourceHeader(input);
        TFormStreamReader reader(input, codePage);
        reader.CheckSignature();

        TDfmText result;
        // Room for the byte-order mark in front, so the finished text is one contiguous block.
        result.FBuffer.Append("\xEF\xBB\xBF", 3);
        TDfmTextWriter writer(reader, result.FBuffer, strings, utf8SetMembers);
        writer.WriteObject();
        // The mark is always in the buffer; starting at 3 skips it when the text does not need it.
        result.FStart = writer.NeedsUtf8() ? 0 : 3;
        result.FFindings.CodePage = codePage.Number();
        result.FFindings.DifferingCharacters =
            strings == TStringMode::Bytes ? writer.DifferingCharacters() : 0;
        result.FFindings.UsedCodePage = writer.UsedCodePage();
        result.FFindings.OtherCharsets = writer.NamedCharsets();
        return std::pair{std::move(result), writer.WroteCodePageMembers()};
    };
    auto first = convert(false);
    // Behind the byte-order mark Unicode IDEs write set members in UTF-8 and read them so;
    // the unicode mode does the same once a name has put the mark in front.
    if (strings == TStringMode::Unicode && first.first.HasByteOrderMark() && first.second) {
        input.SetPosition(start);
        return std::move(convert(true).first);
    }
    return std::move(first.first);
}

TDfmText ConvertDfmToText(TStream& input, const TTextOptions& options) {
    const TFormCharset* charset = RootFormCharset(input);
    unsigned codePage = options.CodePage != 0 ? options.CodePage : SystemCodePage();
    // The form's own charset goes before a code page given in the options.
    if (options.CodePageFromForm && charset) codePage = charset->CodePage;
    TDfmText result = ConvertDfmToText(input, TCodePage::Get(codePage), options.Strings);
    result.FFindings.FormCharset = charset;
    return result;
}

std::vector<TNamedCharset> TTextFindings::MismatchedCharsets() const {
    std::vector<TNamedCharset> found;
    // If no character went through the code page, a wrong one cannot have changed the text.
    if (!UsedCodePage) return found;
    const auto add = [&](const TFormCharset* charset, const std::string& object) {
        // Each code page is listed once, with the first object that named it; the form's own
        // charset comes first, without an object name.
        if (charset->CodePage == CodePage) return;
        for (const TNamedCharset& known : found)
            if (known.Charset->CodePage == charset->CodePage) return;
        found.push_back({charset, object});
    };
    if (FormCharset) add(FormCharset, {});
    for (const TNamedCharset& other : OtherCharsets)
        add(other.Charset, other.Object);
    return found;
}

void ConvertDfmStream(TStream& input, TStream& output, unsigned codePage) {
    const TDfmText text = ConvertDfmToText(input, TCodePage::Get(codePage));
    output.WriteBuffer(text.Bytes().data(), text.Bytes().size());
}

} // namespace vesk
