#include "DfmTextFile.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "Utf8.h"

#include <QSaveFile>
#include <QString>

namespace vesk {

namespace {

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string text;
    text.reserve(bytes.size() / 2 + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t pairs = bytes.size() / 2;
    for (std::size_t i = 0; i < pairs; ++i) {
        const unsigned a = p[2 * i], b = p[2 * i + 1];
        text.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    if (bytes.size() % 2 != 0) text.push_back(u'\uFFFD'); // half a code unit at the end
    return text;
}

// Cuts at the first NUL and makes every line end CR LF, the last line's too.
std::u16string NormaliseLines(std::u16string_view text, bool& cutAtNul) {
    const std::size_t nul = text.find(u'\0');
    cutAtNul = nul != std::u16string_view::npos;
    if (cutAtNul) text = text.substr(0, nul);
    std::u16string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else {
            out.push_back(c);
        }
    }
    if (!out.empty() && out.back() != u'\n') out += u"\r\n";
    return out;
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

TDfmText TDfmTextFile::Decode(std::string_view bytes, unsigned codePage) {
    TDfmText result;
    std::u16string decoded;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        result.Encoding = TTextEncoding::teUtf8;
        decoded = Utf8ToUtf16(RepairUtf8(bytes.substr(3)));
    } else if (bytes.starts_with("\xFF\xFE")) {
        result.Encoding = TTextEncoding::teUtf16LE;
        decoded = DecodeUtf16(bytes.substr(2), false);
    } else if (bytes.starts_with("\xFE\xFF")) {
        result.Encoding = TTextEncoding::teUtf16BE;
        decoded = DecodeUtf16(bytes.substr(2), true);
    } else {
        decoded = TCodePage::Get(codePage).Decode(bytes);
    }
    result.Text = NormaliseLines(decoded, result.CutAtNul);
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

TDfmText TDfmTextFile::Read(const std::filesystem::path& path, unsigned codePage) {
    std::string bytes;
    {
        TFileStream file(path, TFileMode::fmOpenRead);
        char buffer[1 << 16];
        for (;;) {
            const std::size_t got = file.Read(buffer, sizeof buffer);
            if (got == 0) break;
            bytes.append(buffer, got);
        }
    }
    return Decode(bytes, codePage);
}

TTextEncoding TDfmTextFile::Write(const std::filesystem::path& path, std::u16string_view text,
                                  unsigned codePage) {
    TTextEncoding encoding;
    const std::string bytes = Encode(text, codePage, encoding);
    const QString name = QString::fromStdU16String(path.u16string());
    QSaveFile file(name);
    // A folder that does not let us make the temporary file still lets us rewrite the file.
    file.setDirectWriteFallback(true);
    const auto fail = [&]() {
        throw EFCreateError("Cannot create file \"" + path.string() + "\". " +
                            file.errorString().toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) fail();
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        fail();
    if (!file.commit()) fail();
    return encoding;
}

} // namespace vesk
