// libFuzzer target: the binary form reader and the text writer over arbitrary bytes. The first
// byte picks the code page (1252, 949 or 932 by its value modulo 3), the string mode (bytes,
// unicode or utf8 by its value divided by 3, modulo 3) and whether the code page comes from the
// root's Font.Charset (its value divided by 9, modulo 2); the rest is the form stream. Only the
// converter's own errors are expected, and a rejected stream must leave the output empty. A
// text that is written must pass the check of a conversion unless the text form cannot hold
// the form (or, in the unicode and utf8 modes, a string byte forms no character of the code page),
// and the check against the values kept by the walk that wrote the text must say
// what the check that walks the form again says; anything else (a crash, a sanitizer report,
// another exception, a text that reads back differently, a hang or a memory blow-up) is a finding.
#include "CodePage.h"
#include "ConversionVerifier.h"
#include "ConvertDfmToText.h"
#include "FormValues.h"
#include "MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Whether an 8-bit string of the form holds a byte that forms no character of the code page.
bool HasUnformedByte(const vesk::TFormValues& values, const vesk::TCodePage& codePage) {
    for (const vesk::TFormItem& item : values.Items) {
        if (item.Kind != vesk::TFormItemKind::String ||
            item.StringForm() != vesk::TStringForm::Bytes)
            continue;
        const std::string_view bytes = values.Bytes(item);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        for (std::size_t i = 0; i < bytes.size();) {
            const vesk::TByteCharacter c = codePage.CharacterAt(p + i, bytes.size() - i);
            if (!c.Formed) return true;
            i += c.Length > 0 ? c.Length : 1;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr unsigned CodePages[] = {1252, 949, 932};
    static constexpr vesk::TStringMode Modes[] = {
        vesk::TStringMode::Bytes, vesk::TStringMode::Unicode, vesk::TStringMode::Utf8};
    const unsigned codePage = CodePages[data[0] % 3];
    const vesk::TStringMode mode = Modes[data[0] / 3 % 3];
    const std::string_view form(reinterpret_cast<const char*>(data + 1), size - 1);
    vesk::TMemoryStream input(form);
    vesk::TMemoryStream output;
    try {
        vesk::ConvertDfmStream(input, output, codePage);
    } catch (const vesk::Exception&) {
        // A rejected stream must leave the output untouched.
        if (!output.Bytes().empty()) __builtin_trap();
        return 0;
    }
    vesk::TMemoryStream binary(form);
    vesk::TFormValues kept;
    const vesk::TDfmText text = vesk::ConvertDfmToText(
        binary, vesk::TTextOptions{codePage, data[0] / 9 % 2 != 0, mode}, &kept);
    const vesk::TCodePage& used = vesk::TCodePage::Get(text.Findings().CodePage);
    std::string walked, fromKept;
    try {
        binary.SetPosition(0);
        vesk::TConversionVerifier::Verify(binary, text.Bytes(), used, "fuzz", mode);
    } catch (const vesk::EVerifyError& e) {
        // Besides names, the unicode and utf8 modes cannot give back a string byte that forms
        // no character of the code page: its escape reads as another character.
        const bool unwritable =
            e.Message().find("the text form cannot hold this form") != std::string::npos;
        const bool unformed = mode != vesk::TStringMode::Bytes && HasUnformedByte(kept, used) &&
                              e.Message().find("the text written differs") != std::string::npos;
        if (!unwritable && !unformed) __builtin_trap();
        walked = e.Message();
    }
    try {
        vesk::TConversionVerifier::Verify(kept, text.Bytes(), used, "fuzz", mode);
    } catch (const vesk::EVerifyError& e) {
        fromKept = e.Message();
    }
    if (walked != fromKept) __builtin_trap();
    return 0;
}
