#pragma once
// TGlyphButton: a push button whose picture sits a fixed margin from its left edge, with the
// caption centred in the space to the right of it.
#include <QPushButton>

namespace vesk {

class TGlyphButton : public QPushButton {
    Q_OBJECT
public:
    TGlyphButton(const QIcon& glyph, const QString& caption, int margin, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FMargin;
};

} // namespace vesk
