#include "ConvertTextToDfm.h"

#include "BinaryFormReader.h"
#include "DfmBinaryWriter.h"
#include "FileReplacement.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

namespace vesk {

namespace {

// The character set of the root's Font.Charset in a value sequence.
const TFormCharset* RootCharset(const TFormValues& values) {
    int depth = 0;
    for (std::size_t i = 0; i < values.Items.size(); ++i) {
        const TFormItem& item = values.Items[i];
        if (item.Kind == TFormItemKind::Object && ++depth > 1) return nullptr;
        if (item.Kind != TFormItemKind::Property || values.Name(item) != "Font.Charset" ||
            i + 1 == values.Items.size())
            continue;
        const TFormItem& value = values.Items[i + 1];
        if (value.Kind == TFormItemKind::Ident) return FindCharset(values.Name(value));
        if (value.Kind == TFormItemKind::Integer) return FindCharset(static_cast<int>(value.Int));
        return nullptr;
    }
    return nullptr;
}

} // namespace

std::string ConvertTextToDfm(std::string_view text, const TTextOptions& options,
                             const std::string& fileName, bool verify) {
    const unsigned asked = options.CodePage != 0 ? options.CodePage : SystemCodePage();
    // Set members as the string mode's writer writes them (see TConversionVerifier).
    TTextFormReader::TOptions readOptions;
    readOptions.Utf8SetMembers = options.Strings != TStringMode::Bytes;
    TFormValues values = TTextFormReader::Read(text, TCodePage::Get(asked), fileName, readOptions);
    if (options.CodePageFromForm) {
        const TFormCharset* charset = RootCharset(values);
        if (charset && charset->CodePage != asked)
            values = TTextFormReader::Read(text, TCodePage::Get(charset->CodePage), fileName,
                                           readOptions);
    }
    TDfmBinaryWriter::ResolveStrings(values, options.Strings);
    std::string binary = TDfmBinaryWriter::Write(values);
    if (!verify) return binary;

    TMemoryStream written(binary);
    const TFormValues readBack = TBinaryFormReader::Read(written, TCodePage::Get(values.CodePage));
    if (const auto difference = TFormComparer::Compare(values, readBack))
        throw Exception("The binary form differs from the text at " + difference->Path + ": " +
                        difference->ValueA + " was written as " + difference->ValueB);
    return binary;
}

TDfmFormat ConvertTextToDfmFile(const std::filesystem::path& fileName, bool backup,
                                const TTextOptions& options, TTextFindings* findings, bool verify) {
    // An unknown code page fails before anything is opened.
    TCodePage::Get(options.CodePage != 0 ? options.CodePage : SystemCodePage());
    TFileReplacement file(fileName, TReplaceAction::raConvert);
    const TDfmFormat format = DetectDfmFormat(file.Source());
    if (format != dfText && format != dfUTF8Text) return format;
    std::string text;
    char buffer[65536];
    while (const std::size_t n = file.Source().Read(buffer, sizeof buffer))
        text.append(buffer, n);
    // A read that fails ends like the file's end; the size tells them apart.
    if (static_cast<std::int64_t>(text.size()) != file.Source().Size())
        throw EReadError("Stream read error");
    const std::u8string name = fileName.u8string();
    const std::string binary =
        ConvertTextToDfm(text, options, std::string(name.begin(), name.end()), verify);
    file.Replace(binary, backup);
    if (findings) findings->HardLinks = file.LinkCount();
    return format;
}

} // namespace vesk
