/*
 * Picks the code page of 8-bit strings; since the form itself may name it, a first reading can be
 * needed to find it.
 */
#include "TextOptions.h"

#include "CodePage.h"
#include "FormCharset.h"
#include "FormValues.h"

namespace vesk {

unsigned TTextOptions::AskedCodePage() const {
    return CodePage != 0 ? CodePage : SystemCodePage();
}

unsigned TTextOptions::CodePageFor(const TFormCharset* rootCharset) const {
    return CodePageFromForm && rootCharset ? rootCharset->CodePage : AskedCodePage();
}

TFormValues
TTextOptions::ReadValues(const std::function<TFormValues(const TCodePage&)>& read) const {
    const unsigned asked = AskedCodePage();
    TFormValues values = read(TCodePage::Get(asked));
    if (!CodePageFromForm) return values;
    const unsigned chosen = CodePageFor(RootFormCharset(values));
    // A second reading replaces the first whole, so read may run twice.
    if (chosen == asked) return values;
    return read(TCodePage::Get(chosen));
}

} // namespace vesk
