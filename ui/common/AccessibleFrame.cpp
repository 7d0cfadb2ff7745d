/*
 * Gives marked top-level widgets an accessible interface with the role of a window, and hides
 * marked children from it. The marks are dynamic properties on the widgets: the factory reads one
 * when Qt asks for an interface, and the child list reads the other on every query.
 */
#include "AccessibleFrame.h"

#include <QWidget>

namespace vesk {

namespace {

const char* const FrameProperty = "veskAccessibleFrame";
const char* const DecorationProperty = "veskAccessibleDecoration";

QAccessibleInterface* FrameFactory(const QString&, QObject* object) {
    // Null hands the object on to Qt's other factories, so unmarked widgets keep their usual
    // interface.
    if (!object || !object->isWidgetType() || !object->property(FrameProperty).toBool())
        return nullptr;
    return new TAccessibleFrame(static_cast<QWidget*>(object));
}

} // namespace

TAccessibleFrame::TAccessibleFrame(QWidget* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

void TAccessibleFrame::Announce(QWidget* window) {
    static const bool installed = [] {
        QAccessible::installFactory(FrameFactory);
        return true;
    }();
    (void)installed;
    window->setProperty(FrameProperty, true);
}

void TAccessibleFrame::Decoration(QWidget* child) {
    child->setProperty(DecorationProperty, true);
}

QList<QAccessibleInterface*> TAccessibleFrame::Children() const {
    QList<QAccessibleInterface*> children;
    // The base class is named outright, since the overrides call Children and would recurse
    // without end. With children a, separator, b the list is a, b, so child(1) is b and the
    // separator's index is -1.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* child = QAccessibleWidget::child(i);
        if (child && !(child->object() && child->object()->property(DecorationProperty).toBool()))
            children << child;
    }
    return children;
}

int TAccessibleFrame::childCount() const {
    return static_cast<int>(Children().size());
}

QAccessibleInterface* TAccessibleFrame::child(int index) const {
    const QList<QAccessibleInterface*> children = Children();
    return index >= 0 && index < children.size() ? children[index] : nullptr;
}

int TAccessibleFrame::indexOfChild(const QAccessibleInterface* child) const {
    return static_cast<int>(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
}

} // namespace vesk
