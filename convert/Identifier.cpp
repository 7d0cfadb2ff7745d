/*
 * Checks a text by measuring one identifier at a time, so dotted "A..B" and "A." fail on their
 * empty part.
 */
#include "Identifier.h"

namespace vesk {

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
