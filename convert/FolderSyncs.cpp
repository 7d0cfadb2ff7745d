#include "FolderSyncs.h"

#include "FileReplacementSystem.h"
#include "FileStream.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace vesk {

namespace fs = std::filesystem;

namespace {

// The folders held open, for a signal handler: each handle plus one, 0 for a free place.
constexpr int SlotCount = 64;
std::atomic<int> Slots[SlotCount];

// Bounds on what a batch holds open: past them it flushes early, which is only slower. Under
// a low limit on open files (256 is common) they shrink to a quarter of it, so that the
// conversions themselves still find room to open their files.
constexpr std::size_t MaxFolders = 32;
constexpr std::size_t MaxHeld = 256;

int TakeSlot(int handle) {
    for (int i = 0; i < SlotCount; ++i) {
        int expected = 0;
        if (Slots[i].compare_exchange_strong(expected, handle + 1)) return i;
    }
    return -1;
}

} // namespace

void TFolderSyncs::Reserve(TReleased& released) const noexcept {
    try {
        released.reserve(FHeld);
    } catch (const std::bad_alloc&) {
    }
}

TFolderSyncs::TFolderSyncs() {
    const std::size_t quarter = system::OpenFileLimit() / 4;
    FMaxHeld = std::min(MaxHeld, quarter - quarter / 8);
    FMaxFolders = std::min(MaxFolders, std::max<std::size_t>(quarter / 8, 1));
}

TFolderSyncs::~TFolderSyncs() {
    SyncAll();
}

void TFolderSyncs::SyncOnSignal() noexcept {
    for (auto& slot : Slots)
        if (const int handle = slot.load(); handle > 0) system::SyncFolder(handle - 1);
}

void TFolderSyncs::Flush(TFolder& folder, TReleased& released) {
    if (folder.Renamed) system::SyncFolder(folder.Handle);
    folder.Renamed = false;
    FHeld -= folder.Held.size();
    for (auto& held : folder.Held) {
        if (released.size() < released.capacity())
            released.push_back(std::move(held));
        else
            held.reset(); // no room to take it out of the lock: it goes here
    }
    folder.Held.clear();
}

void TFolderSyncs::Close(TFolder& folder) {
    Slots[folder.Slot].store(0);
    system::CloseFolder(folder.Handle);
}

void TFolderSyncs::CloseIdle(TReleased& released) {
    for (auto it = FFolders.begin(); it != FFolders.end();) {
        if (it->second.Pending > 0) {
            ++it;
            continue;
        }
        Flush(it->second, released);
        Close(it->second);
        it = FFolders.erase(it);
    }
}

void TFolderSyncs::SyncAll() noexcept {
    // The old files go once their folders are flushed, outside the lock: letting a file go
    // that has no name left frees its blocks, which takes a while.
    TReleased released;
    std::lock_guard<std::mutex> lock(FLock);
    Reserve(released);
    for (auto& [path, folder] : FFolders)
        Flush(folder, released);
    CloseIdle(released);
}

TFolderSyncs::TFolder* TFolderSyncs::Owe(const fs::path& target) {
    const fs::path path = target.has_parent_path() ? target.parent_path() : fs::path(".");
    TReleased released;
    std::lock_guard<std::mutex> lock(FLock);
    auto found = FFolders.find(path);
    if (found == FFolders.end()) {
        if (FFolders.size() >= FMaxFolders) {
            Reserve(released);
            CloseIdle(released);
        }
        if (FFolders.size() >= FMaxFolders) return nullptr;
        const int handle = system::OpenFolder(path);
        if (handle < 0) return nullptr;
        const int slot = TakeSlot(handle);
        if (slot < 0) {
            system::CloseFolder(handle);
            return nullptr;
        }
        found = FFolders.emplace(path, TFolder{}).first;
        found->second.Handle = handle;
        found->second.Slot = slot;
    }
    // Room for every old file the replacements under way may hand over: settling one after
    // its rename must not fail.
    TFolder& folder = found->second;
    folder.Held.reserve(folder.Held.size() + static_cast<std::size_t>(folder.Pending) + 1);
    ++folder.Pending;
    return &folder;
}

void TFolderSyncs::Settle(TFolder* folder, bool renamed,
                          std::unique_ptr<TFileStream> old) noexcept {
    TReleased released;
    std::lock_guard<std::mutex> lock(FLock);
    --folder->Pending;
    folder->Renamed = folder->Renamed || renamed;
    if (old) {
        folder->Held.push_back(std::move(old));
        ++FHeld;
    }
    if (FHeld > FMaxHeld) {
        Reserve(released);
        for (auto& [path, each] : FFolders)
            Flush(each, released);
    }
}

} // namespace vesk
