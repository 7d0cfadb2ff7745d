#include "Commands.h"

#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "FormPaths.h"
#include "GitAttributes.h"

namespace vesk {

namespace {

// A checkout through end-of-line conversion rewrites the bytes 13 and 10 of a binary form.
void WarnOfEolConversion(TGitAttributes& attributes, const std::string& path, std::ostream& out,
                         std::ostream& err) {
    const auto conversion = attributes.EolConversion(PathFromUtf8(path));
    if (!conversion) return;
    const std::u8string file = conversion->AttributesFile.u8string();
    out.flush();
    err << "veskdfm: warning: " << path << ": " << std::string(file.begin(), file.end()) << ':'
        << conversion->Line << " (" << conversion->Text
        << ") converts its line ends on checkout, which corrupts a binary form; mark it -text\n";
}

} // namespace

// Lists the binary form files, so that a repository can refuse them; a file that cannot be
// read is an error, and either way the status is 1.
int RunCheck(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    TGitAttributes gitAttributes;
    for (const std::string& path :
         ExpandFormPaths(options.Paths, options.Recursive, options.Mask)) {
        try {
            TFileStream input(PathFromUtf8(path), TFileMode::fmOpenRead);
            if (DetectDfmFormat(input) != dfBinary) continue;
            out << path << '\n';
            WarnOfEolConversion(gitAttributes, path, out, err);
        } catch (const Exception& e) {
            out.flush();
            err << "veskdfm: " << e.Message() << '\n';
        }
        status = ecFailed;
    }
    return status;
}

} // namespace vesk
