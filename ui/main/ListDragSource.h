#pragma once
// TListDragSource: pressing the left button in the main window's file list and moving the
// pointer 4 pixels or more on either axis drags the selected files out of the program, offered
// for copying only. The list is left as it was, whatever the drop target did.
#include "uShellFunc.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QTreeView;
class QWidget;

namespace vesk {

class TFileListModel;

class TListDragSource : public QObject {
    Q_OBJECT
public:
    // Runs the drag loop for the data, offering only the given actions, until the drop or the
    // cancel; the data object is released when it returns.
    using TDragSeam =
        std::function<void(TFilesDataObject data, Qt::DropActions actions, QWidget* source)>;

    // The distance on one axis from the press point that starts a drag.
    static constexpr int DragThreshold = 4;

    // Watches the view's viewport; the view and the model outlive this object.
    TListDragSource(QTreeView* view, const TFileListModel* list);

    // The seam of the drag loop, so tests can record the drag; empty brings the real one back.
    void SetSeam(TDragSeam run);
    // The system's drag loop, the one used unless replaced.
    static void SystemDrag(TFilesDataObject data, Qt::DropActions actions, QWidget* source);

    // Positions are in the viewport's coordinates.
    void ListView1MouseDown(Qt::MouseButton button, int x, int y);
    void ListView1MouseMove(int x, int y);

    QPoint DragStartPos() const { return FDragStartPos; }
    // The left button went down in the list and has not been released there yet.
    bool ButtonHeld() const { return FButtonHeld; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReleaseButton(int x, int y);

    QTreeView* FView;
    const TFileListModel* FList;
    TDragSeam FRunDrag;
    QPoint FDragStartPos;
    bool FButtonHeld = false;
    // The held button went down beside the rows: the view sweeps a selection, no drag starts.
    bool FSweeping = false;
    // A drag started since the last press: the view must not take the button, which it sees
    // as released, for a new sweep.
    bool FDragEnded = false;
};

} // namespace vesk
