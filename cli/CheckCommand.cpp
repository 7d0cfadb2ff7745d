#include "Commands.h"

#include "CodePage.h"
#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileStream.h"
#include "FormFileReader.h"
#include "FormPaths.h"
#include "GitAttributes.h"
#include "PrintablePath.h"
#include "TextFormReader.h"

#include <new>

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

// Lists the binary form files, so that a repository can refuse them, and reads every text
// form, reporting where and why each one that does not read fails: one line per file. A file
// that cannot be read, or a path under a folder that cannot be opened or searched, is an error;
// any of these makes the status 1. Files that are no form at all are named on standard error
// and do not fail the check. Quiet prints nothing.
int RunCheck(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    TGitAttributes gitAttributes;
    const TCodePage& codePage = TCodePage::Get(options.CodePage);
    std::vector<TPathError> unreachable, leftovers;
    const std::vector<std::string> files =
        ExpandFormPaths(options.Paths, options.Recursive, options.Mask, options.FollowLinks,
                        unreachable, leftovers);
    for (const TPathError& leftover : leftovers) {
        if (!options.Quiet)
            err << "veskdfm: warning: " << PrintablePath(leftover.Path) << ": " << leftover.Reason
                << '\n';
    }
    for (const std::string& path : files) {
        try {
            TDfmFormat format;
            {
                TFileStream input(PathFromUtf8(path), TFileMode::fmOpenRead);
                format = DetectDfmFormatStrictly(input);
            }
            if (format == dfText || format == dfUTF8Text) {
                TTextFormReader::Read(TFormFileReader::ReadBytes(PathFromUtf8(path)), codePage,
                                      path);
                continue;
            }
            if (format == dfUnknown) {
                if (!options.Quiet) {
                    out.flush();
                    err << "veskdfm: " << PrintablePath(path)
                        << ": neither a binary nor a text form (Unknown)\n";
                }
                continue;
            }
            if (!options.Quiet) {
                out << PrintablePath(path) << '\n';
                WarnOfEolConversion(gitAttributes, path, out, err);
            }
        } catch (const ETextFormError& e) {
            if (!options.Quiet) out << PrintablePath(e.Message()) << '\n';
        } catch (const Exception& e) {
            if (!options.Quiet) {
                out.flush();
                err << "veskdfm: " << PrintablePath(e.Message()) << '\n';
            }
        } catch (const std::bad_alloc&) {
            if (!options.Quiet) {
                out.flush();
                err << "veskdfm: " << PrintablePath(path) << ": " << OutOfMemoryText << '\n';
            }
        }
        status = ecFailed;
    }
    out.flush();
    for (const TPathError& error : unreachable) {
        if (!options.Quiet)
            err << "veskdfm: " << PrintablePath(error.Path) << ": " << error.Reason << '\n';
        status = ecFailed;
    }
    return status;
}

} // namespace vesk
