#include "WindowFrame.h"

#include <QApplication>
#include <QWidget>

namespace vesk {

namespace {

QMargins OwnMargins(const QWidget* window) {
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

void TWindowFrame::MoveFrame(QWidget* window, QPoint outerTopLeft) {
    // Until the window is framed, Qt places the client area at the point given to move();
    // from then on move() places the frame. Adding the frame still to come keeps the two
    // alike.
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        window->move(outerTopLeft);
        return;
    }
    const QMargins known = OwnMargins(window);
    const QMargins frame = Margins(window);
    window->move(outerTopLeft + QPoint(frame.left() - known.left(), frame.top() - known.top()));
}

} // namespace vesk
