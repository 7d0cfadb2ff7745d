#include "Commands.h"

#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "FormPaths.h"
#include "GitAttributes.h"
#include "PrintablePath.h"

namespace vesk {

namespace {

// A checkout through end-of-line conversion rewrites the bytes 13 and 10 of a binary form.
void WarnOfEolConversion(TGitAttributes& attributes, const std::string& path, std::ostream& out,
                         std::ostream& err) {
    const auto conversion = attributes.EolConversion(path);
    if (!conversion) return;
    const std::u8string file = conversion->AttributesFile.u8string();
    out.flush();
    err << "veskdfm: warning: " << path << ": " << std::string(file.begin(), file.end()) << ':'
        << conversion->Line << " (" << conversion->Text
        << ") converts its line ends on checkout, which corrupts a binary form; mark it -text\n";
}

} // namespace

// Lists the binary form files, so that a repository can refuse them: status 1 when there is
// any, or when a path cannot be opened or searched. Files that are no form at all are named on
// standard error and do not fail the check.
int RunCheck(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    TGitAttributes gitAttributes;
    std::vector<TPathError> unreachable;
    const std::vector<std::string> files = ExpandFormPaths(
        options.Paths, options.Recursive, options.Mask, options.FollowLinks, unreachable);
    for (const std::string& path : files) {
        try {
            TFileStream input(path, TFileMode::fmOpenRead);
            const TDfmFormat format = DetectDfmFormatStrictly(input);
            if (format == dfUnknown) {
                out.flush();
                err << "veskdfm: " << PrintablePath(path)
                    << ": neither a binary nor a text form (Unknown)\n";
            }
            if (format != dfBinary) continue;
            out << PrintablePath(path) << '\n';
            WarnOfEolConversion(gitAttributes, path, out, err);
        } catch (const Exception& e) {
            out.flush();
            err << "veskdfm: " << PrintablePath(e.Message()) << '\n';
        }
        status = ecFailed;
    }
    out.flush();
    for (const TPathError& error : unreachable) {
        err << "veskdfm: " << PrintablePath(error.Path) << ": " << error.Reason << '\n';
        status = ecFailed;
    }
    return status;
}

} // namespace vesk
