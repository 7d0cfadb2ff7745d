// Colouring of the text form syntax for the viewer's editor.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <vector>

namespace vesk {

// Styles the editor's text through TDfmTokenizer; the style numbers are TDfmTokenClass.
class TDfmLexer : public QsciLexerCustom {
    Q_OBJECT
public:
    explicit TDfmLexer(QObject* parent = nullptr);

    const char* language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

    // The colour designed for a token class: green comments, blue numbers and strings; an
    // invalid colour for the classes drawn in the window-text colour.
    static QColor DesignedColor(int style);

    // The editor's font: Courier New (a fixed-pitch font where it is missing), given as its
    // character height in pixels at 96 dots per inch.
    static QFont EditorFont(int pixelSize = 13);

private:
    // Reused between calls, so styling allocates rarely.
    std::vector<char> FText;
    std::vector<unsigned char> FClasses;
};

} // namespace vesk
