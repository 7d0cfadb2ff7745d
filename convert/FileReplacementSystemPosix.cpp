#include "FileReplacementSystem.h"

#include "Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace vesk::system {

namespace fs = std::filesystem;

namespace {

TFileIdentity IdentityFrom(const struct stat& st) {
    TFileIdentity id;
    id.Device = static_cast<std::uint64_t>(st.st_dev);
    id.Inode = static_cast<std::uint64_t>(st.st_ino);
    id.Size = static_cast<std::uint64_t>(st.st_size);
    id.ModifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ChangedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return id;
}

bool SameFile(const fs::path& path, const TFileIdentity& identity) {
    TFileIdentity named;
    return IdentityAt(path, named) && named.Device == identity.Device &&
           named.Inode == identity.Inode;
}

std::string Quoted(const fs::path& path) {
    return "\"" + path.string() + "\"";
}

void CopyExtendedAttributes(int from, int to) {
    const ssize_t listSize = ::flistxattr(from, nullptr, 0);
    if (listSize <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t got = ::flistxattr(from, names.data(), names.size());
    if (got <= 0) return;
    std::vector<char> value;
    for (const char* name = names.data(); name < names.data() + got;
         name += std::char_traits<char>::length(name) + 1) {
        const ssize_t size = ::fgetxattr(from, name, nullptr, 0);
        if (size < 0) continue;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = ::fgetxattr(from, name, value.data(), value.size());
        if (read >= 0) (void)::fsetxattr(to, name, value.data(), static_cast<std::size_t>(read), 0);
    }
}

} // namespace

bool HoldExclusively(TFileStream& file) {
    // flock belongs to the open file, not the process: two threads, two processes and the
    // viewer all exclude each other, and closing any other descriptor does not drop it.
    if (::flock(file.NativeHandle(), LOCK_EX | LOCK_NB) == 0) return true;
    return errno != EWOULDBLOCK;
}

bool IdentityOf(TFileStream& file, TFileIdentity& identity) {
    struct stat st;
    if (::fstat(file.NativeHandle(), &st) != 0) return false;
    identity = IdentityFrom(st);
    return true;
}

bool IdentityAt(const fs::path& path, TFileIdentity& identity) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return false;
    identity = IdentityFrom(st);
    return true;
}

bool LastOpenMetHolder() {
    return false; // advisory locks only: opening never meets a holder
}

fs::path LinkTarget(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path target = fs::canonical(path, error);
    return error ? path : target;
}

void RemoveFile(const fs::path::value_type* name) noexcept {
    (void)::unlink(name);
}

