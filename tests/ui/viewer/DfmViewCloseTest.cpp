// Closing the viewer: the question, the placement it stores and restores, and the end of
// the program.
#include "ViewerFixture.h"

#include "VeskSettings.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

namespace vesk::test {
namespace {

// One viewer is closed twice: the first answer refuses, the second lets it go without saving.
// Placement may be stored only by the close that really happens.
TEST_F(ViewerTest, CloseWithNoStoresPlacementCancelKeepsTheWindow) {
    const QString path = MakeFile("a.dfm", "end\r\n");
    TfrmDfmView* viewer = Open(path);
    viewer->setGeometry(40, 50, 600, 400);
    Type("x");

    // The answer for the next question is set beforehand, because close() asks and returns within
    // a single call.
    Answers = {QMessageBox::Cancel};
    EXPECT_FALSE(viewer->close());
    EXPECT_EQ(frmDfmView, viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(EditorText(), "xend\r\n");
    // The settings are still empty, so a cancelled close wrote no placement.
    EXPECT_EQ(ReadSettingsFile(), QByteArray());

    Answers = {QMessageBox::No};
    // Taken while the window is still open. The stored values are those of the outer frame, which
    // can be larger than the 600 by 400 given to setGeometry, as that excludes title bar and
    // borders.
    const QRect outer = viewer->frameGeometry();
    EXPECT_TRUE(viewer->close());
    EXPECT_EQ(frmDfmView, nullptr);
    EXPECT_EQ(FileBytes(path), "end\r\n");
    const TVeskSettings settings;
    // 0 is stored for a normal window; the maximised one further down stores 2.
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.WindowState"), 0);
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Left"), outer.left());
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Top"), outer.top());
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Width"), outer.width());
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Height"), outer.height());

    // The next viewer opens where this one was.
    FlushDeletes();
    // The old viewer is fully gone by now, so the matching frame can come only from the stored
    // values.
    TfrmDfmView* next = ShowDfmView();
    EXPECT_EQ(next->frameGeometry(), outer);
}

TEST_F(ViewerTest, CloseWithYesSavesAndCloses) {
    const QString path = MakeFile("a.dfm", "end\r\n");
    Open(path);
    Type("x");
    Answers = {QMessageBox::Yes};
    // Yes must save before the window goes: the typed "x" is in the file afterwards, and the
    // question named the file by its full path.
    EXPECT_TRUE(frmDfmView->close());
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Save changes to " + path + "?");
    EXPECT_EQ(frmDfmView, nullptr);
    EXPECT_EQ(FileBytes(path), "xend\r\n");
}

TEST_F(ViewerTest, MaximisedViewerReopensMaximised) {
    TfrmDfmView* viewer = ShowDfmView();
    viewer->setGeometry(30, 40, 500, 300);
    QApplication::processEvents();
    // Read after the events have run, so that it holds the place the window system really gave the
    // window.
    const QRect normal = viewer->frameGeometry();
    viewer->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    ASSERT_TRUE(viewer->isMaximized());
    // Were the maximised frame equal to the normal one, the checks below could not tell which of
    // the two was stored.
    ASSERT_NE(viewer->frameGeometry(), normal);
    viewer->close();
    FlushDeletes();
    const TVeskSettings settings;
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.WindowState"), 2);
    // The place kept is the one that un-maximising returns to.
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Left"), normal.left());
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Top"), normal.top());
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Width"), normal.width());
    EXPECT_EQ(settings.ReadInteger("TfrmDfmView.Height"), normal.height());
    TfrmDfmView* next = ShowDfmView();
    QApplication::processEvents();
    EXPECT_TRUE(next->isMaximized());
}

TEST_F(ViewerTest, WrongPlacementTypeReportsAndKeepsEarlierValues) {
    // One letter: the registry's string of it takes the 4 bytes of a DWORD.
    WriteSettingsFile("[General]\nTfrmDfmView.WindowState=2\nTfrmDfmView.Left=w\n"
                      "TfrmDfmView.Width=300\n");
    // WindowState is read before Left, so the viewer is already set to open maximised when the bad
    // value ends the reading. The error is reported once and does not keep the window from
    // showing.
    TfrmDfmView* viewer = ShowDfmView();
    QApplication::processEvents();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, "Invalid data type for 'TfrmDfmView.Left'");
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->isMaximized());
}

TEST_F(ViewerTest, FailedPlacementWriteStillClosesTheViewer) {
    TfrmDfmView* viewer = ShowDfmView();
    // A QPointer turns null when its object is destroyed, which is how the last check tells a
    // deleted viewer from one merely hidden.
    QPointer<TfrmDfmView> guard(viewer);
    // Every write fails.
    BlockSettings();
    EXPECT_TRUE(viewer->close());
    FlushDeletes();
    // Lifted again once the viewer is gone, so the block covers just the closing.
    UnblockSettings();
    ASSERT_EQ(Asked.size(), 1u);
    // The window state is the first value written. A single message shows that the writing stops
    // at the first failure and does not report each value in turn.
    EXPECT_EQ(Asked[0].Text, "Failed to set data for 'TfrmDfmView.WindowState'");
    EXPECT_EQ(frmDfmView, nullptr);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ViewerTest, ProgramEndDropsEditsWithoutAsking) {
    const QString path = MakeFile("a.dfm", "end\r\n");
    QWidget mainWindow; // stands for the main window, whose closing ends the program
    mainWindow.show();
    Open(path);
    Type("x");
    // Queued now, but it runs only once exec() below has started the event loop. The viewer is
    // still open with an unsaved "x" at that moment.
    QTimer::singleShot(0, &mainWindow, [&]() { mainWindow.close(); });
    QTimer::singleShot(5000, qApp, []() { QApplication::exit(1); }); // a hang fails the test
    // A normal end returns 0. If the open viewer kept the loop alive, the five-second timer would
    // end it with 1 and this check would fail.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(FileBytes(path), "end\r\n");
    EXPECT_EQ(ReadSettingsFile(), QByteArray()); // no placement stored
}

} // namespace
} // namespace vesk::test
