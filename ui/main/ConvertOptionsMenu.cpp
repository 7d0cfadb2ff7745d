/*
 * Builds a menu of two exclusive choices, the string mode and the source of the code page, and
 * keeps the check marks, the converter's Text options and the settings store in step. The
 * constructor reads the store, checks the matching entries and sets the options; from then on a
 * triggered entry leads to Chosen, which reads the check marks back and writes both choices out.
 * AttachTo ties a button to the menu, and the event filter supplies the Shift+F10 request outside
 * Windows. The converter is kept as a plain pointer, so it must live as long as choices can be
 * made.
 */
#include "ConvertOptionsMenu.h"

#include "BatchConverter.h"
#include "VeskSettings.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QPushButton>

namespace vesk {

namespace {

// Modes, ModeTexts and FStrings share one index, so a reordered or added mode has to change in all
// three and in the loops that count to 3.
constexpr TStringMode Modes[3] = {TStringMode::Bytes, TStringMode::Unicode, TStringMode::Utf8};

const char* const ModeTexts[3] = {
    "Byte values (#233), as IDEs before Unicode read them",
    "Unicode values (#1048), as Unicode IDEs read them",
    "Readable UTF-8 text, for Unicode IDEs only",
};

} // namespace

TConvertOptionsMenu::TConvertOptionsMenu(TBatchConverter* converter, QWidget* parent)
    : QMenu(parent), FConverter(converter) {
    setObjectName("mnuConvertOptions");
    addSection("Characters outside ASCII");
    // An action group is exclusive by default, so checking one entry unchecks the others of its
    // group.
    auto* strings = new QActionGroup(this);
    for (int i = 0; i < 3; ++i) {
        FStrings[i] = addAction(ModeTexts[i]);
        FStrings[i]->setCheckable(true);
        strings->addAction(FStrings[i]);
    }
    addSection("Code page of 8-bit strings");
    auto* codePages = new QActionGroup(this);
    FSystemCodePage = addAction(QString("System code page (%1)").arg(converter->Text.CodePage));
    FFormCodePage = addAction("The code page the form's Font.Charset names");
    for (QAction* action : {FSystemCodePage, FFormCodePage}) {
        action->setCheckable(true);
        codePages->addAction(action);
    }

    TStringMode mode = TStringMode::Bytes;
    bool fromForm = false;
    try {
        TVeskSettings settings;
        // The mode is read first, so it survives when reading the switch below throws. A text that
        // names no mode leaves Bytes through value_or.
        if (settings.ValueExists("Strings"))
            mode = ParseStringMode(settings.ReadString("Strings").toStdString()).value_or(mode);
        if (settings.ValueExists("CodePageFromForm"))
            fromForm = settings.ReadBool("CodePageFromForm");
    } catch (const std::exception&) {
        // A value of the wrong type keeps the default, as a missing one does.
    }
    StringAction(mode)->setChecked(true);
    (fromForm ? FFormCodePage : FSystemCodePage)->setChecked(true);
    // Checking an action from code does not emit triggered, so Chosen does not run here and the
    // converter has to be given the starting values directly.
    FConverter->Text.Strings = mode;
    FConverter->Text.CodePageFromForm = fromForm;
    connect(strings, &QActionGroup::triggered, this, &TConvertOptionsMenu::Chosen);
    connect(codePages, &QActionGroup::triggered, this, &TConvertOptionsMenu::Chosen);
}

QAction* TConvertOptionsMenu::StringAction(TStringMode mode) const {
    for (int i = 0; i < 3; ++i)
        if (Modes[i] == mode) return FStrings[i];
    return FStrings[0];
}

void TConvertOptionsMenu::AttachTo(QPushButton* button) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    button->setToolTip("Right-click, Shift+F10 or the menu key: how the text is written");
    connect(button, &QWidget::customContextMenuRequested, this,
            [this, button](const QPoint& at) { popup(button->mapToGlobal(at)); });
    // The menu key comes as a context-menu request on every platform. Shift+F10, the other key
    // for it, too on Windows, where the system makes the request and Qt hands on no key press;
    // elsewhere the press is turned into the request here.
#ifndef _WIN32
    button->installEventFilter(this);
#endif
}

bool TConvertOptionsMenu::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers must be Shift alone; Ctrl+Shift+F10, for instance, passes on to the base
        // class.
        if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
            // Where the menu key puts it: the middle of the control.
            emit button->customContextMenuRequested(
                button->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
            return true;
        }
    }
    return QMenu::eventFilter(watched, event);
}

void TConvertOptionsMenu::Chosen() {
    TStringMode mode = TStringMode::Bytes;
    for (int i = 0; i < 3; ++i)
        if (FStrings[i]->isChecked()) mode = Modes[i];
    // The converter gets the choice before the store is opened, so the options already hold when
    // the writing starts.
    FConverter->Text.Strings = mode;
    FConverter->Text.CodePageFromForm = FFormCodePage->isChecked();
    TVeskSettings settings;
    settings.WriteString("Strings", QString::fromLatin1(StringModeName(mode)));
    settings.WriteBool("CodePageFromForm", FConverter->Text.CodePageFromForm);
}

} // namespace vesk
