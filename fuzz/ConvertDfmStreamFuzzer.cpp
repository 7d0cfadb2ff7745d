// libFuzzer target: ConvertDfmStream over arbitrary bytes. The first byte picks the code page
// (1252, 949 or 932 by its value modulo 3); the rest is the form stream. Only the converter's
// own errors are expected; anything else (a crash, a sanitizer report, another exception, a
// hang or a memory blow-up) is a finding.
#include "ConvertDfmToText.h"
#include "MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr unsigned CodePages[] = {1252, 949, 932};
    const unsigned codePage = CodePages[data[0] % 3];
    vesk::TMemoryStream input(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    vesk::TMemoryStream output;
    try {
        vesk::ConvertDfmStream(input, output, codePage);
    } catch (const vesk::Exception&) {
        // A rejected stream must leave the output untouched.
        if (!output.Bytes().empty()) __builtin_trap();
    }
    return 0;
}
