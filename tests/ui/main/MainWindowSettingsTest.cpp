// Settings restored when the main window is made and stored when it is destroyed.
#include "MainWindowFixture.h"
#include "TestTree.h"
#include "UiTestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>

namespace vesk::test {
namespace {

// The folder box's text when nothing is stored.
QString Home() {
#ifdef _WIN32
    return "C:\\";
#else
    return QDir::homePath() + "/";
#endif
}

// The values as the store holds them now, read without the program's own layer.
QVariant Stored(const char* name) {
    return StoredValue(name);
}

TEST_F(MainWindowTest, FirstRunStartsAtHomeWithBothSwitchesAndStoresThem) {
    Create();
    EXPECT_TRUE(Requests.empty());
    EXPECT_EQ(Form->edDirectory->text(), Home());
    EXPECT_TRUE(Form->chkRecursive->isChecked());
    EXPECT_TRUE(Form->chkBackup->isChecked());
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), Home());
    EXPECT_EQ(Stored("Recursive").toString(), "1");
    EXPECT_EQ(Stored("Backup").toString(), "1");
#ifdef _WIN32
    // The registry's types: switches as DWORDs, the folder as a string (see UiTestMain.h).
    EXPECT_EQ(ReadSettingsFile(), "[General]\nBackup=1\nLastDirectory=sz:C:\\\nRecursive=1\n");
#endif
    EXPECT_TRUE(Requests.empty());
}

struct TRestoreCase {
    const char* Name;
    const char* Ini;
    const char* Folder; // "~" stands for the text shown when nothing is stored
    bool Recursive;
    bool Backup;
    const char* Error; // the error box's text, or nullptr
};

void PrintTo(const TRestoreCase& c, std::ostream* os) {
    *os << c.Name;
}

class RestoreTest : public MainWindowTest, public ::testing::WithParamInterface<TRestoreCase> {};

TEST_P(RestoreTest, FolderAndSwitchesComeFromTheStore) {
    const TRestoreCase& c = GetParam();
    Create(c.Ini);
    const QString folder = QString(c.Folder) == "~" ? Home() : QString(c.Folder);
    EXPECT_EQ(Form->edDirectory->text(), folder);
    EXPECT_EQ(Form->chkRecursive->isChecked(), c.Recursive);
    EXPECT_EQ(Form->chkBackup->isChecked(), c.Backup);
    if (c.Error) {
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].Text, c.Error);
        EXPECT_EQ(Requests[0].Caption, "Vesk's DFM Converter");
        EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    } else {
        EXPECT_TRUE(Requests.empty());
    }
    EXPECT_TRUE(Form->isVisible()); // the window opens however reading went
}

#ifdef _WIN32
// Registry values (see UiTestMain.h). Only a backslash ends a folder.
INSTANTIATE_TEST_SUITE_P(
    Stored, RestoreTest,
    ::testing::Values(
        TRestoreCase{"NoSeparator", "[General]\nLastDirectory=D:\\Work\nRecursive=5\nBackup=0\n",
                     "D:\\Work\\", true, false, nullptr},
        TRestoreCase{"WithSeparator", "[General]\nLastDirectory=D:\\Work\\\nRecursive=0\n",
                     "D:\\Work\\", false, true, nullptr},
        TRestoreCase{"SlashIsNoSeparator", "[General]\nLastDirectory=D:/Work/\n", "D:/Work/\\",
                     true, true, nullptr},
        TRestoreCase{"EmptyFolder", "[General]\nLastDirectory=\nBackup=1\n", "~", true, true,
                     nullptr},
        TRestoreCase{"FolderOfWrongType", "[General]\nLastDirectory=7\nRecursive=0\nBackup=0\n",
                     "edDirectory", true, true, "Invalid data type for 'LastDirectory'"},
        TRestoreCase{"SwitchOfWrongType",
                     "[General]\nLastDirectory=C:\\\nRecursive=sz:1\nBackup=0\n", "C:\\", true,
                     true, "Invalid data type for 'Recursive'"},
        TRestoreCase{"SwitchTooLarge", "[General]\nRecursive=0\nBackup=qword:1\n", "~", false, true,
                     "Failed to get data for 'Backup'"}),
    [](const auto& test) { return std::string(test.param.Name); });
