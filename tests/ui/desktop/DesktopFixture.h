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
    // Puts a shown window's client area at the rectangle and waits until the window manager
    // has framed it there: points taken from the window before then lie where it was.
    static bool Place(QWidget* window, const QRect& client);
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
    // Pointer, buttons and keys through the X server (XTEST), as a person uses them.
    static void Pointer(const QStringList& xdotoolArguments);
    // Presses keys, one xdotool key name (such as "Escape" or "shift+F10") each, into the
    // window that has the keyboard focus.
    static void Keys(const QStringList& names);
    // Moves the pointer over the point of the widget (its centre when none) and clicks there.
    static void ClickOn(QWidget* widget, QPoint at = QPoint(-1, -1));
    // Makes the window the active one, as a click on its frame would, and waits until the
    // server sends it the keys.
    static bool Activate(QWidget* window);
    // Whether the server sends the keys to the window.
    static bool HasKeyboard(QWidget* window);

protected:
    void SetUp() override;
};

} // namespace vesk::test
