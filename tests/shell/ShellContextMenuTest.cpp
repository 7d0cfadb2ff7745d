// The shell's context menu for a file set under Windows: one menu for all the files, filled as
// the file manager's, and a chosen command handed to the shell with its offset as the verb. The
// menu's own loop is tried on a desktop (tests/ui/desktop); here a harmless command runs: Copy,
// which puts the files on the clipboard.
#include "ShellContextMenu.h"
#include "PresentedFiles.h"
#include "ShellExceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace vesk {
namespace {

bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class ShellContextMenuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // Not in name order, so list order is visible.
        for (const char* name : {"Unit3.dfm", "Form1.dfm", "\xED\x95\x9C.dfm"}) {
            QFile file(FDir.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            FPaths << QDir::toNativeSeparators(file.fileName());
        }
        OleSetClipboard(nullptr);
    }
    void TearDown() override { OleSetClipboard(nullptr); }

    // The commands the shell put into the menu, by canonical verb.
    static std::map<std::wstring, UINT> Commands(const TShellContextMenu& menu) {
        std::map<std::wstring, UINT> commands;
        const int count = GetMenuItemCount(menu.Menu());
        for (int i = 0; i < count; ++i) {
            const UINT id = GetMenuItemID(menu.Menu(), i);
            if (id == static_cast<UINT>(-1) || id == 0) continue; // separators and submenus
            EXPECT_GE(id, TShellContextMenu::FirstCommand);
            EXPECT_LE(id, TShellContextMenu::LastCommand);
            const std::wstring verb = menu.Verb(id);
            if (!verb.empty()) commands[verb] = id;
        }
        return commands;
    }

    QTemporaryDir FDir;
    QStringList FPaths;
};

TEST_F(ShellContextMenuTest, OneMenuForTheSetWhoseCopyPutsTheFilesOnTheClipboardInOrder) {
    for (const QStringList& set : {FPaths, QStringList{FPaths[1]}}) {
        SCOPED_TRACE(set.join(QLatin1String(", ")).toStdString());
        const TShellContextMenu menu(set, nullptr);
        ASSERT_NE(menu.Menu(), nullptr);
        const auto commands = Commands(menu);
        ASSERT_TRUE(commands.count(L"copy")) << "the shell offered no Copy";
        // CMF_CANRENAME: renaming is offered. Wine's shell reads the flag the other way round.
        if (!RunsUnderWine()) {
            EXPECT_TRUE(commands.count(L"rename"));
        }

        EXPECT_EQ(menu.Invoke(commands.at(L"copy")), S_OK);
        TComPtr<IDataObject> clipboard;
        ASSERT_EQ(OleGetClipboard(clipboard.Put()), S_OK);
        QList<QUrl> expected;
        for (const QString& path : set)
            expected << QUrl::fromLocalFile(path);
        EXPECT_EQ(test::PresentedFiles(clipboard), expected);
        for (const QString& path : FPaths)
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
}

TEST_F(ShellContextMenuTest, FileGoneBeforeTheMenuGivesOneErrorAndNoMenu) {
    const QString gone = QDir::toNativeSeparators(FDir.filePath(QStringLiteral("Gone.dfm")));
    int errors = 0;
    try {
        const TShellContextMenu menu({FPaths[0], gone, FPaths[1]}, nullptr);
    } catch (const EOleSysError& e) {
        ++errors;
        EXPECT_EQ(static_cast<HRESULT>(e.ErrorCode()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    }
    EXPECT_EQ(errors, 1);
    // A folder that does not exist fails at its own step.
    EXPECT_THROW(
        TShellContextMenu({QDir::toNativeSeparators(FDir.filePath("none/a.dfm"))}, nullptr),
        EOleSysError);
}

TEST_F(ShellContextMenuTest, CommandOutsideTheMenuIsRefused) {
    const TShellContextMenu menu(FPaths, nullptr);
    EXPECT_TRUE(menu.Verb(0).empty());
    EXPECT_EQ(menu.Invoke(0), E_INVALIDARG);
}

} // namespace
} // namespace vesk
