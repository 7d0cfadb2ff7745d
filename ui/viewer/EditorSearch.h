// Plain-text search and replace over the viewer's editor.
#pragma once

#include <QString>

class QsciScintilla;

namespace vesk {

struct TSearchOptions {
    QString Text;
    QString Replacement;
    bool Forward = true;
    bool MatchCase = false;
    bool WholeWord = false;
};

class TEditorSearch {
public:
    explicit TEditorSearch(QsciScintilla* editor) : FEditor(editor) {}

    // Selects the next match after the selection (before it, searching up) and returns true;
    // without a match the selection stays as it was.
    bool FindNext(const TSearchOptions& options);

    // Replaces the selection when it is a match, otherwise the next match, and then selects
    // the match after it if there is one. False when there was nothing to replace.
    bool Replace(const TSearchOptions& options);

    // Replaces every match in the whole text as one undo step; returns how many.
    int ReplaceAll(const TSearchOptions& options);

private:
    // Searches the range (from > to searches backwards); the match's start or -1, and its end.
    long Search(const TSearchOptions& options, long from, long to, long& matchEnd) const;
    bool SelectionIsMatch(const TSearchOptions& options) const;
    void ReplaceTarget(const QByteArray& replacement, long start, long end, long& newEnd);

    QsciScintilla* FEditor;
};

} // namespace vesk
