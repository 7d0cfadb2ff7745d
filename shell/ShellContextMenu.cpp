#include "ShellContextMenu.h"

#include "ShellFolderItems.h"

namespace vesk {

TShellContextMenu::TShellContextMenu(const QStringList& paths, HWND owner) {
    {
        // The id lists are freed before the menu shows: the context menu does not need them.
        const TShellFolderItems items(paths, owner);
        items.GetUIObject(owner, IID_IContextMenu, FContextMenu.PutVoid());
    }
    FMenu = CreatePopupMenu();
    // A menu the shell added nothing to is shown empty.
    if (FContextMenu && FMenu != nullptr)
        FContextMenu->QueryContextMenu(FMenu, 0, FirstCommand, LastCommand,
                                       CMF_EXPLORE | CMF_CANRENAME);
}

TShellContextMenu::~TShellContextMenu() {
    if (FMenu != nullptr) DestroyMenu(FMenu);
}

std::wstring TShellContextMenu::Verb(UINT command) const {
    wchar_t verb[128] = {};
    if (!FContextMenu || command < FirstCommand ||
        FAILED(FContextMenu->GetCommandString(command - FirstCommand, GCS_VERBW, nullptr,
                                              reinterpret_cast<char*>(verb), 128)))
        return {};
    return verb;
}

UINT TShellContextMenu::Track(POINT screen, HWND owner) const {
    return static_cast<UINT>(TrackPopupMenu(FMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x,
                                            screen.y, 0, owner, nullptr));
}

HRESULT TShellContextMenu::Invoke(UINT command) const {
    if (!FContextMenu || command < FirstCommand) return E_INVALIDARG;
    CMINVOKECOMMANDINFO info;
    ZeroMemory(&info, sizeof info);
    info.cbSize = sizeof info;
    info.fMask = 0;
    info.hwnd = nullptr;
    info.lpVerb = MAKEINTRESOURCEA(command - FirstCommand);
    info.nShow = SW_SHOWNORMAL;
    return FContextMenu->InvokeCommand(&info);
}

} // namespace vesk
