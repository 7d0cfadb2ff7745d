#include "Commands.h"

#include "CodePage.h"
#include "Exceptions.h"
#include "FormCharset.h"
#include "FormComparer.h"
#include "FormFileReader.h"
#include "FormPaths.h"

#include <charconv>
#include <new>

namespace vesk {

namespace {

// The code page that the root object's Font.Charset names, by identifier or number.
const TFormCharset* RootCharset(const TFormValues& values) {
    int depth = 0;
    for (std::size_t k = 0; k + 1 < values.Items.size(); ++k) {
        const TFormItem& item = values.Items[k];
        if (item.Kind == TFormItemKind::Object && ++depth > 1) return nullptr;
        if (item.Kind != TFormItemKind::Property || values.Name(item) != "Font.Charset") continue;
        const TFormItem& value = values.Items[k + 1];
        if (value.Kind == TFormItemKind::Ident) return FindCharset(values.Name(value));
        if (value.Kind == TFormItemKind::Integer) return FindCharset(static_cast<int>(value.Int));
        return nullptr;
    }
    return nullptr;
}

TFormValues ReadForm(const std::string& path, const TCliOptions& options) {
    TFormValues values =
        TFormFileReader::Read(PathFromUtf8(path), TCodePage::Get(options.CodePage));
    if (!options.CodePageFromForm) return values;
    const TFormCharset* charset = RootCharset(values);
    if (!charset || charset->CodePage == options.CodePage) return values;
    return TFormFileReader::Read(PathFromUtf8(path), TCodePage::Get(charset->CodePage));
}

} // namespace

// Compares two forms of any formats as value sequences: silent and 0 when they hold the same
// form, else the path of the first difference and the value on each side, and 1.
int RunCompare(const TCliOptions& options, std::ostream& out, std::ostream& err) {
    TFormValues forms[2];
    for (int i = 0; i < 2; ++i) {
        try {
            forms[i] = ReadForm(options.Paths[static_cast<std::size_t>(i)], options);
        } catch (const ETextFormError& e) {
            err << "veskdfm: " << e.Message() << '\n';
            return ecFailed;
        } catch (const Exception& e) {
            err << "veskdfm: " << options.Paths[static_cast<std::size_t>(i)] << ": " << e.Message()
                << '\n';
            return ecFailed;
        } catch (const std::bad_alloc&) {
            err << "veskdfm: " << options.Paths[static_cast<std::size_t>(i)] << ": "
                << OutOfMemoryText << '\n';
            return ecFailed;
        }
    }
    std::optional<TFormDifference> difference;
    try {
        difference = TFormComparer::Compare(forms[0], forms[1]);
    } catch (const std::bad_alloc&) {
        // Showing two huge values that differ: named by the first form.
        err << "veskdfm: " << options.Paths[0] << ": " << OutOfMemoryText << '\n';
        return ecFailed;
    }
    if (!difference) return ecOk;
    out << difference->Path << "\n< " << difference->ValueA << "\n> " << difference->ValueB << '\n';
    return ecFailed;
}

} // namespace vesk
