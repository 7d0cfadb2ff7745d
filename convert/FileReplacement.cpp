#include "FileReplacement.h"

#include "Exceptions.h"
#include "FileReplacementSystem.h"

#include "FolderSyncs.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <time.h>
#include <unistd.h>
#endif

namespace vesk {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
    // Appended piece by piece: g++ 12 warns wrongly (-Wrestrict) of "\"" + std::string.
    const std::u8string name = path.u8string();
    std::string quoted(1, '"');
    quoted.append(name.begin(), name.end());
    quoted += '"';
    return quoted;
}

fs::path WithSuffix(const fs::path& path, const char* suffix) {
    fs::path result = path;
    result += suffix;
    return result;
}

// The replacements under way, for a signal handler: plain pointers to the names each one has
// made on disk, which the handler can read without locks. A replacement changes names on disk
// only while its place is busy, so that a handler (on any thread, with several conversions at
// once) sees each one between two such changes, never in the middle of one: it waits for the
// busy places, then claims them all; a replacement whose place has been claimed, or that would
// start a change once a signal has come, stops for good, as the process is about to end.
// Target and Backup are set once the temporary file is complete, before a backup is made that
// may move the file away from its name; from then on the temporary file is not simply removed.
// A replacement that finds no free place is simply not settled on a signal.
enum TSlotState : std::uint64_t { ssFree, ssIdle, ssBusy, ssClaimed };
struct TSignalSlot {
    // The state, and above it the number of the thread that keeps the place busy.
    std::atomic<std::uint64_t> State{ssFree};
    std::atomic<const fs::path::value_type*> Temp{nullptr};
    std::atomic<const fs::path::value_type*> Target{nullptr};
    std::atomic<const fs::path::value_type*> Backup{nullptr};
};
// Room for the most conversions a batch runs at once (64), the one its main thread may take
// in turn, and the window's.
constexpr int SlotCount = 80;
TSignalSlot Slots[SlotCount];
std::atomic<bool> Stopping{false};

// The state of a place the calling thread keeps busy. Safe in a signal handler.
std::uint64_t BusyByThisThread() noexcept {
#ifdef _WIN32
    return ssBusy | std::uint64_t(GetCurrentThreadId()) << 8;
#else
    return ssBusy | std::uint64_t(::gettid()) << 8;
#endif
}

// The same without a system call each time.
std::uint64_t BusyHere() noexcept {
    static thread_local const std::uint64_t busy = BusyByThisThread();
    return busy;
}

// Waits for the end of the process that a signal has begun.
[[noreturn]] void Halt() noexcept {
    for (;;) {
#ifdef _WIN32
        Sleep(INFINITE);
#else
        ::pause();
#endif
    }
}

// A free place, busy for the calling thread; -1 when none is free.
int ReserveSlot() noexcept {
    for (int i = 0; i < SlotCount; ++i) {
        std::uint64_t expected = ssFree;
        if (!Slots[i].State.compare_exchange_strong(expected, BusyHere())) continue;
        if (Stopping.load()) {
            Slots[i].State.store(ssFree);
            Halt();
        }
        return i;
    }
    return -1;
}

void EnterSlot(int slot) noexcept {
    std::uint64_t expected = ssIdle;
    if (!Slots[slot].State.compare_exchange_strong(expected, BusyHere())) Halt(); // claimed
    if (Stopping.load()) {
        Slots[slot].State.store(ssIdle);
        Halt();
    }
}

void LeaveSlot(int slot) noexcept {
    Slots[slot].State.store(ssIdle);
}

// Gives the place up; only while it is busy.
void FreeSlot(int slot) noexcept {
    Slots[slot].Temp.store(nullptr);
    Slots[slot].Target.store(nullptr);
    Slots[slot].Backup.store(nullptr);
    Slots[slot].State.store(ssFree);
}

// One change of names on disk, as a signal handler sees it: whole or not begun.
class TNameChange {
public:
    explicit TNameChange(int slot) : FSlot(slot) {
        if (FSlot >= 0) EnterSlot(FSlot);
    }
    ~TNameChange() {
        if (FSlot >= 0) LeaveSlot(FSlot);
    }
    TNameChange(const TNameChange&) = delete;
    TNameChange& operator=(const TNameChange&) = delete;

private:
    int FSlot;
};

// Makes the renames in a file's folder durable. Safe in a signal handler.
void SyncFolderOf(const fs::path::value_type* file) noexcept {
    constexpr std::size_t Room = 4096;
    fs::path::value_type folder[Room];
    std::size_t length = 0, last = Room;
    for (; file[length] && length + 1 < Room; ++length) {
        folder[length] = file[length];
        if (file[length] == fs::path::preferred_separator) last = length;
    }
    if (file[length]) return; // longer than any path the system takes
    if (last == Room) {
        folder[0] = '.';
        last = 1;
    } else if (last == 0) {
        last = 1; // the root keeps its separator
    }
    folder[last] = 0;
    system::SyncFolderAt(folder);
}

