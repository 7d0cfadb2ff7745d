// The search behind "Search Now" and the rows and groups it makes.
#include "FileListModel.h"
#include "MainWindowFixture.h"
#include "TestTree.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <stdexcept>

namespace vesk::test {
namespace {

// The two times cover both date forms the list shows: 14:05:09 comes out as "3/7/24 2:05:09 PM",
// while a time of exactly midnight drops the clock part and leaves "12/25/23".
const QDateTime Afternoon(QDate(2024, 3, 7), QTime(14, 5, 9));
const QDateTime Midnight(QDate(2023, 12, 25), QTime(0, 0, 0));

// root: one form and a text file; sub: two forms (upper case among them) and a deeper folder;
// a folder without forms, a hidden folder and a hidden form.
void MakeTree(const TTestTree& tree) {
    // The sizes sit on the edges of the size column's units. 1536 / 1024 gives "1.5KB", and 1023
    // is still counted in bytes as "1023B".
    tree.File("main.dfm", 1536, Afternoon);
    tree.File("notes.txt", 10);
    tree.File(".hidden.dfm", 0, Midnight);
    // One byte short of a megabyte: the unit is chosen before rounding, so this shows as "1024KB"
    // and not as "1MB". The 5000000 bytes of the next file are 4.77 megabytes, shown as "4.8MB".
    tree.File("sub/B.DFM", 1048575, Midnight);
    tree.File("sub/a.dfm", 5000000, Afternoon);
    tree.File("sub/deeper/z.dfm", 1023);
    tree.Folder("nothing/here");
    tree.File(".git/skipped.dfm");
    // The name contains ".dfm" but does not end in it, so neither a row nor a group for Zeta may
    // appear.
    tree.File("Zeta/no.dfm.txt");
}

TEST_F(MainWindowTest, SearchListsFormsInFolderGroups) {
    TTestTree tree;
    MakeTree(tree);
    Create();
    Search(tree.Root());
    const QString r = tree.Root();

    // Only folders that hold a listed form get a group. The hidden file in the root is listed, but
    // the walk does not enter the hidden .git folder.
    EXPECT_EQ(Headers(), QStringList({r, tree.Path("sub/"), tree.Path("sub/deeper/")}));
    // Within a folder the order ignores case: a.dfm comes before B.DFM, although a plain byte
    // comparison would put "B" (0x42) before "a" (0x61). A folder's own forms come before those of
    // its subfolders.
    EXPECT_EQ(RowPaths(), QStringList({r + ".hidden.dfm", r + "main.dfm", tree.Path("sub/a.dfm"),
                                       tree.Path("sub/B.DFM"), tree.Path("sub/deeper/z.dfm")}));
    EXPECT_EQ(CountLine(), "5 file found in 3 folders.");
    EXPECT_TRUE(Requests.empty());

    const TFileListModel& list = *Form->FileList;
    // z.dfm has no expected date because MakeTree gives it no time, so it carries the moment the
    // test ran.
    const struct {
        const char* Caption;
        const char* Size;
        const char* Date;
        int Group;
    } rows[] = {{".hidden.dfm", "0B", "12/25/23", 0},
                {"main.dfm", "1.5KB", "3/7/24 2:05:09 PM", 0},
                {"a.dfm", "4.8MB", "3/7/24 2:05:09 PM", 1},
                {"B.DFM", "1024KB", "12/25/23", 1},
                {"z.dfm", "1023B", nullptr, 2}};
    // This has to stop the test on a mismatch, since the loop below reads five rows by index.
    ASSERT_EQ(list.RowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const TFileRow& row = list.Row(i);
        EXPECT_EQ(row.Caption, rows[i].Caption);
        EXPECT_EQ(row.SubItems[0], rows[i].Size) << rows[i].Caption;
        if (rows[i].Date) {
            EXPECT_EQ(row.SubItems[1], rows[i].Date) << rows[i].Caption;
        }
        EXPECT_EQ(row.SubItems[2], "");
        EXPECT_TRUE(row.Checked);
        EXPECT_EQ(row.ImageIndex, 0);
        EXPECT_EQ(row.GroupId, rows[i].Group);
        // What the view shows: the check mark and the texts in their columns.
        EXPECT_EQ(list.RowIndex(i).data(Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(list.RowIndex(i, TFileListModel::colSize).data().toString(), rows[i].Size);
    }
    for (int g = 0; g < list.GroupCount(); ++g) {
        EXPECT_EQ(list.Group(g).TitleImage, 1);
        EXPECT_TRUE(list.Group(g).Collapsible);
        EXPECT_TRUE(Form->ListView1->isExpanded(list.GroupIndex(g)));
        EXPECT_EQ(list.GroupIndex(g).data().toString(), list.Group(g).Header);
    }
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_FALSE(Form->pnlSearching->isVisible());
    EXPECT_TRUE(Form->ListView1->updatesEnabled());
}

// A zero-interval timer can fire only when the search lets events through, so each sample is a
// look at the window from inside the running search. What the samples say about the window is then
// checked after the search has ended.
TEST_F(MainWindowTest, SearchShowsTheBusyPanelOnADisabledWindow) {
    TTestTree tree;
    MakeTree(tree);
    Create();
    // A known size makes the centring below predictable. If the frame adds nothing, the panel's
    // left edge is (900 - 329) / 2 = 285, with the half pixel dropped, and its top is (640 - 40) /
    // 2 = 300.
    Form->resize(900, 640);
    struct TSample {
        QString Caption;
        bool WindowEnabled;
        bool ListPainted;
    };
    std::vector<TSample> samples;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Form->pnlSearching->isVisible())
            samples.push_back(
                {Form->pnlSearching->text(), Form->isEnabled(), Form->ListView1->updatesEnabled()});
    });
    // The timer must run before the search starts, or the short "Clearing list..." stage would
    // have no sample.
    watch.start(0);
    Search(tree.Root());
    watch.stop();

