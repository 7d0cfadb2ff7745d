#include "ViewerColours.h"

#include "DfmLexer.h"
#include "DfmTokenizer.h"

#include <QImage>
#include <QPixmap>
#include <Qsci/qsciscintilla.h>

#include <cmath>

namespace vesk {

namespace {

// Relative luminance of an sRGB colour.
double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Dark enough that white reads better on it than black.
bool IsDark(const QColor& c) {
    return TViewerColours::Contrast(c, Qt::white) > TViewerColours::Contrast(c, Qt::black);
}

// The colour of the given hue and saturation at lightness l, in the 8 bits a channel keeps in
// the editor.
QColor AtLightness(const QColor& c, double l) {
    return QColor(QColor::fromHslF(c.hslHueF() < 0 ? 0 : c.hslHueF(), c.hslSaturationF(),
                                   static_cast<float>(l))
                      .rgb());
}

} // namespace

double TViewerColours::Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor TViewerColours::Readable(const QColor& wanted, const QColor& paper, double minimum) {
    if (Contrast(wanted, paper) >= minimum) return wanted;
    // Away from the paper's lightness first; the colour reads best there.
    const double from = wanted.lightnessF();
    const double away = IsDark(paper) ? 1.0 : 0.0;
    for (const double to : {away, 1.0 - away}) {
        if (Contrast(AtLightness(wanted, to), paper) < minimum) continue;
        // The least change of lightness that reads.
        double near = from, far = to;
        for (int step = 0; step < 24; ++step) {
            const double mid = (near + far) / 2;
            (Contrast(AtLightness(wanted, mid), paper) >= minimum ? far : near) = mid;
        }
        return AtLightness(wanted, far);
    }
    return Contrast(Qt::white, paper) > Contrast(Qt::black, paper) ? QColor(Qt::white)
                                                                   : QColor(Qt::black);
}

TViewerColours::TViewerColours(const QPalette& palette)
    : Paper(palette.color(QPalette::Base)), Text(Readable(palette.color(QPalette::Text), Paper)),
      Comment(Readable(TDfmLexer::DesignedColor(tcComment), Paper)),
      Literal(Readable(TDfmLexer::DesignedColor(tcNumber), Paper)),
      MarginPaper(palette.color(QPalette::Button)),
      MarginText(Readable(palette.color(QPalette::ButtonText), MarginPaper)),
      SelectionPaper(palette.color(QPalette::Highlight)),
      SelectionText(Readable(palette.color(QPalette::HighlightedText), SelectionPaper)),
      ToolBar(palette.color(QPalette::Button)), DarkToolBar(IsDark(ToolBar)) {}

QColor TViewerColours::Style(int tokenClass) const {
    switch (tokenClass) {
    case tcComment:
        return Comment;
    case tcNumber:
    case tcString:
        return Literal;
    default:
        return Text;
    }
}

void TViewerColours::ApplyTo(QsciScintilla* editor, TDfmLexer* lexer) const {
    lexer->setDefaultPaper(Paper);
    lexer->setDefaultColor(Text);
    for (int style = 0; style < DfmTokenClassCount; ++style) {
        lexer->setPaper(Paper, style);
        lexer->setColor(Style(style), style);
    }
    editor->setMarginsBackgroundColor(MarginPaper);
    editor->setMarginsForegroundColor(MarginText);
    editor->setCaretForegroundColor(Text);
    editor->setSelectionBackgroundColor(SelectionPaper);
    editor->setSelectionForegroundColor(SelectionText);
}

QIcon TViewerColours::Picture(const QIcon& drawn) const {
    if (!DarkToolBar) return drawn;
    // What would vanish into the dark toolbar is lightened, in its own hue, until it stands out
    // as a picture must (3:1); what already does stays.
    QImage image = drawn.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            QColor shown = Readable(c, ToolBar, 3.0);
            shown.setAlpha(c.alpha());
            image.setPixelColor(x, y, shown);
        }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace vesk
