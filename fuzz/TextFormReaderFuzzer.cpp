// libFuzzer target: the text form reader over arbitrary bytes. The first byte picks the code
// page (1252, 949 or 932 by its value modulo 3), the string mode of convert --to-binary (bytes,
// unicode or utf8 by its value divided by 3, modulo 3), whether component names are checked
// (its value divided by 9, modulo 2) and whether the values are lent the text (divided by 18,
// modulo 2; they must then equal the values read without); the rest is the text. Only the
// reader's own error (ETextFormError) is expected. What reads must compare equal to itself and
// its strings must decode; its binary form, where the binary form can hold it, must read back
// as the same form, whole and as the read-back check compares it. Anything else (a crash, a
// sanitizer report, another exception, a hang or a memory blow-up) is a finding.
#include "BinaryFormReader.h"
#include "BinaryFormWriter.h"
#include "CodePage.h"
#include "Exceptions.h"
#include "FormComparer.h"
#include "MemoryStream.h"
#include "ReadBackCheck.h"
#include "TextFormReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr unsigned CodePages[] = {1252, 949, 932};
    static constexpr vesk::TStringMode Modes[] = {
        vesk::TStringMode::Bytes, vesk::TStringMode::Unicode, vesk::TStringMode::Utf8};
    const vesk::TCodePage& codePage = vesk::TCodePage::Get(CodePages[data[0] % 3]);
    const vesk::TStringMode mode = Modes[data[0] / 3 % 3];
    vesk::TTextFormReader::TOptions options;
    options.Utf8SetMembers = mode != vesk::TStringMode::Bytes;
    options.UniqueComponentNames = data[0] / 9 % 2 != 0;
    options.LendText = data[0] / 18 % 2 != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    vesk::TFormValues values;
    try {
        values = vesk::TTextFormReader::Read(text, codePage, "fuzz", options);
    } catch (const vesk::ETextFormError&) {
        return 0;
    }
    if (vesk::TFormComparer::Compare(values, values)) __builtin_trap();
    if (options.LendText) {
        vesk::TTextFormReader::TOptions copying = options;
        copying.LendText = false;
        const vesk::TFormValues copied =
            vesk::TTextFormReader::Read(text, codePage, "fuzz", copying);
        if (vesk::TFormComparer::Compare(values, copied)) __builtin_trap();
    }
    for (const vesk::TFormItem& item : values.Items)
        if (item.Kind == vesk::TFormItemKind::String) values.StringUnits(item);
    // As convert --to-binary does it: what the binary form can hold reads back the same.
    vesk::TBinaryFormWriter::ResolveStrings(values, mode);
    std::string binary;
    try {
        binary = vesk::TBinaryFormWriter::Write(values);
    } catch (const vesk::Exception&) {
        return 0;
    }
    // Read back whole and compared, and compared as it is read: the two must agree.
    vesk::TMemoryStream written(binary);
    const vesk::TFormValues back =
        vesk::TBinaryFormReader::Read(written, codePage, options.LendText);
    if (vesk::TFormComparer::Compare(values, back)) __builtin_trap();
    vesk::TMemoryStream again(std::move(binary));
    if (vesk::TReadBackCheck::Compare(values, again)) __builtin_trap();
    return 0;
}
