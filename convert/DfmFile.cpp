/*
 * Tells a form stream's format from its first bytes and rewrites a binary form file as text. The
 * detectors put the stream back where they found it, so the conversion reads the source from the
 * same place afterwards. A conversion returns early with the format found unless it is binary;
 * otherwise it builds the text, runs the checks asked for and only then replaces the file. An
 * exception from any of these steps therefore comes before Replace.
 */
#include "ConvertDfmToText.h"

#include "ConversionVerifier.h"
#include "FileReplacement.h"
#include "FormFileReader.h"
#include "MemoryStream.h"

#include <cstring>

namespace vesk {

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

// A binary verdict stands only if the stream starts with TPF0 or SkipResourceHeader accepts its
// header without throwing; four zero bytes alone do not suffice here.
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
    TCodePage::Get(options.Text.CodePage != 0 ? options.Text.CodePage : SystemCodePage());
    TFileReplacement file(fileName, TReplaceAction::raConvert);
    if (options.Faults) file.SetFaults(*options.Faults);
    const TDfmFormat format = DetectDfmFormat(file.Source());
    if (format != dfBinary) return format;
    // The whole text is in memory before the first byte reaches the temporary file. To be read
    // twice (for the text, then for the check) the binary form is read into memory first, where
    // the check borrows its strings and blocks instead of copying them.
    std::string binary;
    if (options.VerifyText) binary = TFormFileReader::ReadAll(file.Source());
    TMemoryStream held(std::move(binary));
    TStream& input = options.VerifyText ? static_cast<TStream&>(held) : file.Source();
    const TDfmText text = ConvertDfmToText(input, options.Text);
    if (options.Findings) {
        *options.Findings = text.Findings();
        // Set after the assignment above, which overwrites the whole structure. Both come before
        // the checks, so the caller has the findings even if a check throws.
        options.Findings->HardLinks = file.LinkCount();
    }
    if (options.VerifyText) {
        // The conversion has read the input to its end, so the check must start over. It takes the
        // code page from the findings, since the requested one may be 0.
        input.SetPosition(0);
        const std::u8string name = fileName.u8string();
        TConversionVerifier::Verify(input, text.Bytes(), TCodePage::Get(text.Findings().CodePage),
                                    std::string(name.begin(), name.end()), options.Text.Strings);
    }
    if (options.Verify) {
        // The source was consumed by ReadAll or by the conversion itself, so either way the
        // callback needs it rewound.
        file.Source().SetPosition(0);
        options.Verify(file.Source(), text.Bytes());
    }
    file.Replace(text.Bytes(), options.Backup);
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