    // front() and back() are undefined on an empty vector, so the test stops here if nothing was
    // sampled.
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front().Caption, "Clearing list...");
    EXPECT_EQ(samples.back().Caption, "Searching for dfm files...");
    // The list stops painting after the panel has been painted once, for the whole walk,
    // which lets messages through after every file.
    int walking = 0;
    // The first sample captioned "Searching" may come before painting stops, so a sample is
    // checked only when the one before it already had that caption. With Clearing, Searching,
    // Searching, just the third is checked.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_FALSE(samples[i].WindowEnabled);
        if (i > 0 && samples[i - 1].Caption.startsWith("Searching")) {
            EXPECT_FALSE(samples[i].ListPainted);
            ++walking;
        }
    }
    // The tree yields five forms, and messages are let through at least once for each.
    EXPECT_GE(walking, 5);
    // Centred on the whole window: (outer size - panel size) div 2.
    EXPECT_EQ(Form->pnlSearching->pos(), QPoint((Form->frameGeometry().width() - 329) / 2,
                                                (Form->frameGeometry().height() - 40) / 2));
    EXPECT_EQ(Form->pnlSearching->size(), QSize(329, 40));
}

TEST_F(MainWindowTest, FolderWithoutSeparatorGetsOne) {
    TTestTree tree;
    tree.File("one.dfm");
    Create();
    QString folder = tree.Root();
    // Root() ends with a separator, so chopping one character leaves the bare folder name.
    folder.chop(1);
    Search(folder);
    EXPECT_EQ(Form->edDirectory->text(), tree.Root());
    EXPECT_EQ(Headers(), QStringList{tree.Root()});
}

