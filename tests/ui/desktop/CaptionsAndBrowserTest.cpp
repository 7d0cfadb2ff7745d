// Captions as the window manager shows them, and the folder browser driven by the mouse.
#include "DesktopFixture.h"
#include "FolderBrowser.h"
#include "TestTree.h"
#include "uDfmView.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <Qsci/qsciscintilla.h>

namespace vesk::test {
namespace {

// The entry of the browser's list that shows the name, once the folder has been read.
QModelIndex ListEntry(QListView* list, const QString& name) {
    // Stays invalid if the name has not turned up when WaitFor times out.
    QModelIndex found;
    DesktopTest::WaitFor([&] {
        const QAbstractItemModel* model = list->model();
        // The rows are counted afresh on each pass, because the list may still be filling while
        // WaitFor processes events.
        for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
            const QModelIndex index = model->index(r, 0, list->rootIndex());
            if (index.data().toString() == name) found = index;
        }
        return found.isValid();
    });
    return found;
}

// The click on btnDirectory returns only when the browser has closed, so the steps inside the
// browser run from a timer and leave their findings in locals, which are checked afterwards.
TEST_F(DesktopTest, BrowserCaptionsCentringAndOkForFilesAndBadNames) {
    TTestTree tree;
    tree.File("sub/one.dfm");
    Create();
    ASSERT_TRUE(WaitFramed(Form.get()));
    EXPECT_EQ(WmName(Form.get()), "Vesk's DFM Converter");
    TDialogs::SetSeam({}); // the real boxes, to read their captions
    Form->edDirectory->setText(tree.Root() + "sub");

    QString browserTitle, errorTitle, errorText;
    bool centred = false, okForBadName = false, stayedOpen = false, okForFile = false;
    // Queued before the click that opens the browser, so that it fires inside the browser's own
    // event loop.
    QTimer::singleShot(0, [&] {
        auto* browser = WaitForModal<TFolderBrowser>();
        if (!browser) return;
        browserTitle = WmName(browser);
        const QPoint screenCentre = browser->screen()->availableGeometry().center();
        // The window manager may move the frame after the window appears, hence the polling. The
        // tolerance covers rounding of the centres: an offset of (1, 1) adds up to 2 and passes,
        // (2, 1) does not.
        centred = WaitFor([&] {
            const QRect outer = browser->windowHandle()->frameGeometry();
            return (outer.center() - screenCentre).manhattanLength() <= 2;
        });

        browser->NameBox()->setFocus();
        QTest::keyClicks(browser->NameBox(), "no such thing");
        okForBadName = browser->OkButton()->isEnabled();
        // The error box blocks the click on OK below in the same way, so the code that reads and
        // closes it has to be queued first.
        QTimer::singleShot(0, [&] {
            if (auto* box = WaitForModal<QMessageBox>()) {
                errorTitle = WmName(box);
                errorText = box->text();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            }
        });
        QTest::mouseClick(browser->OkButton(), Qt::LeftButton);
        // Read once the click has returned, that is after the error box was closed, so it shows
        // whether the bad name left the browser open.
        stayedOpen = browser->isVisible();

        // A file picked with the mouse in the list.
        auto* list = browser->findChild<QListView*>("listView");
        const QModelIndex file = ListEntry(list, "one.dfm");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(file).center());
        // The name box is awaited first; the state of OK counts only once the picked name has
        // arrived there.
        okForFile = WaitFor([&] { return browser->NameBox()->text() == "one.dfm"; }) &&
                    browser->OkButton()->isEnabled();
        // From here on a box is recorded and answered at once. No timer is waiting to close a real
        // one, which would hold the test in its loop.
        TDialogs::SetSeam([this](const TDialogRequest& r) {
            Requests.push_back(r);
            return QMessageBox::Ok;
        });
        QTest::mouseClick(browser->OkButton(), Qt::LeftButton);
        // Lets the click on btnDirectory return even if OK did not close the browser.
        if (browser->isVisible()) browser->reject();
    });
    QTest::mouseClick(Form->btnDirectory, Qt::LeftButton);

    EXPECT_EQ(browserTitle, "Select Directory");
    EXPECT_TRUE(centred);
    EXPECT_TRUE(okForBadName);
    EXPECT_EQ(errorTitle, "Error");
    EXPECT_EQ(errorText, "\"no such thing\" is an invalid path");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(okForFile);
    // The picked file ends up as a directory would, with a slash after its name.
    EXPECT_EQ(Form->edDirectory->text(), tree.Root() + "sub/one.dfm/");
}

// WmName reads the title back from the X server, so anything added to it on the way, such as an
// application name, would fail the comparison.
TEST_F(DesktopTest, ViewerAndItsQuestionAreCaptionedBareByTheWindowManager) {
    TTestTree tree;
    tree.File("form.dfm");
    {
        // The inner scope closes the file, which flushes the text to disk before the viewer loads
        // it.
        QFile file(tree.Root() + "form.dfm");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("object Form1: TForm1\r\nend\r\n");
    }
    TDialogs::SetSeam({});
    TfrmDfmView* viewer = ShowDfmView();
    viewer->SetFileName(tree.Root() + "form.dfm");
    ASSERT_TRUE(WaitFramed(viewer));
    EXPECT_EQ(WmName(viewer), tree.Root() + "form.dfm");

    // Changes the text, so that closing the viewer raises the question.
    viewer->SynEdit1->append("x");
    QString question;
    // Queued before close(), which does not return until the question is answered.
    QTimer::singleShot(0, [&] {
        if (auto* box = WaitForModal<QMessageBox>()) {
            question = WmName(box);
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        }
    });
    viewer->close();
    EXPECT_EQ(question, "Confirm");
    ASSERT_EQ(frmDfmView, viewer); // cancelled: still open
    FreeDfmView();
}

} // namespace
} // namespace vesk::test
