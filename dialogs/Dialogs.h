#pragma once
// TDialogs: the one way every modal box of the program is shown. By default a QMessageBox;
// a test installs its seam, which records each request and gives the answer instead.
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace vesk {

// The program's title: the caption of its main window and of its plain boxes.
inline constexpr const char* ApplicationTitle = "Vesk's DFM Converter";

struct TDialogRequest {
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
};

using TDialogSeam = std::function<QMessageBox::StandardButton(const TDialogRequest&)>;

class TDialogs {
public:
    // The seam of the windows' modal boxes: replaces the default box; an empty one brings it back.
    static void SetSeam(TDialogSeam seam);

    // Shows the box and returns the button that closed it.
    static QMessageBox::StandardButton Show(const TDialogRequest& request,
                                            QWidget* parent = nullptr);

    // A plain message with OK, captioned with the application title.
    static void ShowMessage(const QString& text, QWidget* parent = nullptr);
    // A question captioned with the application title; returns the chosen button.
    static QMessageBox::StandardButton
    Confirm(const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No |
                                                   QMessageBox::Cancel,
            QMessageBox::StandardButton defaultButton = QMessageBox::Yes,
            QWidget* parent = nullptr);
    // The error box for a failure that escaped a handler: title caption, error icon, OK.
    static void ShowError(const QString& message, QWidget* parent = nullptr);

    // The error box's text: a "." is added when the last character lies above "." (0x2E).
    static QString ErrorText(const QString& message);
};

} // namespace vesk
