// Find, Replace and Find Next in the viewer, driven through its own dialogs.
#include "ViewerFixture.h"

#include "DfmFindDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <Qsci/qsciscintilla.h>

namespace vesk::test {
namespace {

// These tests fill in the viewer's find and replace dialogs, press their buttons or trigger the
// actions, then check the editor's selection and text. The fixture opens one small form text
// before each test, and expected positions are computed from that same constant, so a change to
// the text moves both together. Messages the viewer would show are collected in Asked, which a
// test must clear before it counts a new one.
const char* const Text = "object Form1: TForm1\r\n"
                         "  Caption = 'Form'\r\n"
                         "  object Button1: TButton\r\n"
                         "  end\r\n"
                         "end\r\n";

// Reaches the editor through frmDfmView at each call, so the helpers work only while a viewer is
// open; SetUp sees to that.
class SearchTest : public ViewerTest {
protected:
    void SetUp() override {
        ViewerTest::SetUp();
        Open(MakeFile("form.dfm", Text));
    }
    QsciScintilla* Editor() const { return frmDfmView->SynEdit1; }
    // Selection as (start, end) byte positions.
    std::pair<long, long> Selection() const {
        return {Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                Editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    }
    // Equal start and end give a bare caret with nothing selected, which is how the tests choose
    // where a search begins.
    void Select(long start, long end) {
        Editor()->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start),
                                end);
    }
    // Serves both dialogs, since Find and Replace are the same class. Every option is set on each
    // call, so no case inherits a box left checked by an earlier one; the replacement text is left
    // to the caller.
    static void Fill(TDfmFindDialog* dialog, const QString& text, bool down, bool matchCase,
                     bool wholeWord) {
        dialog->edFind->setText(text);
        (down ? dialog->rbDown : dialog->rbUp)->setChecked(true);
        dialog->chkMatchCase->setChecked(matchCase);
        dialog->chkWholeWord->setChecked(wholeWord);
    }
};

// The text is plain ASCII, so an index into the string is also the editor's byte position. A
// needle that does not occur gives npos, which the cast turns into -1.
long Pos(const std::string& needle, std::size_t from = 0) {
    return static_cast<long>(std::string(Text).find(needle, from));
}

TEST_F(SearchTest, FindHonoursDirectionCaseAndWholeWord) {
    // Expected is -1 where nothing may be found. For whole_word, "form" passes over Form1 at 7 and
    // the tail of TForm1 at 15 and stops at the quoted Form at 35. Searching up from the end meets
    // the second "object", at 44, first. Searching up from the top finds nothing because a search
    // does not wrap round.
    const struct {
        const char* Name;
        const char* What;
        bool Down, MatchCase, WholeWord;
        long StartAt;  // caret position before the search
        long Expected; // match start
    } cases[] = {
        {"down_from_top", "form", true, false, false, 0, Pos("Form1")},
        {"down_after_first", "form", true, false, false, Pos("Form1") + 1, Pos("TForm1") + 1},
        {"match_case", "Form", true, true, false, Pos("Form1") + 1, Pos("TForm1") + 1},
        {"match_case_skips", "form", true, true, false, 0, -1},
        {"whole_word", "form", true, false, true, 0, Pos("'Form'") + 1},
        {"up_from_end", "object", false, false, false, static_cast<long>(strlen(Text)),
         Pos("object Button1")},
        {"up_from_top_finds_nothing", "end", false, false, false, 0, -1},
    };
    TDfmFindDialog* dialog = frmDfmView->FindDialog;
    frmDfmView->actSearchFind->trigger();
    EXPECT_TRUE(dialog->isVisible());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Asked.clear();
        Select(c.StartAt, c.StartAt);
        Fill(dialog, c.What, c.Down, c.MatchCase, c.WholeWord);
        dialog->btnFindNext->click();
        if (c.Expected < 0) {
            // Must be an ASSERT, because the next line reads the first entry.
            ASSERT_EQ(Asked.size(), 1u);
            EXPECT_EQ(Asked[0].Text, QString("Text not found: \"%1\"").arg(c.What));
            EXPECT_EQ(Selection(), std::make_pair(c.StartAt, c.StartAt));
        } else {
            EXPECT_TRUE(Asked.empty());
            EXPECT_EQ(Selection(), std::make_pair(c.Expected, c.Expected + long(strlen(c.What))));
        }
    }
}

