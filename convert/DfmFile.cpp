#include "ConvertDfmToText.h"

#include "ConversionVerifier.h"
#include "FileReplacement.h"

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

TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName,
                          const TConvertFileOptions& options) {
    // An unknown code page fails before anything is opened.
    TCodePage::Get(options.Text.CodePage != 0 ? options.Text.CodePage : SystemCodePage());
    TFileReplacement file(fileName, TReplaceAction::raConvert);
    const TDfmFormat format = DetectDfmFormat(file.Source());
    if (format != dfBinary) return format;
    // The whole text is in memory before the first byte reaches the temporary file.
    const TDfmText text = ConvertDfmToText(file.Source(), options.Text);
    if (options.Findings) *options.Findings = text.Findings();
    if (options.VerifyText) {
        file.Source().SetPosition(0);
        const std::u8string name = fileName.u8string();
        TConversionVerifier::Verify(
            file.Source(), text.Bytes(), TCodePage::Get(text.Findings().CodePage),
            std::string(name.begin(), name.end()), options.Text.Strings == TStringMode::Bytes);
    }
    if (options.Verify) {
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
