#include "Folder.h"

#include "WinPath.h"

#include <utility>
#include <windows.h>

namespace vesk {

namespace {

// The identity of the folder a path leads to, links followed; a folder whose identity cannot
// be read gets one of its own so that it never looks like another.
TFolderId ReadId(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (h != INVALID_HANDLE_VALUE) {
        const BOOL ok = GetFileInformationByHandle(h, &info);
        CloseHandle(h);
        if (ok)
            return {info.dwVolumeSerialNumber,
                    (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
    static std::uint64_t unknown = 0;
    return {~0ull, ++unknown};
}

} // namespace

TFolder::~TFolder() = default;

TFolder::TFolder(TFolder&& other) noexcept
    : FPath(std::exchange(other.FPath, std::wstring())), FId(other.FId), FError(other.FError) {}

TFolder& TFolder::operator=(TFolder&& other) noexcept {
    FPath = std::exchange(other.FPath, std::wstring());
    FId = other.FId;
    FError = other.FError;
    return *this;
}

bool TFolder::IsOpen() const {
    return !FPath.empty();
}

TFolder TFolder::Open(const std::string& path) {
    TFolder f;
    f.FPath = WidenPath(path);
    if (f.FPath.empty()) return f;
    const wchar_t last = f.FPath.back();
    if (last != L'\\' && last != L'/' && last != L':') f.FPath.push_back(L'\\');
    f.FId = ReadId(f.FPath);
    return f;
}

TFolder TFolder::OpenChild(const std::string& name, bool followLinks) const {
    TFolder f;
    if (FPath.empty()) return f;
    const std::wstring path = FPath + WidenPath(name);
    // A junction or folder link is not entered when links are not followed.
    const DWORD attrs = GetFileAttributesW(path.c_str());
    if (!followLinks && attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT))
        return f;
    f.FPath = path + L'\\';
    f.FId = ReadId(f.FPath);
    return f;
}

} // namespace vesk