void Settle(TSignalSlot& slot) noexcept {
    const fs::path::value_type* temp = slot.Temp.load();
    if (!temp) return;
    const fs::path::value_type* target = slot.Target.load();
    const fs::path::value_type* backup = slot.Backup.load();
    if (target && backup)
        system::SettleMove(temp, target, backup);
    else
        system::RemoveFile(temp);
}

#ifndef _WIN32
// The signal then does what it would have done.
extern "C" void OnInterrupt(int number) {
    const int saved = errno;
    TFileReplacement::SettleOnSignal();
    errno = saved;
    std::signal(number, SIG_DFL);
    std::raise(number);
}
#endif

} // namespace

TFileReplacement::TFileReplacement(const fs::path& path, TReplaceAction action, bool allowMissing)
    : FPath(path), FTarget(system::LinkTarget(path)),
      FTempName(WithSuffix(FTarget, TemporarySuffix)),
      FBackupName(WithSuffix(FTarget, BackupSuffix)), FAction(action) {
    std::error_code error;
    if (allowMissing && !fs::exists(fs::symlink_status(FTarget, error))) return;
    // A replacement that finished between our open and our lock has put another file at the
    // name: read that one instead, so that two runs over the same files each see the latest.
    for (int attempt = 0;; ++attempt) {
        try {
            FSource = std::make_unique<TFileStream>(FTarget, TFileMode::fmOpenRead);
        } catch (const EFOpenError&) {
            // Where links are missing, another run moves the form to its backup name while
            // it replaces it, and holds it there: the form is in use, not gone; once that run
            // is done, its new file stands at the name.
            if (system::LastOpenMetHolder() || InProgress(FBackupName)) RaiseInUse();
            if (attempt < 8 && fs::exists(fs::symlink_status(FTarget, error))) continue;
            throw;
        }
        if (!system::HoldExclusively(*FSource)) RaiseInUse();
        TFileIdentity named;
        if (!system::IdentityOf(*FSource, FIdentity))
            throw EFOpenError("Cannot open file " + Quoted(FTarget) + ". " + LastSystemErrorText());
        if (system::IdentityAt(FTarget, named) && named.Device == FIdentity.Device &&
            named.Inode == FIdentity.Inode) {
            FLinkCount = system::LinkCount(*FSource);
            return;
        }
        FSource.reset();
        if (attempt == 8) RaiseChanged(""); // the name keeps changing
    }
}

TFileReplacement::~TFileReplacement() {
    RemoveTemporary();
}

void TFileReplacement::Step(TReplaceStep step) const {
    if (FFaults.AtStep) FFaults.AtStep(step, *this);
}

bool TFileReplacement::InProgress(const fs::path& path) {
    try {
        TFileStream file(path, TFileMode::fmOpenRead);
        return !system::HoldExclusively(file);
    } catch (const EFOpenError&) {
        return system::LastOpenMetHolder();
    }
}

bool TFileReplacement::TemporaryLeftOver(const fs::path& path) {
    const fs::path temporary = WithSuffix(path, TemporarySuffix);
    TFileIdentity before, after;
    // Right after a run's final exchange the temporary name holds the old form, which that run
    // still holds while the new one at the name is free: the temporary's own hold tells.
    return system::IdentityAt(temporary, before) && !InProgress(path) && !InProgress(temporary) &&
           system::IdentityAt(temporary, after) && before.Device == after.Device &&
           before.Inode == after.Inode;
}

void TFileReplacement::SettleOnSignal() noexcept {
    Stopping.store(true);
    const std::uint64_t busyHere = BusyByThisThread();
    // Another thread's change takes a few system calls; one that has not ended after a second
    // waits for something this thread holds (a lock it was interrupted in) and is settled
    // in the middle, as this thread's own is.
    int waits = 1000;
    for (auto& slot : Slots) {
        for (;;) {
            std::uint64_t state = slot.State.load();
            if (state == ssFree || state == ssClaimed) break;
            if (state == ssIdle) {
                if (!slot.State.compare_exchange_strong(state, ssClaimed)) continue;
                Settle(slot);
                break;
            }
            if (state == busyHere || waits == 0) {
                Settle(slot);
                break;
            }
            --waits;
#ifndef _WIN32
            const struct timespec pause = {0, 1000000};
            ::nanosleep(&pause, nullptr);
#endif
        }
    }
    // Then the renames are made durable: the settled ones and those a batch owes.
    for (auto& slot : Slots)
        if (const fs::path::value_type* target = slot.Target.load(); target && slot.Backup.load())
            SyncFolderOf(target);
    TFolderSyncs::SyncOnSignal();
}

