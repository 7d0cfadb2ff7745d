#include "VeskFindFile.h"

#include "DirEnumerator.h"
#include "Folder.h"
#include "NamePattern.h"

#include <algorithm>
#include <cerrno>

namespace vesk {

namespace {

#ifdef _WIN32
constexpr char PathSeparator = '\\';
std::size_t FolderPartLength(const std::string& mask) {
    const std::size_t at = mask.find_last_of("\\:");
    return at == std::string::npos ? 0 : at + 1;
}
#else
constexpr char PathSeparator = '/';
std::size_t FolderPartLength(const std::string& mask) {
    const std::size_t at = mask.rfind('/');
    return at == std::string::npos ? 0 : at + 1;
}
#endif

#ifdef _WIN32
constexpr int LoopError = 1921; // ERROR_CANT_RESOLVE_FILENAME
#else
constexpr int LoopError = ELOOP;
#endif

const TNamePattern& EveryName() {
    static const TNamePattern all("*.*");
    return all;
}

} // namespace

TVeskFindFile::TVeskFindFile() = default;
TVeskFindFile::~TVeskFindFile() = default;

void TVeskFindFile::Execute() {
    FActive = true;
    FFileCount = 0;
    FDirCount = 0;
    FAttr = 0;
    // ftNormal has no bit and is left out; the default types give 0x01 + 0x02 + 0x04 + 0x20 =
    // 0x27.
    for (int k = ftReadOnly; k <= ftArchive; ++k)
        if (FFileType.Contains(static_cast<TFileAttr>(k))) FAttr |= FileAttrValues[k];

    // The flags come down however the walk ends, so a handler's exception leaves the finder
    // ready for the next run.
    struct TLower {
        TVeskFindFile& Self;
        ~TLower() {
            Self.FAborted = false;
            Self.FActive = false;
        }
    } lower{*this};

    // Masks that a handler adds wait for the next run, and the second bound covers masks that it
    // removes.
    const std::size_t count = FFileMasks.size();
    for (std::size_t i = 0; i < count && i < FFileMasks.size(); ++i) {
        const std::string mask = FFileMasks[i]; // a handler may change the list
        ScanMask(mask);
    }
}

void TVeskFindFile::ScanMask(const std::string& mask) {
    const std::size_t split = FolderPartLength(mask);
    const std::string path = mask.substr(0, split);
    // A mask without a folder part has an empty path and is skipped here without an OnError call.
    if (!DirectoryExists(path)) return;
    const TNamePattern pattern(mask.substr(split));
    const TFolder folder = TFolder::Open(path);
    if (!folder.IsOpen() && folder.Error() != 0 && OnError) OnError(*this, path, folder.Error());
    FCurrentPath.clear();
    ScanFolder(path, pattern, folder);
}

bool TVeskFindFile::OnCurrentPath(const TFolderId& id) const {
    return std::find(FCurrentPath.begin(), FCurrentPath.end(), id) != FCurrentPath.end();
}

void TVeskFindFile::ScanFolder(const std::string& path, const TNamePattern& pattern,
                               const TFolder& folder) {
    if (!folder.IsOpen()) return; // cannot be listed: no entries
    FCurrentPath.push_back(folder.Id());
    struct TPop {
        std::vector<TFolderId>& Path;
        ~TPop() { Path.pop_back(); }
    } pop{FCurrentPath};

    TEntryErrorEvent reportEntry;
    if (OnError)
        reportEntry = [this, &path](const std::string& name, int error) {
            OnError(*this, path + name, error);
        };
    const TEntryErrorEvent* onEntryError = OnError ? &reportEntry : nullptr;

    TSearchRec rec;
    {
        TDirEnumerator files(folder, pattern, FAttr, false, onEntryError, FFollowLinks, FNamesOnly);
        while (files.Next(rec)) {
            ++FFileCount;
            if (OnFileFound) OnFileFound(*this, path, rec);
            if (!FThreadSafe && ProcessMessages) ProcessMessages();
            if (FAborted) break;
        }
    }
    if (FAborted || !FRecursive) return;

    TDirEnumerator folders(folder, EveryName(), faDirectory, true, onEntryError, FFollowLinks);
    while (folders.Next(rec)) {
        if ((rec.Attr & faDirectory) != 0 && rec.Name[0] != '.') {
            TFolder sub = folder.OpenChild(rec.Name, FFollowLinks);
            if (!sub.IsOpen() && sub.Error() == 0) continue; // a link not to be followed
            if (!sub.IsOpen() && OnError) OnError(*this, path + rec.Name, sub.Error());
            // A folder already on the way down here is a cycle of links: not entered again.
            if (sub.IsOpen() && OnCurrentPath(sub.Id()) && OnError)
                OnError(*this, path + rec.Name, LoopError);
            if (!sub.IsOpen() || !OnCurrentPath(sub.Id())) {
                const std::string name = rec.Name; // rec is reused below
                ++FDirCount;
                if (OnDirFound) OnDirFound(*this, path, name);
                ScanFolder(path + name + PathSeparator, pattern, sub);
                if (OnDirExit) OnDirExit(*this, path, name);
            }
        }
        if (FAborted) break;
    }
}

} // namespace vesk
