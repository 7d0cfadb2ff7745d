/*
 * Leaves pattern matching to the platform and holds one entry read ahead. The constructor fetches
 * the first entry; Next copies the held one into the record if it passes the filters, then fetches
 * its successor into the same buffer. The search handle and the buffer belong to the enumerator
 * and live until its destructor.
 */
#include "DirEnumerator.h"

#include "WinPath.h"

#include <windows.h>

namespace vesk {

TDirEnumerator::TDirEnumerator(const TFolder& folder, const TNamePattern& pattern,
                               std::int32_t attr, bool foldersOnly, const TEntryErrorEvent* onError,
                               bool followLinks, bool namesOnly)
    : FExclude(ExcludeMask(attr)), FFoldersOnly(foldersOnly), FOnError(onError),
      FFollowLinks(followLinks), FNamesOnly(namesOnly) { // a listing here gives every detail
    if (!folder.IsOpen()) return;
    FData = new WIN32_FIND_DATAW;
    // The platform applies the pattern and lists in its own order.
    const std::wstring query = folder.FPath + WidenPath(pattern.Text());
    // The limit to directories is only a hint that a file system may ignore, so Next still checks
    // the directory bit.
    HANDLE h =
        FindFirstFileExW(query.c_str(), FindExInfoBasic, FData,
                         foldersOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch,
                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    // FHandle takes only a valid handle, so the destructor's null test is enough.
    if (h != INVALID_HANDLE_VALUE) {
        FHandle = h;
        FHaveEntry = true;
    } else if (FOnError && GetLastError() != ERROR_FILE_NOT_FOUND) {
        (*FOnError)(std::string(), static_cast<int>(GetLastError()));
    }
}

TDirEnumerator::~TDirEnumerator() {
    if (FHandle) FindClose(FHandle);
    delete FData;
}

bool TDirEnumerator::Next(TSearchRec& rec) {
    while (FHaveEntry) {
        const WIN32_FIND_DATAW& d = *FData;
        // The platform lists these two like other entries when the pattern matches them.
        const bool dots = wcscmp(d.cFileName, L".") == 0 || wcscmp(d.cFileName, L"..") == 0;
        // Other reparse points (cloud placeholders, deduplicated files) are ordinary files.
        const bool link = (d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                          (d.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                           d.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        // The mask is applied to the platform's bits directly, which relies on the fa constants
        // having the same values.
        const bool take = !dots &&
                          (static_cast<std::int32_t>(d.dwFileAttributes) & FExclude) == 0 &&
                          (!FFoldersOnly || (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) &&
                          (FFollowLinks || !link);
        if (take) {
            rec.Name = NarrowPath(d.cFileName);
            rec.Attr = static_cast<std::int32_t>(d.dwFileAttributes);
            rec.ExcludeAttr = FExclude;
            rec.FindHandle = this;
            // Widened before the shift, which would otherwise lose the high half: high 1 and low 5
            // give 4294967301.
            rec.Size = static_cast<std::int64_t>(
                (static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow);
            rec.FindData.ftLastWriteTime =
                (static_cast<std::uint64_t>(d.ftLastWriteTime.dwHighDateTime) << 32) |
                d.ftLastWriteTime.dwLowDateTime;
            FILETIME local;
            WORD date = 0, time = 0;
            // Stays 0 when either conversion fails, as for a date before 1980.
            rec.Time =
                FileTimeToLocalFileTime(&d.ftLastWriteTime, &local) &&
                        FileTimeToDosDateTime(&local, &date, &time)
                    ? static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time)
                    : 0;
        }
        // The record is complete before the next entry overwrites the platform's data.
        FHaveEntry = FindNextFileW(FHandle, FData) != 0;
        // Uses the decision made before the fetch, since d now shows the following entry.
        if (take) return true;
    }
    return false;
}

} // namespace vesk
