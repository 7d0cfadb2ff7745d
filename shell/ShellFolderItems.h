#pragma once
// TShellFolderItems (Windows): a file set resolved in the shell's namespace, the folder of its
// first path and each file's id list, from which the shell gives one object for all the files.
#include "ComPtr.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlobj.h>

#include <QStringList>

#include <vector>

namespace vesk {

class TShellFolderItems {
public:
    // Resolves every name part inside the folder of the first path, in list order. Raises
    // EOleSysError with the failing step's code; whatever was obtained is released then.
    TShellFolderItems(const QStringList& paths, HWND owner);
    TShellFolderItems(const TShellFolderItems&) = delete;
    TShellFolderItems& operator=(const TShellFolderItems&) = delete;

    // One UI object (IContextMenu, IDataObject) for all the items together, in list order.
    void GetUIObject(HWND owner, REFIID iid, void** object) const;

private:
    // The id lists obtained and the allocator that frees them: a member of its own, so the
    // lists are freed also when the constructor fails halfway.
    struct TIdLists {
        TComPtr<IMalloc> Malloc;
        LPITEMIDLIST Folder = nullptr;
        std::vector<LPITEMIDLIST> Items;

        TIdLists() = default;
        TIdLists(const TIdLists&) = delete;
        TIdLists& operator=(const TIdLists&) = delete;
        ~TIdLists();
    };

    // Declared first so it goes last: the folders are released before the lists are freed.
    TIdLists FIds;
    TComPtr<IShellFolder> FDesktop;
    TComPtr<IShellFolder> FFolder;
};

} // namespace vesk
