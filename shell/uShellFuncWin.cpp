// The shell operations through the Windows shell: one context menu or one data object for all
// files of the set, obtained from the folder of the first file.
#include "uShellFunc.h"

#include "ShellExceptions.h"

#include <QWidget>

#include <ole2.h>
#include <shlobj.h>

#include <string>
#include <vector>

namespace vesk {

namespace {

void Check(HRESULT result) {
    if (FAILED(result)) throw EOleSysError(static_cast<int32_t>(result));
}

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

// A path splits after its last '\' or ':' into the folder part and the name part.
size_t NameStart(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\:");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

// The id lists one resolution obtains and the allocator that frees them. A member of its own, so
// the lists are freed also when the resolution's constructor fails halfway.
struct TIdLists {
    TComPtr<IMalloc> Malloc;
    LPITEMIDLIST Folder = nullptr;
    std::vector<LPITEMIDLIST> Items;

    TIdLists() = default;
    TIdLists(const TIdLists&) = delete;
    TIdLists& operator=(const TIdLists&) = delete;
    ~TIdLists() {
        if (!Malloc) return;
        for (LPITEMIDLIST item : Items)
            if (item != nullptr) Malloc->Free(item);
        if (Folder != nullptr) Malloc->Free(Folder);
    }
};

// The folder of a file set and its files' id lists, in list order. Whatever was obtained is
// released when the object goes, and when the constructor raises.
class TResolvedSet {
public:
    TResolvedSet(const QStringList& paths, HWND owner) {
        Check(SHGetMalloc(FIds.Malloc.Put()));
        Check(SHGetDesktopFolder(FDesktop.Put()));

        const std::wstring first = paths.first().toStdWString();
        std::wstring folderPart = first.substr(0, NameStart(first));
        Check(FDesktop->ParseDisplayName(owner, nullptr, folderPart.data(), nullptr, &FIds.Folder,
                                         nullptr));
        Check(FDesktop->BindToObject(FIds.Folder, nullptr, IID_IShellFolder, FFolder.PutVoid()));

        // Every slot starts empty so only what was parsed is freed.
        FIds.Items.assign(static_cast<size_t>(paths.size()), nullptr);
        for (size_t i = 0; i < FIds.Items.size(); ++i) {
            const std::wstring path = paths[static_cast<qsizetype>(i)].toStdWString();
            std::wstring namePart = path.substr(NameStart(path));
            Check(FFolder->ParseDisplayName(owner, nullptr, namePart.data(), nullptr,
                                            &FIds.Items[i], nullptr));
        }
    }

    TResolvedSet(const TResolvedSet&) = delete;
    TResolvedSet& operator=(const TResolvedSet&) = delete;

    // One UI object for all items together, in list order.
    void GetUIObject(HWND owner, REFIID iid, void** object) {
        std::vector<LPCITEMIDLIST> items(FIds.Items.begin(), FIds.Items.end());
        Check(FFolder->GetUIObjectOf(owner, static_cast<UINT>(items.size()), items.data(), iid,
                                     nullptr, object));
    }

private:
    // Declared first so it goes last: the folders are released before the lists are freed.
    TIdLists FIds;
    TComPtr<IShellFolder> FDesktop;
    TComPtr<IShellFolder> FFolder;
};

class TPopupMenu {
public:
    TPopupMenu() : FMenu(CreatePopupMenu()) {}
    ~TPopupMenu() {
        if (FMenu != nullptr) DestroyMenu(FMenu);
    }
    TPopupMenu(const TPopupMenu&) = delete;
    TPopupMenu& operator=(const TPopupMenu&) = delete;
    HMENU Handle() const { return FMenu; }

private:
    HMENU FMenu;
};

constexpr UINT kFirstCommand = 1;
constexpr UINT kLastCommand = 0x7FFF;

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
    TComPtr<IContextMenu> contextMenu;
    {
        TResolvedSet set(paths, window);
        set.GetUIObject(window, IID_IContextMenu, contextMenu.PutVoid());
    }
    if (!contextMenu) return;

    POINT screen = ClientPointOf(owner, point);
    ClientToScreen(window, &screen);
    TPopupMenu menu;
    // A menu the shell added nothing to is shown empty; a command that fails raises nothing.
    contextMenu->QueryContextMenu(menu.Handle(), 0, kFirstCommand, kLastCommand,
                                  CMF_EXPLORE | CMF_CANRENAME);
    const UINT command = static_cast<UINT>(TrackPopupMenu(
        menu.Handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr));
    if (command != 0) {
        CMINVOKECOMMANDINFO info;
        ZeroMemory(&info, sizeof info);
        info.cbSize = sizeof info;
        info.fMask = 0;
        info.hwnd = nullptr;
        // The verb is the command's offset from the first identifier, passed as an identifier.
        info.lpVerb = MAKEINTRESOURCEA(command - kFirstCommand);
        info.nShow = SW_SHOWNORMAL;
        contextMenu->InvokeCommand(&info);
    }
}

void GetFilesDataObject(const QStringList& paths, TFilesDataObject& dataObject) {
    dataObject.Reset();
    if (paths.isEmpty()) return;
    TComPtr<IDataObject> result;
    {
        TResolvedSet set(paths, nullptr);
        set.GetUIObject(nullptr, IID_IDataObject, result.PutVoid());
    }
    dataObject = std::move(result);
}

} // namespace vesk
