/*
 * Ties a button to an action both ways: a click triggers the action and the action's changes
 * update the enabled state, while picture and hint are taken once at construction.
 */
#include "ActionToolButton.h"

#include <QAction>

namespace vesk {

TActionToolButton::TActionToolButton(const QString& name, QAction* action, const QIcon& picture,
                                     QWidget* parent)
    : QToolButton(parent), FAction(action), FDrawn(picture) {
    setObjectName(name);
    setIcon(picture);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setAutoRaise(true);
    setFixedSize(23, 22);
    setFocusPolicy(Qt::NoFocus); // the editor is the only control that takes the focus
    setToolTip(ShortHint(action));
    setAccessibleName(ShortHint(action));
    // The changed signal reports later changes only, so the starting state is copied here.
    setEnabled(action->isEnabled());
    connect(action, &QAction::changed, this, [this]() { setEnabled(FAction->isEnabled()); });
    connect(this, &QToolButton::clicked, action, &QAction::trigger);
}

QString TActionToolButton::ShortHint(const QAction* action) {
    // "Save|Save the file" gives "Save"; without a "|" the whole hint is returned.
    return action->property("Hint").toString().section(QLatin1Char('|'), 0, 0);
}

} // namespace vesk