TEST_F(SearchTest, NotFoundRestoresThePreviousSelection) {
    // Uses a real selection of seven characters, so that restoring only the caret would fail here.
    Select(Pos("Caption"), Pos("Caption") + 7);
    Fill(frmDfmView->FindDialog, "Memo", true, false, false);
    frmDfmView->FindDialog->btnFindNext->click();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Text not found: \"Memo\"");
    EXPECT_EQ(Selection(), std::make_pair(Pos("Caption"), Pos("Caption") + 7));
}

TEST_F(SearchTest, FindNextRepeatsTheLastSearch) {
    EXPECT_FALSE(frmDfmView->actSearchFindNext->isEnabled()); // nothing searched yet
    Fill(frmDfmView->FindDialog, "end", true, false, true);
    frmDfmView->FindDialog->btnFindNext->click();
    // The whole word "end" occurs twice, at 71 and at 76. The first search selects the indented
    // one.
    EXPECT_EQ(Selection().first, Pos("  end") + 2);
    EXPECT_TRUE(frmDfmView->actSearchFindNext->isEnabled());
    frmDfmView->actSearchFindNext->trigger();
    EXPECT_EQ(Selection().first, Pos("\r\nend") + 2);
    frmDfmView->actSearchFindNext->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    // The third search runs off the end, so the last match stays selected.
    EXPECT_EQ(Selection().first, Pos("\r\nend") + 2);
}

TEST_F(SearchTest, ShortcutsReachTheSearchActions) {
    // The dialogs opened here can take the activation, and a window's shortcuts answer only while
    // it is active, so each press activates the viewer first. A failed ASSERT leaves only this
    // lambda, not the test.
    const auto press = [this](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        frmDfmView->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frmDfmView));
        QTest::keyClick(Editor(), static_cast<Qt::Key>(key), modifiers);
    };
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(frmDfmView->FindDialog->isVisible());
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(frmDfmView->ReplaceDialog->isVisible());
    Fill(frmDfmView->FindDialog, "TForm1", true, true, false);
    frmDfmView->FindDialog->btnFindNext->click();
    // Moves the caret back to the top, so the match checked below can only come from F3 and not
    // from the button click.
    Select(0, 0);
    frmDfmView->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frmDfmView));
    // A function key carries no text (QTest would make one up from the key code).
    QTest::sendKeyEvent(QTest::Click, Editor(), Qt::Key_F3, QString(), Qt::NoModifier);
    // The keys must act as shortcuts and leave no character in the text.
    EXPECT_EQ(Editor()->text(), Text);
    EXPECT_EQ(Selection(), std::make_pair(Pos("TForm1"), Pos("TForm1") + 6));
    EXPECT_TRUE(Asked.empty());
}

TEST_F(SearchTest, ReplaceOneThenAll) {
    TDfmFindDialog* dialog = frmDfmView->ReplaceDialog;
    frmDfmView->actSearchReplace->trigger();
    Fill(dialog, "Form1", true, true, false);
    dialog->edReplace->setText("Main");
    Select(0, 0);
    dialog->btnReplace->click(); // replaces the next match and selects the one after
    EXPECT_EQ(Editor()->text().left(22), "object Main: TForm1\r\n ");
    // This is the tail of TForm1: the search goes on behind the inserted "Main".
    EXPECT_EQ(Editor()->selectedText(), "Form1");

    Select(0, 0);
    dialog->edFind->setText("object");
    dialog->edReplace->setText("inherited");
    dialog->btnReplaceAll->click();
    EXPECT_EQ(Editor()->text(), "inherited Main: TForm1\r\n  Caption = 'Form'\r\n"
                                "  inherited Button1: TButton\r\n  end\r\nend\r\n");
    EXPECT_TRUE(Asked.empty());
    // Replace All is one undo step.
    frmDfmView->actEditUndo->trigger();
    // One undo brings back both "object" words but keeps the earlier single replacement, which is
    // a step of its own.
    EXPECT_EQ(Editor()->text().left(22), "object Main: TForm1\r\n ");
    EXPECT_TRUE(Editor()->text().contains("  object Button1"));

    dialog->edFind->setText("Panel");
    dialog->btnReplaceAll->click();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Text not found: \"Panel\"");
}

} // namespace
} // namespace vesk::test
