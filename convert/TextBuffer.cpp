#include "TextBuffer.h"

#include <cstdlib>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vesk {

namespace {

#ifdef __linux__
// From this size on the text lives in pages of its own, backed by 2 MiB pages where the
// system allows: a large text is written once from front to back, and taking a fault per
// 4 KiB page costs more than the conversion itself.
constexpr std::size_t MappedThreshold = 8u << 20;

void AdviseHugePages(void* data, std::size_t size) {
    madvise(data, size, MADV_HUGEPAGE);
}
#endif

#ifdef __linux__
// The last large mapping a thread released, kept for its next large text the way malloc
// keeps freed blocks: a batch that converts one large form after another then writes into
// pages it already has instead of faulting in fresh, zeroed ones, which costs more than the
// conversion. Only mappings up to SpareLimit are kept, so what stays resident is bounded.
// (MADV_FREE on the spare made reuse slower than fresh pages, so the pages stay as they are.)
constexpr std::size_t SpareLimit = 256u << 20;
struct TSpareMapping {
    char* Data = nullptr;
    std::size_t Capacity = 0;
    ~TSpareMapping() {
        if (Data) munmap(Data, Capacity);
    }
};
thread_local TSpareMapping Spare;

// A mapping of at least `capacity` bytes: the spare one (grown when needed) or a new one.
void* TakeMapping(std::size_t& capacity) {
    if (Spare.Data) {
        void* data = Spare.Data;
        std::size_t have = Spare.Capacity;
        Spare = {};
        if (have < capacity) {
            data = mremap(data, have, capacity, MREMAP_MAYMOVE);
            if (data == MAP_FAILED) return MAP_FAILED;
            AdviseHugePages(data, capacity);
            have = capacity;
        }
        capacity = have;
        return data;
    }
    void* data =
        mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data != MAP_FAILED) AdviseHugePages(data, capacity);
    return data;
}
#endif

void Release(char* data, std::size_t capacity, bool mapped) {
#ifdef __linux__
    if (mapped) {
        if (Spare.Capacity >= capacity || capacity > SpareLimit) {
            munmap(data, capacity);
            return;
        }
        if (Spare.Data) munmap(Spare.Data, Spare.Capacity);
        Spare.Data = data;
        Spare.Capacity = capacity;
        return;
    }
#endif
    (void)capacity;
    (void)mapped;
    std::free(data);
}

} // namespace

TTextBuffer::~TTextBuffer() {
    Release(FData, FCapacity, FMapped);
}

TTextBuffer::TTextBuffer(TTextBuffer&& other) noexcept
    : FSink(std::exchange(other.FSink, nullptr)), FPiece(std::exchange(other.FPiece, 0)),
      FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FCapacity(std::exchange(other.FCapacity, 0)), FMapped(std::exchange(other.FMapped, false)) {}

TTextBuffer& TTextBuffer::operator=(TTextBuffer&& other) noexcept {
    if (this != &other) {
        Release(FData, FCapacity, FMapped);
        FSink = std::exchange(other.FSink, nullptr);
        FPiece = std::exchange(other.FPiece, 0);
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FCapacity = std::exchange(other.FCapacity, 0);
        FMapped = std::exchange(other.FMapped, false);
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
#ifdef __linux__
    if (next >= MappedThreshold) {
        void* grown;
        if (FMapped) {
            grown = mremap(FData, FCapacity, next, MREMAP_MAYMOVE);
        } else {
            grown = TakeMapping(next);
            if (grown != MAP_FAILED) {
                std::memcpy(grown, FData, FSize);
                std::free(FData);
            }
        }
        if (grown == MAP_FAILED) throw std::bad_alloc();
        if (FMapped) AdviseHugePages(grown, next);
        FData = static_cast<char*>(grown);
        FCapacity = next;
        FMapped = true;
        return;
    }
#endif
    void* grown = std::realloc(FData, next);
    if (!grown) throw std::bad_alloc();
    FData = static_cast<char*>(grown);
    FCapacity = next;
}

} // namespace vesk
