#pragma once
// TConvertOptionsMenu: how "Convert Now" writes text (the string mode and where the code page
// comes from), offered as a menu on the button's right click or menu key, so that the button's
// own click stays the conversion. The choice is remembered in the settings store ("Strings":
// bytes, unicode or utf8; "CodePageFromForm": a switch) and handed to the batch converter.
#include "StringMode.h"

#include <QMenu>

class QAction;
class QPushButton;

namespace vesk {

class TBatchConverter;

class TConvertOptionsMenu : public QMenu {
    Q_OBJECT
public:
    // Reads the remembered choice (a missing or unreadable value keeps the default: bytes, the
    // system code page) and gives it to Converter.
    TConvertOptionsMenu(TBatchConverter* converter, QWidget* parent);

    // Opens the menu where Button asks for its context menu: a right click, the menu key or
    // Shift+F10.
    void AttachTo(QPushButton* button);

    QAction* StringAction(TStringMode mode) const;
    QAction* SystemCodePageAction() const { return FSystemCodePage; }
    QAction* FormCodePageAction() const { return FFormCodePage; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Chosen(); // stores the choice and hands it on

    TBatchConverter* FConverter;
    QAction* FStrings[3];
    QAction* FSystemCodePage;
    QAction* FFormCodePage;
};

} // namespace vesk
