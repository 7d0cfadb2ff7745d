// Byte streams the converter reads from and writes to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesk {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A readable and/or writable, seekable sequence of bytes.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes; returns how many were read, 0 at the end. A source that fails
    // raises EReadError instead, so that a failure never passes for the end.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Writes up to count bytes; returns how many were taken.
    virtual std::size_t Write(const void* buffer, std::size_t count) = 0;
    // Moves the position and returns the new one.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    // For streams that hold their bytes in memory: all bytes from the position to the end,
    // which the stream then counts as read. They stay valid while the stream lives and is not
    // written. Other streams lend nothing and are read with Read.
    virtual std::string_view LendRemaining() { return {}; }

    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    std::int64_t Size();

    // Writes all bytes or raises EWriteError "Stream write error".
    void WriteBuffer(const void* buffer, std::size_t count);
};

} // namespace vesk