#else
INSTANTIATE_TEST_SUITE_P(
    Stored, RestoreTest,
    ::testing::Values(
        TRestoreCase{"NoSeparator", "[General]\nLastDirectory=/srv/Work\nRecursive=5\nBackup=0\n",
                     "/srv/Work/", true, false, nullptr},
        TRestoreCase{"WithSeparator", "[General]\nLastDirectory=/srv/Work/\nRecursive=0\n",
                     "/srv/Work/", false, true, nullptr},
        TRestoreCase{"EmptyFolder", "[General]\nLastDirectory=\nBackup=1\n", "~", true, true,
                     nullptr},
        // A failing read ends the restoring: later values keep the form's states, and a
        // failing folder leaves the box with its initial text.
        TRestoreCase{"FolderOfWrongType",
                     "[General]\nLastDirectory=@ByteArray(x)\nRecursive=0\nBackup=0\n",
                     "edDirectory", true, true, "Invalid data type for 'LastDirectory'"},
        TRestoreCase{"SwitchOfWrongType",
                     "[General]\nLastDirectory=/srv\nRecursive=yes\nBackup=0\n", "/srv/", true,
                     true, "Invalid data type for 'Recursive'"},
        TRestoreCase{"SwitchTooLarge", "[General]\nRecursive=0\nBackup=8589934592\n", "~", false,
                     true, "Failed to get data for 'Backup'"}),
    [](const auto& test) { return std::string(test.param.Name); });
#endif

TEST_F(MainWindowTest, TypedFolderIsStoredUnchangedOnClose) {
    TTestTree tree;
    Create();
    const QString typed = tree.Root() + "Src"; // no trailing separator
    tree.Folder("Src");
    Form->edDirectory->setText(typed);
    Form->chkRecursive->setChecked(false);
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), typed);
    EXPECT_EQ(Stored("Recursive").toString(), "0");
    EXPECT_EQ(Stored("Backup").toString(), "1");

    Create(ReadSettingsFile());
    EXPECT_EQ(Form->edDirectory->text(), typed + TfrmMain::PathDelimiter());
    EXPECT_FALSE(Form->chkRecursive->isChecked());
}

// VeskDfmConvert FOLDER: the folder in the box at start, stored only when the window closes.
TEST_F(MainWindowTest, FolderFromTheCommandLineIsStoredOnlyOnClose) {
    TTestTree tree;
    tree.Folder("Given");
    Create("[General]\nLastDirectory=/\n");
    const QString given = tree.Root() + "Given";
    const QString shown = given + TfrmMain::PathDelimiter();
    Form->StartInFolder(given);
    EXPECT_EQ(Form->edDirectory->text(), shown);
    EXPECT_EQ(Stored("LastDirectory").toString(), "/");
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), shown);

    // One that does not exist is shown, as typed, and keeps the stored folder.
    Create(ReadSettingsFile());
    const QString missing = QDir::toNativeSeparators("/no/such/folder/");
    Form->StartInFolder(missing);
    EXPECT_EQ(Form->edDirectory->text(), missing);
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), shown);
}

TEST_F(MainWindowTest, FolderThatDoesNotExistKeepsTheStoredOne) {
    Create("[General]\nLastDirectory=/\nRecursive=1\nBackup=1\n");
    Form->edDirectory->setText("/no/such/folder/anywhere");
    Form->chkBackup->setChecked(false);
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), "/");
    EXPECT_EQ(Stored("Recursive").toString(), "1");
    EXPECT_EQ(Stored("Backup").toString(), "0");
}

TEST_F(MainWindowTest, StoreThatCannotBeWrittenShowsOneErrorAndTheProgramEnds) {
    Create();
    BlockSettings();
    Destroy();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Text, "Failed to set data for 'LastDirectory'");
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);

    // A folder box that names no folder keeps the stored folder: the first write is then
    // the switch, and the error names it.
    Requests.clear();
    UnblockSettings();
    Create();
    Form->edDirectory->setText("/no/such/folder/");
    BlockSettings();
    Destroy();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Text, "Failed to set data for 'Recursive'");
}

} // namespace
} // namespace vesk::test