void TFileReplacement::HandleSignals() {
#ifndef _WIN32
    // Every signal whose default action ends the process (SIGXFSZ aside): a pipe closed by
    // "| head" or Ctrl-\ must no more than Ctrl-C leave a form moved to its backup or a
    // temporary behind. A signal the caller ignores (nohup) stays ignored.
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2,
                             SIGXCPU, SIGVTALRM, SIGPROF}) {
        struct sigaction current = {};
        if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        std::signal(number, OnInterrupt);
    }
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void TFileReplacement::RemoveTemporary() noexcept {
    FTemp.reset();
    if (!FTempMade) return;
    if (FSlot >= 0) EnterSlot(FSlot);
    system::RemoveFile(FTempName.c_str());
    FTempMade = false;
    if (FSlot >= 0) FreeSlot(FSlot);
    FSlot = -1;
}

void TFileReplacement::MarkMoving() noexcept {
    if (FSlot < 0) return;
    Slots[FSlot].Backup.store(FBackupName.c_str());
    Slots[FSlot].Target.store(FTarget.c_str());
}

void TFileReplacement::CheckNames(bool backup) const {
    const std::size_t limit = system::NameLimit(FTarget);
    const auto tooLong = [limit](const fs::path& name) {
        return name.filename().native().size() > limit;
    };
    if (tooLong(FTempName) || (backup && tooLong(FBackupName)))
        throw EFCreateError("Cannot create file " +
                            Quoted(tooLong(FTempName) ? FTempName : FBackupName) +
                            ". The name would pass the file system's limit of " +
                            std::to_string(limit) + " characters");
}

void TFileReplacement::RaiseInUse() const {
    throw EFileInUse(
        FAction == TReplaceAction::raConvert
            ? "Cannot convert " + Quoted(FPath) + ": another conversion of it is running"
            : "Cannot save " + Quoted(FPath) + ": another program is converting or saving it");
}

void TFileReplacement::RaiseReadOnly() const {
    throw EFileReadOnly(
        (FAction == TReplaceAction::raConvert ? "Cannot convert " : "Cannot save ") +
        Quoted(FPath) + ": the file is read-only");
}

void TFileReplacement::CheckUnchanged() const {
    TFileIdentity named;
    const bool present = system::IdentityAt(FTarget, named);
    if (Exists() ? present && named == FIdentity : !present) return;
    RaiseChanged("");
}

void TFileReplacement::RaiseChanged(const std::string& more) const {
    throw EFileChanged(Quoted(FPath) +
                       (FAction == TReplaceAction::raConvert
                            ? " changed while it was converted"
                            : " changed on disk while it was saved") +
                       more);
}

void TFileReplacement::MakeTemporary() {
    // The temporary file is made and noted as one change, so that a signal removes it. Its
    // name is noted first: a signal just after the file appears must find it, and removing a
    // name that does not stand yet does no harm.
    FSlot = ReserveSlot();
    if (FSlot >= 0) Slots[FSlot].Temp.store(FTempName.c_str());
    try {
        // Where it takes the original's owner and mode, nobody else may open it before.
        FTemp = std::make_unique<TFileStream>(FTempName, Exists() ? TFileMode::fmCreateNewPrivate
                                                                  : TFileMode::fmCreateNew);
    } catch (const EFCreateError&) {
        if (FSlot >= 0) FreeSlot(FSlot);
        FSlot = -1;
        if (system::LastOpenMetHolder()) RaiseInUse(); // another replacement's temporary file
        throw;
    } catch (...) {
        if (FSlot >= 0) FreeSlot(FSlot);
        FSlot = -1;
        throw;
    }
    FTempMade = true;
    if (FSlot >= 0) LeaveSlot(FSlot);
    if (Exists()) system::KeepAttributes(*FSource, *FTemp);
}

void TFileReplacement::WriteTemporary(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t put = FTemp->Write(bytes.data() + done, bytes.size() - done);
        if (put == 0) {
            const std::string reason = LastSystemErrorText();
            throw EWriteError("Cannot write file " + Quoted(FTempName) + ". " + reason);
        }
        done += put;
    }
    system::StartWriting(*FTemp);
}

void TFileReplacement::FinishTemporary() {
    try {
        FTemp->Flush();
        if (!system::KeepTemporaryOpen) FTemp->Close();
    } catch (const EWriteError& e) {
        throw EWriteError("Cannot write file " + Quoted(FTempName) + ". " + e.Message());
    }
}

