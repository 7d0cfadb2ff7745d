// The system calls under TFileReplacement, one source file per platform.
#pragma once

#include "FileReplacement.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk::system {

// Takes the replacement lock of an open file without waiting; false when another holder has
// it. File systems without locks give no protection and report true.
bool HoldExclusively(TFileStream& file);

// The identity of an open file, or of the file at a name (not following a final link); false
// when it cannot be had (nothing at the name).
bool IdentityOf(TFileStream& file, TFileIdentity& identity);
bool IdentityAt(const std::filesystem::path& path, TFileIdentity& identity);

// Whether the open or create that just failed met a file another program holds (Windows'
// sharing violation); the replacement then reports the file as in use.
bool LastOpenMetHolder();

// The file a symbolic link leads to, through every link on the way; the path itself when it is
// no link or leads nowhere (a dangling link then fails when it is opened).
std::filesystem::path LinkTarget(const std::filesystem::path& path);

// Safe in a signal handler.
void RemoveFile(const std::filesystem::path::value_type* name) noexcept;

// For a signal handler, once the complete temporary file may be put in place and the file
// may have been moved to its backup name: the temporary file takes the name when it is free,
// or else the backup goes back to it and the temporary file goes; when neither can be done
// both stay, for a later run to report. A file standing at the name is never replaced: then
// the temporary file goes, and so does a backup that is a second name of that file.
void SettleMove(const std::filesystem::path::value_type* temp,
                const std::filesystem::path::value_type* target,
                const std::filesystem::path::value_type* backup) noexcept;

// The number of names (hard links) of an open file.
std::uint64_t LinkCount(TFileStream& file);

// Whether the user may not write the file at path (held open as file): this process lacks
// write permission, or for the superuser, whom permissions do not stop, no write bit is set
// at all. On Windows: the read-only attribute.
bool IsReadOnly(TFileStream& file, const std::filesystem::path& path);

// The longest file name (in the path's own characters) of the file's folder.
std::size_t NameLimit(const std::filesystem::path& file);

// Starts the bytes written to a file on their way to the disk without waiting for them, so
// that a later flush finds less to do.
void StartWriting(TFileStream& file) noexcept;

// Gives the new file the owner, group, extended attributes and permission bits of the old
// one, as far as the system lets this process; what cannot be kept is no error.
void KeepAttributes(TFileStream& from, TFileStream& to);

// Whether the temporary file stays open until it is in place (so that no one else can open
// it meanwhile) or is closed first; and whether the held file's names cannot be removed
// while it is held, so that it must be let go before a backup is undone.
#ifdef _WIN32
constexpr bool KeepTemporaryOpen = true;
constexpr bool HeldFileKeepsItsNames = true;
#else
constexpr bool KeepTemporaryOpen = false;
constexpr bool HeldFileKeepsItsNames = false;
#endif

enum class TBackup {
    bkNone,   // none made
    bkLinked, // a second name of the old file
    bkMoved,  // the old file moved to the backup name (file systems without links)
    bkCopied, // a copy of the old file (the same, where the held file cannot be moved)
    bkStale,  // the file at the name was not the one read: nothing made
};

// Makes the backup of the file identified; raises EFCreateError when the backup name is
// taken or the system refuses. A linkError other than 0 fails the hard link with it.
TBackup MakeBackup(const std::filesystem::path& target, const std::filesystem::path& backup,
                   const TFileIdentity& identity, int linkError);

// Takes a backup back; false with the system's reason when that fails.
bool UndoBackup(const std::filesystem::path& target, const std::filesystem::path& backup,
                TBackup made, std::string& reason);

enum class TPutResult {
    prDone,    // the temporary file stands at the name
    prChanged, // the file at the name was not the one read: nothing changed
    prFailed,  // the system refused; reason says why, nothing changed
};

// Puts the temporary file in the target's place, provided the file there is the one read
// (absent when it did not exist, then source is null). Source may be closed on the way (its
// lock goes with it).
TPutResult PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& target,
                      const TFileIdentity& identity, TBackup backup, TFileStream* source,
                      std::string& reason);

// Removes what a put left at the temporary name (the old file, where the names were
// exchanged); nothing where the temporary file was moved.
// Returns the error number of a removal that failed (the old file then stays at the temporary
// name), 0 otherwise.
int RemovePutAside(const std::filesystem::path& temp, int removeError = 0) noexcept;

// A folder held open to flush its entries (the renames in it) to the disk later, or -1 where
// that is not needed (Windows renames write through) or the folder cannot be opened.
int OpenFolder(const std::filesystem::path& folder) noexcept;
// Flushes the entries of a folder held open, or of the folder at a name. Safe in a signal
// handler.
void SyncFolder(int folder) noexcept;
void SyncFolderAt(const std::filesystem::path::value_type* folder) noexcept;
void CloseFolder(int folder) noexcept;

// How many files the process may hold open at once (its soft limit), or SIZE_MAX where no
// such limit applies: what a batch holds open must stay well below it.
std::size_t OpenFileLimit() noexcept;

} // namespace vesk::system
