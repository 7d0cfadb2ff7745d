// Converting binary form files into the text form. The chief header of the converter.
#pragma once

#include "CodePage.h"
#include "DfmFormat.h"
#include "Exceptions.h"
#include "FormCharset.h"
#include "FormStreamReader.h"
#include "Stream.h"
#include "StringMode.h"
#include "TextBuffer.h"

#include <filesystem>
#include <string_view>

namespace vesk {

// How a binary form becomes text.
struct TTextOptions {
    unsigned CodePage = 0;         // of the 8-bit strings; 0: the system code page
    bool CodePageFromForm = false; // take it from the root's Font.Charset when that names one
    TStringMode Strings = TStringMode::Bytes;
};

// The text form of one binary form stream, assembled in memory: the UTF-8 byte-order mark
// when a name or identifier needed it, then the text.
class TDfmText {
public:
    std::string_view Bytes() const { return FBuffer.View().substr(FStart); }
    bool HasByteOrderMark() const { return FStart == 0; }

    // The code page the 8-bit strings were read in.
    unsigned CodePage() const { return FCodePage; }
    // The character set that the root's Font.Charset names, when it stands for a code page.
    const TFormCharset* FormCharset() const { return FFormCharset; }
    // Bytes mode: characters written as a byte value that Unicode IDEs read as another one.
    std::size_t DifferingCharacters() const { return FDiffering; }
    // True when the form names a character set whose code page is not the one used, and the
    // form holds text that the code page changes (a byte above 127 of an 8-bit string or set
    // member).
    bool CharsetMismatch() const {
        return FFormCharset && FFormCharset->CodePage != FCodePage && FUsedCodePage;
    }

private:
    friend TDfmText ConvertDfmToText(TStream&, const TCodePage&, TStringMode);
    friend TDfmText ConvertDfmToText(TStream&, const TTextOptions&);
    TTextBuffer FBuffer;
    std::size_t FStart = 0;
    unsigned FCodePage = 0;
    const TFormCharset* FFormCharset = nullptr;
    std::size_t FDiffering = 0;
    bool FUsedCodePage = false;
};

// Converts the binary form file that Input holds from its position 0 (where it stands).
// Raises the reader's and writer's errors; then nothing has been produced.
TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage,
                          TStringMode strings = TStringMode::Bytes);
// The same with the code page chosen by Options; also finds the form's character set.
TDfmText ConvertDfmToText(TStream& input, const TTextOptions& options);

// The same, written to Output in one write. On failure nothing is written to Output.
void ConvertDfmStream(TStream& input, TStream& output, unsigned codePage = SystemCodePage());

// The format of the four bytes at the stream's position; the position stays where it was.
TDfmFormat DetectDfmFormat(TStream& stream);

// Replaces a binary form file by its text form in place, keeping the old file as
// FileName + ".bak" when Backup is set; other formats are left untouched. Returns the
// format found. A file reported as dfBinary has been replaced; every failure raises.
TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName, bool backup,
                          unsigned codePage = SystemCodePage());

} // namespace vesk
