// What interrupted conversions leave beside forms, as check and convert report it: a form lost
// beside its backup or temporary file, a temporary file left over, and backups and temporary
// files never taken for forms.
#include "CliRun.h"
#include "FileReplacement.h"
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::Hex;
using test::ReadFileBytes;
using test::TRun;
using test::TTempDir;
using test::Veskdfm;
using test::WriteFileBytes;

const std::string Binary = Hex("FF 0A 00 54 46 4F 52 4D 31 00 30 10 12 00 00 00"
                               "54 50 46 30 06 54 46 6F 72 6D 31 05 46 6F 72 6D 31 00 00");
const std::string Text = "object Form1: TForm1\r\nend\r\n";

struct TLeftoverCase {
    const char* Name;
    std::map<std::string, std::string> Files; // name -> content, in the folder R
    std::vector<std::string> Options;         // before the path R (or R/a.dfm when Named)
    bool Named;
    std::string Err; // the same for check and convert; R/ stands for the folder
    std::string CheckOut;
    int CheckStatus;
    std::string ConvertOut;
    int ConvertStatus;
    std::map<std::string, std::string> After; // content after convert ("" for none)
};

void PrintTo(const TLeftoverCase& c, std::ostream* os) {
    *os << c.Name;
}

class Leftovers : public testing::TestWithParam<TLeftoverCase> {
protected:
    // The expected text with R/ standing for the folder and / for the system's separator.
    std::string Paths(std::string text) const {
#ifdef _WIN32
        std::replace(text.begin(), text.end(), '/', '\\');
        const std::string marker = "R\\";
#else
        const std::string marker = "R/";
#endif
        const std::string root = (Dir.Path() / "").string();
        for (std::size_t at = 0; (at = text.find(marker, at)) != std::string::npos;
             at += root.size())
            text.replace(at, marker.size(), root);
        return text;
    }
    TTempDir Dir;
};

TEST_P(Leftovers, AreReportedByCheckAndConvert) {
    const TLeftoverCase& c = GetParam();
    for (const auto& [name, content] : c.Files) {
        fs::create_directories((Dir / name).parent_path());
        WriteFileBytes(Dir / name, content);
    }
    const std::string path = c.Named ? (Dir / "a.dfm").string() : Dir.Path().string();
    std::vector<std::string> check = {"check", "-r"},
                             convert = {"convert", "-r", "--codepage", "1252"};
    for (auto* args : {&check, &convert}) {
        args->insert(args->end(), c.Options.begin(), c.Options.end());
        args->push_back(path);
    }
    const TRun checked = Veskdfm(check);
    EXPECT_EQ(checked.Err, Paths(c.Err));
    EXPECT_EQ(checked.Out, Paths(c.CheckOut));
    EXPECT_EQ(checked.Status, c.CheckStatus);
    const TRun converted = Veskdfm(convert);
    EXPECT_EQ(converted.Err, Paths(c.Err));
    EXPECT_EQ(converted.Out, Paths(c.ConvertOut));
    EXPECT_EQ(converted.Status, c.ConvertStatus);
    for (const auto& [name, content] : c.After) {
        if (content.empty()) {
            EXPECT_FALSE(fs::exists(Dir / name)) << name;
        } else {
            EXPECT_EQ(ReadFileBytes(Dir / name), content) << name;
        }
    }
}

const std::string MovedAside =
    "veskdfm: R/a.dfm: missing: an interrupted conversion left the new file in a.dfm.tmp and "
    "the old one in a.dfm.bak; rename a.dfm.tmp to a.dfm to finish it, or a.dfm.bak to a.dfm "
    "to undo it\n";