void TFileReplacement::Replace(std::string_view bytes, bool backup) {
    Write(bytes, backup);
    Commit();
}

void TFileReplacement::Write(std::string_view bytes, bool backup) {
    Begin(backup);
    Append(bytes);
}

void TFileReplacement::Begin(bool backup) {
    try {
        FBackup = backup && Exists();
        Step(TReplaceStep::rsRead);
        if (Exists() && system::IsReadOnly(*FSource, FTarget)) RaiseReadOnly();
        CheckNames(FBackup);
        MakeTemporary();
    } catch (...) {
        RemoveTemporary();
        throw;
    }
}

void TFileReplacement::Append(std::string_view bytes) {
    try {
        WriteTemporary(bytes);
    } catch (...) {
        RemoveTemporary();
        throw;
    }
}

void TFileReplacement::Restart() {
    RemoveTemporary();
    try {
        MakeTemporary();
    } catch (...) {
        RemoveTemporary();
        throw;
    }
}

bool TFileReplacement::TemporaryReadable() {
    return !system::KeepTemporaryOpen;
}

std::unique_ptr<TFileStream> TFileReplacement::OpenTemporary() {
    try {
        return std::make_unique<TFileStream>(FTempName, TFileMode::fmOpenRead);
    } catch (...) {
        RemoveTemporary();
        throw;
    }
}

void TFileReplacement::Commit() {
    const bool backup = FBackup;
    try {
        FinishTemporary();
        Step(TReplaceStep::rsWritten);
        CheckUnchanged();
        // A batch flushes the folder later, once for all its renames there; a rename is owed
        // before it is made, so that a signal flushes the folder too.
        TFolderSyncs::TFolder* owed = FFolderSyncs ? FFolderSyncs->Owe(FTarget) : nullptr;
        system::TBackup made;
        try {
            made = PutInPlace(backup);
        } catch (...) {
            if (owed) FFolderSyncs->Settle(owed, false, nullptr);
            throw;
        }
        FTemp.reset();
        if (FSlot >= 0) {
            EnterSlot(FSlot);
            FreeSlot(FSlot);
            FSlot = -1;
        }
        // A backup by moving or copying is flushed at once: the old file is no second name
        // of the new one's, and a file system without links may lose either name in a crash.
        if (owed && (made == system::TBackup::bkNone || made == system::TBackup::bkLinked)) {
            FFolderSyncs->Settle(owed, true, std::move(FSource));
        } else {
            SyncFolderOf(FTarget.native().c_str());
            if (owed) FFolderSyncs->Settle(owed, false, nullptr);
        }
        FSource.reset();
    } catch (...) {
        RemoveTemporary();
        throw;
    }
}

system::TBackup TFileReplacement::PutInPlace(bool backup) {
    system::TBackup made = system::TBackup::bkNone;
    if (backup) {
        TNameChange change(FSlot);
        MarkMoving();
        made = system::MakeBackup(FTarget, FBackupName, FIdentity, FFaults.LinkError);
        if (made == system::TBackup::bkStale) RaiseChanged("");
    }
    // Whatever fails from here on takes the backup back, so that the file is at its name.
    const auto undoBackup = [&]() -> std::string {
        std::string reason;
        if (made == system::TBackup::bkNone ||
            system::UndoBackup(FTarget, FBackupName, made, reason))
            return {};
        return "; the backup " + Quoted(FBackupName) + " could not be undone either: " + reason;
    };
    std::string failure;
    system::TPutResult put;
    try {
        if (backup) Step(TReplaceStep::rsBackedUp);
        TNameChange change(FSlot);
        put = system::PutInPlace(FTempName, FTarget, FIdentity, made, FSource.get(), failure);
        if (put == system::TPutResult::prDone) {
            // The temporary name is gone or holds the old file, which goes while the file is
            // still held, so that no later replacement's temporary file can be hit.
            if (const int error = system::RemovePutAside(FTempName, FFaults.RemoveError))
                FLeftBehind = SystemErrorText(error);
            FTempMade = false;
            if (FSlot >= 0) Slots[FSlot].Temp.store(nullptr);
            return made;
        }
    } catch (...) {
        if (system::HeldFileKeepsItsNames) FSource.reset();
        TNameChange change(FSlot);
        undoBackup();
        throw;
    }
    TNameChange change(FSlot);
    const std::string undo = undoBackup();
    if (put == system::TPutResult::prChanged) RaiseChanged(undo);
    throw EFCreateError("Cannot rename file " + Quoted(FTempName) + " to " + Quoted(FTarget) +
                        ". " + failure + undo);
}

} // namespace vesk
