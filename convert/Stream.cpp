/*
 * Builds the size query and the complete write out of the virtual Seek and Write.
 */
#include "Stream.h"

#include "Exceptions.h"

namespace vesk {

std::int64_t TStream::Size() {
    // Remembered because finding the end moves the position.
    const std::int64_t here = Position();
    const std::int64_t end = Seek(0, TSeekOrigin::soEnd);
    Seek(here, TSeekOrigin::soBeginning);
    return end;
}

void TStream::WriteBuffer(const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (count > 0) {
        const std::size_t written = Write(bytes, count);
        // A stream that takes nothing would keep this loop running forever.
        if (written == 0) throw EWriteError("Stream write error");
        bytes += written;
        count -= written;
    }
}

} // namespace vesk
