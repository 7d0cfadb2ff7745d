// The viewer window: opening, asking before edits are dropped, saving and its placement.
#include "ViewerFixture.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk::test {
namespace {

using Button = QMessageBox::StandardButton;

// These tests drive the viewer window through real files in the fixture's folder: they open a
// file, type, trigger actions, and compare the editor, the title and the bytes on disk. Questions
// and error messages do not wait for a user; a test puts its replies in Answers beforehand and
// reads what was asked from Asked. Most rules under test guard against losing edits: the name, the
// text and the modified flag must stay together whether a read or save succeeds, fails or is
// cancelled.
TEST_F(ViewerTest, SameFileAgainChangesNothing) {
    const QString a = MakeFile("a.dfm", "object A\r\nend\r\n");
    TfrmDfmView* viewer = Open(a);
    EXPECT_EQ(viewer->windowTitle(), a);
    Type("x");
    // Showing the viewer again returns the open window and does not make a second one.
    EXPECT_EQ(ShowDfmView(), viewer);
    // The file on disk now differs from the editor, so a second read would show up in the text
    // check below.
    MakeFile("a.dfm", "changed on disk\r\n");
    viewer->SetFileName(a); // no question, no reading
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(EditorText(), "xobject A\r\nend\r\n");
    EXPECT_TRUE(viewer->SynEdit1->isModified());
}

// Goes through the three answers. Cancel keeps the old file and its edits, No switches and drops
// them, Yes writes them to the old file and then switches.
TEST_F(ViewerTest, AnotherFileWithEditsAsksFirst) {
    const struct {
        Button Answer;
        bool Switches;
        bool SavesOld;
    } cases[] = {{QMessageBox::Cancel, false, false},
                 {QMessageBox::No, true, false},
                 {QMessageBox::Yes, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        // Both files are written anew for each case, since the Yes case changes the first one on
        // disk.
        const QString a = MakeFile("a.dfm", "object A\r\nend\r\n");
        const QString b = MakeFile("b.dfm", "object B\r\nend\r\n");
        TfrmDfmView* viewer = Open(a);
        Type("x");
        Asked.clear();
        Answers = {c.Answer};
        viewer->SetFileName(b);
        ASSERT_EQ(Asked.size(), 1u);
        EXPECT_EQ(Asked[0].Caption, "Confirm");
        EXPECT_EQ(Asked[0].Text, "Save changes to " + a + "?");
        EXPECT_EQ(Asked[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(Asked[0].DefaultButton, QMessageBox::Yes);
        // Name, title, text and flag are checked together because a switch has to move all four or
        // none.
        EXPECT_EQ(viewer->FileName(), c.Switches ? b : a);
        EXPECT_EQ(viewer->windowTitle(), c.Switches ? b : a);
        EXPECT_EQ(EditorText(), c.Switches ? "object B\r\nend\r\n" : "xobject A\r\nend\r\n");
        EXPECT_EQ(viewer->SynEdit1->isModified(), !c.Switches);
        EXPECT_EQ(FileBytes(a), c.SavesOld ? "xobject A\r\nend\r\n" : "object A\r\nend\r\n");
        // Each case starts with a new viewer. After Cancel the old one still holds unsaved text,
        // which would otherwise raise a question when the next case opens its file.
        FreeDfmView();
        Asked.clear();
    }
}

// Reads a file, changes it and changes it back, saves, and compares the bytes written.
struct TRoundTrip {
    const char* Name;
    // A std::string and not a char pointer, because the UTF-16 cases contain NUL bytes.
    std::string Bytes;
    // Used to read a file that has no byte order mark, and to save any file whose text it can
    // hold.
    unsigned CodePage;
    QString Shown;
    // The bytes expected on disk after the save; they differ from Bytes where the mark, the
    // encoding or the line ends are not kept.
    std::string Saved;
};

class ViewerRoundTrip : public ViewerTest, public ::testing::WithParamInterface<TRoundTrip> {};

TEST_P(ViewerRoundTrip, ReadsAndSaves) {
    const TRoundTrip& c = GetParam();
    const QString path = MakeFile("form.dfm", c.Bytes);
    TfrmDfmView* viewer = Open(path, c.CodePage);
    EXPECT_EQ(EditorText(), c.Shown);
    EXPECT_FALSE(viewer->SynEdit1->isModified());
    // Leaves the text as it was but the editor modified, so the save really writes, and what it
    // writes can be compared with the file read.
    ChangeAndChangeBack();
    ASSERT_TRUE(viewer->SynEdit1->isModified());
    viewer->actSave->trigger();
    EXPECT_EQ(FileBytes(path), c.Saved);
    EXPECT_TRUE(Asked.empty());
}

// Some literals are split after the mark because a hex escape takes in every hex digit that
// follows: "\xFE" directly before "a" would be read as one longer escape. The UTF-16 strings give
// their length, 8, since they would otherwise end at the first NUL. In utf16le_mark that is two
// bytes of mark and three units of two bytes: a, é and a line feed, saved as the four bytes a, E9,
// CR, LF.
const TRoundTrip RoundTrips[] = {
    {"utf8_mark_saved_in_code_page",
     "\xEF\xBB\xBF"
     "Caption = 'Caf\xC3\xA9'\r\n",
     1252, QString::fromUtf8("Caption = 'Café'\r\n"), "Caption = 'Caf\xE9'\r\n"},
    {"utf16le_mark",
     std::string("\xFF\xFE"
                 "a\0\xE9\0\n\0",
                 8),
     1252, QString::fromUtf8("aé\r\n"), "a\xE9\r\n"},
    {"utf16be_mark", std::string("\xFE\xFF\0a\0\xE9\0\r", 8), 1252, QString::fromUtf8("aé\r\n"),
     "a\xE9\r\n"},
    {"code_page_crlf_byte_for_byte", "object F: TF\r\n  Caption = 'Gr\xFC\xDF'\r\nend\r\n", 1252,
     QString::fromUtf8("object F: TF\r\n  Caption = 'Grüß'\r\nend\r\n"),
     "object F: TF\r\n  Caption = 'Gr\xFC\xDF'\r\nend\r\n"},
    {"double_byte_code_page", "N = '\xB0\xA1\xB3\xAA'\r\n", 949,
     QString::fromUtf8("N = '가나'\r\n"), "N = '\xB0\xA1\xB3\xAA'\r\n"},
    {"lf_saved_as_crlf", "object A\nend\n", 1252, "object A\r\nend\r\n", "object A\r\nend\r\n"},
    {"cr_saved_as_crlf", "object A\rend\r", 1252, "object A\r\nend\r\n", "object A\r\nend\r\n"},
    {"last_line_gets_line_end", "object A\r\nend", 1252, "object A\r\nend\r\n",
     "object A\r\nend\r\n"},
    {"empty_file", "", 1252, "", ""},
    // Sound behaviour: what the code page cannot hold is kept, as UTF-8 with a mark.
    {"unencodable_saved_as_utf8",
     "\xEF\xBB\xBF"
     "object \xED\x95\x9C: T\r\n",
     1252, QString::fromUtf8("object 한: T\r\n"),
     "\xEF\xBB\xBF"
     "object \xED\x95\x9C: T\r\n"},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Files, ViewerRoundTrip, ::testing::ValuesIn(RoundTrips),
                         [](const auto& test) { return std::string(test.param.Name); });

TEST_F(ViewerTest, SaveClearsTheFlagAndClosingAsksNothing) {
    const QString path = MakeFile("a.dfm", "end\r\n");
    TfrmDfmView* viewer = Open(path);
    EXPECT_FALSE(viewer->actSave->isEnabled());
    EXPECT_EQ(viewer->StatusPanel0->text(), "");
    Type("x");
    EXPECT_TRUE(viewer->actSave->isEnabled());
    EXPECT_EQ(viewer->StatusPanel0->text(), "Modified");
    // The shortcut works while the viewer is the active window.
    viewer->activateWindow();
    // Keyboard shortcuts reach only the active window, and activation may arrive late, so the key
    // has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer));
    QTest::keyClick(viewer->SynEdit1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FileBytes(path), "xend\r\n");
    EXPECT_FALSE(viewer->actSave->isEnabled());
    EXPECT_EQ(viewer->StatusPanel0->text(), "");
    // A QPointer turns null when its object is destroyed, so it can tell a deleted viewer from one
    // that is merely hidden.
    QPointer<TfrmDfmView> guard(viewer);
    EXPECT_TRUE(viewer->close());
    // Pending deletions have to run before the guard is checked, because closing need not destroy
    // the window at once.
    FlushDeletes();
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(frmDfmView, nullptr);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ViewerTest, UndoBackToTheCleanPointDisablesSave) {
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "end\r\n"));
    Type("ab");
    viewer->actEditUndo->trigger(); // typing is one undo step in the editor
    // Undoes until the text is clean, however many steps the typing took. The second condition
    // ends the loop if the undo history runs out first; the checks below then fail instead of the
    // test hanging.
    while (viewer->SynEdit1->isModified() && viewer->actEditUndo->isEnabled())
        viewer->actEditUndo->trigger();
    EXPECT_EQ(EditorText(), "end\r\n");
    EXPECT_FALSE(viewer->SynEdit1->isModified());
    EXPECT_FALSE(viewer->actSave->isEnabled());
    EXPECT_EQ(viewer->StatusPanel0->text(), "Modified"); // until the next read or save
    viewer->close();                                     // nothing to ask
    EXPECT_TRUE(Asked.empty());
}

// Answering No gives up the edits, yet they must survive when the new file cannot be read: the old
// name with the old text is the only consistent state left.
TEST_F(ViewerTest, FailedReadKeepsNameAndTextTogether) {
    const QString a = MakeFile("a.dfm", "object A\r\nend\r\n");
    TfrmDfmView* viewer = Open(a);
    Type("x");
    Answers = {QMessageBox::No};
    const QString missing = PathOf("missing.dfm");
    // Caught by hand and not with EXPECT_THROW, because the message is checked too.
    try {
        viewer->SetFileName(missing);
        ADD_FAILURE() << "no failure";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot open file \"" + missing.toStdString() + "\". " + NoSuchFileText());
    }
    // If the name had already changed, the save below would write the text of the first file under
    // the missing file's name.
    EXPECT_EQ(viewer->FileName(), a);
    EXPECT_EQ(viewer->windowTitle(), a);
    EXPECT_EQ(EditorText(), "xobject A\r\nend\r\n");
    // Saving now writes the text to the file it came from.
    viewer->actSave->trigger();
    EXPECT_EQ(FileBytes(a), "xobject A\r\nend\r\n");
    // The fixture reports a file that does not exist as this text, so the failed open has not
    // created one either.
    EXPECT_EQ(FileBytes(missing), "<missing>");
}

TEST_F(ViewerTest, FailedSaveOnYesKeepsTheOldFileShown) {
    const QString a = MakeFile("a.dfm", "end\r\n");
    const QString b = MakeFile("b.dfm", "object B\r\nend\r\n");
    TfrmDfmView* viewer = Open(a);
    Type("x");
    // Removing the file first is needed, as a folder cannot be made while a file has the same
    // name.
    QFile::remove(a);
    QDir().mkdir(a); // a folder in the file's place cannot be written
    Answers = {QMessageBox::Yes};
    // The save of the old file fails before the switch, and the exception leaves SetFileName with
    // the old file still shown and still modified.
    EXPECT_THROW(viewer->SetFileName(b), EFCreateError);
    EXPECT_EQ(viewer->FileName(), a);
    EXPECT_EQ(EditorText(), "xend\r\n");
    EXPECT_TRUE(viewer->SynEdit1->isModified());
    // Closing with Yes fails the same way and keeps the window open.
    Answers = {QMessageBox::Yes};
    // Here the failure does not come out as an exception. The close is refused and the error is
    // shown as a message, which is the last entry in Asked after the questions.
    EXPECT_FALSE(viewer->close());
    EXPECT_EQ(frmDfmView, viewer);
    ASSERT_FALSE(Asked.empty());
    EXPECT_TRUE(Asked.back().Text.startsWith("Cannot create file \"" + a + "\". "));
}

TEST_F(ViewerTest, TextCutAtNulIsNotSavedShorterUnasked) {
    // The length is 10 bytes for the first line, one NUL and 6 bytes for the tail, 17 in all. The
    // editor shows only the first 10.
    const QString path = MakeFile("a.dfm", std::string("object A\r\n\0tail\r\n", 17));
    TfrmDfmView* viewer = Open(path);
    EXPECT_EQ(EditorText(), "object A\r\n");
    ChangeAndChangeBack();
    Answers = {QMessageBox::No};
    viewer->actSave->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Text.contains("NUL"));
    EXPECT_EQ(Asked[0].DefaultButton, QMessageBox::No);
    // No leaves all 17 bytes on disk and the editor modified, so the user can still decide to save
    // later.
    EXPECT_EQ(FileBytes(path).size(), 17u);
    EXPECT_TRUE(viewer->SynEdit1->isModified());
    Answers = {QMessageBox::Yes};
    viewer->actSave->trigger();
    // Yes accepts the loss: the file shrinks to the 10 bytes that were shown.
    EXPECT_EQ(FileBytes(path), "object A\r\n");
    EXPECT_FALSE(viewer->SynEdit1->isModified());
}

