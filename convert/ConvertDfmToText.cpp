#include "ConvertDfmToText.h"

#include "BinaryFormReader.h"
#include "ConversionVerifier.h"
#include "FileReplacement.h"
#include "FormFile.h"
#include "FormValues.h"
#include "MappedFile.h"
#include "MemoryStream.h"
#include "TextFormWriter.h"

#include <cstring>
#include <optional>

namespace vesk {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// What one pass of the writer learnt.
struct TWritten {
    TTextFindings Findings;
    bool NeedsUtf8 = false;
    bool CodePageMembers = false;
};

// Puts the pieces of a streamed text out, the byte-order mark in front when the writer needs
// it by the first piece; a need that shows later asks for the pass to be made again.
struct TPieces final : TTextSink {
    struct TAgain {};

    explicit TPieces(TTextOutput& output, bool mark) : Output(output), Mark(mark) {}
    void Put(std::string_view bytes) override {
        if (!Started) {
            Started = true;
            Mark = Mark || Writer->NeedsUtf8();
            if (Mark) Output.Put(ByteOrderMark);
        } else if (!Mark && Writer->NeedsUtf8()) {
            throw TAgain{};
        }
        Output.Put(bytes);
    }

    TTextOutput& Output;
    bool Mark;
    bool Started = false;
    const TTextFormWriter* Writer = nullptr;
};

// One pass of the writer over the form into Buffer; Values, when given, gets the form's
// values from the same walk.
TWritten Write(TStream& input, const TCodePage& codePage, TStringMode strings, bool utf8SetMembers,
               TTextBuffer& buffer, TFormValues* values, TPieces* pieces = nullptr) {
    SkipResourceHeader(input);
    TFormStreamReader reader(input);
    TTextFormWriter writer(buffer, codePage, strings, utf8SetMembers);
    if (pieces) pieces->Writer = &writer;
    if (values) {
        *values = TFormValues();
        values->Origin = TFormOrigin::Binary;
        values->CodePage = codePage.Number();
        TBinaryFormReader keep(*values, true);
        writer.Write(reader, keep);
    } else {
        writer.Write(reader);
    }
    buffer.Flush();
    TWritten written;
    written.Findings.CodePage = codePage.Number();
    written.Findings.DifferingCharacters =
        strings == TStringMode::Bytes ? writer.DifferingCharacters() : 0;
    written.Findings.ByteReadCharacters = writer.ByteReadCharacters();
    written.Findings.UsedCodePage = writer.UsedCodePage();
    written.Findings.OtherCharsets = writer.NamedCharsets();
    written.NeedsUtf8 = writer.NeedsUtf8();
    written.CodePageMembers = writer.WroteCodePageMembers();
    return written;
}

// Behind the byte-order mark Unicode IDEs write set members in UTF-8 and read them so; the
// unicode mode does the same once a name has put the mark in front.
bool WriteMembersAgain(TStringMode strings, const TWritten& written) {
    return strings == TStringMode::Unicode && written.NeedsUtf8 && written.CodePageMembers;
}

// The temporary file of an in-place conversion, made when the first piece comes.
class TTemporaryOutput final : public TTextOutput {
public:
    // A text up to this size is also kept as it was written, to be checked from there: mapping
    // the file back costs more than the copy. Where the temporary file cannot be read back
    // while it is written, every text is kept.
    TTemporaryOutput(TFileReplacement& file, bool backup)
        : FFile(file), FBackup(backup),
          FKeep(TFileReplacement::TemporaryReadable() ? std::size_t{2} << 20 : SIZE_MAX) {}
    void Put(std::string_view bytes) override {
        if (!FBegun) FFile.Begin(FBackup);
        FBegun = true;
        FFile.Append(bytes);
        if (FWhole && bytes.size() <= FKeep - FKept.size()) {
            FKept.append(bytes);
        } else {
            FWhole = false;
            std::string().swap(FKept);
        }
    }
    void Restart() override {
        if (FBegun) FFile.Restart();
        FKept.clear();
        FWhole = true;
    }
    // The whole text as it went to the file, when it was small enough to keep.
    const std::string* Whole() const { return FWhole ? &FKept : nullptr; }

private:
    TFileReplacement& FFile;
    bool FBackup;
    bool FBegun = false;
    std::size_t FKeep;
    bool FWhole = true;
    std::string FKept;
};

} // namespace

TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage, TStringMode strings) {
    return ConvertDfmToText(input, codePage, strings, nullptr);
}

TDfmText ConvertDfmToText(TStream& input, const TCodePage& codePage, TStringMode strings,
                          TFormValues* values) {
    const std::int64_t start = input.Position();
    for (bool utf8SetMembers = false;; utf8SetMembers = true) {
        TDfmText result;
        // Room for the byte-order mark in front, so the finished text is one contiguous block.
        result.FBuffer.Append(ByteOrderMark);
        const TWritten written =
            Write(input, codePage, strings, utf8SetMembers, result.FBuffer, values);
        if (!utf8SetMembers && WriteMembersAgain(strings, written)) {
            input.SetPosition(start);
            continue;
        }
        result.FStart = written.NeedsUtf8 ? 0 : 3;
        result.FFindings = written.Findings;
        return result;
    }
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

TTextFindings ConvertDfmToText(TStream& input, const TTextOptions& options, TTextOutput& output,
                               TFormValues* values) {
    const TFormCharset* charset = RootFormCharset(input);
    const TCodePage& codePage = TCodePage::Get(options.CodePageFor(charset));
    const std::int64_t start = input.Position();
    bool mark = false, utf8SetMembers = false;
    for (int pass = 0;; ++pass) {
        if (pass > 0) {
            input.SetPosition(start);
            output.Restart();
        }
        TPieces pieces(output, mark);
        TTextBuffer buffer;
        buffer.SetSink(&pieces, std::size_t{1} << 20);
        TWritten written;
        try {
            written =
                Write(input, codePage, options.Strings, utf8SetMembers, buffer, values, &pieces);
        } catch (const TPieces::TAgain&) {
            mark = true;
            continue;
        }
        if (!utf8SetMembers && WriteMembersAgain(options.Strings, written)) {
            mark = utf8SetMembers = true;
            continue;
        }
        written.Findings.FormCharset = charset;
        return written.Findings;
    }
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
    // For the check the binary form is read into memory first: the walk that writes the text
    // keeps its values too, borrowing their strings and blocks from there instead of copying
    // them. The text goes to the temporary file in pieces as it is made, on its way to the disk
    // while the check reads it back from there: the bytes that are to replace the form.
    std::string binary;
    if (options.VerifyText) binary = TFormFile::ReadAll(file.Source());
    TMemoryStream held(std::move(binary));
    TStream& input = options.VerifyText ? static_cast<TStream&>(held) : file.Source();
    TFormValues expected;
    TTemporaryOutput output(file, options.Backup);
    const TTextFindings findings =
        ConvertDfmToText(input, options.Text, output, options.VerifyText ? &expected : nullptr);
    if (options.Findings) {
        *options.Findings = findings;
        options.Findings->HardLinks = file.LinkCount();
    }
    if (options.VerifyText || options.Verify) {
        // A large text is read back from the temporary file, its pages let go as the check
        // goes; a small one was kept as it was written.
        std::unique_ptr<TFileStream> written;
        std::optional<TMappedFile> mapped;
        if (!output.Whole()) {
            written = file.OpenTemporary();
            mapped.emplace(*written);
        }
        const std::string_view text = mapped ? mapped->View() : std::string_view(*output.Whole());
        if (options.VerifyText) {
            const std::u8string name = fileName.u8string();
            std::string altered;
            if (options.AlterCheckedText) {
                altered = text;
                options.AlterCheckedText(altered);
            }
            TConversionVerifier::Verify(expected, options.AlterCheckedText ? altered : text,
                                        TCodePage::Get(findings.CodePage),
                                        std::string(name.begin(), name.end()), options.Text.Strings,
                                        [&](std::size_t done) {
                                            if (mapped) mapped->Release(done);
                                        });
        }
        if (options.Verify) {
            file.Source().SetPosition(0);
            options.Verify(file.Source(), text);
        }
    }
    file.Commit();
    if (options.Findings) options.Findings->OldFileLeft = file.LeftBehind();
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
