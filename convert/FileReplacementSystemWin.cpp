#include "FileReplacementSystem.h"

#include "Exceptions.h"

#include <windows.h>

namespace vesk::system {

namespace fs = std::filesystem;

namespace {

std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((std::uint64_t(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

bool IdentityOfHandle(HANDLE h, TFileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return false;
    identity.Device = info.dwVolumeSerialNumber;
    identity.Inode = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.Size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    identity.ModifiedNs = Ticks(info.ftLastWriteTime) * 100;
    FILE_BASIC_INFO basic;
    identity.ChangedNs = GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
                             ? static_cast<std::int64_t>(basic.ChangeTime.QuadPart) * 100
                             : 0;
    return true;
}

bool SameFile(const fs::path& path, const TFileIdentity& identity) {
    TFileIdentity named;
    return IdentityAt(path, named) && named.Device == identity.Device &&
           named.Inode == identity.Inode;
}

// The same file with the same bytes as far as its size and time of writing tell (its change
// time moves with the backup's link).
bool SameContent(const fs::path& path, const TFileIdentity& identity) {
    TFileIdentity named;
    return IdentityAt(path, named) && named.Device == identity.Device &&
           named.Inode == identity.Inode && named.Size == identity.Size &&
           named.ModifiedNs == identity.ModifiedNs;
}

std::string Quoted(const fs::path& path) {
    const std::u8string name = path.u8string();
    return "\"" + std::string(name.begin(), name.end()) + "\"";
}

} // namespace

bool HoldExclusively(TFileStream& file) {
    // A byte range far past the end of any form: locking it excludes a second replacement
    // while every reader still reads the whole file.
    OVERLAPPED at = {};
    at.Offset = 0;
    at.OffsetHigh = 0x7FFFFFFF;
    if (LockFileEx(file.NativeHandle(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                   0, &at))
        return true;
    return GetLastError() != ERROR_LOCK_VIOLATION;
}

bool IdentityOf(TFileStream& file, TFileIdentity& identity) {
    return IdentityOfHandle(file.NativeHandle(), identity);
}

bool IdentityAt(const fs::path& path, TFileIdentity& identity) {
    const HANDLE h = CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool ok = IdentityOfHandle(h, identity);
    CloseHandle(h);
    return ok;
}

bool LastOpenMetHolder() {
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

fs::path LinkTarget(const fs::path& path) {
    // The C++ library sees no links on Windows: the system resolves the name it opens.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const HANDLE h = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return path;
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= name.size()) {
        name.resize(length + 1);
        length = GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    CloseHandle(h);
    if (length == 0 || length >= name.size()) return path;
    name.resize(length);
    // The system answers in its long form, "\\?\C:\..." or "\\?\UNC\server\...".
    if (name.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + name.substr(8);
    if (name.starts_with(L"\\\\?\\")) return name.substr(4);
    return name;
}

void RemoveFile(const fs::path::value_type* name) noexcept {
    DeleteFileW(name);
}

void SettleMove(const fs::path::value_type* temp, const fs::path::value_type* target,
                const fs::path::value_type* backup) noexcept {
    if (MoveFileExW(temp, target, MOVEFILE_WRITE_THROUGH)) return;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        DeleteFileW(temp); // the old file was not moved away, or has been put back
        return;
    }
    if (MoveFileExW(backup, target, MOVEFILE_WRITE_THROUGH)) DeleteFileW(temp);
}

std::uint64_t LinkCount(TFileStream& file) {
    BY_HANDLE_FILE_INFORMATION info;
    return GetFileInformationByHandle(file.NativeHandle(), &info) ? info.nNumberOfLinks : 1;
}

bool IsReadOnly(TFileStream& file, const fs::path&) {
    FILE_BASIC_INFO basic;
    return GetFileInformationByHandleEx(file.NativeHandle(), FileBasicInfo, &basic, sizeof basic) &&
           (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

std::size_t NameLimit(const fs::path&) {
    return MAX_PATH - 5; // a component of 255 UTF-16 units at most
}

// Owner and ACL need privileges and a security API round; the new file takes the folder's
// inherited ACL, as any save by another program would. Attributes such as read-only and
// hidden are kept.
void StartWriting(TFileStream&) noexcept {}

void KeepAttributes(TFileStream& from, TFileStream& to) {
    FILE_BASIC_INFO basic;
    if (!GetFileInformationByHandleEx(from.NativeHandle(), FileBasicInfo, &basic, sizeof basic))
        return;
    FILE_BASIC_INFO kept = {};
    kept.FileAttributes = basic.FileAttributes &
                          (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (kept.FileAttributes == 0) kept.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(to.NativeHandle(), FileBasicInfo, &kept, sizeof kept);
}

TBackup MakeBackup(const fs::path& target, const fs::path& backup, const TFileIdentity& identity,
                   int linkError) {
    // A hard link keeps the file at its name until the text replaces it; it fails when the
    // backup exists, so an earlier backup is never overwritten.
    if (linkError == 0 && CreateHardLinkW(backup.c_str(), target.c_str(), nullptr)) {
        if (SameFile(backup, identity)) return TBackup::bkLinked;
        DeleteFileW(backup.c_str());
        return TBackup::bkStale;
    }
    const DWORD error = linkError != 0 ? static_cast<DWORD>(linkError) : GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        throw EFCreateError("Cannot create file " + Quoted(backup) + ". " +
                            SystemErrorText(static_cast<int>(error)));
    // File systems without hard links: the held file cannot be moved, so it is copied (never
    // over an existing backup), and the copy reaches the disk before the text replaces it.
    if (!CopyFileW(target.c_str(), backup.c_str(), TRUE))
        throw EFCreateError("Cannot create file " + Quoted(backup) + ". " + LastSystemErrorText());
    const HANDLE copy = CreateFileW(backup.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool flushed = copy != INVALID_HANDLE_VALUE && FlushFileBuffers(copy);
    const std::string reason = flushed ? std::string() : LastSystemErrorText();
    if (copy != INVALID_HANDLE_VALUE) CloseHandle(copy);
    if (!flushed) {
        DeleteFileW(backup.c_str());
        throw EFCreateError("Cannot write file " + Quoted(backup) + ". " + reason);
    }
    return TBackup::bkCopied;
}

bool UndoBackup(const fs::path& target, const fs::path& backup, TBackup made, std::string& reason) {
    const BOOL done = made != TBackup::bkMoved
                          ? DeleteFileW(backup.c_str())
                          : MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (done) return true;
    reason = LastSystemErrorText();
    return false;
}

TPutResult PutInPlace(const fs::path& temp, const fs::path& target, const TFileIdentity& identity,
                      TBackup backup, TFileStream* source, std::string& reason) {
    const bool targetStays = source != nullptr && backup != TBackup::bkMoved;
    if (targetStays && !SameFile(target, identity)) return TPutResult::prChanged;
    // A file open anywhere, our own handle included, cannot be renamed over. The temporary
    // file stays open (shared for renaming only), so no other replacement can take its name
    // once ours lets the old file go; readers that hold the old file briefly are waited for.
    if (source != nullptr) source->Close();
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (targetStays ? MOVEFILE_REPLACE_EXISTING : 0);
    DWORD error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(), flags)) return TPutResult::prDone;
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
        Sleep(20);
        // Whoever kept the name busy may have saved the form meanwhile: that save is not
        // to be replaced by the text of the old one.
        if (targetStays && !SameContent(target, identity)) return TPutResult::prChanged;
    }
    if (!targetStays && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
        return TPutResult::prChanged;
    reason = SystemErrorText(static_cast<int>(error));
    return TPutResult::prFailed;
}

int RemovePutAside(const fs::path&, int) noexcept {
    return 0; // the temporary file was moved: nothing stands at its name
}

int OpenFolder(const fs::path&) noexcept {
    return -1;
}

void SyncFolder(int) noexcept {}

void SyncFolderAt(const fs::path::value_type*) noexcept {}

void CloseFolder(int) noexcept {}

std::size_t OpenFileLimit() noexcept {
    return SIZE_MAX;
}

} // namespace vesk::system
