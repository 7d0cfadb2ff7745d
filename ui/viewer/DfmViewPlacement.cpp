// The viewer's placement: restored when it is shown, stored when a close goes ahead.
#include "uDfmView.h"

#include "VeskSettings.h"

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
    const auto apply = [&]() {
        const QMargins frame(geometry().left() - frameGeometry().left(),
                             geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
        if (left || top) move(left.value_or(x()), top.value_or(y()));
        if (width || height)
            resize(width ? *width - frame.left() - frame.right() : this->width(),
                   height ? *height - frame.top() - frame.bottom() : this->height());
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

void TfrmDfmView::StorePlacement() {
    // A maximised or minimised window stores the place it returns to, so that un-maximising
    // it after the next opening gives the user's own size rather than the whole screen.
    QRect outer = frameGeometry();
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