void SettleMove(const fs::path::value_type* temp, const fs::path::value_type* target,
                const fs::path::value_type* backup) noexcept {
    if (::renameat2(AT_FDCWD, temp, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) {
        // The old file was not moved away, or has been put back; a backup that is a second
        // name of it was made just now and goes again.
        struct stat atName, atBackup;
        if (::lstat(target, &atName) == 0 && ::lstat(backup, &atBackup) == 0 &&
            atName.st_dev == atBackup.st_dev && atName.st_ino == atBackup.st_ino)
            (void)::unlink(backup);
        (void)::unlink(temp);
        return;
    }
    if (::renameat2(AT_FDCWD, backup, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        (void)::unlink(temp);
}

std::uint64_t LinkCount(TFileStream& file) {
    struct stat st;
    return ::fstat(file.NativeHandle(), &st) == 0 ? static_cast<std::uint64_t>(st.st_nlink) : 1;
}

bool IsReadOnly(TFileStream& file, const fs::path& path) {
    if (::geteuid() == 0) {
        struct stat st;
        return ::fstat(file.NativeHandle(), &st) == 0 && (st.st_mode & 0222) == 0;
    }
    // The effective IDs, as a rename would be judged; ACLs count, and so does a read-only mount.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

std::size_t NameLimit(const fs::path& file) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

void StartWriting(TFileStream& file) noexcept {
    (void)::sync_file_range(file.NativeHandle(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

void KeepAttributes(TFileStream& from, TFileStream& to) {
    struct stat st;
    if (::fstat(from.NativeHandle(), &st) != 0) return;
    const int fd = to.NativeHandle();
    // Owner first: changing it clears set-user-ID bits, which the mode then puts back. The
    // extended attributes carry the ACL; the mode last keeps the ACL's mask in step with it.
    // Only the superuser may give a file away; for others the owner stays the writer's.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
    }
    CopyExtendedAttributes(from.NativeHandle(), fd);
    (void)::fchmod(fd, st.st_mode & 07777);
}

TBackup MakeBackup(const fs::path& target, const fs::path& backup, const TFileIdentity& identity,
                   int linkError) {
    // A hard link keeps the file at its name until the text replaces it; link() fails when
    // the backup exists, so an earlier backup is never overwritten.
    if (linkError == 0 && ::link(target.c_str(), backup.c_str()) == 0) {
        if (SameFile(backup, identity)) return TBackup::bkLinked;
        (void)::unlink(backup.c_str()); // the name held another file by then
        return TBackup::bkStale;
    }
    const int error = linkError != 0 ? linkError : errno;
    if (error == EEXIST || (error != EPERM && error != ENOTSUP && error != EMLINK))
        throw EFCreateError("Cannot create file " + Quoted(backup) + ". " + SystemErrorText(error));
    // File systems without hard links: move the file aside, refusing to replace a backup.
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) != 0)
        throw EFCreateError("Cannot create file " + Quoted(backup) + ". " + LastSystemErrorText());
    if (SameFile(backup, identity)) return TBackup::bkMoved;
    (void)::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    return TBackup::bkStale;
}

bool UndoBackup(const fs::path& target, const fs::path& backup, TBackup made, std::string& reason) {
    const int result = made != TBackup::bkMoved ? ::unlink(backup.c_str())
                                                : ::renameat2(AT_FDCWD, backup.c_str(), AT_FDCWD,
                                                              target.c_str(), RENAME_NOREPLACE);
    if (result == 0) return true;
    reason = LastSystemErrorText();
    return false;
}

TPutResult PutInPlace(const fs::path& temp, const fs::path& target, const TFileIdentity& identity,
                      TBackup backup, TFileStream* source, std::string& reason) {
    const bool targetStays = source != nullptr && backup != TBackup::bkMoved;
    if (targetStays) {
        // Swapping the two names, then looking at what came out, closes the gap between the
        // last check and the rename: a file saved in that gap is swapped back.
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
            if (SameFile(temp, identity)) return TPutResult::prDone;
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
                return TPutResult::prChanged;
            reason = LastSystemErrorText() + " (the file at the name changed meanwhile)";
            return TPutResult::prFailed;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
            reason = LastSystemErrorText();
            return TPutResult::prFailed;
        }
        if (::rename(temp.c_str(), target.c_str()) == 0) return TPutResult::prDone;
    } else {
        // Nothing is to stand at the name: never replace what appeared there meanwhile.
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return TPutResult::prDone;
        if (errno == EEXIST) return TPutResult::prChanged;
    }
    reason = LastSystemErrorText();
    return TPutResult::prFailed;
}

int RemovePutAside(const fs::path& temp, int removeError) noexcept {
    if (removeError != 0) return removeError;
    return ::unlink(temp.c_str()) == 0 || errno == ENOENT ? 0 : errno;
}

int OpenFolder(const fs::path& folder) noexcept {
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::size_t OpenFileLimit() noexcept {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    return static_cast<std::size_t>(limit.rlim_cur);
}

void SyncFolder(int folder) noexcept {
    if (folder >= 0) (void)::fsync(folder);
}

void SyncFolderAt(const fs::path::value_type* folder) noexcept {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

void CloseFolder(int folder) noexcept {
    if (folder >= 0) ::close(folder);
}

} // namespace vesk::system
