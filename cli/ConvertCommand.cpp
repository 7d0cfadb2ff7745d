#include "Commands.h"

#include "ConvertTextToDfm.h"
#include "FileMessage.h"
#include "FindingsReport.h"
#include "FormPaths.h"
#include "PrintablePath.h"
#include "ProgressCounter.h"

#include <new>

namespace vesk {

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
    TProgressCounter progress(err, errIsTerminal && !options.Quiet, static_cast<int>(files.size()));
    for (const std::string& path : files) {
        try {
            if (options.ToBinary) {
                // Text forms become binary; binary ones are reported as found.
                TTextFindings findings;
                const TDfmFormat format =
                    ConvertTextToDfmFile(PathFromUtf8(path), options.Backup, TextOptions(options),
                                         &findings, !options.NoVerify);
                const bool done = format == dfText || format == dfUTF8Text;
                converted += done;
                progress.Clear();
                if (!options.Quiet) {
                    out << (done ? "Text->Binary" : DfmFormatName(format)) << '\t'
                        << PrintablePath(path) << '\n';
                    if (done) {
                        out.flush();
                        ReportHardLinks(err, path, findings);
                    }
                }
            } else {
                TTextFindings findings;
                TConvertFileOptions fileOptions;
                fileOptions.Backup = options.Backup;
                fileOptions.Text = TextOptions(options);
                fileOptions.Findings = &findings;
                fileOptions.VerifyText = !options.NoVerify;
                const TDfmFormat format = ConvertDfmFile(PathFromUtf8(path), fileOptions);
                if (format == dfBinary) ++converted;
                progress.Clear();
                if (!options.Quiet)
                    out << DfmStatusText(format) << '\t' << PrintablePath(path) << '\n';
                if (!options.Quiet && format == dfBinary) {
                    out.flush(); // the warnings follow their file's status line
                    ReportFindings(err, path, findings, options, true);
                }
            }
        } catch (const Exception& e) {
            progress.Clear();
            out.flush();
            err << FileError(path, e) << '\n';
            status = ecFailed;
        } catch (const std::bad_alloc& e) {
            progress.Clear();
            out.flush();
            err << FileError(path, e) << '\n';
            status = ecFailed;
        }
        if (errIsTerminal) out.flush(); // the status line goes out before the counter returns
        progress.Step();
    }
    progress.Clear();
    if (!options.Quiet)
        out << converted << (converted == 1 ? " file" : " files") << " converted.\n";
    return status;
}

} // namespace vesk
