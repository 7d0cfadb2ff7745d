#include "DesktopFixture.h"

#include "WindowFrame.h"

#include <QProcess>
#include <QWindow>

namespace vesk::test {

void DesktopTest::SetUp() {
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server with a window manager (run through RunOnDesktop.sh)";
    MainWindowTest::SetUp();
}

bool DesktopTest::WaitFor(const std::function<bool()>& condition, int ms) {
    return QTest::qWaitFor(condition, ms);
}

bool DesktopTest::WaitFramed(QWidget* window) {
    return WaitFor([window] {
        return window->isVisible() && window->windowHandle() &&
               window->windowHandle()->isExposed() && TWindowFrame::Known(window);
    });
}

QString DesktopTest::WmName(QWidget* window) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), "_NET_WM_NAME"});
    xprop.waitForFinished();
    // _NET_WM_NAME(UTF8_STRING) = "text"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype open = line.indexOf("= \"");
    if (open < 0 || !line.endsWith('"')) return "<" + line + ">";
    return line.mid(open + 3, line.size() - open - 4);
}

void DesktopTest::Pointer(const QStringList& xdotoolArguments) {
    QProcess::execute("xdotool", xdotoolArguments);
}

} // namespace vesk::test
