// A stream over an open file.
#pragma once

#include "Stream.h"

#include <filesystem>

namespace vesk {

enum class TFileMode {
    fmOpenRead,     // an existing regular file, for reading; others may read it too, and (on
                    // systems with share modes) not write, rename or remove it
    fmOpenReadPipe, // the same, or a pipe or FIFO (for commands that only read); opening a
                    // FIFO waits for its writer
    fmCreateNew,    // a new file for writing: any file of that name is removed first; others may
                    // rename or remove it, not open it
    fmCreateNewPrivate, // the same, at first readable by its owner only: for a file that takes
                        // another's attributes once made, so that no one else reads it before
    fmCreate,           // a file for writing as a shell's redirection opens one: made, or emptied
                        // when it exists; a link is followed, a device written to
};

class TFileStream : public TStream {
public:
    // Raises EFOpenError "Cannot open file "%s". %s" or EFCreateError "Cannot create file "%s".
    // %s".
    TFileStream(const std::filesystem::path& path, TFileMode mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    // Forces written bytes to the disk; raises EWriteError when the system reports a failure.
    void Flush();
    // Closes the file, reporting a failed close as EWriteError (a delayed write error).
    void Close();

    const std::filesystem::path& Path() const { return FPath; }
#ifdef _WIN32
    void* NativeHandle() const {
        return FHandle;
    }
#else
    int NativeHandle() const {
        return FHandle;
    }
#endif

private:
#ifdef _WIN32
    void* FHandle = nullptr;
#else
    int FHandle = -1;
#endif
    std::filesystem::path FPath;
};

// The system's text for the last error of the calling thread (errno, or GetLastError on Windows).
std::string LastSystemErrorText();

// Text for one error number of the system.
std::string SystemErrorText(int code);

} // namespace vesk
