#include "WindowFrame.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace vesk {

namespace {

QMargins OwnMargins(const QWidget* window) {
    // The native window follows the window manager's reparenting and frame hints as they
    // come; the widget's own frame is refreshed only when the window moves.
    if (const QWindow* native = window->windowHandle()) return native->frameMargins();
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

} // namespace

bool TWindowFrame::Known(const QWidget* window) {
    // While the window manager is still building the frame, Qt may see it smaller than the
    // window it holds.
    const QMargins m = OwnMargins(window);
    return !m.isNull() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
}

QMargins TWindowFrame::Margins(const QWidget* window) {
    if (Known(window)) return OwnMargins(window);
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->windowType() != Qt::Window ||
            other->isMaximized() || other->isFullScreen())
            continue;
        if (Known(other)) return OwnMargins(other);
    }
    return {};
}

QRect TWindowFrame::Outer(const QWidget* window) {
    return window->geometry().marginsAdded(OwnMargins(window));
}

void TWindowFrame::MoveFrame(QWidget* window, QPoint outerTopLeft) {
    // Before the window exists Qt places it by its frame itself. Afterwards the client area
    // is placed, behind the frame known or still to come.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(outerTopLeft);
        return;
    }
    const QMargins frame = Margins(window);
    window->setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), window->size()));
}

} // namespace vesk
