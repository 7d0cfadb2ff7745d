#include "DfmLexer.h"

#include "DfmTokenizer.h"

#include <QColor>
#include <QFont>
#include <Qsci/qsciscintilla.h>
#include <cstdint>

namespace vesk {

TDfmLexer::TDfmLexer(QObject* parent) : QsciLexerCustom(parent) {}

const char* TDfmLexer::language() const {
    return "DFM";
}

QString TDfmLexer::description(int style) const {
    switch (style) {
    case tcSpace:
        return QStringLiteral("Space");
    case tcComment:
        return QStringLiteral("Comment");
    case tcKeyword:
        return QStringLiteral("Keyword");
    case tcNumber:
        return QStringLiteral("Number");
    case tcString:
        return QStringLiteral("String");
    case tcSymbol:
        return QStringLiteral("Symbol");
    case tcIdentifier:
        return QStringLiteral("Identifier");
    default:
        return QString(); // an empty description ends the editor's list of styles
    }
}

QColor TDfmLexer::DesignedColor(int style) {
    switch (style) {
    case tcComment:
        return QColor(Qt::darkGreen); // the classic green, 0x008000
    case tcNumber:
    case tcString:
        return QColor(Qt::blue);
    default:
        return QColor();
    }
}

QColor TDfmLexer::defaultColor(int style) const {
    const QColor designed = DesignedColor(style);
    return designed.isValid() ? designed : QsciLexerCustom::defaultColor(style);
}

QFont TDfmLexer::EditorFont(int pixelSize) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    // The editor takes sizes in points only (a pixel-sized font reads as size -1 there):
    // the pixel height at 96 dots per inch, in points.
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    return font;
}

QFont TDfmLexer::defaultFont(int style) const {
    QFont font = EditorFont();
    if (style == tcComment) font.setItalic(true);
    if (style == tcKeyword) font.setBold(true);
    return font;
}

void TDfmLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (!ed || end <= start) return;
    // Styling starts at a line's beginning; only a comment carries over from the line before,
    // and a comment styled character other than its closing "}" means it is still open.
    bool inComment = false;
    if (start > 0) {
        const int prevStyle = static_cast<int>(
            ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<long>(start - 1)));
        const char prevChar = static_cast<char>(
            ed->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, static_cast<long>(start - 1)));
        inComment = prevStyle == tcComment && prevChar != '}';
    }
    const auto length = static_cast<std::size_t>(end - start);
    // A copy of the range (SCI_GETRANGEPOINTER would avoid it, but its pointer result does not
    // fit the message's return type on every platform); copying is cheap beside the styling.
    if (FText.size() < length + 1) FText.resize(length + 1);
    ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<long>(start),
                      static_cast<long>(end), FText.data());
    if (FClasses.size() < length) FClasses.resize(length);
    TDfmTokenizer::Classify(FText.data(), length, inComment, FClasses.data());
    startStyling(start);
    ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<std::uintptr_t>(length),
                      reinterpret_cast<const char*>(FClasses.data()));
}

} // namespace vesk
