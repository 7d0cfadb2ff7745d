// The shell operations through the Windows shell: one context menu or one data object for all
// files of the set, obtained from the folder of the first file.
#include "uShellFunc.h"

#include "ShellContextMenu.h"
#include "ShellFolderItems.h"

#include <QWidget>

#include <ole2.h>

namespace vesk {

namespace {

// Child widgets have no native window of their own, so the owner is the top-level window and a
// point in the widget is first carried into that window's client area, in device pixels.
HWND WindowOf(QWidget* owner) {
    return owner != nullptr ? reinterpret_cast<HWND>(owner->window()->winId()) : nullptr;
}

POINT ClientPointOf(QWidget* owner, const QPoint& point) {
    if (owner == nullptr) return POINT{point.x(), point.y()};
    const QPointF inWindow =
        QPointF(owner->mapTo(owner->window(), point)) * owner->window()->devicePixelRatioF();
    return POINT{static_cast<LONG>(inWindow.x()), static_cast<LONG>(inWindow.y())};
}

} // namespace

void ShellFuncStart() {
    // A second start on the thread answers S_FALSE; nothing depends on the result.
    (void)OleInitialize(nullptr);
}

void ShellFuncStop() {
    OleUninitialize();
}

void ShowShellContextMenu(const QStringList& paths, const QPoint& point, QWidget* owner) {
    const HWND window = WindowOf(owner);
    const TShellContextMenu menu(paths, window);
    POINT screen = ClientPointOf(owner, point);
    ClientToScreen(window, &screen);
    // A command that fails to start raises nothing here.
    if (const UINT command = menu.Track(screen, window); command != 0) menu.Invoke(command);
}

void GetFilesDataObject(const QStringList& paths, TFilesDataObject& dataObject) {
    dataObject.Reset();
    if (paths.isEmpty()) return;
    TComPtr<IDataObject> result;
    {
        const TShellFolderItems items(paths, nullptr);
        items.GetUIObject(nullptr, IID_IDataObject, result.PutVoid());
    }
    dataObject = std::move(result);
}

} // namespace vesk
