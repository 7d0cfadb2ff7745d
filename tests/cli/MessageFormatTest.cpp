// One format for what every command says about a file that fails: "veskdfm: PATH: reason",
// the path once, and "PATH:LINE:COLUMN: reason" for a text form that does not read.
#include "CliRun.h"
#include "Exceptions.h"
#include "FileMessage.h"
#include "FileStream.h"
#include "FormBuilder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::TRun;
using test::Veskdfm;
using test::WriteFileBytes;

TEST(ReasonAboutTest, LeavesOutThePathThatLeadsTheMessage) {
    // Each message is asked about "a.dfm". The first four rows lose everything up to the path and
    // the punctuation after it. The rest come back whole, among them a longer name that merely
    // starts the same way ("a.dfmx") and a message that is the path alone, which would leave no
    // reason to print.
    const struct {
        const char* Message;
        const char* Reason;
    } cases[] = {
        {"Cannot open file \"a.dfm\". No such file or directory", "No such file or directory"},
        {"Cannot convert file \"a.dfm\": the text written differs", "the text written differs"},
        {"\"a.dfm\" changed while it was converted", "changed while it was converted"},
        {"Cannot convert \"a.dfm\": the file is read-only", "the file is read-only"},
        // Other paths, or the path among others, stay named.
        {"Cannot create file \"a.dfm.tmp\". Disk full",
         "Cannot create file \"a.dfm.tmp\". Disk full"},
        {"Cannot rename file \"b.tmp\" to \"a.dfm\". Busy",
         "Cannot rename file \"b.tmp\" to \"a.dfm\". Busy"},
        {"Cannot open file \"a.dfmx\". Gone", "Cannot open file \"a.dfmx\". Gone"},
        {"Invalid stream format", "Invalid stream format"},
        {"\"a.dfm\"", "\"a.dfm\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReasonAbout("a.dfm", c.Message), c.Reason) << c.Message;
}

TEST(FileMessageTest, PrintsThePathAndTheReasonOnOneLine) {
    // The newline in the path and the tab in the reason come out as the two-character escapes \n
    // and \t, so a strange file name cannot split one message over two lines.
    EXPECT_EQ(FileMessage("a\nb.dfm", "bad\tthing"), "veskdfm: a\\nb.dfm: bad\\tthing");
    // The line, the column and the bare reason come from the exception's own fields, not from its
    // full message, which would repeat the path. This form has no "veskdfm: " in front, unlike the
    // plain read error below.
    EXPECT_EQ(
        FileError("x.dfm", ETextFormError("File \"x.dfm\", line 3, column 7: why", 3, 7, "why")),
        "x.dfm:3:7: why");
    EXPECT_EQ(FileError("x.dfm", EReadError("Stream read error")),
              "veskdfm: x.dfm: Stream read error");
}

// Every command's failures, with "D" for the folder of the test's files.
struct TFailureCase {
    // Becomes part of the googletest name through the lambda at the end of the suite, so it must
    // be unique and hold only letters, digits and underscores.
    const char* Name;
    // Args, Out and Err may hold the markers that Expand replaces; the real folder is not known
    // until the fixture exists.
    std::vector<std::string> Args;
    int Status;
    std::string Out;
    std::string Err;
};

// googletest finds this overload by argument-dependent lookup; without it, a parameter would be
// printed as a dump of its bytes.
void PrintTo(const TFailureCase& c, std::ostream* os) {
    *os << c.Name;
}

// The files are written anew for each case, so a convert case cannot change what another case
// reads.
class MessageFormat : public testing::TestWithParam<TFailureCase> {
protected:
    void SetUp() override {
        // The stream stops right after the class name, so the signature is recognized but the form
        // cannot be read to its end.
        WriteFileBytes(Dir / "Broken.dfm", "TPF0\x06TForm1");
        WriteFileBytes(Dir / "Bad.dfm", "object A: TA\r\n  Caption = 'x\r\nend\r\n");
        WriteFileBytes(Dir / "Empty.dfm", "");
        WriteFileBytes(Dir / "Binary.dfm", test::FormWithProperty("Left", test::Hex("02 05")));
        // An identifier value the text form cannot hold: the conversion's check refuses it.
        WriteFileBytes(Dir / "Unwritable.dfm",
                       test::FormWithProperty("Align", test::Hex("07 03") + "a b"));
    }
    // Turns the markers of a case into what this machine prints, so "D/Missing.dfm" becomes that
    // file's path in the test's folder. Each search starts again from the beginning of the text,
    // so a replacement must not contain its own marker.
    std::string Expand(std::string text) const {
        for (std::size_t at; (at = text.find("D/")) != std::string::npos;)
            text.replace(at, 2, (Dir.Path() / "").string());
            // The system's reasons: a missing file, a missing folder on the way, a folder read.
#ifdef _WIN32
        const std::string noFolder = SystemErrorText(ERROR_PATH_NOT_FOUND);
        const std::string folder = SystemErrorText(ERROR_ACCESS_DENIED);
#else
        // POSIX reports a missing file and a missing folder on the way with the same error, so two
        // markers share one text here; Windows has a separate code for the folder.
        const std::string noFolder = test::NoSuchFileText();
        const std::string folder = SystemErrorText(EISDIR);
#endif
        // The order matters: NOFOLDER ends in FOLDER, so replacing FOLDER first would leave a
        // stray "NO" before the wrong reason.
        const std::pair<const char*, std::string> reasons[] = {
            {"NOSUCH", test::NoSuchFileText()}, {"NOFOLDER", noFolder}, {"FOLDER", folder}};
        for (const auto& [name, reason] : reasons)
            for (std::size_t at; (at = text.find(name)) != std::string::npos;)
                text.replace(at, std::strlen(name), reason);
        return text;
    }
    test::TTempDir Dir;
};

// Both streams are compared whole, so an additional warning, a repeated path or a message on the
// wrong stream fails the case.
TEST_P(MessageFormat, NamesThePathOnceAndThePlaceInATextForm) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().Args)
        args.push_back(Expand(arg));
    const TRun run = Veskdfm(args);
    EXPECT_EQ(run.Status, GetParam().Status);
    EXPECT_EQ(run.Out, Expand(GetParam().Out));
    EXPECT_EQ(run.Err, Expand(GetParam().Err));
}

