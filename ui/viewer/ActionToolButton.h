// A toolbar button that runs an action and follows its enabled state, but shows a picture of
// its own (a plain tool button would take the action's picture).
#pragma once

#include <QToolButton>

class QAction;

namespace vesk {

class TActionToolButton : public QToolButton {
    Q_OBJECT
public:
    TActionToolButton(const QString& name, QAction* action, const QIcon& picture,
                      QWidget* parent = nullptr);

    QAction* Action() const { return FAction; }
    // The picture as drawn, before the palette's colours were taken into account.
    const QIcon& Drawn() const { return FDrawn; }

    // The short part of an action's hint, the text before "|".
    static QString ShortHint(const QAction* action);

private:
    QAction* FAction;
    QIcon FDrawn;
};

} // namespace vesk
