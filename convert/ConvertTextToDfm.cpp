#include "ConvertTextToDfm.h"

#include "BinaryFormReader.h"
#include "BinaryFormWriter.h"
#include "FileReplacement.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "TextFormReader.h"

#include <algorithm>

namespace vesk {

std::string ConvertTextToDfm(std::string_view text, const TTextOptions& options,
                             const std::string& fileName, bool verify) {
    // Set members as the string mode's writer writes them (see TConversionVerifier).
    TTextFormReader::TOptions readOptions;
    readOptions.Utf8SetMembers = options.Strings != TStringMode::Bytes;
    // The text outlives the values, so they point into it rather than copy it.
    readOptions.LendText = true;
    TFormValues values = options.ReadValues([&](const TCodePage& codePage) {
        return TTextFormReader::Read(text, codePage, fileName, readOptions);
    });
    TBinaryFormWriter::ResolveStrings(values, options.Strings);
    std::string binary = TBinaryFormWriter::Write(values);
    if (!verify) return binary;

    // What goes to disk, read back as the IDE would read it: a sequence of its own (its strings
    // and blocks lent from the binary), compared with the text's.
    TMemoryStream written(std::move(binary));
    {
        const TFormValues readBack = TBinaryFormReader::Read(
            written, TCodePage::Get(values.CodePage), true, values.Items.size());
        if (const auto difference = TFormComparer::Compare(values, readBack))
            throw Exception("The binary form differs from the text at " + difference->Path + ": " +
                            difference->ValueA + " was written as " + difference->ValueB);
    }
    return written.TakeBytes();
}

TDfmFormat ConvertTextToDfmFile(const std::filesystem::path& fileName, bool backup,
                                const TTextOptions& options, TTextFindings* findings, bool verify,
                                TFolderSyncs* folderSyncs) {
    // An unknown code page fails before anything is opened.
    TCodePage::Get(options.AskedCodePage());
    TFileReplacement file(fileName, TReplaceAction::raConvert);
    file.SetFolderSyncs(folderSyncs);
    const TDfmFormat format = DetectDfmFormat(file.Source());
    if (format != dfText && format != dfUTF8Text) return format;
    std::string text;
    text.reserve(static_cast<std::size_t>(std::max<std::int64_t>(file.Source().Size(), 0)));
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
