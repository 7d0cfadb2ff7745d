// The viewer's placement: restored when it is shown, stored when a close goes ahead.
#include "uDfmView.h"

#include "VeskSettings.h"
#include "WindowFrame.h"

#include <QWindow>

#include <optional>

namespace vesk {

namespace {

const QString KeyState = QStringLiteral("TfrmDfmView.WindowState");
const QString KeyLeft = QStringLiteral("TfrmDfmView.Left");
const QString KeyTop = QStringLiteral("TfrmDfmView.Top");
const QString KeyWidth = QStringLiteral("TfrmDfmView.Width");
const QString KeyHeight = QStringLiteral("TfrmDfmView.Height");

} // namespace

void TfrmDfmView::FormShow() {
    std::optional<int> state, left, top, width, height;
    // The values read so far take effect also when a later one fails.
    // The stored values are the outer bounds. The window is not framed yet when it shows, so
    // the frame is taken in advance; once the window manager has framed the window, a frame
    // that differs from the one taken is corrected (see SettleFrame).
    const auto apply = [&]() {
        const QRect outer = TWindowFrame::Outer(this);
        const QRect wanted(left.value_or(outer.left()), top.value_or(outer.top()),
                           width.value_or(outer.width()), height.value_or(outer.height()));
        if (left || top) TWindowFrame::MoveFrame(this, wanted.topLeft());
        FFrameTaken = TWindowFrame::Margins(this);
        if (width || height)
            resize(width ? *width - FFrameTaken.left() - FFrameTaken.right() : this->width(),
                   height ? *height - FFrameTaken.top() - FFrameTaken.bottom() : this->height());
        if ((left || top || width || height) && !TWindowFrame::Known(this)) FPendingOuter = wanted;
        if (state) {
            Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
            if (*state == 1) states |= Qt::WindowMinimized;
            if (*state == 2) states |= Qt::WindowMaximized;
            setWindowState(states);
        }
    };
    const TVeskSettings settings;
    try {
        const QString* names[] = {&KeyState, &KeyLeft, &KeyTop, &KeyWidth, &KeyHeight};
        std::optional<int>* values[] = {&state, &left, &top, &width, &height};
        for (int i = 0; i < 5; ++i)
            if (settings.ValueExists(*names[i])) *values[i] = settings.ReadInteger(*names[i]);
    } catch (...) {
        apply();
        throw;
    }
    apply();
}

void TfrmDfmView::SettleFrame() {
    // Until the window manager shows the window, the frame Qt reports may be one it is still
    // building (on X11: the window not yet moved inside it); the frame of the window on screen
    // is the one it keeps.
    const QWindow* native = windowHandle();
    if (!FPendingOuter || !native || !native->isExposed() || !TWindowFrame::Known(this)) return;
    const QRect wanted = *FPendingOuter;
    FPendingOuter.reset();
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QMargins frame = TWindowFrame::Margins(this);
    if (frame == FFrameTaken) return;
    setGeometry(wanted.marginsRemoved(frame));
}

void TfrmDfmView::StorePlacement() {
    // A maximised or minimised window stores the place it returns to, so that un-maximising
    // it after the next opening gives the user's own size rather than the whole screen.
    QRect outer = TWindowFrame::Outer(this);
    if ((windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
        normalGeometry().isValid()) {
        const QRect inner = geometry();
        outer = normalGeometry().adjusted(outer.left() - inner.left(), outer.top() - inner.top(),
                                          outer.right() - inner.right(),
                                          outer.bottom() - inner.bottom());
    }
    const int state = windowState() & Qt::WindowMinimized   ? 1
                      : windowState() & Qt::WindowMaximized ? 2
                                                            : 0;
    TVeskSettings settings;
    settings.WriteInteger(KeyState, state);
    settings.WriteInteger(KeyLeft, outer.left());
    settings.WriteInteger(KeyTop, outer.top());
    settings.WriteInteger(KeyWidth, outer.width());
    settings.WriteInteger(KeyHeight, outer.height());
}

} // namespace vesk
