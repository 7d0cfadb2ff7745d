#include "Commands.h"

#include "ConvertTextToDfm.h"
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
        err << "veskdfm: " << PrintablePath(error.Path) << ": " << error.Reason << '\n';
        status = ecFailed;
    }
    for (const TPathError& leftover : leftovers)
        err << "veskdfm: warning: " << PrintablePath(leftover.Path) << ": " << leftover.Reason
            << '\n';
    TProgressCounter progress(err, errIsTerminal, static_cast<int>(files.size()));
    for (const std::string& path : files) {
        try {
            if (options.ToBinary) {
                // Text forms become binary; binary ones are reported as found.
                TTextFindings findings;
                const TDfmFormat format = ConvertTextToDfmFile(PathFromUtf8(path), options.Backup,
                                                               TextOptions(options), &findings);
                const bool done = format == dfText || format == dfUTF8Text;
                converted += done;
                progress.Clear();
                out << (done ? "Text->Binary" : DfmFormatName(format)) << '\t'
                    << PrintablePath(path) << '\n';
                if (done) {
                    out.flush();
                    ReportHardLinks(err, PrintablePath(path), findings);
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
                out << DfmStatusText(format) << '\t' << PrintablePath(path) << '\n';
                if (format == dfBinary) {
                    out.flush(); // the warnings follow their file's status line
                    ReportFindings(err, PrintablePath(path), findings, options, true);
                }
            }
        } catch (const EVerifyError& e) {
            progress.Clear();
            out.flush();
            err << "veskdfm: " << PrintablePath(e.Message()) << '\n'; // the message names the file
            status = ecFailed;
        } catch (const Exception& e) {
            progress.Clear();
            out.flush();
            err << "veskdfm: " << PrintablePath(path) << ": " << PrintablePath(e.Message()) << '\n';
            status = ecFailed;
        } catch (const std::bad_alloc&) {
            progress.Clear();
            out.flush();
            err << "veskdfm: " << PrintablePath(path) << ": " << OutOfMemoryText << '\n';
            status = ecFailed;
        }
        if (errIsTerminal) out.flush(); // the status line goes out before the counter returns
        progress.Step();
    }
    progress.Clear();
    out << converted << " files converted.\n";
    return status;
}

} // namespace vesk
