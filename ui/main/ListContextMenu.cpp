#include "ListContextMenu.h"

#include "FileListModel.h"
#include "ListSelection.h"
#include "VeskApplication.h"
#include "uShellFunc.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTreeView>

namespace vesk {

TListContextMenu::TListContextMenu(QTreeView* view, const TFileListModel* list)
    : QObject(view), FView(view), FList(list), FShowMenu(ShowShellContextMenu) {
    // Mouse requests reach the viewport, keyboard requests the focused view itself.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

void TListContextMenu::SetSeam(TMenuSeam show) {
    FShowMenu = show ? std::move(show) : TMenuSeam(ShowShellContextMenu);
}

std::optional<QPoint> TListContextMenu::KeyboardRequestPoint() const {
    const int first = FirstSelectedRow(*FList, *FView->selectionModel());
    if (first < 0) return QPoint(-1, -1);
    // The row's band across all columns, as the selection is drawn; empty when the row is
    // folded away inside its group.
    const QRect band =
        FView->visualRect(FList->RowIndex(first))
            .united(FView->visualRect(FList->RowIndex(first, TFileListModel::ColumnCount - 1)));
    if (!band.isValid()) return std::nullopt;
    const QPoint centre = band.center();
    if (!FView->viewport()->rect().contains(centre)) return std::nullopt;
    return centre;
}

void TListContextMenu::ListView1ContextPopup(const QPoint& mousePos) {
    if (SelectedRowCount(*FList, *FView->selectionModel()) == 0) return;
    const QStringList paths = SelectedFullPaths(*FList, *FView->selectionModel());
    FShowMenu(paths, mousePos, FView->viewport());
}

void TListContextMenu::Request(const std::optional<QPoint>& point) {
    FView->setFocus(Qt::PopupFocusReason);
    if (point) TVeskApplication::Guarded([&] { ListView1ContextPopup(*point); });
}

bool TListContextMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse) {
            // Only the viewport, the list's client area, answers the pointer.
            if (watched != FView->viewport()) return false;
            Request(request->pos());
        } else {
            Request(KeyboardRequestPoint());
        }
        return true;
    }
#ifndef _WIN32
    // Windows turns Shift+F10 into a keyboard request itself; other systems only the menu key.
    if (event->type() == QEvent::KeyPress && watched == FView) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            Request(KeyboardRequestPoint());
            return true;
        }
    }
#endif
    return false;
}

} // namespace vesk
