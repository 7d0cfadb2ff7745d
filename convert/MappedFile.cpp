/*
 * Offers a file as one contiguous view, either mapped or read into a string the object owns.
 * FMapped records which, because only a mapping may be unmapped or have its pages dropped.
 */
#include "MappedFile.h"

#include "FileStream.h"
#include "FormFile.h"

#include <algorithm>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk {

TMappedFile::TMappedFile(TFileStream& file) {
#ifndef _WIN32
    struct stat st;
    // mmap rejects a length of zero, so an empty file is read below instead.
    if (::fstat(file.NativeHandle(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED,
                         file.NativeHandle(), 0);
        if (p != MAP_FAILED) {
            (void)::madvise(p, static_cast<std::size_t>(st.st_size), MADV_SEQUENTIAL);
            FData = static_cast<const char*>(p);
            FSize = static_cast<std::size_t>(st.st_size);
            FMapped = true;
            return;
        }
    }
#endif
    file.SetPosition(0);
    FBytes = TFormFile::ReadAll(file);
    FData = FBytes.data();
    FSize = FBytes.size();
}

TMappedFile::~TMappedFile() {
#ifndef _WIN32
    if (FMapped) ::munmap(const_cast<char*>(FData), FSize);
#endif
}

void TMappedFile::Release(std::size_t offset) noexcept {
#ifndef _WIN32
    if (!FMapped) return;
    // A mebibyte at a time, so that the calls stay few.
    constexpr std::size_t step = std::size_t{1} << 20;
    // Rounded down to whole steps: an offset of 2.5 MiB releases only the first 2 MiB, so unread
    // bytes keep their pages and the next start stays page-aligned.
    const std::size_t end = std::min(offset, FSize) / step * step;
    if (end <= FReleased) return;
    (void)::madvise(const_cast<char*>(FData) + FReleased, end - FReleased, MADV_DONTNEED);
    FReleased = end;
#else
    (void)offset;
#endif
}

} // namespace vesk
