// A stream over bytes held in memory.
#pragma once

#include "Stream.h"

#include <string>
#include <string_view>

namespace vesk {

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : FBytes(std::move(bytes)) {}
    explicit TMemoryStream(std::string_view bytes) : FBytes(bytes) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::string_view LendRemaining() override;

    const std::string& Bytes() const { return FBytes; }
    // The bytes, moved out; the stream is left empty.
    std::string TakeBytes() {
        FPosition = 0;
        return std::move(FBytes);
    }

private:
    std::string FBytes;
    // Can exceed the size of FBytes after a Seek, so compare the two before subtracting, as the
    // unsigned difference would wrap.
    std::size_t FPosition = 0;
};

} // namespace vesk
