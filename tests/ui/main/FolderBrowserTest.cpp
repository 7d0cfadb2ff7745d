// The "..." button and its folder browser.
#include "FolderBrowser.h"
#include "MainWindowFixture.h"
#include "TestTree.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vesk::test {
namespace {

// Drives one browser through a refused name and then a good one, all inside a single click of the
// button. The results are stored in locals and checked after the dialog has closed.
TEST_F(MainWindowTest, BrowserAnswersBadNamesAndSearchesThePickedFolder) {
    TTestTree tree;
    tree.File("sub/one.dfm");
    tree.File("sub/two.dfm");
    Create();
    Form->edDirectory->setText(tree.Root());

    QString title, shownFolder;
    bool stayedOpen = false, centred = false;
    int stage = 0;
    WithModal(
        [&](QWidget* modal) {
            auto* browser = qobject_cast<TFolderBrowser*>(modal);
            // The callback may be handed a modal widget other than the browser, such as a message
            // box, or a browser not yet on screen; both are passed over.
            if (!browser || !browser->isVisible()) return;
            if (stage == 0) {
                title = browser->windowTitle();
                // absolutePath() gives "sub"-style paths with no trailing separator, while the
                // tree's root ends in one, so it is added before the comparison.
                shownFolder = QDir::toNativeSeparators(browser->directory().absolutePath()) +
                              QDir::separator();
                const QRect screen = browser->screen()->availableGeometry();
                // The horizontal and vertical offsets are added together, so being one pixel off
                // on each axis, as rounding of odd sizes can cause, still passes.
                centred =
                    (browser->frameGeometry().center() - screen.center()).manhattanLength() <= 2;
                browser->NameBox()->setText("no such thing");
                browser->accept();
                stayedOpen = browser->isVisible();
                browser->NameBox()->setText("sub");
                // Set before accept(), so that a further call of this callback finds stage 1 and
                // does not type the names again.
                stage = 1;
                browser->accept();
            }
        },
        [&] { Form->btnDirectory->click(); });

    EXPECT_EQ(title, "Select Directory");
    EXPECT_EQ(shownFolder, tree.Root());
    EXPECT_TRUE(centred);
    EXPECT_TRUE(stayedOpen);
    // Exactly one message: the bad name is reported once, and neither the good name nor the search
    // that follows adds another.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Caption, "Error");
    EXPECT_EQ(Requests[0].Text, "\"no such thing\" is an invalid path");
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Requests[0].Buttons, QMessageBox::Ok);
    // OK puts the path with its separator into the folder box and searches at once.
    EXPECT_EQ(Form->edDirectory->text(), tree.Path("sub/"));
    EXPECT_EQ(Form->StatusPanels[0]->text(), "2 file found in 1 folders.");
}

TEST_F(MainWindowTest, CancelledBrowserChangesNothing) {
    Create();
    Form->edDirectory->setText("/no/such/folder/");
    QString shownFolder;
    WithModal(
        [&](QWidget* modal) {
            if (auto* browser = qobject_cast<TFolderBrowser*>(modal)) {
                shownFolder = browser->directory().absolutePath();
                browser->reject();
            }
        },
        [&] { Form->btnDirectory->click(); });
    EXPECT_EQ(shownFolder, QDir::homePath()); // no usable start: the home folder
    EXPECT_EQ(Form->edDirectory->text(), "/no/such/folder/");
    // An empty status panel shows that cancelling started no search.
    EXPECT_EQ(Form->StatusPanels[0]->text(), "");
    EXPECT_TRUE(Requests.empty());
}

TEST_F(MainWindowTest, PickingAFileOrTheShownFolderItself) {
    TTestTree tree;
    tree.File("sub/one.dfm");
    Create();
    // An empty name accepts the folder being shown, and "one.dfm" picks a file inside it.
    for (const char* typed : {"", "one.dfm"}) {
        // The start folder is given without a trailing separator. The first pass must therefore
        // end with "sub/" in the box, and the second with "sub/one.dfm/", where the delimiter is
        // added after the typed name.
        Form->edDirectory->setText(tree.Root() + "sub");
        WithModal(
            [&](QWidget* modal) {
                if (auto* browser = qobject_cast<TFolderBrowser*>(modal)) {
                    browser->NameBox()->setText(typed);
                    browser->accept();
                }
            },
            [&] { Form->btnDirectory->click(); });
        // A file goes into the box like a folder; the search then refuses it.
        EXPECT_EQ(Form->edDirectory->text(),
                  tree.Path("sub/") + typed +
                      (*typed ? QString(TfrmMain::PathDelimiter()) : QString()));
    }
    // Requests gathers over both passes, so a count of one means the folder was searched without
    // complaint and only the file was refused.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Text, "Directory " + tree.Path("sub/one.dfm/") + " not exists.");
}

} // namespace
} // namespace vesk::test
