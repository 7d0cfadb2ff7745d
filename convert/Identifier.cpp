#include "Identifier.h"

#include "CodePage.h"

namespace vesk {

std::size_t IdentifierLength(std::string_view text, const TCodePage* codePage) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!(i == 0 ? IsIdentifierStart(c) : IsIdentifierByte(c))) break;
        const bool pair = c >= 0x80 && codePage && codePage->IsLeadByte(c) && i + 1 < text.size() &&
                          codePage->DecodePair(c, static_cast<unsigned char>(text[i + 1])) != 0;
        i += pair ? 2 : 1;
    }
    return i;
}

bool IsIdentifier(std::string_view text, bool dotted, const TCodePage* codePage) {
    for (;;) {
        const std::size_t n = IdentifierLength(text, codePage);
        if (n == 0) return false;
        if (n == text.size()) return true;
        if (!dotted || text[n] != '.') return false;
        text.remove_prefix(n + 1);
    }
}

} // namespace vesk
