/*
 * Reading, writing, lending and seeking share one position over a byte string. Seek may leave it
 * past the end. Reading there gives nothing, and the next Write first fills the gap with zero
 * bytes.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace vesk {

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
    if (FPosition >= FBytes.size()) return 0;
    const std::size_t n = std::min(count, FBytes.size() - FPosition);
    std::memcpy(buffer, FBytes.data() + FPosition, n);
    FPosition += n;
    return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
    // Must come before the subtraction below, which would wrap around for a position past the end.
    if (FPosition > FBytes.size()) FBytes.resize(FPosition);
    const std::size_t overlap = std::min(count, FBytes.size() - FPosition);
    // With 5 bytes, position 3 and count 4, two bytes are overwritten and two appended, giving 7.
    FBytes.replace(FPosition, overlap, static_cast<const char*>(buffer), count);
    FPosition += count;
    return count;
}

std::string_view TMemoryStream::LendRemaining() {
    if (FPosition >= FBytes.size()) return {};
    const std::string_view rest = std::string_view(FBytes).substr(FPosition);
    FPosition = FBytes.size();
    return rest;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    std::int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent) base = static_cast<std::int64_t>(FPosition);
    if (origin == TSeekOrigin::soEnd) base = static_cast<std::int64_t>(FBytes.size());
    // A target before the start becomes 0; one past the end stays.
    const std::int64_t target = std::max<std::int64_t>(0, base + offset);
    FPosition = static_cast<std::size_t>(target);
    return target;
}

} // namespace vesk
