// Converting binary form files into the text form. The chief header of the converter.
#pragma once

#include "CodePage.h"
#include "DfmFormat.h"
#include "Exceptions.h"
#include "FormStreamReader.h"
#include "Stream.h"
#include "TextBuffer.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace vesk {

// The text form of one binary form stream, assembled in memory: the UTF-8 byte-order mark
// when a name or identifier needed it, then the text.
class TDfmText {
public:
    std::string_view Bytes() const { return FBuffer.View().substr(FStart); }
    bool HasByteOrderMark() const { return FStart == 0; }

private:
    friend TDfmText ConvertDfmToText(TStream&, const TCodePage&);
    TTextBuffer FBuffer;
    std::size_t FStart = 0;
};

// Converts the binary form file that Input holds from its position 0 (where it stands).
// Raises the reader's and writer's errors; then nothing has been produced.
TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage);

// The same, written to Output in one write. On failure nothing is written to Output.
void ConvertDfmStream(TStream& input, TStream& output, unsigned codePage = SystemCodePage());

// The format of the four bytes at the stream's position; the position stays where it was.
TDfmFormat DetectDfmFormat(TStream& stream);

struct TConvertFileOptions {
    bool Backup = false;
    unsigned CodePage = SystemCodePage();
    // Runs on the text produced, before the file is touched; raising stops the conversion and
    // leaves the file as it was. Binary is the held form file, standing at position 0.
    std::function<void(TStream& binary, std::string_view text)> Verify;
};

// Replaces a binary form file by its text form in place (through TFileReplacement: held
// against a second conversion, checked unchanged before it is replaced, the target of a link
// converted), keeping the old file as FileName + ".bak" when Backup is set; other formats are
// left untouched. Returns the format found. A file reported as dfBinary has been replaced;
// every failure raises, and leaves the file, its backup and no temporary file behind.
TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName,
                          const TConvertFileOptions& options);
TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName, bool backup,
                          unsigned codePage = SystemCodePage());

} // namespace vesk
