#include "Commands.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FileMessage.h"
#include "FormComparer.h"
#include "FormFile.h"
#include "FormInput.h"

#include <charconv>
#include <new>

namespace vesk {

namespace {

TFormValues ReadForm(const std::string& path, const TCliOptions& options) {
    const std::string content = ReadInput(path, options.StandardInput);
    RefuseEmptyForm(content);
    TFormValues values = options.Text.ReadValues(
        [&](const TCodePage& codePage) { return TFormFile::Read(content, codePage, path); });
    // A text's "#" escapes below 256 mean what --to-binary takes them for in the mode given.
    values.ByteEscapes = options.Text.Strings == TStringMode::Bytes;
    return values;
}

} // namespace

// Compares two forms of any formats as value sequences: silent and 0 when they hold the same
// form, else the path of the first difference and the value on each side, and 1. A form that
// cannot be read makes it 2, as cmp and diff tell trouble from a difference.
int RunCompare(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    TFormValues forms[2];
    for (int i = 0; i < 2; ++i) {
        const std::string& path = options.Paths[static_cast<std::size_t>(i)];
        try {
            forms[i] = ReadForm(path, options);
        } catch (const Exception& e) {
            err << FileError(path, e) << '\n';
            return ecTrouble;
        } catch (const std::bad_alloc& e) {
            err << FileError(path, e) << '\n';
            return ecTrouble;
        }
    }
    std::optional<TFormDifference> difference;
    try {
        difference = TFormComparer::Compare(forms[0], forms[1]);
    } catch (const std::bad_alloc& e) {
        // Showing two huge values that differ: named by the first form.
        err << FileError(options.Paths[0], e) << '\n';
        return ecTrouble;
    }
    if (!difference) return ecOk;
    out << difference->Path << "\n< " << difference->ValueA << "\n> " << difference->ValueB << '\n';
    return ecFailed;
}

} // namespace vesk
