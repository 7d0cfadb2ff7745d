#pragma once
// TVeskApplication: the program's application object. A failure that escapes any event handler
// ends up here, is shown once in the error box and the program goes on with the next event.
#include "Dialogs.h"

#include <QApplication>

#include <exception>
#include <functional>

namespace vesk {

class TVeskApplication : public QApplication {
    Q_OBJECT
public:
    TVeskApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs a handler and shows its failure in the error box instead of letting it pass on.
    // Window code wraps its handlers in this so that no exception crosses Qt's own frames.
    static void Guarded(const std::function<void()>& handler);
    // Shows the error box for the exception being handled (call only inside a catch block).
    static void ShowCurrentException();
    // The message that box shows for the exception being handled (only inside a catch block).
    static QString CurrentExceptionText();
};

} // namespace vesk