TEST_F(MainWindowTest, RefusedFolderLeavesEverythingAsItWas) {
    TTestTree tree;
    MakeTree(tree);
    Create();
    Search(tree.Root());
    const QStringList before = RowPaths();
    // Row 1 is main.dfm. A new search checks its rows, so a mark that stays cleared shows that the
    // old list was kept and not rebuilt with the same paths.
    Form->FileList->SetChecked(1, false);

    for (const QString& folder : {QString("/no/such/folder"), QString()}) {
        // Emptied on each pass, so that the one request counted below belongs to this folder.
        Requests.clear();
        Search(folder);
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].Text, "Directory " + folder + " not exists.");
        EXPECT_EQ(Requests[0].Caption, "Vesk's DFM Converter");
        EXPECT_EQ(Requests[0].Buttons, QMessageBox::Ok);
        // A refused folder stays as typed; the separator is added only to one that is accepted.
        EXPECT_EQ(Form->edDirectory->text(), folder);
        EXPECT_EQ(RowPaths(), before);
        EXPECT_FALSE(Form->FileList->Row(1).Checked);
        EXPECT_EQ(CountLine(), "5 file found in 3 folders.");
    }
}

TEST_F(MainWindowTest, NonRecursiveSearchListsTheFolderOnly) {
    TTestTree tree;
    MakeTree(tree);
    Create();
    Form->chkRecursive->setChecked(false);
    Search(tree.Path("sub/"));
    EXPECT_EQ(Headers(), QStringList{tree.Path("sub/")});
    EXPECT_EQ(RowPaths(), QStringList({tree.Path("sub/a.dfm"), tree.Path("sub/B.DFM")}));
    EXPECT_EQ(CountLine(), "2 file found in 1 folders.");

    // A new search replaces the list, check marks and all.
    Form->chkRecursive->setChecked(true);
    // This folder holds nothing but an empty subfolder. Even with recursion on, the rows of the
    // previous search must go and no group may be made.
    Search(tree.Root() + "nothing");
    EXPECT_EQ(Form->FileList->RowCount(), 0);
    EXPECT_EQ(Form->FileList->GroupCount(), 0);
    EXPECT_EQ(CountLine(), "0 file found in 0 folders.");
}

TEST_F(MainWindowTest, FoldersAndNamesInAnyScriptAreSearchedAndListed) {
    // A Cyrillic folder and a Korean file name: no one ANSI code page holds both.
    const QString folder = QString::fromUtf8("\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD1\x8B/");
    // Both names are spelled as UTF-8 bytes, so the test does not depend on the character set the
    // compiler assumes for the source.
    const QString name = QString::fromUtf8("\xED\x95\x9C\xEA\xB5\xAD.dfm");
    TTestTree tree;
    tree.File(folder + name);
    Create();
    // Starting at the root, the walk finds the Cyrillic folder by itself; starting in the folder,
    // the name passes through the edit box. Both ways must give the same header and row.
    for (const QString& start : {tree.Root(), tree.Path(folder)}) {
        Search(start);
        EXPECT_TRUE(Requests.empty());
        EXPECT_EQ(Headers(), QStringList{tree.Path(folder)});
        EXPECT_EQ(RowPaths(), QStringList{tree.Path(folder + name)});
    }
}

TEST_F(MainWindowTest, FailureDuringTheWalkStillRestoresTheWindow) {
    TTestTree tree;
    MakeTree(tree);
    Create();
    // The form's own handler is kept so that the replacement can pass the first two files on to it
    // and they still become rows.
    auto original = Form->VeskFindFile1.OnFileFound;
    int calls = 0;
    Form->VeskFindFile1.OnFileFound = [&](TVeskFindFile& f, std::string path,
                                          const TSearchRec& rec) {
        // The throw comes before the third file is passed on, so exactly two rows exist when the
        // walk breaks off. Both lie in the root folder, hence "2 file found in 1 folders." at the
        // end.
        if (++calls == 3) throw std::runtime_error("Disk gone");
        original(f, path, rec);
    };
    Search(tree.Root());
    ASSERT_EQ(Requests.size(), 1u);
    // The message box shows the exception's text with a full stop added.
    EXPECT_EQ(Requests[0].Text, "Disk gone.");
    EXPECT_TRUE(Form->isEnabled());
    EXPECT_FALSE(Form->pnlSearching->isVisible());
    EXPECT_TRUE(Form->ListView1->updatesEnabled());
    EXPECT_EQ(CountLine(), "2 file found in 1 folders.");
}

} // namespace
} // namespace vesk::test
