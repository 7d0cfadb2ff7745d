// The viewer's actions, its measurements and the colouring of form text.
#include "ViewerFixture.h"

#include "DfmLexer.h"
#include "DfmTokenizer.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

namespace vesk::test {
namespace {

// Pins down how the viewer looks: the texts, shortcuts and pictures of its actions, its sizes in
// pixels, and the styles its lexer gives to form text. Pictures are compared by content, so the
// actual icon and the numbered resource both pass through the same 16 by 16 rendering and pixel
// format before they are compared. The window tests open a small file through the fixture and then
// look widgets up by object name or read them from the viewer's members. The lexer test needs no
// window and asks a lexer of its own.
QImage PictureImage(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The resource is wrapped in a QIcon, so that it is scaled just as the icon under test is.
// Comparing the raw file would fail if its size or format differed.
QImage Picture(int index) {
    return PictureImage(QIcon(QString(":/viewer/images/%1.png").arg(index)));
}

// Walks two tables, first the actions and then the toolbar buttons, because a button's picture may
// differ from that of its action.
TEST_F(ViewerTest, ActionsCarryTheirCaptionsCategoriesShortcutsPicturesAndHints) {
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "object A\r\nend\r\n"));
    const struct {
        const char* Name;
        const char* Category;
        const char* Caption;
        QKeySequence Shortcut;
        int Picture; // -1: none
        const char* Hint;
    } actions[] = {
        {"actEditCut", "Edit", "Cu&t", QKeySequence("Ctrl+X"), 3,
         "Cut|Cuts the selection and puts it on the Clipboard"},
        {"actEditCopy", "Edit", "&Copy", QKeySequence("Ctrl+C"), 2,
         "Copy|Copies the selection and puts it on the Clipboard"},
        {"actEditPaste", "Edit", "&Paste", QKeySequence("Ctrl+V"), 4,
         "Paste|Inserts Clipboard contents"},
        {"actEditUndo", "Edit", "&Undo", QKeySequence("Ctrl+Z"), 3, "Undo|Reverts the last action"},
        {"actEditDelete", "Edit", "&Delete", QKeySequence("Del"), 5, "Delete|Erases the selection"},
        {"actSearchFind", "Search", "&Find...", QKeySequence("Ctrl+F"), 1,
         "Find|Finds the specified text"},
        {"actSearchFindNext", "Search", "Find &Next", QKeySequence("F3"), 6,
         "Find Next|Repeats the last find"},
        {"actSearchReplace", "Search", "&Replace", QKeySequence("Ctrl+R"), 7,
         "Replace|Replaces specific text with different text"},
        {"actSave", "", "Save", QKeySequence("Ctrl+S"), 0, "Save|Save dfm file"},
        {"actEditSelectAll", "Edit", "Select &All", QKeySequence("Ctrl+A"), -1,
         "Select All|Selects the entire document"},
    };
    for (const auto& a : actions) {
        // Adds the action's name to failures inside the loop, which would otherwise all point at
        // the same lines.
        SCOPED_TRACE(a.Name);
        auto* action = viewer->findChild<QAction*>(a.Name);
        // Stops the test here, as the checks below dereference the pointer.
        ASSERT_NE(action, nullptr);
        // A property that was never set reads as an empty string, so the empty category expected
        // for actSave also matches an action without one.
        EXPECT_EQ(action->property("Category").toString(), a.Category);
        EXPECT_EQ(action->text(), a.Caption);
        EXPECT_EQ(action->shortcut(), a.Shortcut);
        EXPECT_EQ(action->property("Hint").toString(), a.Hint);
        // An index below zero means that the action must have no icon at all. Index 0 is a real
        // picture, the one for saving.
        if (a.Picture < 0)
            EXPECT_TRUE(action->icon().isNull());
        else
            EXPECT_EQ(PictureImage(action->icon()), Picture(a.Picture));
    }
    // Cut, Copy and Undo show pictures of their own on the toolbar.
    const struct {
        // ToolButton2, the Cut button, shows picture 2 while actEditCut carries 3. ToolButton1,
        // for Copy, has them the other way round.
        const char* Button;
        int Picture;
    } buttons[] = {{"btnSave", 0},     {"ToolButton2", 2}, {"ToolButton1", 3}, {"ToolButton4", 4},
                   {"ToolButton7", 5}, {"btnSearch", 1},   {"ToolButton8", 7}};
    for (const auto& b : buttons) {
        auto* button = viewer->findChild<QToolButton*>(b.Button);
        ASSERT_NE(button, nullptr) << b.Button;
        EXPECT_EQ(PictureImage(button->icon()), Picture(b.Picture)) << b.Button;
        EXPECT_EQ(button->width(), 23) << b.Button;
    }
}

TEST_F(ViewerTest, WindowHasItsMeasurements) {
    TfrmDfmView* viewer = Open(MakeFile("a.dfm", "object A\r\nend\r\n"));
    EXPECT_EQ(viewer->size(), QSize(808, 623));
    EXPECT_EQ(viewer->font().family(), "Tahoma");
    // pixelSize() gives -1 for a font sized in points, so this also proves that the size was set
    // in pixels.
    EXPECT_EQ(viewer->font().pixelSize(), 11);
    EXPECT_EQ(viewer->ToolBar1->height(), 22);
    EXPECT_EQ(viewer->ToolBar1->geometry().top(), 0);
    EXPECT_EQ(viewer->statusBar()->height(), 19);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height. In a
    // window 623 high that is row 622, so the bar starts at row 604.
    EXPECT_EQ(viewer->statusBar()->geometry().bottom(), viewer->height() - 1);
    EXPECT_EQ(viewer->StatusPanel0->width(), 120);
    EXPECT_EQ(viewer->StatusPanel1->text(), "");
    // The editor fills the rest.
    EXPECT_EQ(viewer->SynEdit1->geometry().top(), viewer->ToolBar1->geometry().bottom() + 1);
    // With the toolbar on rows 0 to 21 and the status bar from 604, the editor takes rows 22 to
    // 603, with no gap or overlap.
    EXPECT_EQ(viewer->SynEdit1->geometry().bottom() + 1, viewer->statusBar()->geometry().top());
    EXPECT_EQ(viewer->SynEdit1->width(), viewer->width());
}

TEST(DfmLexer, CommentsGreenItalicKeywordsBoldNumbersAndStringsBlue) {
    TDfmLexer lexer;
    const struct {
        int Style;
        QColor Colour; // invalid: the editor's text colour
        bool Italic, Bold;
    } styles[] = {
        {tcComment, QColor(0x00, 0x80, 0x00), true, false},
        {tcKeyword, QColor(), false, true},
        {tcNumber, QColor(0x00, 0x00, 0xFF), false, false},
        {tcString, QColor(0x00, 0x00, 0xFF), false, false},
        {tcIdentifier, QColor(), false, false},
        {tcSymbol, QColor(), false, false},
    };
    // The colour of plain space stands for the editor's text colour. Styles with an invalid colour
    // in the table are compared with it, so the test does not fix what that colour is.
    const QColor text = lexer.defaultColor(tcSpace);
    for (const auto& s : styles) {
        SCOPED_TRACE(s.Style);
        EXPECT_EQ(lexer.defaultColor(s.Style), s.Colour.isValid() ? s.Colour : text);
        EXPECT_EQ(lexer.defaultFont(s.Style).italic(), s.Italic);
        EXPECT_EQ(lexer.defaultFont(s.Style).bold(), s.Bold);
        // The styles may differ in weight and slant but must share the editor font's family.
        EXPECT_EQ(lexer.defaultFont(s.Style).family(), TDfmLexer::EditorFont().family());
    }
}

} // namespace
} // namespace vesk::test
