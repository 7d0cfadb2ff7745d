// libFuzzer target: the text form reader over arbitrary bytes. The first byte picks the code
// page (1252, 949 or 932 by its value modulo 3); the rest is the text. Only the reader's own
// error (ETextFormError) is expected. What reads must compare equal to itself, and its strings
// must decode; anything else (a crash, a sanitizer report, another exception, a hang or a
// memory blow-up) is a finding.
#include "CodePage.h"
#include "Exceptions.h"
#include "FormComparer.h"
#include "TextFormReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr unsigned CodePages[] = {1252, 949, 932};
    const vesk::TCodePage& codePage = vesk::TCodePage::Get(CodePages[data[0] % 3]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const vesk::TFormValues values = vesk::TTextFormReader::Read(text, codePage, "fuzz");
        if (vesk::TFormComparer::Compare(values, values)) __builtin_trap();
        for (const vesk::TFormItem& item : values.Items)
            if (item.Kind == vesk::TFormItemKind::String) values.StringUnits(item);
    } catch (const vesk::ETextFormError&) {
    }
    return 0;
}
