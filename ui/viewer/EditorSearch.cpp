/*
 * Finds and replaces plain text in a Scintilla editor, working on byte positions. Search and
 * ReplaceTarget use Scintilla's target range, which leaves the selection alone; FindNext and
 * Replace then move the selection to show the result. The selection is also where the next step
 * starts, so repeated calls walk through the text. The target is shared state: each search or
 * replacement sets it anew.
 */
#include "EditorSearch.h"

#include <Qsci/qsciscintilla.h>

namespace vesk {

namespace {

using Sci = QsciScintillaBase;

int SearchFlags(const TSearchOptions& options) {
    return (options.MatchCase ? Sci::SCFIND_MATCHCASE : 0) |
           (options.WholeWord ? Sci::SCFIND_WHOLEWORD : 0);
}

} // namespace

// Returns the start of the match or -1, and sets matchEnd only on success. With from greater than
// to, Scintilla searches backwards.
long TEditorSearch::Search(const TSearchOptions& options, long from, long to,
                           long& matchEnd) const {
    const QByteArray needle = options.Text.toUtf8();
    if (needle.isEmpty()) return -1;
    FEditor->SendScintilla(Sci::SCI_SETSEARCHFLAGS, SearchFlags(options));
    FEditor->SendScintilla(Sci::SCI_SETTARGETSTART, from);
    FEditor->SendScintilla(Sci::SCI_SETTARGETEND, to);
    const long found = FEditor->SendScintilla(
        Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(needle.size()), needle.constData());
    if (found < 0) return -1;
    matchEnd = FEditor->SendScintilla(Sci::SCI_GETTARGETEND);
    return found;
}

bool TEditorSearch::FindNext(const TSearchOptions& options) {
    const long selStart = FEditor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = FEditor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    const long length = FEditor->SendScintilla(Sci::SCI_GETLENGTH);
    long end = 0;
    // With bytes 5 to 8 selected, searching down starts at 8 and searching up at 5, so the
    // selected match is not found again. There is no wrap at either end.
    const long found =
        options.Forward ? Search(options, selEnd, length, end) : Search(options, selStart, 0, end);
    if (found < 0) return false;
    FEditor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(found), end);
    FEditor->SendScintilla(Sci::SCI_SCROLLCARET);
    return true;
}

bool TEditorSearch::SelectionIsMatch(const TSearchOptions& options) const {
    const long selStart = FEditor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = FEditor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    if (selStart == selEnd) return false;
    long end = 0;
    // The match must fill the selection exactly; one inside a longer selection does not count.
    return Search(options, selStart, selEnd, end) == selStart && end == selEnd;
}

void TEditorSearch::ReplaceTarget(const QByteArray& replacement, long start, long end,
                                  long& newEnd) {
    FEditor->SendScintilla(Sci::SCI_SETTARGETSTART, start);
    FEditor->SendScintilla(Sci::SCI_SETTARGETEND, end);
    FEditor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.size()),
                           replacement.constData());
    // After the replacement the target spans the new text: 3 bytes put in at 10 give 13.
    newEnd = FEditor->SendScintilla(Sci::SCI_GETTARGETEND);
}

bool TEditorSearch::Replace(const TSearchOptions& options) {
    // A selected match is replaced at once; otherwise the next one is found and replaced in the
    // same call.
    if (!SelectionIsMatch(options) && !FindNext(options)) return false;
    const long selStart = FEditor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
    const long selEnd = FEditor->SendScintilla(Sci::SCI_GETSELECTIONEND);
    long newEnd = 0;
    ReplaceTarget(options.Replacement.toUtf8(), selStart, selEnd, newEnd);
    // Searching up goes on before the replaced text, searching down after it.
    if (options.Forward)
        FEditor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(newEnd), newEnd);
    else
        FEditor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(selStart), selStart);
    // Shows the next match; its result is ignored because the replacement has already succeeded.
    FindNext(options);
    return true;
}

// Covers the whole document from the top, whatever the selection or direction.
int TEditorSearch::ReplaceAll(const TSearchOptions& options) {
    const QByteArray replacement = options.Replacement.toUtf8();
    int count = 0;
    long from = 0;
    // Groups the replacements so that a single undo takes them all back.
    FEditor->SendScintilla(Sci::SCI_BEGINUNDOACTION);
    for (;;) {
        long end = 0;
        // The length is asked for each time because replacements change it.
        const long found = Search(options, from, FEditor->SendScintilla(Sci::SCI_GETLENGTH), end);
        if (found < 0) break;
        // The search goes on behind the new text, so replacing "a" by "aa" ends: "aba" becomes
        // "aabaa" with a count of 2.
        ReplaceTarget(replacement, found, end, from);
        ++count;
    }
    FEditor->SendScintilla(Sci::SCI_ENDUNDOACTION);
    return count;
}

} // namespace vesk
