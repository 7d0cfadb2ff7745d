#include "TextBuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace vesk {

TTextBuffer::~TTextBuffer() {
    std::free(FData);
}

TTextBuffer::TTextBuffer(TTextBuffer&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FCapacity(std::exchange(other.FCapacity, 0)) {}

TTextBuffer& TTextBuffer::operator=(TTextBuffer&& other) noexcept {
    if (this != &other) {
        std::free(FData);
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FCapacity = std::exchange(other.FCapacity, 0);
    }
    return *this;
}

void TTextBuffer::Reserve(std::size_t capacity) {
    if (capacity <= FCapacity) return;
    // Grow by half again: with realloc of large blocks that costs no copy and keeps the
    // untouched tail small.
    std::size_t next = FCapacity + FCapacity / 2;
    if (next < capacity) next = capacity;
    if (next < 4096) next = 4096;
    void* grown = std::realloc(FData, next);
    if (!grown) throw std::bad_alloc();
    FData = static_cast<char*>(grown);
    FCapacity = next;
}

} // namespace vesk
