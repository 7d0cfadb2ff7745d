#pragma once
// TViewerColours: the viewer's colours, chosen against the backgrounds the palette really gives,
// so that the text reads under any theme. The editor's paper and plain text are the palette's;
// the colours designed for the syntax (blue numbers and strings, green comments) are kept where
// they read on that paper and otherwise made lighter or darker, in the same hue, until they do.
// Every text colour keeps a contrast of at least 4.5:1 with what it is drawn on; the toolbar's
// pictures, drawn for a light toolbar, are lightened where they would vanish into a dark one.
#include <QColor>
#include <QIcon>
#include <QPalette>

class QsciScintilla;

namespace vesk {

class TDfmLexer;

class TViewerColours {
public:
    explicit TViewerColours(const QPalette& palette);

    QColor Paper;                         // the editor's background
    QColor Text;                          // plain text, keywords, symbols and identifiers
    QColor Comment;                       // comments
    QColor Literal;                       // numbers and strings
    QColor MarginPaper, MarginText;       // the line-number margin
    QColor SelectionPaper, SelectionText; // selected text
    QColor ToolBar;                       // behind the toolbar's pictures
    bool DarkToolBar = false;

    // The colour of a token class's text.
    QColor Style(int tokenClass) const;
    void ApplyTo(QsciScintilla* editor, TDfmLexer* lexer) const;
    // A picture drawn for a light toolbar, as it is shown on this one.
    QIcon Picture(const QIcon& drawn) const;

    // The contrast ratio of two colours, from 1 (the same) to 21 (black and white).
    static double Contrast(const QColor& a, const QColor& b);
    // The wanted colour when it reads on paper with at least the minimum contrast; otherwise the
    // nearest colour of its hue and saturation that does (black or white in the last resort).
    static QColor Readable(const QColor& wanted, const QColor& paper, double minimum = 4.5);
};

} // namespace vesk
