/*
 * Lists a folder through its open descriptor in two stages. The constructor filters the raw
 * listing by type, name and pattern and sorts what is left; Next then settles one entry at a time,
 * with a stat call where the type or the details are still needed. The raw listing is kept in the
 * TFolder, so a later enumerator over the same folder filters it again without another read. The
 * descriptor is borrowed and not closed here, so the folder must stay open while Next is in use.
 */
#include "DirEnumerator.h"

#include "NameFold.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vesk {

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t FileTimeEpochOffset = 11644473600ull;

// Counts 100-nanosecond steps from 1601: 1970-01-01 gives 116444736000000000. Earlier times than
// 1601 become 0, as the result is unsigned.
std::uint64_t ToFileTime(const struct timespec& ts) {
    const std::int64_t secs =
        static_cast<std::int64_t>(ts.tv_sec) + static_cast<std::int64_t>(FileTimeEpochOffset);
    if (secs < 0) return 0;
    return static_cast<std::uint64_t>(secs) * 10000000ull +
           static_cast<std::uint64_t>(ts.tv_nsec) / 100;
}

// Packed local date and time; 0 outside the range the format holds (1980 to 2107).
std::int32_t ToPackedLocalTime(time_t t) {
    struct tm lt;
    if (!localtime_r(&t, &lt)) return 0;
    const int year = lt.tm_year + 1900;
    if (year < 1980 || year > 2107) return 0;
    // The year since 1980 starts at bit 9, the month at bit 5 and the day at bit 0: 2024-03-15
    // gives 44, 3 and 15, packed as 0x586F.
    const auto date =
        static_cast<std::uint32_t>(((year - 1980) << 9) | ((lt.tm_mon + 1) << 5) | lt.tm_mday);
    // Seconds are halved to fit five bits, so odd ones round down: 13:45:31 packs as 0x6DAF.
    const auto time =
        static_cast<std::uint32_t>((lt.tm_hour << 11) | (lt.tm_min << 5) | (lt.tm_sec / 2));
    return static_cast<std::int32_t>((date << 16) | time);
}

// The attribute bits that a type and a name give, or 0 for entries that are never yielded.
std::int32_t AttrOf(unsigned char type, std::string_view name) {
    std::int32_t attr;
    if (type == DT_DIR)
        attr = faDirectory;
    else if (type == DT_REG)
        attr = faArchive;
    else
        return 0;
    // A leading dot is the only source of the hidden bit: a folder ".git" gets faDirectory and
    // faHidden.
    if (name[0] == '.') attr |= faHidden;
    return attr;
}

// A link that was not followed comes out as DT_UNKNOWN, for which AttrOf gives 0, so Next drops
// it.
unsigned char TypeOf(mode_t mode) {
    if (S_ISDIR(mode)) return DT_DIR;
    if (S_ISREG(mode)) return DT_REG;
    return DT_UNKNOWN;
}

} // namespace

TDirEnumerator::TDirEnumerator(const TFolder& folder, const TNamePattern& pattern,
                               std::int32_t attr, bool foldersOnly, const TEntryErrorEvent* onError,
                               bool followLinks, bool namesOnly)
    : FExclude(ExcludeMask(attr)), FFoldersOnly(foldersOnly), FOnError(onError),
      FFollowLinks(followLinks), FNamesOnly(namesOnly), FFd(folder.FFd) {
    // A folder that is not open leaves no entries, and the first Next returns false.
    if (FFd < 0) return;
    TFolder::TListing& listing = folder.FListing;
    if (!listing.Read) Read(listing);
    // The error is kept with the listing, so each enumerator with a handler reports it, even when
    // it did not read the folder itself. Entries read before the failure are still listed.
    if (listing.Error != 0 && FOnError) (*FOnError)(std::string(), listing.Error);
    const bool dropHidden = (FExclude & faHidden) != 0;
    const bool dropFolders = (FExclude & faDirectory) != 0;
    for (std::size_t i = 0; i < listing.Offsets.size(); ++i) {
        const std::string_view name(listing.Names.data() + listing.Offsets[i]);
        const unsigned char type = listing.Types[i];
        // Drop what is certain to be dropped without a stat call.
        if (type == DT_LNK && !followLinks) continue;
        if (dropHidden && name[0] == '.') continue;
        // Links and entries of unknown type pass this test and the next one, because only the stat
        // call in Next tells whether they are folders.
        if (type == DT_DIR && dropFolders) continue;
        if (type == DT_REG && foldersOnly) continue;
        if (!pattern.Matches(name)) continue;
        FEntries.push_back({static_cast<std::uint32_t>(FNames.size()),
                            static_cast<std::uint32_t>(name.size()), type});
        FNames.append(name);
        FNames.push_back('\0');
    }
    // Taken only after the last append, which could have moved the buffer.
    const char* base = FNames.data();
    std::sort(FEntries.begin(), FEntries.end(), [base](const TEntry& a, const TEntry& b) {
        return CompareNamesIgnoreCase({base + a.Offset, a.Length}, {base + b.Offset, b.Length}) < 0;
    });
}

