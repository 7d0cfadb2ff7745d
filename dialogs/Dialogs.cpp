/*
 * Every box starts as a TDialogRequest and goes through Show, which passes it to the installed
 * seam or, without one, runs a modal QMessageBox. The other methods only fill in the request. The
 * seam is one object for the whole process, so it must be set before the box it is to answer.
 */
#include "Dialogs.h"

#include <QApplication>

namespace vesk {

namespace {

TDialogSeam& Handler() {
    static TDialogSeam handler;
    return handler;
}

} // namespace

void TDialogs::SetSeam(TDialogSeam seam) {
    Handler() = std::move(seam);
}

QMessageBox::StandardButton TDialogs::Show(const TDialogRequest& request, QWidget* parent) {
    // The seam gets the request without the parent, and its answer is returned unchanged.
    if (Handler()) return Handler()(request);
    QMessageBox box(request.Icon, request.Caption, request.Text, request.Buttons,
                    parent ? parent : QApplication::activeWindow());
    if (request.DefaultButton != QMessageBox::NoButton) box.setDefaultButton(request.DefaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void TDialogs::ShowMessage(const QString& text, QWidget* parent) {
    Show({QString::fromUtf8(ApplicationTitle), text, QMessageBox::NoIcon, QMessageBox::Ok,
          QMessageBox::Ok},
         parent);
}

QMessageBox::StandardButton TDialogs::Confirm(const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton,
                                              QWidget* parent) {
    return Show(
        {QString::fromUtf8(ApplicationTitle), text, QMessageBox::Question, buttons, defaultButton},
        parent);
}

void TDialogs::ShowError(const QString& message, QWidget* parent) {
    Show({QString::fromUtf8(ApplicationTitle), ErrorText(message), QMessageBox::Critical,
          QMessageBox::Ok, QMessageBox::Ok},
         parent);
}

QString TDialogs::ErrorText(const QString& message) {
    // The empty test must come first, since back() needs a character. "Disk full" gains a dot ("l"
    // is 0x6C), while "Stop!" (0x21) stays as it is.
    if (!message.isEmpty() && message.back().unicode() > 0x2E) return message + QLatin1Char('.');
    return message;
}

} // namespace vesk
