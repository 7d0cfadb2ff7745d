#pragma once
// TShellContextMenu (Windows): the shell's context menu for a file set, filled into a popup
// menu of its own; the command chosen from it is handed to the shell.
#include "ComPtr.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shlobj.h>

#include <QStringList>

#include <string>

namespace vesk {

class TShellContextMenu {
public:
    // The identifiers the shell's commands take.
    static constexpr UINT FirstCommand = 1;
    static constexpr UINT LastCommand = 0x7FFF;

    // One menu for all the files together, filled as the file manager's (CMF_EXPLORE and
    // CMF_CANRENAME). Raises EOleSysError when a file cannot be resolved; nothing is left then.
    TShellContextMenu(const QStringList& paths, HWND owner);
    // Destroys the menu and releases the shell's context menu.
    ~TShellContextMenu();
    TShellContextMenu(const TShellContextMenu&) = delete;
    TShellContextMenu& operator=(const TShellContextMenu&) = delete;

    HMENU Menu() const { return FMenu; }
    // The canonical verb of a command of the menu ("copy", "delete"); empty where the shell
    // names none.
    std::wstring Verb(UINT command) const;
    // Shows the menu with its top-left corner at the screen point, either button picking, and
    // waits for the choice: its identifier, or 0 when the menu was dismissed.
    UINT Track(POINT screen, HWND owner) const;
    // Hands a command to the shell: its offset from the first identifier as the verb, no
    // window, shown normally. The shell's answer is returned; the program does not look at it.
    HRESULT Invoke(UINT command) const;

private:
    TComPtr<IContextMenu> FContextMenu;
    HMENU FMenu = nullptr;
};

} // namespace vesk
