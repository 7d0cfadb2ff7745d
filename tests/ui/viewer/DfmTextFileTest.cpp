// Decoding and encoding the viewer's files, without a window.
#include "DfmTextFile.h"
#include "FileReplacement.h"

#include "Exceptions.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk {
namespace {

// One input with its decoded form. Whatever the file's encoding, the decoded text is compared as
// UTF-8, and Encoding records what the bytes were taken for.
struct TDecodeCase {
    const char* Name;
    // A std::string and not a char pointer, because several inputs contain NUL bytes. Those cases
    // pass their length explicitly, as the text would otherwise end at the first NUL.
    std::string Bytes;
    std::string Text; // UTF-8
    TTextEncoding Encoding;
    bool CutAtNul;
};

class Decode : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(Decode, MarksCodePageLineEndsAndNul) {
    const TDecodeCase& c = GetParam();
    // 1252 is the code page for bytes without a mark. The cases that start with a complete mark
    // must ignore it.
    const TViewerText text = TDfmTextFile::Decode(c.Bytes, 1252);
    EXPECT_EQ(text.Text, c.Text);
    EXPECT_EQ(text.Encoding, c.Encoding);
    EXPECT_EQ(text.CutAtNul, c.CutAtNul);
}

using enum TTextEncoding;
using test::CreateFileLink;
using test::IsFileLink;
using test::NoSuchFileText;

// Decoding makes every line end CR LF and completes an unfinished last line, but adds nothing to
// empty text. CR LF counts as one end and a lone CR or LF as one each, so "b\n\rc" gives b, an
// empty line and c. Bytes that do not form a character become U+FFFD, such as the odd last byte of
// a UTF-16 file. Literals are split after an escape like \xBF because a following "a" or "b" would
// be read as another hex digit.
const TDecodeCase DecodeCases[] = {
    {"utf8_mark",
     "\xEF\xBB\xBF"
     "a\xC3\xA9\r\n",
     "a\u00E9\r\n", teUtf8, false},
    {"utf8_mark_bad_bytes",
     "\xEF\xBB\xBF"
     "a\xFF",
     "a\uFFFD\r\n", teUtf8, false},
    {"utf16le_mark",
     std::string("\xFF\xFE"
                 "a\0\x00\xAC\n\0",
                 8),
     "a\uAC00\r\n", teUtf16LE, false},
    {"utf16be_mark", std::string("\xFE\xFF\0a\xAC\x00", 6), "a\uAC00\r\n", teUtf16BE, false},
    {"utf16_odd_byte",
     std::string("\xFF\xFE"
                 "a\0b",
                 5),
     "a\uFFFD\r\n", teUtf16LE, false},
    {"mark_alone", "\xEF\xBB\xBF", "", teUtf8, false},
    {"half_a_mark_is_code_page", "\xEF\xBB", "\u00EF\u00BB\r\n", teCodePage, false},
    {"code_page", "caf\xE9\r\n", "caf\u00E9\r\n", teCodePage, false},
    {"mixed_line_ends", "a\r\n\r\nb\n\rc", "a\r\n\r\nb\r\n\r\nc\r\n", teCodePage, false},
    {"lone_crs", "a\r\rb\r", "a\r\n\r\nb\r\n", teCodePage, false},
    {"empty", "", "", teCodePage, false},
    {"only_a_line_end", "\n", "\r\n", teCodePage, false},
    {"cut_at_nul", std::string("ab\0cd\n", 6), "ab\r\n", teCodePage, true},
    {"nul_first", std::string("\0ab", 3), "", teCodePage, true},
    {"utf16_nul",
     std::string("\xFF\xFE"
                 "a\0\0\0b\0",
                 8),
     "a\r\n", teUtf16LE, true},
    {"utf16_surrogate_pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80\r\n",
     teUtf16LE, false},
    {"utf16_lone_surrogate",
     std::string("\xFF\xFE\x3D\xD8"
                 "a\0",
                 6),
     "\uFFFDa\r\n", teUtf16LE, false},
    {"u2028_is_no_line_end",
     "\xEF\xBB\xBF"
     "a\xE2\x80\xA8"
     "b",
     "a\u2028b\r\n", teUtf8, false},
};

INSTANTIATE_TEST_SUITE_P(Bytes, Decode, ::testing::ValuesIn(DecodeCases),
                         [](const auto& test) { return std::string(test.param.Name); });

// The code page is used when it can hold the whole text; one character outside it turns the entire
// file into UTF-8 with a mark. U+AC00 therefore takes two bytes under 949, but under 1252 it
// becomes the mark and three bytes.
TEST(Encode, CrLfInTheCodePageOrUtf8WithMark) {
    const struct {
        std::u16string Text;
        unsigned CodePage;
        std::string Bytes;
        TTextEncoding Encoding;
    } cases[] = {
        {u"a\r\nb\r\n", 1252, "a\r\nb\r\n", teCodePage},
        {u"a\nb\rc", 1252, "a\r\nb\r\nc", teCodePage}, // nothing added after the last line
        {u"caf\u00E9", 1252, "caf\xE9", teCodePage},
        {u"\uAC00", 949, "\xB0\xA1", teCodePage},
        {u"\uAC00\n", 1252, "\xEF\xBB\xBF\xEA\xB0\x80\r\n", teUtf8},
        {u"\u2028", 1252, "\xEF\xBB\xBF\xE2\x80\xA8", teUtf8},
        {u"", 1252, "", teCodePage},
    };
    for (const auto& c : cases) {
        // Starts with a value no case expects, so an Encode that forgot to set it would fail the
        // check.
        TTextEncoding used = teUtf16BE;
        EXPECT_EQ(TDfmTextFile::Encode(c.Text, c.CodePage, used), c.Bytes);
        EXPECT_EQ(used, c.Encoding);
    }
}

TEST(DfmTextFile, ReadAndWriteFailuresNameTheFile) {
    QTemporaryDir dir;
    // The directory is new and empty, so this name cannot exist.
    const std::filesystem::path missing = dir.filePath("missing.dfm").toStdString();
    try {
        TDfmTextFile::Read(missing, 1252);
        // Reached only if nothing was thrown; without it, a Read that silently succeeded would
        // pass the test.
        ADD_FAILURE() << "no failure";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot open file \"" + missing.string() + "\". " + NoSuchFileText());
    }
    // The parent folder does not exist either, so no file can be created there.
    const std::filesystem::path nowhere = missing / "form.dfm";
    try {
        // Only the start of the message is compared: rfind with position 0 can match nowhere else.
        // The message must name the file the user chose, while what follows the name is left open.
        TDfmTextFile::Write(nowhere, u"x", 1252);
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        // The temporary file beside it is the first thing that cannot be made.
        EXPECT_EQ(e.Message().rfind("Cannot create file \"" + nowhere.string(), 0), 0u)
            << e.Message();
    }
}

