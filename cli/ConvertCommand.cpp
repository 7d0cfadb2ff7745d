#include "Commands.h"

#include "ConvertDfmToText.h"
#include "FindingsReport.h"
#include "FormPaths.h"
#include "ProgressCounter.h"

namespace vesk {

int RunConvert(const TCliOptions& options, std::ostream& out, std::ostream& err,
               bool errIsTerminal) {
    int status = ecOk;
    int converted = 0;
    const std::vector<std::string> files =
        ExpandFormPaths(options.Paths, options.Recursive, options.Mask);
    TProgressCounter progress(err, errIsTerminal, static_cast<int>(files.size()));
    for (const std::string& path : files) {
        try {
            TTextFindings findings;
            TConvertFileOptions fileOptions;
            fileOptions.Backup = options.Backup;
            fileOptions.Text = TextOptions(options);
            fileOptions.Findings = &findings;
            fileOptions.VerifyText = !options.NoVerify;
            const TDfmFormat format = ConvertDfmFile(PathFromUtf8(path), fileOptions);
            if (format == dfBinary) ++converted;
            progress.Clear();
            out << DfmStatusText(format) << '\t' << path << '\n';
            if (format == dfBinary) {
                out.flush(); // the warnings follow their file's status line
                ReportFindings(err, path, findings, options, true);
            }
        } catch (const EVerifyError& e) {
            progress.Clear();
            out.flush();
            err << "veskdfm: " << e.Message() << '\n'; // the message names the file
            status = ecFailed;
        } catch (const Exception& e) {
            progress.Clear();
            out.flush();
            err << "veskdfm: " << path << ": " << e.Message() << '\n';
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
