/*
 * Resolves a list of paths into shell id lists. The constructor binds the folder of the first path
 * and then parses each path's name part inside it, and GetUIObject passes the collected lists to
 * that folder in one call. A failing step throws through CheckOle, and FIds, a finished member by
 * then, frees what was obtained.
 */
#include "ShellFolderItems.h"

#include "ShellExceptions.h"

#include <string>

namespace vesk {

namespace {

// A path splits after its last '\' or ':' into the folder part and the name part.
size_t NameStart(const std::wstring& path) {
    const size_t separator = path.find_last_of(L"\\:");
    // For C:\a\b.txt the last separator is at 4, so the name starts at 5 and the folder part keeps
    // its backslash.
    return separator == std::wstring::npos ? 0 : separator + 1;
}

void CheckOle(HRESULT result) {
    if (FAILED(result)) throw EOleSysError(static_cast<int32_t>(result));
}

} // namespace

TShellFolderItems::TIdLists::~TIdLists() {
    if (!Malloc) return;
    for (LPITEMIDLIST item : Items)
        if (item != nullptr) Malloc->Free(item);
    if (Folder != nullptr) Malloc->Free(Folder);
}

// The list must not be empty, since its first path supplies the folder.
TShellFolderItems::TShellFolderItems(const QStringList& paths, HWND owner) {
    CheckOle(SHGetMalloc(FIds.Malloc.Put()));
    CheckOle(SHGetDesktopFolder(FDesktop.Put()));

    const std::wstring first = paths.first().toStdWString();
    std::wstring folderPart = first.substr(0, NameStart(first));
    CheckOle(FDesktop->ParseDisplayName(owner, nullptr, folderPart.data(), nullptr, &FIds.Folder,
                                        nullptr));
    CheckOle(FDesktop->BindToObject(FIds.Folder, nullptr, IID_IShellFolder, FFolder.PutVoid()));

    // Every slot starts empty so only what was parsed is freed.
    FIds.Items.assign(static_cast<size_t>(paths.size()), nullptr);
    for (size_t i = 0; i < FIds.Items.size(); ++i) {
        const std::wstring path = paths[static_cast<qsizetype>(i)].toStdWString();
        // A path from another folder would be looked up by its bare name in the first path's
        // folder.
        std::wstring namePart = path.substr(NameStart(path));
        CheckOle(FFolder->ParseDisplayName(owner, nullptr, namePart.data(), nullptr, &FIds.Items[i],
                                           nullptr));
    }
}

void TShellFolderItems::GetUIObject(HWND owner, REFIID iid, void** object) const {
    std::vector<LPCITEMIDLIST> items(FIds.Items.begin(), FIds.Items.end());
    CheckOle(FFolder->GetUIObjectOf(owner, static_cast<UINT>(items.size()), items.data(), iid,
                                    nullptr, object));
}

} // namespace vesk
