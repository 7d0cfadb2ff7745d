#include "Commands.h"

#include "ConvertTextToDfm.h"
#include "FileMessage.h"
#include "FindingsReport.h"
#include "FolderSyncs.h"
#include "FormPaths.h"
#include "OrderedBatch.h"
#include "PrintablePath.h"
#include "ProgressCounter.h"

#include <cstdint>
#include <new>
#include <set>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace vesk {

namespace {

// Converts one file as the options say. Alone: no other conversion runs meanwhile, so that
// a failure another one may have caused is final.
TFileOutcome ConvertOne(const std::string& path, const TCliOptions& options,
                        TFolderSyncs& folderSyncs, bool alone) {
    TFileOutcome outcome;
    std::ostringstream out, err;
    try {
        if (options.ToBinary) {
            // Text forms become binary; binary ones are reported as found.
            TTextFindings findings;
            const TDfmFormat format =
                ConvertTextToDfmFile(PathFromUtf8(path), options.Backup, options.Text, &findings,
                                     !options.NoVerify, &folderSyncs);
            outcome.Converted = format == dfText || format == dfUTF8Text;
            if (!options.Quiet) {
                out << (outcome.Converted ? "Text->Binary" : DfmFormatName(format)) << '\t'
                    << PrintablePath(path) << '\n';
                if (outcome.Converted) ReportReplacement(err, path, findings);
            }
        } else {
            TTextFindings findings;
            TConvertFileOptions fileOptions;
            fileOptions.Backup = options.Backup;
            fileOptions.Text = options.Text;
            fileOptions.Findings = &findings;
            fileOptions.VerifyText = !options.NoVerify;
            fileOptions.FolderSyncs = &folderSyncs;
            const TDfmFormat format = ConvertDfmFile(PathFromUtf8(path), fileOptions);
            outcome.Converted = format == dfBinary;
            if (!options.Quiet) {
                out << DfmStatusText(format) << '\t' << PrintablePath(path) << '\n';
                if (outcome.Converted) ReportFindings(err, path, findings, options, true);
            }
        }
    } catch (const Exception& e) {
        // The same file under another name may be in this run's hands.
        outcome.RetryAlone = !alone && dynamic_cast<const EFileInUse*>(&e) != nullptr;
        outcome.Failed = true;
        err << FileError(path, e) << '\n';
    } catch (const std::bad_alloc& e) {
        outcome.RetryAlone = !alone;
        outcome.Failed = true;
        err << FileError(path, e) << '\n';
    }
    outcome.Out = out.str();
    outcome.Err = err.str();
    return outcome;
}

// The files that name a file named before them (the same path twice, folders that overlap,
// links, hard links): converted only once the ones before them are done, so that they find
// what one conversion at a time finds. Files that cannot be examined are converted alone.
std::vector<bool> SecondNames(const std::vector<std::string>& files) {
    std::vector<bool> second(files.size(), false);
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::uint64_t device = 0, index = 0;
#ifdef _WIN32
        const HANDLE file =
            CreateFileW(PathFromUtf8(files[i]).c_str(), 0,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        BY_HANDLE_FILE_INFORMATION info;
        const bool known = GetFileInformationByHandle(file, &info) != 0;
        CloseHandle(file);
        if (!known) continue;
        device = info.dwVolumeSerialNumber;
        index = std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
#else
        struct stat st;
        if (::stat(PathFromUtf8(files[i]).c_str(), &st) != 0) continue;
        device = static_cast<std::uint64_t>(st.st_dev);
        index = static_cast<std::uint64_t>(st.st_ino);
#endif
        second[i] = !seen.insert({device, index}).second;
    }
    return second;
}

} // namespace

int RunConvert(const TCliOptions& options, std::ostream& out, std::ostream& err,
               bool errIsTerminal) {
    int status = ecOk;
    int converted = 0;
    std::vector<TPathError> unreachable, leftovers;
    const std::vector<std::string> files =
        ExpandFormPaths(options.Paths, options.Recursive, options.Mask, options.FollowLinks,
                        unreachable, leftovers);
    for (const TPathError& error : unreachable) {
        err << FileMessage(error.Path, error.Reason) << '\n';
        status = ecFailed;
    }
    if (!options.Quiet)
        for (const TPathError& leftover : leftovers)
            err << FileWarning(leftover.Path, leftover.Reason) << '\n';
    // Each folder is flushed once after its renames, and all before the count is printed.
    TFolderSyncs folderSyncs;
    TProgressCounter progress(err, errIsTerminal && !options.Quiet, static_cast<int>(files.size()));
    const unsigned workers = options.Jobs != 0 ? options.Jobs : TOrderedBatch::DefaultWorkers();
    TOrderedBatch::Run(
        files.size(), workers,
        workers > 1 ? SecondNames(files) : std::vector<bool>(files.size(), false),
        [&](std::size_t i, bool alone) {
            return ConvertOne(files[i], options, folderSyncs, alone);
        },
        [&](std::size_t, TFileOutcome& outcome) {
            if (outcome.Escaped) std::rethrow_exception(outcome.Escaped);
            progress.Clear();
            out << outcome.Out;
            if (!outcome.Err.empty()) {
                out.flush(); // the warnings and errors follow their file's status line
                err << outcome.Err;
            }
            if (errIsTerminal) out.flush(); // the status line goes out before the counter
            converted += outcome.Converted;
            if (outcome.Failed) status = ecFailed;
            progress.Step();
        });
    folderSyncs.SyncAll();
    progress.Clear();
    if (!options.Quiet)
        out << converted << (converted == 1 ? " file" : " files") << " converted.\n";
    return status;
}

} // namespace vesk