// A save that puts a new file in the old one's place would give it default attributes unless they
// are carried over, so the test first sets ones that a new file would not have.
TEST(DfmTextFile, WriteKeepsTheFileMode) {
    QTemporaryDir dir;
    const QString name = dir.filePath("form.dfm");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\r\n");
    file.close();
#ifdef _WIN32
    // Windows has no mode bits; the attributes a user sets stay.
    const std::wstring wide = name.toStdWString();
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
    TDfmTextFile::Write(name.toStdWString(), u"new\r\n", 1252);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new\r\n");
    EXPECT_NE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
#else
    // Mode 0604, readable by others but not by the group, is not one that a usual umask gives a
    // new file, so keeping it cannot be a coincidence.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    TDfmTextFile::Write(name.toStdString(), u"new\r\n", 1252);
    // Opening goes by name again, so this reads whatever file now stands at the path, even if it
    // is not the one written at the start.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new\r\n");
    // The user bits repeat the owner's for the file's owner; compare the rest.
    const QFile::Permissions userBits = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    EXPECT_EQ(file.permissions() & ~userBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
#endif
}

TEST(DfmTextFile, WriteThroughALinkKeepsTheLink) {
    QTemporaryDir dir;
    const QString target = dir.filePath("real.dfm");
    const QString link = dir.filePath("link.dfm");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A symbolic link, not the shortcut QFile::link makes on Windows.
    if (!CreateFileLink(target.toStdWString(), link.toStdWString()))
        GTEST_SKIP() << "no symbolic links here (Windows without the right to make "
                        "them, wine)";
    TDfmTextFile::Write(link.toStdString(), u"end\r\n", 1252);
    // Replacing the link itself would leave an ordinary file here and the target untouched.
    EXPECT_TRUE(IsFileLink(link.toStdWString()));
    // This object still names real.dfm, so the text read shows that the save went through the link
    // to its target.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "end\r\n");
}

TEST(DfmTextFile, SaveIsRefusedWhileTheFileIsConverted) {
    QTemporaryDir dir;
    const std::filesystem::path name = dir.filePath("form.dfm").toStdString();
    QFile file(dir.filePath("form.dfm"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old\r\n");
    file.close();
    {
        // The conversion holds the file for as long as this object lives. The inner block ends it
        // before the second save, which must then succeed.
        TFileReplacement conversion(name, TReplaceAction::raConvert);
        EXPECT_THROW(TDfmTextFile::Write(name, u"new\r\n", 1252), EFileInUse);
    }
    TDfmTextFile::Write(name, u"new\r\n", 1252);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new\r\n");
    // Neither the refused save nor the finished one may leave its temporary file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("form.dfm.tmp")));
}

} // namespace
} // namespace vesk
