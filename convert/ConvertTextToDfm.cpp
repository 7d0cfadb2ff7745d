#include "ConvertTextToDfm.h"

#include "BinaryFormWriter.h"
#include "FileReplacement.h"
#include "FormFile.h"
#include "MemoryStream.h"
#include "ReadBackCheck.h"
#include "TextFormReader.h"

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

    // What goes to disk, read back as the IDE would read it and compared with the text's values
    // as it is read.
    TMemoryStream written(std::move(binary));
    if (const auto difference = TReadBackCheck::Compare(values, written))
        throw Exception("The binary form differs from the text at " + difference->Path + ": " +
                        difference->ValueA + " was written as " + difference->ValueB);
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
    const std::string text = TFormFile::ReadAll(file.Source());
    // A read that fails ends like the file's end; the size tells them apart.
    if (static_cast<std::int64_t>(text.size()) != file.Source().Size())
        throw EReadError("Stream read error");
    const std::u8string name = fileName.u8string();
    const std::string binary =
        ConvertTextToDfm(text, options, std::string(name.begin(), name.end()), verify);
    file.Replace(binary, backup);
    if (findings) {
        findings->HardLinks = file.LinkCount();
        findings->OldFileLeft = file.LeftBehind();
    }
    return format;
}

} // namespace vesk
