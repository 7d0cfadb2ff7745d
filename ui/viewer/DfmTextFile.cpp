#include "DfmTextFile.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FileReplacement.h"
#include "FileReplacementSystem.h"
#include "FileStream.h"
#include "Utf8.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace vesk {

namespace {

// Collects decoded characters as UTF-8, the editor's own form, so that a large file reaches
// the editor without another conversion. Every line end (CR LF, CR, LF) becomes CR LF; the
// text ends at its first NUL.
class TLineWriter {
public:
    explicit TLineWriter(std::size_t expected) { FOut.reserve(expected + expected / 16 + 2); }

    // False once a NUL has ended the text.
    bool Put(char32_t c) {
        if (c == '\n' && FAfterCr) {
            FAfterCr = false;
            return true;
        }
        FAfterCr = c == '\r';
        if (c == '\r' || c == '\n') {
            FOut += "\r\n";
        } else if (c == 0) {
            return false;
        } else {
            AppendUtf8(FOut, c);
        }
        return true;
    }

    // A byte of a well-formed UTF-8 sequence, taken as it is.
    void PutUtf8Byte(char b) {
        FAfterCr = false;
        FOut.push_back(b);
    }

    // The text with a line end after its last line.
    std::string Finish() {
        if (!FOut.empty() && FOut.back() != '\n') FOut += "\r\n";
        return std::move(FOut);
    }

private:
    std::string FOut;
    bool FAfterCr = false;
};

const unsigned char* Bytes(std::string_view bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

// Well-formed UTF-8 passes byte by byte: only CR, LF and NUL matter.
bool DecodeUtf8(std::string_view bytes, TLineWriter& out) {
    const std::string text = IsWellFormedUtf8(bytes) ? std::string() : RepairUtf8(bytes);
    const std::string_view good = text.empty() ? bytes : std::string_view(text);
    for (const char c : good) {
        if (static_cast<unsigned char>(c) >= 0x80)
            out.PutUtf8Byte(c);
        else if (!out.Put(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

bool DecodeUtf16(std::string_view bytes, bool bigEndian, TLineWriter& out) {
    const unsigned char* p = Bytes(bytes);
    const std::size_t units = bytes.size() / 2;
    const auto unit = [&](std::size_t i) -> char32_t {
        const unsigned a = p[2 * i], b = p[2 * i + 1];
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDFFF) {
            const char32_t next = i + 1 < units ? unit(i + 1) : 0;
            if (c <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD; // a lone half of a pair
            }
        }
        if (!out.Put(c)) return true;
    }
    if (bytes.size() % 2 != 0) out.Put(0xFFFD); // half a code unit at the end
    return false;
}

// The same decoding as TCodePage::Decode, one character at a time.
bool DecodeCodePage(std::string_view bytes, const TCodePage& codePage, TLineWriter& out) {
    const unsigned char* p = Bytes(bytes);
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        const std::uint8_t b = *p++;
        char32_t c = 0;
        if (codePage.IsLeadByte(b) && p < end) c = codePage.DecodePair(b, *p);
        if (c != 0)
            ++p;
        else
            c = codePage.DecodeSingle(b);
        if (!out.Put(c)) return true;
    }
    return false;
}

// Line ends made CR LF, with nothing added at the end.
std::u16string CrLfLines(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

TViewerText TDfmTextFile::Decode(std::string_view bytes, unsigned codePage) {
    TViewerText result;
    TLineWriter out(bytes.size());
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        result.Encoding = TTextEncoding::teUtf8;
        result.CutAtNul = DecodeUtf8(bytes.substr(3), out);
    } else if (bytes.starts_with("\xFF\xFE")) {
        result.Encoding = TTextEncoding::teUtf16LE;
        result.CutAtNul = DecodeUtf16(bytes.substr(2), false, out);
    } else if (bytes.starts_with("\xFE\xFF")) {
        result.Encoding = TTextEncoding::teUtf16BE;
        result.CutAtNul = DecodeUtf16(bytes.substr(2), true, out);
    } else {
        result.CutAtNul = DecodeCodePage(bytes, TCodePage::Get(codePage), out);
    }
    result.Text = out.Finish();
    return result;
}

std::string TDfmTextFile::Encode(std::u16string_view text, unsigned codePage,
                                 TTextEncoding& encoding) {
    const std::u16string lines = CrLfLines(text);
    std::string bytes;
    if (TCodePage::Get(codePage).TryEncode(lines, bytes)) {
        encoding = TTextEncoding::teCodePage;
        return bytes;
    }
    encoding = TTextEncoding::teUtf8;
    return "\xEF\xBB\xBF" + Utf16ToUtf8(lines);
}

TViewerText TDfmTextFile::Read(const std::filesystem::path& path, unsigned codePage) {
    TFileStream file(path, TFileMode::fmOpenRead);
    TFileIdentity identity;
    system::IdentityOf(file, identity);
    // One buffer of the file's size, left unfilled until read: a large file is neither
    // zeroed first nor copied while it grows.
    const std::int64_t size = std::max<std::int64_t>(file.Seek(0, TSeekOrigin::soEnd), 0);
    file.Seek(0, TSeekOrigin::soBeginning);
    std::size_t capacity = static_cast<std::size_t>(size) + 1; // + 1 sees the end at once
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::size_t filled = 0;
    for (;;) {
        if (filled == capacity) { // the file grew while we read it
            std::unique_ptr<char[]> larger(new char[capacity * 2]);
            std::memcpy(larger.get(), buffer.get(), filled);
            buffer = std::move(larger);
            capacity *= 2;
        }
        const std::size_t got = file.Read(buffer.get() + filled, capacity - filled);
        if (got == 0) break;
        filled += got;
    }
    file.Close();
    TViewerText text = Decode(std::string_view(buffer.get(), filled), codePage);
    text.Identity = identity;
    return text;
}

TTextEncoding TDfmTextFile::Write(const std::filesystem::path& path, std::u16string_view text,
                                  unsigned codePage, const TFileIdentity* unchangedSince,
                                  TFileIdentity* saved) {
    TTextEncoding encoding;
    const std::string bytes = Encode(text, codePage, encoding);
    // The converter's replacement: held against a conversion, checked unchanged, written
    // through a link, owner and attributes kept. A file removed meanwhile is made anew.
    std::unique_ptr<TFileReplacement> file;
    try {
        file = std::make_unique<TFileReplacement>(path, TReplaceAction::raSave, true);
    } catch (const EFOpenError& e) {
        // A save reports what it could not write: same file, same reason.
        static const std::string opening = "Cannot open file";
        throw EFCreateError("Cannot create file" + e.Message().substr(opening.size()));
    }
    // Its change time moves with links made and removed, which no save of another program
    // needs: the same file with the same size and time of writing is the one read.
    if (const TFileIdentity* read = unchangedSince; read && file->Exists()) {
        const TFileIdentity& now = file->Identity();
        if (now.Device != read->Device || now.Inode != read->Inode || now.Size != read->Size ||
            now.ModifiedNs != read->ModifiedNs)
            throw EFileChanged("\"" + path.string() +
                               "\" was changed by another program since it was opened");
    }
    file->Replace(bytes, false);
    if (saved) {
        file.reset();
        TFileStream written(path, TFileMode::fmOpenRead);
        system::IdentityOf(written, *saved);
    }
    return encoding;
}

} // namespace vesk
