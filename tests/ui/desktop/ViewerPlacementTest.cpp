// The viewer's stored outer bounds round-trip under a window manager: every opening puts the
// frame where the last closing found it, alone or beside the main window.
#include "DesktopFixture.h"
#include "UiTestMain.h"
#include "VeskSettings.h"
#include "uDfmView.h"

#include <QWindow>

namespace vesk::test {
namespace {

// Opens the viewer, waits until its frame is where it stays, and closes it again.
QRect OpenAndClose(const QRect& expected) {
    TfrmDfmView* viewer = ShowDfmView();
    if (!DesktopTest::WaitFramed(viewer)) return {};
    QWindow* native = viewer->windowHandle();
    DesktopTest::WaitFor([&] { return native->frameGeometry() == expected; }, 3000);
    const QRect outer = native->frameGeometry();
    viewer->close();
    return outer;
}

TEST_F(DesktopTest, ViewerFrameRoundTripsThroughOpenAndClose) {
    for (const bool besideMain : {false, true}) {
        SCOPED_TRACE(besideMain ? "beside the main window" : "alone");
        WriteSettingsFile("[General]\nTfrmDfmView.WindowState=0\nTfrmDfmView.Left=120\n"
                          "TfrmDfmView.Top=29\nTfrmDfmView.Width=640\nTfrmDfmView.Height=480\n");
        if (besideMain) {
            Form = std::make_unique<TfrmMain>();
            Form->show();
            ASSERT_TRUE(WaitFramed(Form.get()));
        }
        const QRect stored(120, 29, 640, 480);
        for (int cycle = 0; cycle < 4; ++cycle) {
            SCOPED_TRACE(cycle);
            EXPECT_EQ(OpenAndClose(stored), stored);
            const TVeskSettings settings;
            EXPECT_EQ(QRect(settings.ReadInteger("TfrmDfmView.Left"),
                            settings.ReadInteger("TfrmDfmView.Top"),
                            settings.ReadInteger("TfrmDfmView.Width"),
                            settings.ReadInteger("TfrmDfmView.Height")),
                      stored);
        }
        Form.reset();
    }
}

} // namespace
} // namespace vesk::test
