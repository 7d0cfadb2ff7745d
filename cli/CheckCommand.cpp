#include "Commands.h"

#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "FormPaths.h"

namespace vesk {

// Lists the binary form files, so that a repository can refuse them; a file that cannot be
// read is an error, and either way the status is 1.
int RunCheck(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    for (const std::string& path : ExpandFormPaths(options.Paths, options.Recursive)) {
        try {
            TFileStream input(PathFromUtf8(path), TFileMode::fmOpenRead);
            if (DetectDfmFormat(input) != dfBinary) continue;
            out << path << '\n';
        } catch (const Exception& e) {
            out.flush();
            err << "veskdfm: " << e.Message() << '\n';
        }
        status = ecFailed;
    }
    return status;
}

} // namespace vesk
