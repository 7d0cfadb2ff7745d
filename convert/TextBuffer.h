// The growable byte buffer in which the text form is assembled.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vesk {

// Grows with realloc, and on Linux from 8 MiB on in pages of its own grown with mremap, so a
// large buffer is moved by the kernel's page remapping instead of being copied into a second
// buffer: converting a large form never holds its text twice.
class TTextBuffer {
public:
    TTextBuffer() = default;
    ~TTextBuffer();
    TTextBuffer(const TTextBuffer&) = delete;
    TTextBuffer& operator=(const TTextBuffer&) = delete;
    TTextBuffer(TTextBuffer&& other) noexcept;
    TTextBuffer& operator=(TTextBuffer&& other) noexcept;

    // Room for n more bytes; returns where they go. Commit them with Advance.
    char* Grow(std::size_t n) {
        if (FCapacity - FSize < n) Reserve(FSize + n);
        return FData + FSize;
    }
    void Advance(std::size_t n) { FSize += n; }

    void Append(const char* bytes, std::size_t n) {
        std::memcpy(Grow(n), bytes, n);
        FSize += n;
    }
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    void Append(char c) {
        *Grow(1) = c;
        ++FSize;
    }

    void Reserve(std::size_t capacity);
    void Clear() { FSize = 0; }

    const char* Data() const { return FData; }
    std::size_t Size() const { return FSize; }
    std::string_view View() const { return {FData, FSize}; }

private:
    char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
    bool FMapped = false; // a large buffer of its own pages rather than from malloc
};

} // namespace vesk
