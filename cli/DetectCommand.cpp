/*
 * Names the format of each path on a line of its own; a path that raises an Exception gives an
 * error line and status 1, and the rest still follow.
 */
#include "Commands.h"

#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileMessage.h"
#include "FormInput.h"
#include "PrintablePath.h"

namespace vesk {

int RunDetect(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    for (const std::string& path : options.Paths) {
        try {
            const auto input = OpenInput(path, options.StandardInput);
            out << DfmFormatName(DetectDfmFormatStrictly(*input)) << '\t' << PrintablePath(path)
                << '\n';
        } catch (const Exception& e) {
            // Keeps the error after the lines of the paths before it.
            out.flush();
            err << FileError(path, e) << '\n';
            status = ecFailed;
        }
    }
    return status;
}

} // namespace vesk
