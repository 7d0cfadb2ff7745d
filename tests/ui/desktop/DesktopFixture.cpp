#include "DesktopFixture.h"

#include "WindowFrame.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vesk::test {

bool DesktopTest::WaitFor(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}

bool DesktopTest::WaitFramed(QWidget* window) {
    // The order matters: windowHandle() is null until the native window exists.
    return WaitFor([window] {
        return window->isVisible() && window->windowHandle() &&
               window->windowHandle()->isExposed() && TWindowFrame::Known(window);
    });
}

bool DesktopTest::Place(QWidget* window, const QRect& client) {
    window->setGeometry(client);
    return WaitFor([&] { return WaitFramed(window) && window->geometry() == client; });
}

namespace {

xcb_connection_t* Connection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = Connection();
    const auto cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    // xcb allocates replies with malloc and leaves them to the caller, hence std::free as the
    // deleter.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void DesktopTest::SetUp() {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server with a window manager (run through RunOnDesktop.sh)";
    // Another program presses and releases the keys; on a busy machine the release can come
    // late enough for the server to repeat the key. The server is this run's own.
    const std::uint32_t off = XCB_AUTO_REPEAT_MODE_OFF;
    xcb_change_keyboard_control(Connection(), XCB_KB_AUTO_REPEAT_MODE, &off);
    xcb_flush(Connection());
    MainWindowTest::SetUp();
}

QString DesktopTest::WmName(QWidget* window) {
    xcb_connection_t* c = Connection();
    // The length counts 32-bit units, so 4096 allows titles of up to 16384 bytes.
    const auto cookie = xcb_get_property(c, 0, xcb_window_t(window->winId()), Atom("_NET_WM_NAME"),
                                         Atom("UTF8_STRING"), 0, 4096);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply) return "<no reply>";
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

void DesktopTest::Pointer(const QStringList& xdotoolArguments) {
    // Whatever the program has asked of the X server goes out first: a request left in the
    // buffer while this process waits could keep the server from serving xdotool.
    xcb_flush(Connection());
    // Blocks until xdotool has exited; this process handles no events meanwhile.
    QProcess::execute("xdotool", xdotoolArguments);
}

void DesktopTest::Keys(const QStringList& names) {
    Pointer(QStringList{"key", "--delay", "20"} + names);
}

void DesktopTest::ClickOn(QWidget* widget, QPoint at) {
    if (at == QPoint(-1, -1)) at = widget->rect().center();
    const QPoint global = widget->mapToGlobal(at);
    Pointer({"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

bool DesktopTest::Activate(QWidget* window) {
    window->raise();
    window->activateWindow();
    // Qt may call the window active before the server sends it the keys.
    return WaitFor([window] { return window->isActiveWindow() && HasKeyboard(window); });
}

bool DesktopTest::HasKeyboard(QWidget* window) {
    xcb_connection_t* c = Connection();
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    return reply && reply->focus == xcb_window_t(window->winId());
}

} // namespace vesk::test