// A save over what another program (the IDE) saved while the file was open here asks first,
// and No keeps the other program's file; saved by rename or in place alike. A save of one's
// own is no such change.
TEST_F(ViewerTest, SaveOverAnotherProgramsChangeAsksFirst) {
    // Numbers the files f0 to f3, so that each mix of answer and way of saving has a file of its
    // own.
    int n = 0;
    for (const Button answer : {QMessageBox::No, QMessageBox::Yes}) {
        for (const bool byRename : {false, true}) {
            SCOPED_TRACE(testing::Message() << answer << " " << byRename);
            const QString name = QStringLiteral("f%1.dfm").arg(n++);
            const QString path = MakeFile(name, "object A\r\nend\r\n");
            TfrmDfmView* viewer = Open(path);
            Type("x");
            const std::string theirs = "object A\r\n  Caption = 'saved by the IDE'\r\nend\r\n";
            if (byRename) {
                MakeFile(name + QStringLiteral(".new"), theirs);
                // QFile::rename does not replace an existing file, so the old one has to go first.
                ASSERT_TRUE(QFile::remove(path));
                ASSERT_TRUE(QFile::rename(path + ".new", path));
            } else {
                MakeFile(name, theirs);
            }
            Asked.clear();
            // The edit is still unsaved and the file has changed, so exactly one question must
            // come, with No as its default so that a hasty Enter keeps the other program's work.
            Answers = {answer};
            viewer->actSave->trigger();
            ASSERT_EQ(Asked.size(), 1u);
            EXPECT_TRUE(Asked[0].Text.contains("changed by another program"))
                << Asked[0].Text.toStdString();
            EXPECT_EQ(Asked[0].DefaultButton, QMessageBox::No);
            EXPECT_EQ(FileBytes(path),
                      answer == QMessageBox::Yes ? "xobject A\r\nend\r\n" : theirs);
            EXPECT_EQ(viewer->SynEdit1->isModified(), answer != QMessageBox::Yes);
            if (answer != QMessageBox::Yes) {
                // The viewer stays open between rounds, and after No it still holds an edit.
                viewer->SynEdit1->setModified(false); // the next file opens unasked
                continue;
            }
            // Saved: the next save of one's own asks nothing.
            Asked.clear();
            Type("y");
            viewer->actSave->trigger();
            EXPECT_TRUE(Asked.empty());
            // The caret stood behind the x, so the y follows it. A save that asked again here
            // would have taken the viewer's own write for another program's.
            EXPECT_EQ(FileBytes(path), "xyobject A\r\nend\r\n");
        }
    }
}

