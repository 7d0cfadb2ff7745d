// VeskDfmConvert's command line once Qt has taken its own options.
#include "StartArguments.h"
#include "UiTestMain.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

TEST(StartArgumentsTest, TakesTheVersionOptionAndTheFirstFolder) {
    const QString here = QDir::currentPath();
    const struct {
        QStringList Arguments;
        bool Version;
        QString Folder;
        QString Error;
    } cases[] = {
        {{}, false, "", ""},
        {{"/srv/work"}, false, "/srv/work", ""},
        {{"/srv/a", "/srv/b"}, false, "/srv/a", ""},
        {{"sub/dir"}, false, here + "/sub/dir", ""},
        {{"--version"}, true, "", ""},
        {{"/srv/a", "-V"}, true, "", ""},
        {{"--", "-V"}, false, here + "/-V", ""},
        {{"--bogus", "/srv/a"}, false, "/srv/a", "unknown option '--bogus'"},
        {{"--bogus", "--version"}, true, "", ""},
    };
    for (const auto& c : cases) {
        const TStartArguments parsed = TStartArguments::Parse(c.Arguments);
        const QString args = c.Arguments.join(' ');
        EXPECT_EQ(parsed.Version, c.Version) << args.toStdString();
        if (!c.Version) {
            EXPECT_EQ(parsed.Folder, c.Folder) << args.toStdString();
            EXPECT_EQ(parsed.Error, c.Error) << args.toStdString();
        }
    }
    EXPECT_EQ(TStartArguments::VersionLine(), "VeskDfmConvert " VESK_PROJECT_VERSION);
}

} // namespace
} // namespace vesk::test
