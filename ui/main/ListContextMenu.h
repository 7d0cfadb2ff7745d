#pragma once
// TListContextMenu: a context-menu request on the main window's file list opens the shell's
// menu for the selected files, in row order. A mouse request opens it at the pointer; a
// keyboard request (the menu key, or Shift+F10) at the centre of the first selected row.
#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>
#include <optional>

class QTreeView;
class QWidget;

namespace vesk {

class TFileListModel;

class TListContextMenu : public QObject {
    Q_OBJECT
public:
    // Shows a menu for files at a point of owner's client area; returns once it has closed.
    using TMenuSeam =
        std::function<void(const QStringList& paths, const QPoint& point, QWidget* owner)>;

    // Answers the view's requests; the view and the model outlive this object.
    TListContextMenu(QTreeView* view, const TFileListModel* list);

    // The seam of the shell's menu, so tests can record the request; empty brings it back.
    void SetSeam(TMenuSeam show);

    // A request at a point of the list's client area (the viewport): nothing without a
    // selection, otherwise the menu for the selected files, owned by the list.
    void ListView1ContextPopup(const QPoint& mousePos);

    // Where a keyboard request opens the menu: the centre of the first selected row, or
    // (-1, -1) when no row is selected; none when that point lies outside the visible list.
    std::optional<QPoint> KeyboardRequestPoint() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Request(const std::optional<QPoint>& point);

    QTreeView* FView;
    const TFileListModel* FList;
    TMenuSeam FShowMenu;
};

} // namespace vesk