void TDirEnumerator::Read(TFolder::TListing& listing) {
    // Set before reading, so a failed read is not tried again by the next enumerator.
    listing.Read = true;
    // The position belongs to the descriptor, so an earlier read may have left it past the first
    // entry.
    if (lseek(FFd, 0, SEEK_SET) != 0) return;
    // Records are 8-byte aligned within the buffer, so the buffer must be too.
    alignas(struct dirent64) static thread_local std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t got = getdents64(FFd, buffer.data(), buffer.size());
        if (got < 0) listing.Error = errno;
        if (got <= 0) break;
        for (ssize_t pos = 0; pos < got;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer.data() + pos);
            // Advanced before the tests below, so that a skipped record cannot stall the loop.
            // Records vary in length.
            pos += d->d_reclen;
            const std::string_view name(d->d_name);
            if (name == "." || name == "..") continue;
            // Entries that are never yielded (devices, FIFOs, sockets) are not kept.
            const unsigned char type = d->d_type;
            // DT_UNKNOWN is kept because some file systems do not report the type.
            if (type != DT_DIR && type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) continue;
            listing.Offsets.push_back(static_cast<std::uint32_t>(listing.Names.size()));
            listing.Types.push_back(type);
            listing.Names.append(name);
            listing.Names.push_back('\0');
        }
    }
}

TDirEnumerator::~TDirEnumerator() = default;

bool TDirEnumerator::Next(TSearchRec& rec) {
    while (FIndex < FEntries.size()) {
        const TEntry& e = FEntries[FIndex++];
        const char* name = FNames.data() + e.Offset;
        const std::string_view nameView(name, e.Length);
        struct stat st;
        bool haveStat = false;
        unsigned char type = e.Type;
        // Links are followed, or else never yielded. An entry that vanished is skipped; one
        // that cannot be examined (no search right, a dangling link among the files asked
        // for) is reported.
        if (type == DT_LNK || type == DT_UNKNOWN || !(FFoldersOnly || FNamesOnly)) {
            // The name is looked up relative to the folder's descriptor, so no full path is
            // needed.
            if (fstatat(FFd, name, &st, FFollowLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
                // Saved first, as the handler may change errno.
                const int error = errno;
                // For a link, ENOENT can also mean that its target is missing, so it is reported
                // unless only folders are wanted.
                if (FOnError && (error != ENOENT || (type == DT_LNK && !FFoldersOnly)))
                    (*FOnError)(std::string(nameView), error);
                continue;
            }
            haveStat = true;
            type = TypeOf(st.st_mode);
        }
        std::int32_t attr = AttrOf(type, nameView);
        // Repeats the constructor's exclusion with the final type: a link to a folder passed there
        // as DT_LNK and is dropped here when folders are excluded.
        if (attr == 0 || (attr & FExclude) != 0) continue;
        if (FFoldersOnly && (attr & faDirectory) == 0) continue;

        rec.Name.assign(nameView);
        rec.ExcludeAttr = FExclude;
        rec.FindHandle = this;
        if (haveStat) {
            // Looks at the owner's write bit alone, and only when a stat call was made.
            if ((st.st_mode & S_IWUSR) == 0) attr |= faReadOnly;
            rec.Size = type == DT_REG ? static_cast<std::int64_t>(st.st_size) : 0;
            rec.Time = ToPackedLocalTime(st.st_mtim.tv_sec);
            rec.FindData.ftLastWriteTime = ToFileTime(st.st_mtim);
        } else {
            // Cleared so that a reused record does not keep the previous entry's details.
            rec.Size = 0;
            rec.Time = 0;
            rec.FindData.ftLastWriteTime = 0;
        }
        rec.Attr = attr;
        return true;
    }
    return false;
}

} // namespace vesk