// An empty name closes the file without closing the window. The unsaved edit still raises the
// question first, and No drops it.
TEST_F(ViewerTest, EmptyNameEmptiesTheEditor) {
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "end\r\n"));
    EXPECT_EQ(ShowDfmView()->windowTitle(), viewer->FileName());
    Type("x");
    Answers = {QMessageBox::No};
    viewer->SetFileName("");
    EXPECT_EQ(EditorText(), "");
    EXPECT_FALSE(viewer->SynEdit1->isModified());
    // The undo history goes too, so the dropped text cannot come back into an editor that has no
    // file.
    EXPECT_FALSE(viewer->actEditUndo->isEnabled());
}

TEST_F(ViewerTest, NewViewerIsCaptionedByItsNameUntilAFileIsSet) {
    EXPECT_EQ(ShowDfmView()->windowTitle(), "frmDfmView");
}

TEST_F(ViewerTest, CodePageFollowsTheLocale) {
#ifdef _WIN32
    // The system's ANSI code page, whatever the environment says.
    EXPECT_EQ(TfrmDfmView().CodePage(), GetACP());
#else
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // tests that follow.
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ko_KR.UTF-8");
    // The locale needs to be in place only while the viewer is constructed; its code page is read
    // after the variable has been put back.
    TfrmDfmView viewer;
    // A null value means the variable was not set, which differs from one set to an empty string,
    // so it is removed again and not set to nothing.
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
    EXPECT_EQ(viewer.CodePage(), 949u);
#endif
}

