#pragma once
// TVeskFindFile walks a folder tree and reports, through events, every file that matches a
// mask, and on request every sub-folder that it enters and leaves. It collects nothing itself.
#include "DirectoryExists.h"
#include "SearchRec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesk {

class TFolder;
class TNamePattern;
struct TFolderId;
class TVeskFindFile;

using TFileFoundEvent = std::function<void(TVeskFindFile& sender, std::string currentPath,
                                           const TSearchRec& searchRec)>;
using TDirFoundEvent =
    std::function<void(TVeskFindFile& sender, std::string currentPath, std::string dirName)>;
// A folder or entry under the walked folder that could not be opened or examined: its path and
// the system's error number (ELOOP for a folder link leading back up the walk).
using TFindErrorEvent = std::function<void(TVeskFindFile& sender, std::string path, int error)>;

class TVeskFindFile {
public:
    TVeskFindFile();
    virtual ~TVeskFindFile();
    TVeskFindFile(const TVeskFindFile&) = delete;
    TVeskFindFile& operator=(const TVeskFindFile&) = delete;

    // One mask a line: a folder part up to the last separator and a wildcard name part.
    const std::vector<std::string>& FileMasks() const { return FFileMasks; }
    std::vector<std::string>& FileMasks() { return FFileMasks; }
    void SetFileMasks(const std::vector<std::string>& masks) { FFileMasks = masks; }

    TFileType FileType() const { return FFileType; }
    void SetFileType(TFileType value) { FFileType = value; }
    bool Recursive() const { return FRecursive; }
    void SetRecursive(bool value) { FRecursive = value; }
    // When false, the walk takes no symbolic links at all: linked sub-folders are not entered
    // and links to files are not reported, so the walk stays inside the tree.
    bool FollowLinks() const { return FFollowLinks; }
    void SetFollowLinks(bool value) { FFollowLinks = value; }
    // When true, a reported file carries its name and the attributes its listing gives
    // (directory, hidden, archive), not its size, time or read-only bit: a walk that wants only
    // names saves a look at each file.
    bool NamesOnly() const { return FNamesOnly; }
    void SetNamesOnly(bool value) { FNamesOnly = value; }
    // When false, ProcessMessages runs after every reported file.
    bool ThreadSafe() const { return FThreadSafe; }
    void SetThreadSafe(bool value) { FThreadSafe = value; }

    bool Active() const { return FActive; }
    std::int32_t FileCount() const { return FFileCount; }
    std::int32_t DirCount() const { return FDirCount; }

    // Walks every mask in order; events fire from inside. A handler's exception ends the walk
    // and passes out.
    void Execute();
    // Asks a running walk to wind down; the walk tests the flag after each handled entry.
    void Abort() { FAborted = true; }

    TFileFoundEvent OnFileFound;
    TDirFoundEvent OnDirFound;
    TDirFoundEvent OnDirExit;
    // Without a handler what cannot be opened is passed over silently.
    TFindErrorEvent OnError;
    // Lets the owner's pending window messages be processed; the window sets it to its event
    // loop's processing call. Nothing runs when it is empty.
    std::function<void()> ProcessMessages;

private:
    void ScanMask(const std::string& mask);
    void ScanFolder(const std::string& path, const TNamePattern& pattern, const TFolder& folder);
    bool OnCurrentPath(const TFolderId& id) const;

    std::int32_t FAttr = 0;
    bool FAborted = false;
    bool FActive = false;
    std::int32_t FFileCount = 0;
    std::int32_t FDirCount = 0;
    std::vector<std::string> FFileMasks;
    TFileType FFileType{ftReadOnly, ftHidden, ftSystem, ftArchive, ftNormal};
    bool FRecursive = true;
    bool FFollowLinks = true;
    bool FThreadSafe = false;
    bool FNamesOnly = false;
    // Folders from the walked mask's top down to the folder being walked.
    std::vector<TFolderId> FCurrentPath;
};

} // namespace vesk
