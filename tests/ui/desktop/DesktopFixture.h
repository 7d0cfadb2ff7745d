#pragma once
// Window tests on a real X server with a window manager (see RunOnDesktop.sh): what the window
// manager receives and shows, and input through the X server as a person gives it.
#include "MainWindowFixture.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <functional>

namespace vesk::test {

class DesktopTest : public MainWindowTest {
public:
    // Processes events until the condition holds; false after the time-out.
    static bool WaitFor(const std::function<bool()>& condition, int ms = 10000);
    // The window is shown, framed by the window manager and Qt knows the frame.
    static bool WaitFramed(QWidget* window);
    // The modal window of that type, once it is framed; nullptr after the time-out.
    template <class T> static T* WaitForModal() {
        T* found = nullptr;
        WaitFor([&] {
            found = qobject_cast<T*>(QApplication::activeModalWidget());
            return found && WaitFramed(found);
        });
        return found;
    }
    // The title the window manager reads from the window (_NET_WM_NAME).
    static QString WmName(QWidget* window);
    // Pointer and buttons through the X server (XTEST), as a person moves them.
    static void Pointer(const QStringList& xdotoolArguments);

protected:
    void SetUp() override;
};

} // namespace vesk::test
