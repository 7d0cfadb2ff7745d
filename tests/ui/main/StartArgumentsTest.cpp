// VeskDfmConvert's command line once Qt has taken its own options.
#include "StartArguments.h"
#include "UiTestMain.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

// Each case is a whole argument list. The first folder wins, a relative one is completed from the
// current directory, and after "--" even "-V" is a folder name.
TEST(StartArgumentsTest, TakesTheVersionOptionAndTheFirstFolder) {
    const QString here = QDir::currentPath();
#ifdef _WIN32
    // A path without a drive is not absolute on Windows, so the parser would complete it and the
    // expected text would differ.
    const QString root = "D:/srv/";
#else
    const QString root = "/srv/";
#endif
    // The folder comes back in the system's own form.
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    const struct {
        QStringList Arguments;
        bool Version;
        QString Folder;
        QString Error;
    } cases[] = {
        {{}, false, "", ""},
        {{root + "work"}, false, native(root + "work"), ""},
        {{root + "a", root + "b"}, false, native(root + "a"), ""},
        {{"sub/dir"}, false, native(here + "/sub/dir"), ""},
        {{"--version"}, true, "", ""},
        {{root + "a", "-V"}, true, "", ""},
        {{"--", "-V"}, false, native(here + "/-V"), ""},
        {{"--bogus", root + "a"}, false, native(root + "a"), "unknown option '--bogus'"},
        {{"--bogus", "--version"}, true, "", ""},
    };
    for (const auto& c : cases) {
        const TStartArguments parsed = TStartArguments::Parse(c.Arguments);
        const QString args = c.Arguments.join(' ');
        EXPECT_EQ(parsed.Version, c.Version) << args.toStdString();
        // When the version is asked for, the folder and error are left unchecked; the empty
        // strings in those cases claim nothing about them.
        if (!c.Version) {
            EXPECT_EQ(parsed.Folder, c.Folder) << args.toStdString();
            EXPECT_EQ(parsed.Error, c.Error) << args.toStdString();
        }
    }
    // The literals are joined at compile time, so VESK_PROJECT_VERSION must be defined as a quoted
    // string.
    EXPECT_EQ(TStartArguments::VersionLine(), "VeskDfmConvert " VESK_PROJECT_VERSION);
}

} // namespace
} // namespace vesk::test
