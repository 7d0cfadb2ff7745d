/*
 * Checks that form files are told apart by their first bytes and that binary ones are turned into
 * text in place. The detection cases run on a stream in memory, while the conversion tests work on
 * a form in a folder of their own and compare it, its temporary file and its backup with known
 * bytes. Most failure tests follow one pattern: the call must throw, and the form must still hold
 * what it held before. The last suite takes the conversion in memory as its measure and expects
 * the same bytes from the one that writes a file.
 */
#include "ConvertDfmToText.h"
#include "FormBuilder.h"
#include "MemoryStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using test::ReadFileBytes;
using test::TTempDir;
using test::WriteFileBytes;

const fs::path Fixtures = VESK_FIXTURE_DIR;

struct TDetectCase {
    const char* Name;
    // A std::string rather than a C string, because heads such as 00000000 hold zero bytes that
    // would end a C string early.
    std::string Head;
    TDfmFormat Format;
};

// Cases print as their names in test listings.
void PrintTo(const TDetectCase& c, std::ostream* os) {
    *os << c.Name;
}

class DetectTest : public ::testing::TestWithParam<TDetectCase> {};

TEST_P(DetectTest, FindsTheFormatAndKeepsThePosition) {
    // The two bytes in front put the head at position 2. Detection that read from the start of the
    // stream would see "xx", and one that rewound to 0 or stayed behind the bytes it read would
    // fail the position check.
    TMemoryStream stream("xx" + GetParam().Head);
    stream.SetPosition(2);
    EXPECT_EQ(DetectDfmFormat(stream), GetParam().Format);
    EXPECT_EQ(stream.Position(), 2);
}

// An empty stream counts as binary, so converting an empty file fails instead of reporting an
// unknown format. A leading blank, tab, vertical tab or carriage return still means text, but a
// leading line feed does not. A lone "o" or a lone byte-order mark is enough to decide.
INSTANTIATE_TEST_SUITE_P(Formats, DetectTest,
                         ::testing::Values(TDetectCase{"ResourceHeader", Hex("FF0A0000"), dfBinary},
                                           TDetectCase{"Utf16Bom", Hex("FFFE6F00"), dfBinary},
                                           TDetectCase{"BareSignature", "TPF0", dfBinary},
                                           TDetectCase{"ResourceFile", Hex("00000000"), dfBinary},
                                           TDetectCase{"Empty", "", dfBinary},
                                           TDetectCase{"Object", "object Form1", dfText},
                                           TDetectCase{"Inherited", "Inherited", dfText},
                                           TDetectCase{"SingleO", "o", dfText},
                                           TDetectCase{"Blank", " obj", dfText},
                                           TDetectCase{"Tab", "\tobj", dfText},
                                           TDetectCase{"VerticalTab", "\vobj", dfText},
                                           TDetectCase{"CarriageReturn", "\r\nob", dfText},
                                           TDetectCase{"LineFeed", "\nobj", dfUnknown},
                                           TDetectCase{"Utf8Bom", "\xEF\xBB\xBFo", dfUTF8Text},
                                           TDetectCase{"Utf8BomOnly", "\xEF\xBB\xBF", dfUTF8Text},
                                           TDetectCase{"Other", "unit", dfUnknown}),
                         [](const auto& test) { return std::string(test.param.Name); });

// Members are initialized in the order they are declared, so Dir has to stand before the three
// paths built from it.
class ConvertFileTest : public ::testing::Test {
protected:
    fs::path Form(const std::string& bytes) {
        WriteFileBytes(F, bytes);
        return F;
    }
    std::string Binary = ReadFileBytes(Fixtures / "worked-example.dfm");
    // The expected text for code page 1252; the tests that compare with it pass that code page.
    std::string Text = ReadFileBytes(Fixtures / "worked-example.txt");
    TTempDir Dir;
    fs::path F = Dir / "Unit1.dfm";
    fs::path Tmp = Dir / "Unit1.dfm.tmp";
    fs::path Bak = Dir / "Unit1.dfm.bak";
};

TEST_F(ConvertFileTest, ConvertsWithAndWithoutBackup) {
    for (const bool backup : {true, false}) {
        // The first round leaves a backup behind. Without this the second round, which asks for
        // none, would find it and fail its check.
        fs::remove(Bak);
        Form(Binary);
        ASSERT_EQ(ConvertDfmFile(F, backup, 1252), dfBinary);
        EXPECT_EQ(ReadFileBytes(F), Text);
        EXPECT_FALSE(fs::exists(Tmp));
        EXPECT_EQ(fs::exists(Bak), backup);
        if (backup) {
            EXPECT_EQ(ReadFileBytes(Bak), Binary);
        }
        // A second call finds text and changes nothing.
        EXPECT_EQ(ConvertDfmFile(F, backup, 1252), dfText);
        // In the round with a backup, Bak already exists here, so a call that tried to convert
        // again would throw instead of returning dfText.
        EXPECT_EQ(ReadFileBytes(F), Text);
    }
}

