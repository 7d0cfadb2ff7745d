#pragma once
// An open folder that the walk lists and descends from. On Linux it holds a directory
// descriptor, so sub-folders open relative to it and no full path is resolved again.
#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

// Identity of a folder (device and node), used to spot a cycle of links.
struct TFolderId {
    std::uint64_t Device = 0;
    std::uint64_t Node = 0;
    friend bool operator==(const TFolderId&, const TFolderId&) = default;
};

class TFolder {
public:
    TFolder() = default;
    ~TFolder();
    TFolder(TFolder&& other) noexcept;
    TFolder& operator=(TFolder&& other) noexcept;
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    // Opens a folder by path (which may end with the separator); closed when it cannot be opened.
    static TFolder Open(const std::string& path);
    // Opens the entry name of this folder, links followed unless followLinks is false (then a
    // link stays closed with Error() 0: not a folder to enter, no failure either).
    TFolder OpenChild(const std::string& name, bool followLinks = true) const;

    bool IsOpen() const;
    const TFolderId& Id() const { return FId; }
    // Why the folder could not be opened (a system error number); 0 when open or skipped.
    int Error() const { return FError; }

private:
    friend class TDirEnumerator;
#ifdef _WIN32
    std::wstring FPath; // ends with the separator; empty when closed
#else
    int FFd = -1;
    // The folder's entries, read once for every listing of it (the walk lists a folder for
    // its files, then for its sub-folders): names one after the other, each ending with NUL.
    struct TListing {
        bool Read = false;
        int Error = 0; // of reading it
        std::string Names;
        std::vector<std::uint32_t> Offsets;
        std::vector<unsigned char> Types; // d_type
    };
    mutable TListing FListing;
#endif
    TFolderId FId;
    int FError = 0;
};

} // namespace vesk