// The tail shared by the cat and convert cases; it starts at the colon because each case puts its
// own path in front. The value "a b" is the one SetUp stores in Unwritable.dfm.
const char* const Unwritable = ": the text form cannot hold this form: the identifier value "
                               "\"a b\" in Form1 is not an identifier\n";

// Failures end with status 1, except that compare uses 2, and cat --textconv ends with 0 and puts
// its message on standard output in place of the text. What check finds in a file also goes to
// standard output, while a file it cannot open goes to standard error. A failed convert still
// prints its count unless -q is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageFormat,
    testing::Values(
        TFailureCase{
            "CatMissing", {"cat", "D/Missing.dfm"}, 1, "", "veskdfm: D/Missing.dfm: NOSUCH\n"},
        TFailureCase{"CatDamaged",
                     {"cat", "D/Broken.dfm"},
                     1,
                     "",
                     "veskdfm: D/Broken.dfm: Invalid stream format\n"},
        TFailureCase{"CatUnwritable",
                     {"cat", "D/Unwritable.dfm"},
                     1,
                     "",
                     std::string("veskdfm: D/Unwritable.dfm") + Unwritable},
        TFailureCase{"CatFolder", {"cat", "D/"}, 1, "", "veskdfm: D/: FOLDER\n"},
        TFailureCase{"CatOutputNowhere",
                     {"cat", "-o", "D/no/out.txt", "D/Binary.dfm"},
                     1,
                     "",
                     "veskdfm: D/no/out.txt: NOFOLDER\n"},
        TFailureCase{"CatTextconvDamaged",
                     {"cat", "--textconv", "D/Broken.dfm"},
                     0,
                     "veskdfm: this form does not convert: Invalid stream format\n",
                     ""},
        TFailureCase{"DetectMissing",
                     {"detect", "D/Missing.dfm"},
                     1,
                     "",
                     "veskdfm: D/Missing.dfm: NOSUCH\n"},
        TFailureCase{"ConvertMissing",
                     {"convert", "D/Missing.dfm"},
                     1,
                     "0 files converted.\n",
                     "veskdfm: D/Missing.dfm: NOSUCH\n"},
        TFailureCase{"ConvertDamaged",
                     {"convert", "D/Broken.dfm"},
                     1,
                     "0 files converted.\n",
                     "veskdfm: D/Broken.dfm: Invalid stream format\n"},
        TFailureCase{"ConvertUnwritable",
                     {"convert", "-q", "D/Unwritable.dfm"},
                     1,
                     "",
                     std::string("veskdfm: D/Unwritable.dfm") + Unwritable},
        TFailureCase{"ToBinaryBrokenText",
                     {"convert", "--to-binary", "D/Bad.dfm"},
                     1,
                     "0 files converted.\n",
                     "D/Bad.dfm:2:13: unterminated string\n"},
        TFailureCase{
            "CheckMissing", {"check", "D/Missing.dfm"}, 1, "", "veskdfm: D/Missing.dfm: NOSUCH\n"},
        TFailureCase{"CheckFindings",
                     {"check", "D/Bad.dfm", "D/Empty.dfm", "D/Binary.dfm"},
                     1,
                     "D/Bad.dfm:2:13: unterminated string\nD/Empty.dfm:1:1: empty file, not a "
                     "form\nD/Binary.dfm\n",
                     ""},
        TFailureCase{"CompareMissing",
                     {"compare", "D/Missing.dfm", "D/Binary.dfm"},
                     2,
                     "",
                     "veskdfm: D/Missing.dfm: NOSUCH\n"},
        TFailureCase{"CompareDamaged",
                     {"compare", "D/Binary.dfm", "D/Broken.dfm"},
                     2,
                     "",
                     "veskdfm: D/Broken.dfm: Invalid stream format\n"},
        TFailureCase{"CompareBrokenText",
                     {"compare", "D/Bad.dfm", "D/Binary.dfm"},
                     2,
                     "",
                     "D/Bad.dfm:2:13: unterminated string\n"},
        TFailureCase{"CompareEmpty",
                     {"compare", "D/Binary.dfm", "D/Empty.dfm"},
                     2,
                     "",
                     "D/Empty.dfm:1:1: empty file, not a form\n"}),
    [](const auto& test) { return std::string(test.param.Name); });

} // namespace
} // namespace vesk
