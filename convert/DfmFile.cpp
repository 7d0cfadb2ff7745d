#include "ConvertDfmToText.h"

#include "FileStream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vesk {

TDfmFormat DetectDfmFormat(TStream& stream) {
    const std::int64_t here = stream.Position();
    unsigned char b[4] = {0, 0, 0, 0};
    stream.Read(b, 4);
    stream.SetPosition(here);

    if (b[0] == 0xFF || std::memcmp(b, "TPF0", 4) == 0 || (b[0] | b[1] | b[2] | b[3]) == 0)
        return dfBinary;
    switch (b[0]) {
    case 9:
    case 11:
    case 13:
    case ' ':
    case 'I':
    case 'O':
    case 'i':
    case 'o':
        return dfText;
    default:
        break;
    }
    if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return dfUTF8Text;
    return dfUnknown;
}

namespace {

std::string Quoted(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return "\"" + std::string(name.begin(), name.end()) + "\"";
}

[[noreturn]] void RaiseCreate(const std::filesystem::path& path, const std::string& reason) {
    throw EFCreateError("Cannot create file " + Quoted(path) + ". " + reason);
}

[[noreturn]] void RaiseRename(const std::filesystem::path& from, const std::filesystem::path& to,
                              const std::string& reason) {
    throw EFCreateError("Cannot rename file " + Quoted(from) + " to " + Quoted(to) + ". " + reason);
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

#ifdef _WIN32

void KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    // A hard link keeps the file at its name until the text replaces it; it fails when the
    // backup exists, so an earlier backup is never overwritten.
    if (!CreateHardLinkW(backup.c_str(), file.c_str(), nullptr) &&
        !MoveFileExW(file.c_str(), backup.c_str(), MOVEFILE_WRITE_THROUGH))
        RaiseCreate(backup, LastSystemErrorText());
}

bool ReplaceWith(const std::filesystem::path& temp, const std::filesystem::path& file) {
    return MoveFileExW(temp.c_str(), file.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void SyncFolder(const std::filesystem::path&) {}

#else

void KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    // A hard link keeps the file at its name until the text replaces it; link() fails when
    // the backup exists, so an earlier backup is never overwritten.
    if (::link(file.c_str(), backup.c_str()) == 0) return;
    const int error = errno;
    if (error == EEXIST || (error != EPERM && error != ENOTSUP && error != EMLINK))
        RaiseCreate(backup, SystemErrorText(error));
    // File systems without hard links: move the file aside, refusing to replace a backup.
    if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) != 0)
        RaiseCreate(backup, LastSystemErrorText());
}

bool ReplaceWith(const std::filesystem::path& temp, const std::filesystem::path& file) {
    return ::rename(temp.c_str(), file.c_str()) == 0;
}

// Makes the renames durable.
void SyncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

#endif

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

} // namespace

TDfmFormat ConvertDfmFile(const std::filesystem::path& fileName, bool backup,
                          const TTextOptions& options, TTextFindings* findings) {
    // An unknown code page fails before anything is created.
    TCodePage::Get(options.CodePage != 0 ? options.CodePage : SystemCodePage());
    TFileStream source(fileName, TFileMode::fmOpenRead);
    const TDfmFormat format = DetectDfmFormat(source);
    if (format != dfBinary) return format;

    const std::filesystem::path tempName = WithSuffix(fileName, ".tmp");
    const std::filesystem::path backupName = WithSuffix(fileName, ".bak");
    TFileStream temp(tempName, TFileMode::fmCreateNew);
    temp.CopyModeFrom(source);

    {
        // The whole text is in memory before the first byte reaches the temporary file.
        const TDfmText text = ConvertDfmToText(source, options);
        if (findings) *findings = text.Findings();
        const std::string_view bytes = text.Bytes();
        std::size_t done = 0;
        while (done < bytes.size()) {
            const std::size_t put = temp.Write(bytes.data() + done, bytes.size() - done);
            if (put == 0) {
                const std::string reason = LastSystemErrorText();
                throw EWriteError("Cannot write file " + Quoted(tempName) + ". " + reason);
            }
            done += put;
        }
    }
    try {
        temp.Flush();
        temp.Close();
    } catch (const EWriteError& e) {
        throw EWriteError("Cannot write file " + Quoted(tempName) + ". " + e.Message());
    }
    source.Close();

    if (backup) {
        KeepBackup(fileName, backupName);
        if (!ReplaceWith(tempName, fileName)) {
            const std::string reason = LastSystemErrorText();
            // Undo the backup so the file stands as it was, under its own name.
            if (Exists(fileName))
                std::remove(backupName.string().c_str());
            else
                ReplaceWith(backupName, fileName);
            RaiseRename(tempName, fileName, reason);
        }
    } else if (!ReplaceWith(tempName, fileName)) {
        RaiseRename(tempName, fileName, LastSystemErrorText());
    }
    SyncFolder(fileName);
    return dfBinary;
}

} // namespace vesk
