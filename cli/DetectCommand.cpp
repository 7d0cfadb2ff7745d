/*
 * Prints the detected format of each path in the order given. Paths are used as they stand, with
 * no folder expansion, and one that fails is reported after flushing out, sets the exit status and
 * does not stop the rest.
 */
#include "Commands.h"

#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "FormPaths.h"
#include "PrintablePath.h"

namespace vesk {

int RunDetect(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    for (const std::string& path : options.Paths) {
        try {
            TFileStream input(PathFromUtf8(path), TFileMode::fmOpenRead);
            out << DfmFormatName(DetectDfmFormatStrictly(input)) << '\t' << PrintablePath(path)
                << '\n';
        } catch (const Exception& e) {
            out.flush();
            err << "veskdfm: " << PrintablePath(e.Message()) << '\n';
            status = ecFailed;
        }
    }
    return status;
}

} // namespace vesk