TEST_F(ViewerTest, ToolbarButtonsFollowTheirActions) {
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "object A\r\nend\r\n"));
    const struct {
        const char* Button;
        const char* Action;
        const char* Tip;
    } buttons[] = {{"btnSave", "actSave", "Save"},
                   {"ToolButton2", "actEditCut", "Cut"},
                   {"ToolButton1", "actEditCopy", "Copy"},
                   {"ToolButton4", "actEditPaste", "Paste"},
                   {"ToolButton7", "actEditUndo", "Undo"},
                   {"btnSearch", "actSearchFind", "Find"},
                   {"ToolButton8", "actSearchReplace", "Replace"}};
    // Buttons and actions are looked up by object name, so renaming one in the window breaks this
    // table and not the compilation.
    for (const auto& b : buttons) {
        auto* button = viewer->findChild<QToolButton*>(b.Button);
        ASSERT_NE(button, nullptr) << b.Button;
        EXPECT_EQ(button->toolTip(), b.Tip);
        auto* action = viewer->findChild<QAction*>(b.Action);
        ASSERT_NE(action, nullptr) << b.Action;
        EXPECT_EQ(button->isEnabled(), action->isEnabled()) << b.Button;
    }
    // Cut and Copy need a selection; Undo an edit.
    EXPECT_FALSE(viewer->actEditCut->isEnabled());
    EXPECT_FALSE(viewer->actEditUndo->isEnabled());
    viewer->actEditSelectAll->trigger();
    // Selecting text enables the action, and its button has to follow without any further call.
    EXPECT_TRUE(viewer->actEditCut->isEnabled());
    EXPECT_TRUE(viewer->findChild<QToolButton*>("ToolButton2")->isEnabled());
    viewer->actEditCut->trigger();
    EXPECT_EQ(EditorText(), "");
    EXPECT_TRUE(viewer->actEditUndo->isEnabled());
    EXPECT_FALSE(viewer->actSearchFind->isEnabled()); // nothing left to search
    viewer->actEditPaste->trigger();
    // Cut and Paste go through the clipboard, and the line ends must come back as CR LF.
    EXPECT_EQ(EditorText(), "object A\r\nend\r\n");
}

} // namespace
} // namespace vesk::test
