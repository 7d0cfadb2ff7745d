/*
 * Computes child rectangles from their design positions, not their current ones, so repeated
 * resizing accumulates no drift and a control squeezed to nothing regains its size.
 */
#include "Anchors.h"

#include <QWidget>

namespace vesk {

namespace {

// One axis: start and length for the new extent of the client area.
void PlaceAxis(int& start, int& length, bool nearEdge, bool farEdge, int designExtent, int extent) {
    // With start 10, length 50 and a design extent of 200 the far gap is 140. At extent 300, both
    // anchors give length 150; the far anchor alone gives start 110. Otherwise the design values
    // stay.
    const int farGap = designExtent - (start + length);
    if (nearEdge && farEdge)
        length = extent - farGap - start;
    else if (farEdge)
        start = extent - farGap - length;
}

} // namespace

QRect TAnchors::Place(const QRect& design, int anchors, const QSize& designClient,
                      const QSize& client) {
    int x = design.x(), w = design.width(), y = design.y(), h = design.height();
    PlaceAxis(x, w, anchors & akLeft, anchors & akRight, designClient.width(), client.width());
    PlaceAxis(y, h, anchors & akTop, anchors & akBottom, designClient.height(), client.height());
    // A client area smaller than the fixed gaps would make a stretched length negative.
    return QRect(x, y, qMax(0, w), qMax(0, h));
}

void TAnchors::Add(QWidget* widget, const QRect& design, int anchors) {
    FItems.push_back({widget, design, anchors});
    widget->setGeometry(design);
}

void TAnchors::Apply(const QSize& client) const {
    for (const TItem& item : FItems)
        item.Widget->setGeometry(Place(item.Design, item.Anchors, FDesignClient, client));
}

} // namespace vesk
