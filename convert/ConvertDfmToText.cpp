#include "ConvertDfmToText.h"

#include "BinaryFormReader.h"
#include "ConversionVerifier.h"
#include "FileReplacement.h"
#include "FormFile.h"
#include "FormValues.h"
#include "MemoryStream.h"
#include "TextFormWriter.h"

#include <cstring>

namespace vesk {

TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage, TStringMode strings) {
    return ConvertDfmToText(input, codePage, strings, nullptr);
}

TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage, TStringMode strings,
                          TFormValues* values) {
    const std::int64_t start = input.Position();
    const auto convert = [&](bool utf8SetMembers) {
        SkipResourceHeader(input);
        TFormStreamReader reader(input);

        TDfmText result;
        // Room for the byte-order mark in front, so the finished text is one contiguous block.
        result.FBuffer.Append("\xEF\xBB\xBF", 3);
        TTextFormWriter writer(result.FBuffer, codePage, strings, utf8SetMembers);
        if (values) {
            *values = TFormValues();
            values->Origin = TFormOrigin::Binary;
            values->CodePage = codePage.Number();
            TBinaryFormReader keep(*values, true);
            writer.Write(reader, keep);
        } else {
            writer.Write(reader);
        }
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
    if (strings == TStringMode::Unicode && first.first.FStart == 0 && first.second) {
        input.SetPosition(start);
        return std::move(convert(true).first);
    }
    return std::move(first.first);
}

TDfmText ConvertDfmToText(TStream& input, const TTextOptions& options) {
    return ConvertDfmToText(input, options, nullptr);
}

TDfmText ConvertDfmToText(TStream& input, const TTextOptions& options, TFormValues* values) {
    const TFormCharset* charset = RootFormCharset(input);
    TDfmText result = ConvertDfmToText(input, TCodePage::Get(options.CodePageFor(charset)),
                                       options.Strings, values);
    result.FFindings.FormCharset = charset;
    return result;
}

std::vector<TNamedCharset> TTextFindings::MismatchedCharsets() const {
    std::vector<TNamedCharset> found;
    if (!UsedCodePage) return found;
    const auto add = [&](const TFormCharset* charset, const std::string& object) {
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

TDfmFormat DetectDfmFormat(TStream& stream) {
    const std::int64_t here = stream.Position();
    unsigned char b[4] = {0, 0, 0, 0};
    stream.Read(b, 4);
    stream.SetPosition(here);

    if (b[0] == 0xFF || std::memcmp(b, "TPF0", 4) == 0 || (b[0] | b[1] | b[2] | b[3]) == 0)
        return dfBinary;
    switch (b[0]) {
    case 9:
    case 11:
    case 13:
    case ' ':
    case 'I':
    case 'O':
    case 'i':
    case 'o':
        return dfText;
    default:
        break;
    }
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return dfUTF8Text;
    return dfUnknown;
}

TDfmFormat DetectDfmFormatStrictly(TStream& stream) {
    const TDfmFormat format = DetectDfmFormat(stream);
    if (format != dfBinary) return format;
    const std::int64_t here = stream.Position();
    unsigned char b[4] = {0, 0, 0, 0};
    bool binary = stream.Read(b, 4) == 4 && std::memcmp(b, "TPF0", 4) == 0;
    if (!binary) {
        stream.SetPosition(here);
        try {
            SkipResourceHeader(stream);
            binary = true;
        } catch (const Exception&) {
        }
    }
    stream.SetPosition(here);
    return binary ? dfBinary : dfUnknown;
}

TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName,
                          const TConvertFileOptions& options) {
    // An unknown code page fails before anything is opened.
    TCodePage::Get(options.Text.AskedCodePage());
    TFileReplacement file(fileName, TReplaceAction::raConvert);
    if (options.Faults) file.SetFaults(*options.Faults);
    file.SetFolderSyncs(options.FolderSyncs);
    const TDfmFormat format = DetectDfmFormat(file.Source());
    if (format != dfBinary) return format;
    // The whole text is in memory before the first byte reaches the temporary file. For the
    // check the binary form is read into memory first: the walk that writes the text keeps its
    // values too, borrowing their strings and blocks from there instead of copying them.
    std::string binary;
    if (options.VerifyText) binary = TFormFile::ReadAll(file.Source());
    TMemoryStream held(std::move(binary));
    TStream& input = options.VerifyText ? static_cast<TStream&>(held) : file.Source();
    TFormValues expected;
    const TDfmText text =
        ConvertDfmToText(input, options.Text, options.VerifyText ? &expected : nullptr);
    if (options.Findings) {
        *options.Findings = text.Findings();
        options.Findings->HardLinks = file.LinkCount();
    }
    // The text goes on its way to the disk while it is checked.
    file.Write(text.Bytes(), options.Backup);
    if (options.VerifyText) {
        const std::u8string name = fileName.u8string();
        std::string altered;
        if (options.AlterCheckedText) {
            altered = text.Bytes();
            options.AlterCheckedText(altered);
        }
        TConversionVerifier::Verify(expected, options.AlterCheckedText ? altered : text.Bytes(),
                                    TCodePage::Get(text.Findings().CodePage),
                                    std::string(name.begin(), name.end()), options.Text.Strings);
    }
    if (options.Verify) {
        file.Source().SetPosition(0);
        options.Verify(file.Source(), text.Bytes());
    }
    file.Commit();
    return dfBinary;
}

TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName, bool backup,
                          const TTextOptions& options, TTextFindings* findings) {
    TConvertFileOptions fileOptions;
    fileOptions.Backup = backup;
    fileOptions.Text = options;
    fileOptions.Findings = findings;
    return ConvertDfmFile(fileName, fileOptions);
}

} // namespace vesk
