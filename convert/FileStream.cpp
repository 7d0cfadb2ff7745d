#include "FileStream.h"

#include "Exceptions.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk {

std::string SystemErrorText(int code) {
    return std::system_category().message(code);
}

#ifdef _WIN32

std::string LastSystemErrorText() {
    return SystemErrorText(static_cast<int>(GetLastError()));
}

TFileStream::TFileStream(const std::filesystem::path& path, TFileMode mode) : FPath(path) {
    HANDLE h;
    const bool reading = mode == TFileMode::fmOpenRead || mode == TFileMode::fmOpenReadPipe;
    if (reading) {
        h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    } else if (mode == TFileMode::fmCreate) {
        h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    } else {
        h = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const std::string reason = SystemErrorText(static_cast<int>(code));
        const std::u8string name8 = path.u8string();
        const std::string name(name8.begin(), name8.end());
        SetLastError(code); // the caller may look at it: a sharing violation means a holder
        if (reading) throw EFOpenError("Cannot open file \"" + name + "\". " + reason);
        throw EFCreateError("Cannot create file \"" + name + "\". " + reason);
    }
    FHandle = h;
}

TFileStream::~TFileStream() {
    if (FHandle) CloseHandle(FHandle);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    DWORD got = 0;
    if (!ReadFile(FHandle, buffer, static_cast<DWORD>(count > 0x40000000 ? 0x40000000 : count),
                  &got, nullptr)) {
        // A pipe whose writer has gone is the end of the input, as on POSIX.
        if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
        throw EReadError("Stream read error. " + LastSystemErrorText());
    }
    return got;
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    DWORD put = 0;
    if (!WriteFile(FHandle, buffer, static_cast<DWORD>(count > 0x40000000 ? 0x40000000 : count),
                   &put, nullptr))
        return 0;
    return put;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    const DWORD method = origin == TSeekOrigin::soBeginning ? FILE_BEGIN
                         : origin == TSeekOrigin::soCurrent ? FILE_CURRENT
                                                            : FILE_END;
    if (!SetFilePointerEx(FHandle, distance, &result, method)) return -1;
    return result.QuadPart;
}

void TFileStream::Flush() {
    if (!FlushFileBuffers(FHandle))
        throw EWriteError("Stream write error. " + LastSystemErrorText());
}

void TFileStream::Close() {
    if (!FHandle) return;
    HANDLE h = FHandle;
    // Cleared before closing, so that after a throw the destructor does not close the same handle
    // again.
    FHandle = nullptr;
    if (!CloseHandle(h)) throw EWriteError("Stream write error. " + LastSystemErrorText());
}

#else

std::string LastSystemErrorText() {
    return SystemErrorText(errno);
}

TFileStream::TFileStream(const std::filesystem::path& path, TFileMode mode) : FPath(path) {
    if (mode == TFileMode::fmOpenRead || mode == TFileMode::fmOpenReadPipe) {
        // Non-blocking open, so that a FIFO or device is refused instead of hanging the caller;
        // a FIFO that is wanted is opened as usual, waiting for the other end.
        struct stat named;
        const bool pipe = mode == TFileMode::fmOpenReadPipe && ::stat(path.c_str(), &named) == 0 &&
                          S_ISFIFO(named.st_mode);
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (pipe ? 0 : O_NONBLOCK));
        int error = errno;
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (pipe && S_ISFIFO(st.st_mode)))) {
                error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
                ::close(fd);
                fd = -1;
            } else {
                ::fcntl(fd, F_SETFL, 0); // of the status flags only O_NONBLOCK was set
            }
        }
        if (fd < 0) {
            const std::string reason =
                error == ENXIO ? "Not a regular file" : SystemErrorText(error);
            throw EFOpenError("Cannot open file \"" + path.string() + "\". " + reason);
        }
        FHandle = fd;
    } else if (mode == TFileMode::fmCreate) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            const std::string reason = LastSystemErrorText();
            throw EFCreateError("Cannot create file \"" + path.string() + "\". " + reason);
        }
        FHandle = fd;
    } else {
        // Create exclusively without following links, so a planted link cannot redirect the
        // write to another file; what stands at the name is removed first. Usually nothing
        // does: the name is tried first, as removing takes the folder's lock even for nothing.
        constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0 && errno == EEXIST) {
            if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
                const std::string reason = LastSystemErrorText();
                throw EFCreateError("Cannot create file \"" + path.string() + "\". " + reason);
            }
            fd = ::open(path.c_str(), flags, 0666);
        }
        if (fd < 0) {
            const std::string reason = LastSystemErrorText();
            throw EFCreateError("Cannot create file \"" + path.string() + "\". " + reason);
        }
        FHandle = fd;
    }
}

TFileStream::~TFileStream() {
    // Tests for -1, not 0, because 0 is a valid descriptor. Closing also releases the lock
    // HoldExclusively took.
    if (FHandle >= 0) ::close(FHandle);
}

std::size_t TFileStream::Read(void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(FHandle, buffer, count);
        if (got >= 0) return static_cast<std::size_t>(got);
        // A failing disk or share must never pass for the end of the file: a form cut short
        // there would be shown, checked or converted as if it were whole.
        if (errno != EINTR) throw EReadError("Stream read error. " + LastSystemErrorText());
    }
}

std::size_t TFileStream::Write(const void* buffer, std::size_t count) {
    for (;;) {
        // On a nearly full disk a request for 10000 bytes may return 4096; the next call then
        // fails and returns 0.
        const ssize_t put = ::write(FHandle, buffer, count);
        if (put >= 0) return static_cast<std::size_t>(put);
        if (errno != EINTR) return 0;
    }
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const int whence = origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    return ::lseek(FHandle, offset, whence);
}

void TFileStream::Flush() {
    // EINVAL means the file does not support syncing, which is not a lost write.
    if (::fsync(FHandle) != 0 && errno != EINVAL)
        throw EWriteError("Stream write error. " + LastSystemErrorText());
}

void TFileStream::Close() {
    if (FHandle < 0) return;
    const int fd = FHandle;
    FHandle = -1;
    // Not retried after EINTR: Linux has already freed the number, and another thread may have
    // reused it.
    if (::close(fd) != 0 && errno != EINTR)
        throw EWriteError("Stream write error. " + LastSystemErrorText());
}

#endif

} // namespace vesk