const std::string LeftOver =
    "veskdfm: R/a.dfm.tmp: warning: left over by an interrupted conversion of a.dfm\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, Leftovers,
    testing::Values(
        // Killed between moving the form aside and putting the text in its place.
        TLeftoverCase{"FormMovedAside",
                      {{"a.dfm.bak", Binary}, {"a.dfm.tmp", Text}, {"b.dfm", Text}},
                      {},
                      false,
                      MovedAside,
                      "",
                      1,
                      "Text\tR/b.dfm\n0 files converted.\n",
                      1,
                      {{"a.dfm", ""}, {"a.dfm.bak", Binary}, {"a.dfm.tmp", Text}}},
        TLeftoverCase{"NamedFormMovedAside",
                      {{"a.dfm.bak", Binary}, {"a.dfm.tmp", Text}},
                      {},
                      true,
                      MovedAside,
                      "",
                      1,
                      "0 files converted.\n",
                      1,
                      {{"a.dfm", ""}}},
        // What an earlier version's interrupt handler left: the temporary text removed.
        TLeftoverCase{"OnlyTheBackupLeft",
                      {{"sub/a.dfm.bak", Binary}},
                      {},
                      false,
                      "veskdfm: R/sub/a.dfm: missing: a.dfm.bak holds the old file; rename it "
                      "to a.dfm to get it back\n",
                      "",
                      1,
                      "0 files converted.\n",
                      1,
                      {{"sub/a.dfm.bak", Binary}}},
        // Such a name that holds no form is someone else's file.
        TLeftoverCase{"BackupNameHoldingNoForm",
                      {{"a.dfm.bak", "notes"}},
                      {},
                      false,
                      "",
                      "",
                      0,
                      "0 files converted.\n",
                      0,
                      {}},
        // Killed after the swap: the text in place, the binary at the temporary name.
        TLeftoverCase{"TemporaryBesideTheText",
                      {{"a.dfm", Text}, {"a.dfm.tmp", Binary}},
                      {},
                      false,
                      LeftOver,
                      "",
                      0,
                      "Text\tR/a.dfm\n0 files converted.\n",
                      0,
                      {{"a.dfm.tmp", Binary}}},
        // Killed while writing: a conversion replaces the half-written text.
        TLeftoverCase{"TemporaryBesideTheBinary",
                      {{"a.dfm", Binary}, {"a.dfm.tmp", "object Fo"}},
                      {},
                      false,
                      LeftOver,
                      "R/a.dfm\n",
                      1,
                      "Binary->Text\tR/a.dfm\n1 file converted.\n",
                      0,
                      {{"a.dfm", Text}, {"a.dfm.tmp", ""}}},
        // A mask that takes every name still takes no form's backup or temporary file, nor a
        // backup of a backup that an earlier version made.
        TLeftoverCase{
            "MaskTakingEveryName",
            {{"a.dfm", Text}, {"a.dfm.bak", Binary}, {"a.dfm.bak.bak", Binary}, {"notes.tmp", "x"}},
            {"--mask", "*"},
            false,
            "",
            "",
            0,
            "Text\tR/a.dfm\n0 files converted.\n",
            0,
            {{"a.dfm.bak", Binary}, {"a.dfm.bak.bak", Binary}, {"a.dfm.bak.bak.bak", ""}}},
        TLeftoverCase{"SeveralPatterns",
                      {{"a.dfm", Binary}, {"a.dfm.bak", Binary}, {"b.fmx.tmp", Text}},
                      {"--mask", "*.dfm;*.fmx;*.bak"},
                      false,
                      "veskdfm: R/b.fmx: missing: an interrupted conversion left the new file in "
                      "b.fmx.tmp; rename it to b.fmx to get it back\n",
                      "R/a.dfm\n",
                      1,
                      "Binary->Text\tR/a.dfm\n1 file converted.\n",
                      1,
                      {{"a.dfm", Text}, {"a.dfm.bak", Binary}, {"a.dfm.bak.bak", ""}}}),
    [](const auto& test) { return std::string(test.param.Name); });

// A conversion under way holds its form (at the backup name once it moved the form aside):
// the files beside it are its own, not left over by an interrupted one.
TEST(LeftoversTest, ReplacementUnderWayIsNoLeftover) {
    TTempDir dir;
    const fs::path form = dir / "a.dfm";
    for (const bool movedAside : {false, true}) {
        SCOPED_TRACE(movedAside ? "moved aside" : "at its name");
        WriteFileBytes(dir / "a.dfm.tmp", Text);
        const fs::path held = movedAside ? dir / "a.dfm.bak" : form;
        WriteFileBytes(held, Binary);
        std::string whileHeld;
        {
            TFileReplacement replacement(held, TReplaceAction::raConvert);
            whileHeld = Veskdfm({"check", dir.Path().string()}).Err;
        }
        EXPECT_EQ(whileHeld, "");
        EXPECT_NE(Veskdfm({"check", dir.Path().string()}).Err, "");
        fs::remove(held);
    }
}

} // namespace
} // namespace vesk
