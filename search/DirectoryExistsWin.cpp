#include "DirectoryExists.h"

#include "WinPath.h"

#include <windows.h>

namespace vesk {

bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    const std::wstring wide = WidenPath(path);
    DWORD attr = GetFileAttributesW(wide.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        return err != ERROR_FILE_NOT_FOUND && err != ERROR_PATH_NOT_FOUND &&
               err != ERROR_INVALID_NAME;
    }
    if (attr & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link counts only when its target opens, and then by the target's attributes.
        HANDLE h =
            CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        BY_HANDLE_FILE_INFORMATION info;
        const BOOL ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (!ok) return false;
        attr = info.dwFileAttributes;
    }
    return (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace vesk
