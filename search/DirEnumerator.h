#pragma once
// Lists one folder the way the finder relies on: entries whose name matches the pattern and
// whose attribute bits miss the exclusion mask (hidden, system and directory bits that the
// attribute set lacks). Only regular files and folders are ever yielded.
#include "Folder.h"
#include "NamePattern.h"
#include "SearchRec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
struct _WIN32_FIND_DATAW;
#endif

namespace vesk {

// Told about an entry that cannot be examined (name empty: the folder cannot be listed), with
// the system's error number.
using TEntryErrorEvent = std::function<void(const std::string& name, int error)>;

class TDirEnumerator {
public:
    // With foldersOnly the caller skips everything but folders and reads nothing but Name and
    // Attr, so other entries are dropped early and no details are fetched; with namesOnly it
    // reads nothing but Name and Attr of files either, whose details are then fetched only
    // where the listing does not tell what the entry is. Without onError what cannot be
    // examined is skipped silently; an entry that vanished always is. Without followLinks
    // symbolic links (and junctions) are never yielded, whatever they lead to.
    TDirEnumerator(const TFolder& folder, const TNamePattern& pattern, std::int32_t attr,
                   bool foldersOnly, const TEntryErrorEvent* onError = nullptr,
                   bool followLinks = true, bool namesOnly = false);
    ~TDirEnumerator();
    TDirEnumerator(const TDirEnumerator&) = delete;
    TDirEnumerator& operator=(const TDirEnumerator&) = delete;

    // Fills rec with the next entry; false when there is none.
    bool Next(TSearchRec& rec);

    // The exclusion mask for attribute set attr.
    static constexpr std::int32_t ExcludeMask(std::int32_t attr) {
        return ~attr & (faHidden | faSysFile | faDirectory);
    }

private:
    std::int32_t FExclude;
    bool FFoldersOnly;
    const TEntryErrorEvent* FOnError;
    bool FFollowLinks;
    bool FNamesOnly;
#ifdef _WIN32
    void* FHandle = nullptr;
    bool FHaveEntry = false;
    _WIN32_FIND_DATAW* FData = nullptr;
#else
    // Linux lists a folder in no useful order; its matching entries are read here and sorted
    // by name, case-insensitively, as a Windows file system would list them.
    struct TEntry {
        std::uint32_t Offset; // into FNames, NUL-terminated
        std::uint32_t Length;
        unsigned char Type; // d_type
    };
    int FFd;
    std::string FNames;
    std::vector<TEntry> FEntries;
    std::size_t FIndex = 0;
    void Read(TFolder::TListing& listing);
#endif
};

} // namespace vesk
