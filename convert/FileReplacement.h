// The one routine that replaces a file on disk, for the converter and the viewer alike.
#pragma once

#include "FileStream.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

namespace vesk {

class TFolderSyncs;
namespace system {
enum class TBackup;
}

// The names a replacement of a file makes beside it: the file's name followed by these.
inline constexpr const char* TemporarySuffix = ".tmp"; // the new content while it is written
inline constexpr const char* BackupSuffix = ".bak";    // the old file, when it is kept

// What the replacement is for; it names the action in the messages.
enum class TReplaceAction { raConvert, raSave };

// The moments of a replacement where a test may step in.
enum class TReplaceStep {
    rsRead,     // the file is held and identified; nothing has been written yet
    rsWritten,  // the temporary file is complete and closed; the file is not yet checked
    rsBackedUp, // the backup is made; the final rename comes next
};

// What identifies the file that was read: a file at the name that differs in any of these is
// another file, or the same one written since.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::uint64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const TFileIdentity&) const = default;
};

class TFileReplacement;

// What a test makes a replacement meet: failures its system calls report, and the steps where
// it steps in.
struct TReplaceFaults {
    // The error number with which making the backup as a second name of the file (a hard link)
    // fails, as on file systems without hard links (ENOTSUP); 0 makes the call.
    int LinkError = 0;
    // The error number with which removing the old file from the temporary name after the
    // exchange fails; 0 makes the call.
    int RemoveError = 0;
    // Runs at each step, when given: it may change files or raise.
    std::function<void(TReplaceStep, const TFileReplacement&)> AtStep;
};

// Holds a file from reading until its replacement:
// - a second replacement of the same file (another process, or another thread) fails at once
//   with EFileInUse instead of waiting or racing for the temporary file;
// - a file reached through a symbolic link is replaced at its target, the link stays;
// - the new content is written to Target + ".tmp", flushed, given the owner, group,
//   extended attributes (ACLs among them) and permission bits of the old file where the
//   system allows, and put in place only if the file at the name is still the one that was
//   read (else EFileChanged);
// - a file the user may not write is refused (EFileReadOnly): a version-control system with
//   locks marks the files not checked out so, and a rename would go behind its back;
// - the temporary file is removed on every failure; on a signal SettleOnSignal leaves the
//   file at its name (the old one, or the new one when the old one had been moved away).
class TFileReplacement {
public:
    // Opens and holds the file; raises EFOpenError, or EFileInUse. With allowMissing a file
    // that does not exist is no error: Replace then creates it, provided none appeared.
    TFileReplacement(const std::filesystem::path& path, TReplaceAction action,
                     bool allowMissing = false);
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    bool Exists() const { return FSource != nullptr; }
    // The file at the name, as it was when it was opened and locked (when it Exists).
    const TFileIdentity& Identity() const { return FIdentity; }
    // After a replacement: why the old file still stands at the temporary name (its removal
    // failed), or empty. The new file is in place all the same.
    const std::string& LeftBehind() const { return FLeftBehind; }
    // The held file, for reading. Only when Exists().
    TFileStream& Source() { return *FSource; }
    // The file that is replaced: the path given, or the target of the link it names.
    const std::filesystem::path& Target() const { return FTarget; }
    // How many names (hard links) the held file has; 0 when it does not exist. Replacing it
    // gives the new content to its own name only: the others keep the old file.
    std::uint64_t LinkCount() const { return FLinkCount; }

    void SetFaults(const TReplaceFaults& faults) { FFaults = faults; }
    // A batch's folder flushes: the rename's folder is flushed with the batch's others
    // instead of at once (see TFolderSyncs); null flushes at once.
    void SetFolderSyncs(TFolderSyncs* syncs) { FFolderSyncs = syncs; }

    // Puts bytes in the file's place, keeping the old file as Target() + ".bak" when backup is
    // set (an existing backup is never overwritten). Raises EFileReadOnly, EFCreateError,
    // EWriteError or EFileChanged; then the file and its backup are as they were and no
    // temporary is left.
    void Replace(std::string_view bytes, bool backup);

    // Replace in two halves, so that work between them (a conversion's check) runs while the
    // disk writes: Write writes the temporary file and starts it on its way to the disk,
    // Commit flushes it and puts it in place. They fail as Replace does; a replacement
    // destroyed without its Commit removes the temporary file.
    void Write(std::string_view bytes, bool backup);
    void Commit();

    // Write in parts, for a text written as it is made: Begin does what Write does before the
    // first byte, Append writes more, Restart empties the temporary file to begin again. They
    // fail as Write does; Commit follows as after Write.
    void Begin(bool backup);
    void Append(std::string_view bytes);
    void Restart();
    // The temporary file opened for reading back what was written to it (after Write or
    // Begin), where TemporaryReadable.
    std::unique_ptr<TFileStream> OpenTemporary();
    // Whether the temporary file can be opened again while it is written: not where it is
    // held open against others until it is put in place (Windows).
    static bool TemporaryReadable();

    // Whether a replacement (in this process or another) holds the file at path now, so that
    // the files beside it are its own and not left over.
    static bool InProgress(const std::filesystem::path& path);

    // Whether the temporary file beside the form at path was left by an interrupted run: it
    // stands there while no run holds the form or the temporary file itself (which holds the
    // old form just after a run's exchange), and is the same file before and after that look
    // (a run that ends or starts in between renames or makes a new one).
    static bool TemporaryLeftOver(const std::filesystem::path& path);

    // Settles the replacements still under way in this process, for a signal that ends it:
    // removes their temporary files, except where the old file has been moved to its backup
    // name (file systems without hard links): there the new file takes the name, or failing
    // that the backup goes back; then flushes the folders that batches owe. Replacements on
    // other threads are settled between two of their steps, and do no more steps after it.
    // Safe to call from a signal handler; the process is to end after it.
    static void SettleOnSignal() noexcept;

    // For a program's start: SIGINT, SIGTERM, SIGHUP, SIGPIPE and the other signals that end
    // a process settle the replacements under way and then end the process as they would have
    // (those the caller ignores stay ignored); SIGXFSZ is ignored, so that a write past
    // the file size limit fails like one to a full disk instead of killing the process.
    // Nothing on Windows.
    static void HandleSignals();

private:
    void Step(TReplaceStep step) const;
    void CheckNames(bool backup) const;
    void MakeTemporary();
    void WriteTemporary(std::string_view bytes);
    void FinishTemporary();
    void CheckUnchanged() const;
    [[noreturn]] void RaiseChanged(const std::string& more) const;
    [[noreturn]] void RaiseInUse() const;
    [[noreturn]] void RaiseReadOnly() const;
    system::TBackup PutInPlace(bool backup);
    void MarkMoving() noexcept;
    void RemoveTemporary() noexcept;

    std::filesystem::path FPath;
    std::filesystem::path FTarget;
    std::filesystem::path FTempName;
    std::filesystem::path FBackupName;
    TReplaceAction FAction;
    std::unique_ptr<TFileStream> FSource;
    std::unique_ptr<TFileStream> FTemp;
    TFileIdentity FIdentity;
    std::uint64_t FLinkCount = 0;
    TReplaceFaults FFaults;
    std::string FLeftBehind;
    TFolderSyncs* FFolderSyncs = nullptr;
    int FSlot = -1;         // the place among those a signal settles, while there is one
    bool FTempMade = false; // the temporary file exists and is this replacement's
    bool FBackup = false;   // Write's: a backup is to be kept
};

} // namespace vesk
