// The folder flushes that a batch of replacements owes.
#pragma once

#include "FileStream.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vesk {

// A replacement's rename is on the disk once its folder has been flushed. One replacement on
// its own flushes the folder at once; a batch that gives its replacements a TFolderSyncs
// flushes each folder once after its renames instead, which saves a flush of the disk per
// file. Until its folder has been flushed, the old file of each replacement stays open, so
// that the system cannot free it before the folder's new entries are on the disk: a crash in
// between finds the old form at its name, never a freed one. Safe for concurrent use; a
// signal that ends the process flushes what is owed (TFileReplacement::SettleOnSignal).
class TFolderSyncs {
public:
    TFolderSyncs();
    // Flushes what is owed.
    ~TFolderSyncs();
    TFolderSyncs(const TFolderSyncs&) = delete;
    TFolderSyncs& operator=(const TFolderSyncs&) = delete;

    // Flushes every folder owed and lets the old files go: what a batch does before it
    // reports its success.
    void SyncAll() noexcept;

    // Flushes the folders owed, for a signal that ends the process. Safe in a signal handler.
    static void SyncOnSignal() noexcept;

private:
    friend class TFileReplacement;
    struct TFolder {
        int Handle = -1;
        int Slot = -1;   // its place among the folders a signal flushes
        int Pending = 0; // replacements between Owe and Settle
        bool Renamed = false;
        std::vector<std::unique_ptr<TFileStream>> Held;
    };

    // Before a rename in the folder of target, so that a signal from here on flushes it too;
    // nothing when the folder is not flushed later (then the replacement flushes it at once).
    TFolder* Owe(const std::filesystem::path& target);
    // After the rename (renamed) or instead of it: the old file, when given, stays open until
    // the folder has been flushed. Never fails, so that a file once in place is reported so.
    void Settle(TFolder* folder, bool renamed, std::unique_ptr<TFileStream> old) noexcept;

    using TReleased = std::vector<std::unique_ptr<TFileStream>>;
    // Under the lock; the old files let go are destroyed by the caller after it.
    void Flush(TFolder& folder, TReleased& released);
    void Close(TFolder& folder);
    void CloseIdle(TReleased& released);
    void Reserve(TReleased& released) const noexcept;

    std::mutex FLock;
    std::map<std::filesystem::path, TFolder> FFolders;
    std::size_t FHeld = 0;
    std::size_t FMaxHeld = 0, FMaxFolders = 0;
};

} // namespace vesk
