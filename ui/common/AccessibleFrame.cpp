/*
 * Gives widgets marked with a dynamic property the accessible role of a window, through a factory
 * that Qt asks for an object's interface.
 */
#include "AccessibleFrame.h"

#include <QWidget>

namespace vesk {

namespace {

const char* const FrameProperty = "veskAccessibleFrame";

QAccessibleInterface* FrameFactory(const QString&, QObject* object) {
    // A null result hands the object on to Qt's other factories, so unmarked widgets keep their
    // usual role.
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

} // namespace vesk
