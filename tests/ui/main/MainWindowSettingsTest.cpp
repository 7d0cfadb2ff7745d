// Settings restored when the main window is made and stored when it is destroyed.
#include "MainWindowFixture.h"
#include "TestTree.h"
#include "UiTestMain.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QSettings>

namespace vesk::test {
namespace {

QString Home() {
    return QDir::homePath() + "/";
}

// The values as the store holds them now, read without the program's own layer.
QVariant Stored(const char* name) {
    return QSettings(SettingsFileName(), QSettings::IniFormat).value(name);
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
    EXPECT_TRUE(Requests.empty());
}

struct TRestoreCase {
    const char* Name;
    const char* Ini;
    const char* Folder; // "~" stands for the home folder with its separator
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
    [](const auto& info) { return std::string(info.param.Name); });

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
    EXPECT_EQ(Form->edDirectory->text(), typed + "/");
    EXPECT_FALSE(Form->chkRecursive->isChecked());
}

// VeskDfmConvert FOLDER: the folder in the box at start, stored only when the window closes.
TEST_F(MainWindowTest, FolderFromTheCommandLineIsStoredOnlyOnClose) {
    TTestTree tree;
    tree.Folder("Given");
    Create("[General]\nLastDirectory=/\n");
    const QString given = tree.Root() + "Given";
    Form->StartInFolder(given);
    EXPECT_EQ(Form->edDirectory->text(), given + "/");
    EXPECT_EQ(Stored("LastDirectory").toString(), "/");
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), given + "/");

    // One that does not exist is shown, as typed, and keeps the stored folder.
    Create(ReadSettingsFile());
    Form->StartInFolder("/no/such/folder/");
    EXPECT_EQ(Form->edDirectory->text(), "/no/such/folder/");
    Destroy();
    EXPECT_EQ(Stored("LastDirectory").toString(), given + "/");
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
    // A folder where the settings file belongs cannot be written, not even by root.
    WriteSettingsFile({});
    ASSERT_TRUE(QDir().mkpath(SettingsFileName()));
    Destroy();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Text, "Failed to set data for 'LastDirectory'");
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);

    // A folder box that names no folder keeps the stored folder: the first write is then
    // the switch, and the error names it.
    Requests.clear();
    QDir(SettingsFileName()).removeRecursively();
    Create();
    Form->edDirectory->setText("/no/such/folder/");
    ASSERT_TRUE(QDir().mkpath(SettingsFileName()));
    Destroy();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Text, "Failed to set data for 'Recursive'");
}

} // namespace
} // namespace vesk::test
