#pragma once
// TAccessibleFrame: what a screen reader meets for a top-level window built on a plain QWidget.
// Qt announces such a widget as a client area (a "filler"); the program's windows are
// application frames, so they carry the role of a window. Child widgets that only decorate
// (separator lines) are left out of the window's children.
#include <QAccessibleWidget>

namespace vesk {

class TAccessibleFrame : public QAccessibleWidget {
public:
    explicit TAccessibleFrame(QWidget* window);

    // Makes the window known to screen readers as a frame (installs the factory once).
    static void Announce(QWidget* window);
    // Leaves a child of an announced window out of the accessibility tree.
    static void Decoration(QWidget* child);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QAccessibleInterface*> Children() const;
};

} // namespace vesk
