#include "Commands.h"

#include "CodePage.h"
#include "ConvertDfmToText.h"
#include "Exceptions.h"
#include "FileMessage.h"
#include "FormFileHead.h"
#include "FormInput.h"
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
    if (path == StandardInputName) return;
    const auto conversion = attributes.EolConversion(PathFromUtf8(path));
    if (!conversion) return;
    const std::u8string file = conversion->AttributesFile.u8string();
    out.flush();
    err << FileWarning(path, std::string(file.begin(), file.end()) + ':' +
                                 std::to_string(conversion->Line) + " (" + conversion->Text +
                                 ") converts its line ends on checkout, which corrupts a "
                                 "binary form; mark it -text")
        << '\n';
}

} // namespace

// Lists the binary form files, so that a repository can refuse them, and reads every other
// file as a text form, whatever its first bytes look like (a conflict marker on the first line
// makes a form look like no form at all), reporting where and why each one that does not read
// fails: one line per file. A file that cannot be read, or a path under a folder that cannot
// be opened or searched, is an error; any of these makes the status 1. Quiet prints nothing.
int RunCheck(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    int status = ecOk;
    TGitAttributes gitAttributes;
    // The IDE refuses two components of one name as well as what does not parse.
    TTextFormReader::TOptions readOptions;
    readOptions.UniqueComponentNames = true;
    std::vector<TPathError> unreachable, leftovers;
    const std::vector<std::string> files =
        ExpandFormPaths(options.Paths, options.Recursive, options.Mask, options.FollowLinks,
                        unreachable, leftovers);
    for (const TPathError& leftover : leftovers) {
        if (!options.Quiet) err << FileWarning(leftover.Path, leftover.Reason) << '\n';
    }
    for (const std::string& path : files) {
        try {
            TFormFileHead input(OpenInput(path, options.StandardInput));
            if (input.Format() == dfBinary) {
                if (!options.Quiet) {
                    out << PrintablePath(path) << '\n';
                    WarnOfEolConversion(gitAttributes, path, out, err);
                }
            } else {
                const std::string text = input.ReadAll();
                RefuseEmptyForm(text);
                options.Text.ReadValues([&](const TCodePage& codePage) {
                    return TTextFormReader::Read(text, codePage, path, readOptions);
                });
                continue;
            }
        } catch (const ETextFormError& e) {
            if (!options.Quiet) out << FileError(path, e) << '\n';
        } catch (const Exception& e) {
            if (!options.Quiet) {
                out.flush();
                err << FileError(path, e) << '\n';
            }
        } catch (const std::bad_alloc& e) {
            if (!options.Quiet) {
                out.flush();
                err << FileError(path, e) << '\n';
            }
        }
        status = ecFailed;
    }
    out.flush();
    for (const TPathError& error : unreachable) {
        if (!options.Quiet) err << FileMessage(error.Path, error.Reason) << '\n';
        status = ecFailed;
    }
    return status;
}

} // namespace vesk
