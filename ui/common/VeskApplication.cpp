#include "VeskApplication.h"

#include "Dialogs.h"
#include "Exceptions.h"

#include <new>

namespace vesk {

TVeskApplication::TVeskApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // No application display name: Qt would append it to every caption the window manager
    // shows ("Error — ..."), and the captions are meant to read exactly as set.
    // Lets the desktop match the windows to the installed desktop entry and its icon.
    setDesktopFileName(QStringLiteral("VeskDfmConvert"));
}

bool TVeskApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}

void TVeskApplication::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

void TVeskApplication::ShowCurrentException() {
    TDialogs::ShowError(CurrentExceptionText());
}

QString TVeskApplication::CurrentExceptionText() {
    try {
        throw;
    } catch (const Exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        // Its own text ("std::bad_alloc") says nothing to a user; the memory it wanted is free
        // again once the failed step has unwound.
        const QString reason = QString::fromLatin1(OutOfMemoryText);
        return reason.left(1).toUpper() + reason.mid(1);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown failure");
    }
}

} // namespace vesk
