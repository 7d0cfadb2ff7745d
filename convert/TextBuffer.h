// The growable byte buffer in which the text form is assembled.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace vesk {

// Where a text goes in pieces as it is made (a file, standard output), instead of being held
// whole.
class TTextSink {
public:
    virtual void Put(std::string_view bytes) = 0;

protected:
    ~TTextSink() = default;
};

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
        if (FCapacity - FSize < n) Full(n);
        return FData + FSize;
    }
    // Hands what the buffer holds to Sink whenever it is full with at least Piece bytes, and
    // empties it: the text then passes through in pieces. The bytes handed over are gone.
    void SetSink(TTextSink* sink, std::size_t piece) {
        FSink = sink;
        FPiece = piece;
        Reserve(piece + piece / 8);
    }
    // Hands the rest to the sink, when there is one.
    void Flush() {
        if (!FSink) return;
        if (FSize > 0) FSink->Put(View());
        FSize = 0;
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
    void Full(std::size_t n) {
        if (FSink && FSize >= FPiece) Flush();
        if (FCapacity - FSize < n) Reserve(FSize + n);
    }

    TTextSink* FSink = nullptr;
    std::size_t FPiece = 0;
    char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
    bool FMapped = false; // a large buffer of its own pages rather than from malloc
};

} // namespace vesk
