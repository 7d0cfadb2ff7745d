#pragma once
// TAnchors keeps child controls at fixed distances from the edges they are anchored to, as the
// window is resized: a control anchored left and right widens and narrows with it, one anchored
// right only keeps its distance from the right edge.
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace vesk {

class TAnchors {
public:
    enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

    // Positions are given for a client area of designClient.
    explicit TAnchors(QSize designClient) : FDesignClient(designClient) {}

    // Places widget at its design position and remembers its edges.
    void Add(QWidget* widget, const QRect& design, int anchors);
    // Moves every widget for a client area of the given size.
    void Apply(const QSize& client) const;

    static QRect Place(const QRect& design, int anchors, const QSize& designClient,
                       const QSize& client);

private:
    struct TItem {
        QWidget* Widget;
        QRect Design;
        int Anchors;
    };
    QSize FDesignClient;
    std::vector<TItem> FItems;
};

} // namespace vesk
