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
#include "TextOptions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

namespace vesk {

struct TReplaceFaults;
class TFolderSyncs;
class TFormValues;

// What a conversion learnt about the form besides its text.
struct TTextFindings {
    // The code page the 8-bit strings were read in.
    unsigned CodePage = 0;
    // The character set that the root's Font.Charset names, when it stands for a code page.
    const TFormCharset* FormCharset = nullptr;
    // The other character sets the form's fonts name (of any object), each once, first named
    // first.
    std::vector<TNamedCharset> OtherCharsets;
    // Bytes mode: characters written as a byte value that Unicode IDEs read as another one.
    std::size_t DifferingCharacters = 0;
    // Bytes mode: characters of Unicode strings written as an escape below 256 that IDEs before
    // Unicode and --to-binary read as a byte of the code page, another character there.
    std::size_t ByteReadCharacters = 0;
    // A byte above 127 of an 8-bit string or set member was read through the code page.
    bool UsedCodePage = false;
    // The names (hard links) the file converted in place had; only its own name gets the new
    // form, the others keep the old one.
    std::uint64_t HardLinks = 1;
    // Why the old file stayed at the name FileName + ".tmp" after the replacement (its removal
    // failed), or empty.
    std::string OldFileLeft;

    // The character sets named in the form whose code page is not the one used, when the form
    // holds text that the code page changes: the root's first (with an empty Object), then the
    // others, each code page once.
    std::vector<TNamedCharset> MismatchedCharsets() const;
    bool CharsetMismatch() const { return !MismatchedCharsets().empty(); }
};

// The text form of one binary form stream, assembled in memory: the UTF-8 byte-order mark
// when a name or identifier needed it, then the text.
class TDfmText {
public:
    std::string_view Bytes() const { return FBuffer.View().substr(FStart); }

    const TTextFindings& Findings() const { return FFindings; }

private:
    friend TDfmText ConvertDfmToText(TStream&, const TCodePage&, TStringMode, TFormValues*);
    friend TDfmText ConvertDfmToText(TStream&, const TTextOptions&, TFormValues*);
    TTextBuffer FBuffer;
    std::size_t FStart = 0;
    TTextFindings FFindings;
};

// Converts the binary form file that Input holds from its position 0 (where it stands).
// Raises the reader's and writer's errors; then nothing has been produced.
TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage,
                          TStringMode strings = TStringMode::Bytes);
// The same with the code page chosen by Options; also finds the form's character set.
TDfmText ConvertDfmToText(TStream& input, const TTextOptions& options);
// Either, Values (when given) getting the form's value sequence from the same walk, as
// TBinaryFormReader::Read reads it, its strings and blocks borrowed from an Input that lends
// its memory: what the check compares the text with, without a second walk.
TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage, TStringMode strings,
                          TFormValues* values);
TDfmText ConvertDfmToText(TStream& input, const TTextOptions& options, TFormValues* values);

// Where a conversion writes its text in pieces as it is made: Put as a text sink; Restart
// throws away what was put, to begin again.
class TTextOutput : public TTextSink {
public:
    virtual void Restart() = 0;

protected:
    ~TTextOutput() = default;
};

// The same written to Output in pieces of about a mebibyte as they are made, the byte-order
// mark first when the text needs one; returns what the conversion learnt. Where that need shows
// after a piece went out (or the unicode mode has to write its set members again), Output is
// restarted and the text made once more. On failure Output may hold part of a text.
TTextFindings ConvertDfmToText(TStream& input, const TTextOptions& options, TTextOutput& output,
                               TFormValues* values = nullptr);

// The same, written to Output in one write. On failure nothing is written to Output.
void ConvertDfmStream(TStream& input, TStream& output, unsigned codePage = SystemCodePage());

// The format of the four bytes at the stream's position; the position stays where it was.
TDfmFormat DetectDfmFormat(TStream& stream);

// The same for reports that must not call a file binary on its first byte alone: dfBinary only
// when a resource header or the form-stream signature is there; a file DetectDfmFormat calls
// binary without either (empty, one byte 00 or FF, UTF-16 text) is dfUnknown.
TDfmFormat DetectDfmFormatStrictly(TStream& stream);

// How ConvertDfmFile converts one file.
struct TConvertFileOptions {
    bool Backup = false; // keep the binary file as FileName + ".bak"
    TTextOptions Text;
    TTextFindings* Findings = nullptr; // receives what the conversion learnt, when given
    // Read the text back and compare it with the binary form, value by value, before the file
    // is touched (TConversionVerifier); a difference raises EVerifyError.
    bool VerifyText = true;
    // Runs on the text produced, before the file is touched; raising stops the conversion and
    // leaves the file as it was. Binary is the held form file, standing at position 0.
    std::function<void(TStream& binary, std::string_view text)> Verify;
    // Failures a test makes the replacement's system calls report, when given.
    const TReplaceFaults* Faults = nullptr;
    // A test's change to a copy of the text that the check reads instead of the text written,
    // when given.
    std::function<void(std::string& text)> AlterCheckedText;
    // A batch's folder flushes, when given: the folder is flushed with the batch's other
    // renames there instead of at once.
    TFolderSyncs* FolderSyncs = nullptr;
};

// Replaces a binary form file by its text form in place, keeping the old file as
// FileName + ".bak" when Backup is set; other formats are left untouched. Returns the
// format found. A file reported as dfBinary has been replaced; every failure raises and
// leaves the file and its backup as they were, and no temporary file. The replacement is
// TFileReplacement's: held against a second conversion, checked unchanged before it is
// replaced, a link converted at its target, a file the user may not write refused.
TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName,
                          const TConvertFileOptions& options);
TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName, bool backup,
                          const TTextOptions& options, TTextFindings* findings = nullptr);
inline TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName, bool backup,
                                 unsigned codePage = SystemCodePage()) {
    return ConvertDfmFile(fileName, backup, TTextOptions{codePage});
}

} // namespace vesk
