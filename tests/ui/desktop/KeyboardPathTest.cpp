// The main window with the keyboard only, on a real desktop: Return in the folder box
// searches, the focus comes back after a search, Enter opens a row, Shift+F10 and the menu key
// open Convert Now's menu; and the File Name column follows a window the window manager sizes.
#include "ConvertOptionsMenu.h"
#include "DesktopFixture.h"
#include "FileListModel.h"
#include "FolderBrowser.h"
#include "TestTree.h"
#include "uDfmView.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QTreeView>

namespace vesk::test {
namespace {

class KeyboardPathTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        for (const char* name : {"forms/a.dfm", "forms/b.dfm"}) {
            Tree.File(name);
            QFile file(Tree.Root() + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("object Form1: TForm1\r\nend\r\n");
        }
        Tree.Folder("empty");
        Create();
        ASSERT_TRUE(Place(Form.get(), QRect(40, 60, 798, 589)));
        ASSERT_TRUE(Activate(Form.get()));
    }
    void TearDown() override {
        FreeDfmView();
        DesktopTest::TearDown();
    }

    // Types a folder into the folder box, as a person does: click, select all, type.
    bool TypeFolder(const QString& folder) {
        ClickOn(Form->edDirectory);
        if (!WaitFor([&] { return Form->edDirectory->hasFocus() && HasKeyboard(Form.get()); })) {
            ADD_FAILURE() << "the folder box has no keyboard";
            return false;
        }
        Keys({"ctrl+a"});
        Pointer({"type", "--delay", "2", folder});
        if (WaitFor([&] { return Form->edDirectory->text() == folder; })) return true;
        ADD_FAILURE() << "typed " << Form->edDirectory->text().toStdString();
        return false;
    }
    int Rows() const { return Form->FileList->RowCount(); }

    TTestTree Tree;
};

TEST_F(KeyboardPathTest, ReturnSearchesAndEnterOpens) {
    ASSERT_TRUE(TypeFolder(Tree.Root() + "forms"));
    Keys({"Return"});
    // Files found: the focus is on the list, its first row current.
    ASSERT_TRUE(WaitFor([&] { return Rows() == 2 && Form->ListView1->hasFocus(); }));
    EXPECT_EQ(Form->FileList->RowOf(Form->ListView1->currentIndex()), 0);

    Keys({"Return"});
    ASSERT_TRUE(WaitFor([&] { return frmDfmView != nullptr; }));
    EXPECT_EQ(frmDfmView->FileName(), Form->FileList->FullPath(0));
    FreeDfmView();
    ASSERT_TRUE(Activate(Form.get()));
    ASSERT_TRUE(WaitFor([&] { return Form->ListView1->hasFocus(); }));
    Keys({"Down", "KP_Enter"});
    ASSERT_TRUE(WaitFor([&] { return frmDfmView != nullptr; }));
    EXPECT_EQ(frmDfmView->FileName(), Form->FileList->FullPath(1));
}

TEST_F(KeyboardPathTest, FocusComesBackAfterEverySearch) {
    // Nothing found: back where it was, on Search Now.
    ASSERT_TRUE(TypeFolder(Tree.Root() + "empty"));
    Keys({"Tab", "Tab", "space"});
    ASSERT_TRUE(WaitFor([&] {
        return Form->StatusPanels[0]->text() == "0 file found in 0 folders." &&
               Form->btnSearch->hasFocus();
    })) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "no focus");

    // A folder chosen in the browser with the keyboard: the list, which found files.
    Form->edDirectory->setText(Tree.Root());
    bool typed = false;
    WithModal(
        [&](QWidget* modal) {
            auto* browser = qobject_cast<TFolderBrowser*>(modal);
            if (!browser || typed) return;
            typed = true;
            if (!WaitFramed(browser)) return;
            browser->NameBox()->setFocus();
            Pointer({"type", "--delay", "2", "forms"});
            WaitFor([&] { return browser->NameBox()->text() == "forms"; });
            Keys({"Return"});
            // A browser left open would hold the test in its loop.
            if (!WaitFor([&] { return !browser->isVisible(); })) browser->reject();
        },
        [&] {
            ClickOn(Form->btnDirectory);
            WaitFor([&] { return Rows() == 2 && Form->ListView1->hasFocus(); });
        });
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(Form->ListView1->hasFocus());
}

TEST_F(KeyboardPathTest, ShiftF10AndTheMenuKeyOpenConvertNowsMenu) {
    EXPECT_TRUE(Form->btnConvert->toolTip().contains("Shift+F10"));
    EXPECT_TRUE(Form->btnConvert->toolTip().contains("menu key"));
    for (const char* key : {"shift+F10", "Menu"}) {
        SCOPED_TRACE(key);
        Form->btnConvert->setFocus();
        ASSERT_TRUE(WaitFor([&] { return Form->btnConvert->hasFocus(); }));
        Keys({key});
        ASSERT_TRUE(WaitFor([&] { return Form->ConvertOptions->isVisible(); }));
        // Beside the button, not wherever the mouse happens to be.
        EXPECT_LT((Form->ConvertOptions->geometry().topLeft() -
                   Form->btnConvert->mapToGlobal(Form->btnConvert->rect().center()))
                      .manhattanLength(),
                  120);
        Keys({"Escape"});
        ASSERT_TRUE(WaitFor([&] { return !Form->ConvertOptions->isVisible(); }));
    }
}

TEST_F(KeyboardPathTest, FileNameColumnFollowsTheWindowAndCutNamesShowWhole) {
    const QString longName = "AFormNameLongerThanItsColumnEverShowsAtTheDesignedSize.dfm";
    Tree.File("forms/" + longName);
    Form->edDirectory->setText(Tree.Root() + "forms");
    Form->btnSearch->click();
    ASSERT_EQ(Rows(), 3);
    QHeaderView* header = Form->ListView1->header();
    const QString window = QString::number(Form->winId());
    for (const auto& [width, column] : {std::pair{1270, 230 + 472}, std::pair{798, 230}}) {
        SCOPED_TRACE(width);
        Pointer({"windowsize", window, QString::number(width), "589"});
        ASSERT_TRUE(WaitFor([&] { return Form->width() == width; })) << Form->width();
        EXPECT_EQ(header->sectionSize(0), column);
    }

    int row = -1;
    for (int r = 0; r < Rows(); ++r)
        if (Form->FileList->Row(r).Caption == longName) row = r;
    ASSERT_GE(row, 0);
    QTreeView* view = Form->ListView1;
    const QRect cell = view->visualRect(Form->FileList->RowIndex(row));
    ASSERT_LT(cell.width(), view->fontMetrics().horizontalAdvance(longName));
    const QPoint at = view->viewport()->mapToGlobal(cell.center());
    Pointer({"mousemove", QString::number(at.x()), QString::number(at.y())});
    EXPECT_TRUE(WaitFor([&] { return QToolTip::isVisible() && QToolTip::text() == longName; }))
        << QToolTip::text().toStdString();
}

} // namespace
} // namespace vesk::test
