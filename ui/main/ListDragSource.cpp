#include "ListDragSource.h"

#include "DropSource.h"
#include "FileListModel.h"
#include "ListSelection.h"
#include "VeskApplication.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTreeView>

#ifdef _WIN32
#include <ole2.h>
#else
#include <QDrag>
#include <QPointer>
#endif

#include <cstdlib>

namespace vesk {

namespace {

#ifdef _WIN32
void RunDrag(TFilesDataObject data, Qt::DropActions actions, QWidget*) {
    DWORD allowed = 0;
    if (actions & Qt::CopyAction) allowed |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) allowed |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) allowed |= DROPEFFECT_LINK;
    DWORD effect = DROPEFFECT_NONE;
    // What the target did is of no concern to the list: result and effect are ignored.
    DoDragDrop(data.Get(), &MainDropSource(), allowed, &effect);
}
#else
// Watches the buttons while the drag loop runs: Qt's own loop cancels on Escape only, the drop
// source's answer also on a right-button press.
class TDragButtons final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const Qt::MouseButtons buttons = static_cast<QMouseEvent*>(event)->buttons();
        uint32_t keyState = 0;
        if (buttons & Qt::LeftButton) keyState |= kKeyLeftButton;
        if (buttons & Qt::RightButton) keyState |= kKeyRightButton;
        if (QueryContinueDrag(0, keyState) != kDragCancel) return false;
        QDrag::cancel();
        return true; // the press ends the drag and does nothing else
    }
};

void RunDrag(TFilesDataObject data, Qt::DropActions actions, QWidget* source) {
    // On X11 the drop target asks for the data after exec() has returned, and Qt deletes the
    // drag itself once the target has finished with it. A drag whose end Qt never hears of is
    // freed when the next one starts, or with the source widget.
    static QPointer<QDrag> previous;
    delete previous.data();
    auto* drag = new QDrag(source);
    previous = drag;
    drag->setMimeData(data.release());
    TDragButtons buttons;
    QCoreApplication::instance()->installEventFilter(&buttons);
    drag->exec(actions, Qt::CopyAction);
    QCoreApplication::instance()->removeEventFilter(&buttons);
}
#endif

} // namespace

TListDragSource::TListDragSource(QTreeView* view, const TFileListModel* list)
    : QObject(view), FView(view), FList(list), FRunDrag(RunDrag) {
    view->viewport()->installEventFilter(this);
}

void TListDragSource::SystemDrag(TFilesDataObject data, Qt::DropActions actions, QWidget* source) {
    RunDrag(std::move(data), actions, source);
}

void TListDragSource::SetSeam(TDragSeam run) {
    FRunDrag = run ? std::move(run) : TDragSeam(RunDrag);
}

void TListDragSource::ListView1MouseDown(Qt::MouseButton button, int x, int y) {
    if (button == Qt::LeftButton) FDragStartPos = QPoint(x, y);
}

void TListDragSource::ListView1MouseMove(int x, int y) {
    if (SelectedRowCount(*FList, *FView->selectionModel()) <= 0) return;
    if (!FButtonHeld) return;
    if (std::abs(x - FDragStartPos.x()) < DragThreshold &&
        std::abs(y - FDragStartPos.y()) < DragThreshold)
        return;
    // Released before the paths are resolved: a failing drag reports once per press, and
    // moves after the drag start none until the button goes down again.
    ReleaseButton(x, y);
    FDragEnded = true;
    const QStringList paths = SelectedFullPaths(*FList, *FView->selectionModel());
    TFilesDataObject data;
    GetFilesDataObject(paths, data);
    FRunDrag(std::move(data), Qt::CopyAction, FView);
}

void TListDragSource::ReleaseButton(int x, int y) {
    QWidget* viewport = FView->viewport();
    const QPointF at(x, y);
    // Sent with Ctrl: without it the view takes a release on the pressed row, when that row
    // was already selected, as a click that narrows the selection to it, and the drag would
    // lose the other selected rows.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(viewport, &release);
}

bool TListDragSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FView->viewport()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QPoint at = press->position().toPoint();
        if (press->button() == Qt::LeftButton) {
            FButtonHeld = true;
            FDragEnded = false;
            FSweeping = FList->RowOf(FView->indexAt(at)) < 0;
        }
        ListView1MouseDown(press->button(), at.x(), at.y());
        return false;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) FButtonHeld = false;
        return false;
    case QEvent::MouseMove: {
        // A press beside the rows starts the view's own sweep selection, which runs until the
        // release. A press on a row keeps the moves from the view, which would otherwise sweep
        // the selection down to the rows under the pointer; they can only start a drag.
        if (FDragEnded) {
            // The button still down after a drag that ended early (a failure) moves nothing.
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) return true;
            FDragEnded = false;
        }
        if (!FButtonHeld || FSweeping) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        TVeskApplication::Guarded([&] { ListView1MouseMove(at.x(), at.y()); });
        return true;
    }
    default:
        return false;
    }
}

} // namespace vesk