TEST_F(ConvertFileTest, OtherFormatsAreLeftAlone) {
    for (const auto& [bytes, format] : {std::pair{std::string("object X: TX\r\nend\r\n"), dfText},
                                        {std::string("\xEF\xBB\xBF"
                                                     "object"),
                                         dfUTF8Text},
                                        {std::string("\nobject"), dfUnknown}}) {
        Form(bytes);
        // A backup is asked for, so its absence below shows that the format is decided before any
        // other file is left in the folder.
        EXPECT_EQ(ConvertDfmFile(F, true, 1252), format);
        EXPECT_EQ(ReadFileBytes(F), bytes);
        EXPECT_FALSE(fs::exists(Tmp));
        EXPECT_FALSE(fs::exists(Bak));
    }
}

TEST_F(ConvertFileTest, ExistingBackupIsNeverOverwritten) {
    Form(Binary);
    WriteFileBytes(Bak, "earlier backup");
    try {
        ConvertDfmFile(F, true, 1252);
        // FAIL records the failure and returns from the test, so a conversion that wrongly
        // succeeds does not reach the checks below.
        FAIL() << "reported a conversion that did not happen";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot create file \"" + Bak.string() + "\". " + test::FileExistsText());
    }
    EXPECT_EQ(ReadFileBytes(F), Binary);
    EXPECT_EQ(ReadFileBytes(Bak), "earlier backup");
    EXPECT_FALSE(fs::exists(Tmp));
}

TEST_F(ConvertFileTest, FailedConversionLeavesTheFileAndNoTemporary) {
    // The last one fails after pieces of its text went to the temporary file.
    const std::string cut = test::TFormBuilder::WithHeader()
                                .Object("TForm1", "Form1")
                                .Prop("Data")
                                .Binary(std::string(3 << 20, '\x5A'))
                                .Prop("Broken")
                                .Byte(0x7E);
    // The second input is 4 bytes of signature, a length byte and 6 letters, 11 in all, so it ends
    // right after the class name. The third is the worked example cut off after 60 bytes.
    for (const std::string& bytes :
         {std::string(), std::string("TPF0\x06TForm1", 11), Binary.substr(0, 60), cut}) {
        Form(bytes);
        // Any exception derived from Exception will do, since the inputs break at different
        // places.
        EXPECT_THROW(ConvertDfmFile(F, false, 1252), Exception);
        EXPECT_EQ(ReadFileBytes(F), bytes);
        EXPECT_FALSE(fs::exists(Tmp));
    }
}

TEST_F(ConvertFileTest, OpenAndCreateErrorsNameTheFile) {
    try {
        ConvertDfmFile(Dir / "missing.dfm", false, 1252);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + (Dir / "missing.dfm").string() + "\". " +
                                   test::NoSuchFileText());
    }
#ifndef _WIN32
    // A FIFO is refused at once instead of blocking the caller.
    ASSERT_EQ(::mkfifo((Dir / "f.dfm").c_str(), 0600), 0);
    // Nothing has the other end of the FIFO open, so an ordinary blocking open for reading would
    // hang the test here.
    try {
        ConvertDfmFile(Dir / "f.dfm", false, 1252);
        FAIL();
    } catch (const EFOpenError& e) {
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with this text. The system's reason after it is left open.
        EXPECT_EQ(e.Message().rfind("Cannot open file \"" + (Dir / "f.dfm").string() + "\". ", 0),
                  0u);
    }
#endif
    // A folder standing at the temporary name cannot be replaced.
    Form(Binary);
    fs::create_directory(Tmp);
    try {
        ConvertDfmFile(F, false, 1252);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message().rfind("Cannot create file \"" + Tmp.string() + "\". ", 0), 0u);
    }
    EXPECT_EQ(ReadFileBytes(F), Binary);
}

TEST_F(ConvertFileTest, TemporaryNameIsReplacedNotFollowed) {
    Form(Binary);
    // The temporary name becomes a link to this file. Writing through the link would put the
    // form's text here.
    const fs::path victim = Dir / "victim.txt";
    WriteFileBytes(victim, "keep me");
    if (!test::CreateFileLink(victim, Tmp)) GTEST_SKIP() << "no symbolic links here";
    ASSERT_EQ(ConvertDfmFile(F, false, 1252), dfBinary);
    EXPECT_EQ(ReadFileBytes(victim), "keep me");
    EXPECT_EQ(ReadFileBytes(F), Text);
}

