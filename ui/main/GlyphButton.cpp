/*
 * Lets the style draw an empty button, then paints the picture and caption on top at positions
 * computed here, moving both while the button is held down.
 */
#include "GlyphButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vesk {

TGlyphButton::TGlyphButton(const QIcon& glyph, const QString& caption, int margin, QWidget* parent)
    : QPushButton(glyph, caption, parent), FMargin(margin) {
    setIconSize(QSize(16, 16));
}

void TGlyphButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame and focus come from the style; picture and caption are placed here.
    const QString caption = option.text;
    const QIcon glyph = option.icon;
    // Both are cleared after being copied, otherwise the style would draw them a second time in
    // its own layout.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);

    const QSize size = iconSize();
    const int shift = isDown() ? 1 : 0;
    const QRect glyphRect(FMargin + shift, (height() - size.height()) / 2 + shift, size.width(),
                          size.height());
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    glyph.paint(&p, glyphRect, Qt::AlignCenter, mode);

    // QRect::right() is the last pixel inside, hence the + 1: a margin of 8 and a 16 pixel picture
    // start the caption area at 24.
    const QRect textRect(glyphRect.right() + 1 + shift, shift, width() - glyphRect.right() - 1,
                         height());
    p.drawItemText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, option.palette, isEnabled(),
                   caption, QPalette::ButtonText);
}

} // namespace vesk
