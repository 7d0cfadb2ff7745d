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

// Everything one resolution obtains; the destructor frees the id lists through the shell
// allocator and releases the folders and the allocator, on every path out.
class TResolvedSet {
public:
    TResolvedSet(const QStringList& paths, HWND owner) {
        Check(SHGetMalloc(FMalloc.Put()));
        Check(SHGetDesktopFolder(FDesktop.Put()));

        const std::wstring first = paths.first().toStdWString();
        std::wstring folderPart = first.substr(0, NameStart(first));
        Check(FDesktop->ParseDisplayName(owner, nullptr, folderPart.data(), nullptr, &FFolderIdList,
                                         nullptr));
        Check(FDesktop->BindToObject(FFolderIdList, nullptr, IID_IShellFolder, FFolder.PutVoid()));

        // Every slot starts empty so the destructor frees only what was parsed.
        FItems.assign(static_cast<size_t>(paths.size()), nullptr);
        for (size_t i = 0; i < FItems.size(); ++i) {
            const std::wstring path = paths[static_cast<qsizetype>(i)].toStdWString();
            std::wstring namePart = path.substr(NameStart(path));
            Check(FFolder->ParseDisplayName(owner, nullptr, namePart.data(), nullptr, &FItems[i],
                                            nullptr));
        }
    }

    ~TResolvedSet() {
        if (FMalloc) {
            for (LPITEMIDLIST item : FItems)
                if (item != nullptr) FMalloc->Free(item);
            if (FFolderIdList != nullptr) FMalloc->Free(FFolderIdList);
        }
    }

    TResolvedSet(const TResolvedSet&) = delete;
    TResolvedSet& operator=(const TResolvedSet&) = delete;

    // One UI object for all items together, in list order.
    void GetUIObject(HWND owner, REFIID iid, void** object) {
        std::vector<LPCITEMIDLIST> items(FItems.begin(), FItems.end());
        Check(FFolder->GetUIObjectOf(owner, static_cast<UINT>(items.size()), items.data(), iid,
                                     nullptr, object));
    }

private:
    TComPtr<IMalloc> FMalloc;
    TComPtr<IShellFolder> FDesktop;
    TComPtr<IShellFolder> FFolder;
    LPITEMIDLIST FFolderIdList = nullptr;
    std::vector<LPITEMIDLIST> FItems;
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
    OleInitialize(nullptr);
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
