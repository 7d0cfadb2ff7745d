// A batch's folder flushes: conversions that owe them keep each old file open until its
// folder has been flushed, within bounds, and let everything go once the batch is flushed.
#include "FolderSyncs.h"
#include "ConvertDfmToText.h"
#include "FileReplacement.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vesk {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::TTempDir;
using test::WriteFileBytes;

const fs::path Fixtures = VESK_FIXTURE_DIR;

#ifdef __linux__

// The files this process holds open.
long OpenFiles() {
    long count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(FolderSyncs, OldFilesStayOpenUntilTheirFolderIsFlushed) {
    const std::string binary = ReadFileBytes(Fixtures / "worked-example.dfm");
    const std::string text = ReadFileBytes(Fixtures / "worked-example.txt");
    const struct {
        const char* Name;
        bool Backup;
        int LinkError; // 0: the file system makes hard links
        int Forms;
        long MostHeld; // old files and folders open after the conversions
    } cases[] = {
        {"no backup", false, 0, 5, 5 + 1},
        {"linked backup", true, 0, 5, 5 + 1},
        // A backup by moving is flushed at once: nothing stays open but the folder.
        {"moved backup", true, ENOTSUP, 5, 1},
        // Past its bound a batch flushes early, so that it never runs out of handles.
        {"many files", false, 0, 600, 256 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        for (int i = 0; i < c.Forms; ++i)
            WriteFileBytes(dir / (std::to_string(i) + ".dfm"), binary);
        const long before = OpenFiles();
        {
            TFolderSyncs syncs;
            TReplaceFaults faults;
            faults.LinkError = c.LinkError;
            long most = 0;
            for (int i = 0; i < c.Forms; ++i) {
                TConvertFileOptions options;
                options.Backup = c.Backup;
                options.Text.CodePage = 1252;
                options.Faults = &faults;
                options.FolderSyncs = &syncs;
                ASSERT_EQ(ConvertDfmFile(dir / (std::to_string(i) + ".dfm"), options), dfBinary);
                most = std::max(most, OpenFiles() - before);
            }
            EXPECT_EQ(most, c.MostHeld);
            syncs.SyncAll();
            EXPECT_EQ(OpenFiles(), before);
        }
        for (int i = 0; i < c.Forms; ++i) {
            const fs::path form = dir / (std::to_string(i) + ".dfm");
            EXPECT_EQ(ReadFileBytes(form), text);
            EXPECT_EQ(fs::exists(form.string() + ".bak"), c.Backup);
        }
    }
}

#endif

} // namespace
} // namespace vesk
