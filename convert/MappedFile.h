// A file's bytes for reading through once, without holding them all in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

class TFileStream;

// The bytes File holds now, in a read-only mapping where the system has one: its pages come
// in as they are read and leave again once released, so a file of any size costs only the
// pages in between. Elsewhere (or where the mapping fails) the file is read whole.
class TMappedFile {
public:
    // Raises EReadError when the file cannot be read.
    explicit TMappedFile(TFileStream& file);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::string_view View() const { return {FData, FSize}; }
    // The bytes before Offset are done with: their pages leave the process's memory (and come
    // back from the file should they be read again).
    void Release(std::size_t offset) noexcept;

private:
    const char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FReleased = 0;
    bool FMapped = false;
    std::string FBytes; // the whole file, where it is not mapped
};

} // namespace vesk
