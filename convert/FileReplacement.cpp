#include "FileReplacement.h"

#include "Exceptions.h"
#include "FileReplacementSystem.h"

#include <atomic>
#include <cerrno>
#include <csignal>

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

std::function<void(TReplaceStep, const TFileReplacement&)>& TestHook() {
    static std::function<void(TReplaceStep, const TFileReplacement&)> hook;
    return hook;
}

// The replacements under way, for a signal handler: plain pointers that it can read without
// locks. A replacement that finds no free place is simply not settled on a signal. Target and
// Backup are set once the temporary file is complete, before a backup is made that may move
// the file away from its name; from then on the temporary file is not simply removed.
struct TSignalSlot {
    std::atomic<const fs::path::value_type*> Temp{nullptr};
    std::atomic<const fs::path::value_type*> Target{nullptr};
    std::atomic<const fs::path::value_type*> Backup{nullptr};
};
constexpr int TempSlotCount = 64;
TSignalSlot TempSlots[TempSlotCount];

int RegisterTemporary(const fs::path& path) {
    for (int i = 0; i < TempSlotCount; ++i) {
        const fs::path::value_type* expected = nullptr;
        if (TempSlots[i].Temp.compare_exchange_strong(expected, path.c_str())) return i;
    }
    return -1;
}

// Gives the place up; true when it still held the temporary file (no signal took it).
bool ReleaseTemporary(int slot) noexcept {
    TempSlots[slot].Target.store(nullptr);
    TempSlots[slot].Backup.store(nullptr);
    return TempSlots[slot].Temp.exchange(nullptr) != nullptr;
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
            if (system::LastOpenMetHolder()) RaiseInUse();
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

void TFileReplacement::SetTestHook(
    std::function<void(TReplaceStep, const TFileReplacement&)> hook) {
    TestHook() = std::move(hook);
}

void TFileReplacement::Step(TReplaceStep step) const {
    if (TestHook()) TestHook()(step, *this);
}

bool TFileReplacement::InProgress(const fs::path& path) {
    try {
        TFileStream file(path, TFileMode::fmOpenRead);
        return !system::HoldExclusively(file);
    } catch (const EFOpenError&) {
        return system::LastOpenMetHolder();
    }
}

void TFileReplacement::SettleOnSignal() noexcept {
    for (auto& slot : TempSlots) {
        const fs::path::value_type* temp = slot.Temp.exchange(nullptr);
        if (!temp) continue;
        const fs::path::value_type* target = slot.Target.load();
        const fs::path::value_type* backup = slot.Backup.load();
        if (target && backup)
            system::SettleMove(temp, target, backup);
        else
            system::RemoveFile(temp);
    }
}

void TFileReplacement::HandleSignals() {
#ifndef _WIN32
    for (const int number : {SIGINT, SIGTERM, SIGHUP})
        std::signal(number, OnInterrupt);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void TFileReplacement::RemoveTemporary() noexcept {
    FTemp.reset();
    if (FTempSlot < 0) return;
    // Skipped when a signal handler has just settled it.
    if (FTempSlot == TempSlotCount || ReleaseTemporary(FTempSlot))
        system::RemoveFile(FTempName.c_str());
    FTempSlot = -1;
}

void TFileReplacement::MarkMoving() noexcept {
    if (FTempSlot < 0 || FTempSlot == TempSlotCount) return;
    TempSlots[FTempSlot].Backup.store(FBackupName.c_str());
    TempSlots[FTempSlot].Target.store(FTarget.c_str());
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

void TFileReplacement::WriteTemporary(std::string_view bytes) {
    try {
        FTemp = std::make_unique<TFileStream>(FTempName, TFileMode::fmCreateNew);
    } catch (const EFCreateError&) {
        if (system::LastOpenMetHolder()) RaiseInUse(); // another replacement's temporary file
        throw;
    }
    FTempSlot = RegisterTemporary(FTempName);
    if (FTempSlot < 0) FTempSlot = TempSlotCount; // removed by this object, not on a signal
    if (Exists()) system::KeepAttributes(*FSource, *FTemp);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t put = FTemp->Write(bytes.data() + done, bytes.size() - done);
        if (put == 0) {
            const std::string reason = LastSystemErrorText();
            throw EWriteError("Cannot write file " + Quoted(FTempName) + ". " + reason);
        }
        done += put;
    }
    try {
        FTemp->Flush();
        if (!system::KeepTemporaryOpen) FTemp->Close();
    } catch (const EWriteError& e) {
        throw EWriteError("Cannot write file " + Quoted(FTempName) + ". " + e.Message());
    }
}

void TFileReplacement::Replace(std::string_view bytes, bool backup) {
    try {
        backup = backup && Exists();
        Step(TReplaceStep::rsRead);
        if (Exists() && system::IsReadOnly(*FSource, FTarget)) RaiseReadOnly();
        CheckNames(backup);
        WriteTemporary(bytes);
        Step(TReplaceStep::rsWritten);
        CheckUnchanged();
        PutInPlace(backup);
        // In place: the temporary name is gone or holds the old file, which goes while the
        // file is still held, so that no later replacement's temporary file can be hit.
        if (FTempSlot >= 0 && FTempSlot < TempSlotCount) ReleaseTemporary(FTempSlot);
        FTempSlot = -1;
        FTemp.reset();
        system::AfterPut(FTarget, FTempName);
        FSource.reset();
    } catch (...) {
        RemoveTemporary();
        throw;
    }
}

void TFileReplacement::PutInPlace(bool backup) {
    system::TBackup made = system::TBackup::bkNone;
    if (backup) {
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
        put = system::PutInPlace(FTempName, FTarget, FIdentity, made, FSource.get(), failure);
    } catch (...) {
        if (system::HeldFileKeepsItsNames) FSource.reset();
        undoBackup();
        throw;
    }
    if (put == system::TPutResult::prDone) return;
    const std::string undo = undoBackup();
    if (put == system::TPutResult::prChanged) RaiseChanged(undo);
    throw EFCreateError("Cannot rename file " + Quoted(FTempName) + " to " + Quoted(FTarget) +
                        ". " + failure + undo);
}

} // namespace vesk
