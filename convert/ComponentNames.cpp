/*
 * Tracks the open objects of a form and reports a name that its owner already holds. Enter and
 * Leave must pair up like brackets: each Enter lengthens the path and may open a new set of names,
 * and Leave undoes both.
 */
#include "ComponentNames.h"

#include "FormStreamReader.h"

namespace vesk {

namespace {

std::string AsciiLower(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace

std::optional<TComponentNames::TEarlier> TComponentNames::Enter(std::string_view name,
                                                                std::string_view className,
                                                                int flags, std::size_t offset) {
    const std::size_t length = FPath.size();
    if (!FPath.empty()) FPath += '.';
    FPath += name.empty() ? className : name;
    const bool inherited = (flags & ffInherited) != 0;
    std::optional<TEarlier> earlier;
    if (!FOpen.empty() && !name.empty()) {
        // The name goes to the surrounding owner before the object opens its own set. try_emplace
        // keeps the first entry, so a third duplicate is also reported against the first.
        const auto [known, added] =
            FOwners.back().try_emplace(AsciiLower(name), TKnown{FPath, offset, inherited});
        if (!added && !(known->second.Inherited && inherited))
            earlier = TEarlier{known->second.Path, known->second.Offset};
    }
    const bool ownsNames = FOpen.empty() || (flags & (ffInline | ffInherited)) != 0;
    if (ownsNames) FOwners.emplace_back();
    FOpen.push_back({length, ownsNames});
    return earlier;
}

void TComponentNames::Leave() {
    if (FOpen.back().OwnsNames) FOwners.pop_back();
    FPath.resize(FOpen.back().PathLength);
    FOpen.pop_back();
}

} // namespace vesk
