#pragma once
// TWindowFrame: the frame a window manager draws around a top-level window. Qt learns a
// window's frame only after the window manager has framed it, which is after the window is
// shown; placing a window by its outer bounds before then needs the frame in advance.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace vesk {

class TWindowFrame {
public:
    // The window's own frame once known; before that, the frame of another visible framed
    // window of the program (the window manager frames them alike); none when there is none.
    static QMargins Margins(const QWidget* window);
    // True when the window manager has framed the window and Qt knows the frame.
    static bool Known(const QWidget* window);

    // The window's outer bounds, frame included.
    static QRect Outer(const QWidget* window);

    // Puts the window's outer top-left corner at the point, framed or not yet.
    static void MoveFrame(QWidget* window, QPoint outerTopLeft);
};

} // namespace vesk