TEST_F(ConvertFileTest, KeepsThePermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "permission bits are POSIX";
#endif
    Form(Binary);
    // Mode 0640. The converted form is a new file under the old name, and with the common umask of
    // 022 it would get 0644 if the mode were not carried over.
    fs::permissions(F, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(ConvertDfmFile(F, false, 1252), dfBinary);
    EXPECT_EQ(fs::status(F).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ConvertFileTest, FailedReplacementIsReportedAndChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "a folder's permission bits are POSIX";
#else
    if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
#endif
    Form(Binary);
    // Creating, renaming or removing a name needs write permission on the folder, so the
    // conversion fails although the form itself is writable.
    fs::permissions(Dir.Path(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(ConvertDfmFile(F, false, 1252), EFCreateError);
    // Given back before the remaining check, so that the folder can be emptied afterwards.
    // EXPECT_THROW does not leave the test when it fails, so this line is still reached.
    fs::permissions(Dir.Path(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadFileBytes(F), Binary);
}

// The text goes to the temporary file in pieces as it is made; where the byte-order mark or
// the unicode mode's set members turn out to be needed after the first piece went out, the
// file is written again. Either way the file gets what the conversion in memory makes.
struct TStreamedCase {
    const char* Name;
    std::size_t BlockBefore; // bytes of a block written before the child
    // A name outside ASCII makes the byte-order mark necessary, which the conversion learns only
    // on reaching the child.
    std::string ChildName;
    // Adds a set with a member outside ASCII in front of the child, so the member has been read
    // before the child's name is.
    bool CodePageMember;
    TStringMode Strings;
};

void PrintTo(const TStreamedCase& c, std::ostream* os) {
    *os << c.Name;
}

class StreamedConversionTest : public ::testing::TestWithParam<TStreamedCase> {};

TEST_P(StreamedConversionTest, WritesWhatTheConversionInMemoryMakes) {
    const TStreamedCase& c = GetParam();
    test::TFormBuilder form = test::TFormBuilder::WithHeader();
    // The block comes first and decides how much text precedes the child: 100 bytes stay within
    // one piece, while 3 << 20, or 3,145,728 bytes, fill several.
    form.Object("TForm1", "Form1").Prop("Data").Binary(std::string(c.BlockBefore, '\x5A'));
    if (c.CodePageMember) form.Prop("Style").Byte(11).Name("fs\xC3\xA9").Name("");
    // The first End closes the form's properties, which makes the button its child. The next two
    // close the button's own properties and its empty list of children, and the last closes the
    // form's children.
    form.End().Object("TButton", c.ChildName).End().End().End();
    TTextOptions options{1252};
    options.Strings = c.Strings;
    TMemoryStream input(form.Bytes());
    // Made from the same bytes and options as the file below; a difference in either would make
    // the comparison meaningless.
    const TDfmText expected = ConvertDfmToText(input, options);

    TTempDir dir;
    const fs::path file = dir / "Unit1.dfm";
    WriteFileBytes(file, form.Bytes());
    ASSERT_EQ(ConvertDfmFile(file, false, options), dfBinary);
    EXPECT_EQ(ReadFileBytes(file), expected.Bytes());
    // Holds also for the cases in which the file has to be written a second time.
    EXPECT_FALSE(fs::exists(dir / "Unit1.dfm.tmp"));
}

// Each kind of content runs with a small and a large block, so the need for the mark or for the
// rewritten members is met both before and after the first piece has gone out.
INSTANTIATE_TEST_SUITE_P(
    Pieces, StreamedConversionTest,
    ::testing::Values(TStreamedCase{"OnePiece", 100, "Button1", false, TStringMode::Bytes},
                      TStreamedCase{"ManyPieces", 3 << 20, "Button1", false, TStringMode::Bytes},
                      TStreamedCase{"MarkFoundInTheFirstPiece", 100, "Kn\xC3\xB6pfchen", false,
                                    TStringMode::Bytes},
                      TStreamedCase{"MarkFoundAfterTheFirstPiece", 3 << 20, "Kn\xC3\xB6pfchen",
                                    false, TStringMode::Bytes},
                      TStreamedCase{"MembersAgainInOnePiece", 100, "Kn\xC3\xB6pfchen", true,
                                    TStringMode::Unicode},
                      TStreamedCase{"MembersAgainAfterPieces", 3 << 20, "Kn\xC3\xB6pfchen", true,
                                    TStringMode::Unicode}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace
} // namespace vesk
