// The viewer's actions, toolbar, status bar and search dialogs.
#include "uDfmView.h"

#include "ActionToolButton.h"
#include "DfmFindDialog.h"
#include "Dialogs.h"
#include "EditorSearch.h"
#include "VeskApplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <Qsci/qsciscintilla.h>

namespace vesk {

namespace {

// Pictures of the window's image list, by index: 0 disk, 1 binoculars, 2 scissors, 3 two
// pages, 4 clipboard with a page, 5 undo circle, 6 binoculars with an arrow, 7 binoculars
// with a page, 8 redo circle.
QIcon Picture(int index) {
    return QIcon(QStringLiteral(":/viewer/images/%1.png").arg(index));
}

// One row of the table from which CreateActions builds the actions.
struct TActionInfo {
    // A pointer to member, so that the loop can store the new action in the window's own field.
    QAction* TfrmDfmView::*Field;
    const char* Name;
    const char* Category;
    const char* Caption;
    QKeySequence Shortcut;
    int Picture; // -1: none
    // Two parts split by "|": the short one becomes the tooltip, and the whole string is kept in
    // the "Hint" property.
    const char* Hint;
};

} // namespace

// Builds the actions from a table, then connects the editing and save handlers. The search actions
// get theirs in ConnectSearch. SynEdit1 must exist before this runs, as its signals are connected
// here; CreateToolBar and ConnectSearch must come later, because they use the action pointers set
// here.
void TfrmDfmView::CreateActions() {
    const TActionInfo infos[] = {
        {&TfrmDfmView::actEditCut, "actEditCut", "Edit", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X),
         3, "Cut|Cuts the selection and puts it on the Clipboard"},
        {&TfrmDfmView::actEditCopy, "actEditCopy", "Edit", "&Copy",
         QKeySequence(Qt::CTRL | Qt::Key_C), 2,
         "Copy|Copies the selection and puts it on the Clipboard"},
        {&TfrmDfmView::actEditPaste, "actEditPaste", "Edit", "&Paste",
         QKeySequence(Qt::CTRL | Qt::Key_V), 4, "Paste|Inserts Clipboard contents"},
        {&TfrmDfmView::actEditUndo, "actEditUndo", "Edit", "&Undo",
         QKeySequence(Qt::CTRL | Qt::Key_Z), 3, "Undo|Reverts the last action"},
        {&TfrmDfmView::actEditDelete, "actEditDelete", "Edit", "&Delete",
         QKeySequence(Qt::Key_Delete), 5, "Delete|Erases the selection"},
        {&TfrmDfmView::actSearchFind, "actSearchFind", "Search", "&Find...",
         QKeySequence(Qt::CTRL | Qt::Key_F), 1, "Find|Finds the specified text"},
        {&TfrmDfmView::actSearchFindNext, "actSearchFindNext", "Search", "Find &Next",
         QKeySequence(Qt::Key_F3), 6, "Find Next|Repeats the last find"},
        {&TfrmDfmView::actSearchReplace, "actSearchReplace", "Search", "&Replace",
         QKeySequence(Qt::CTRL | Qt::Key_R), 7,
         "Replace|Replaces specific text with different text"},
        {&TfrmDfmView::actSave, "actSave", "", "Save", QKeySequence(Qt::CTRL | Qt::Key_S), 0,
         "Save|Save dfm file"},
        {&TfrmDfmView::actEditSelectAll, "actEditSelectAll", "Edit", "Select &All",
         QKeySequence(Qt::CTRL | Qt::Key_A), -1, "Select All|Selects the entire document"},
    };
    for (const TActionInfo& info : infos) {
        auto* action = new QAction(QString::fromLatin1(info.Caption), this);
        action->setObjectName(QString::fromLatin1(info.Name));
        action->setProperty("Category", QString::fromLatin1(info.Category));
        action->setProperty("Hint", QString::fromLatin1(info.Hint));
        // "Cut|Cuts the selection and puts it on the Clipboard" gives the tooltip "Cut".
        action->setToolTip(QString::fromLatin1(info.Hint).section(QLatin1Char('|'), 0, 0));
        action->setShortcut(info.Shortcut);
        // The keys act only while this window is the active one, so another window can use the
        // same keys without a clash.
        action->setShortcutContext(Qt::WindowShortcut);
        if (info.Picture >= 0) action->setIcon(Picture(info.Picture));
        addAction(action); // shortcuts work while the viewer is the active window
        this->*info.Field = action;
    }

    // Each handler is guarded: a failure shows the error box and the program goes on.
    const auto on = [this](QAction* action, auto handler) {
        // The handler is captured by value because the lambda runs long after this function has
        // returned. With the window as context object, the connection ends when the window is
        // destroyed.
        connect(action, &QAction::triggered, this,
                [handler]() { TVeskApplication::Guarded(handler); });
    };
    on(actEditCut, [this]() { SynEdit1->cut(); });
    on(actEditCopy, [this]() { SynEdit1->copy(); });
    on(actEditPaste, [this]() { SynEdit1->paste(); });
    on(actEditUndo, [this]() { SynEdit1->undo(); });
    // SCI_CLEAR deletes the selection or, when nothing is selected, the character after the caret,
    // as the Delete key is expected to do.
    on(actEditDelete, [this]() { SynEdit1->SendScintilla(QsciScintillaBase::SCI_CLEAR); });
    on(actEditSelectAll, [this]() { SynEdit1->selectAll(); });
    on(actSave, [this]() {
        // The framework refreshes an action right before it runs it.
        actSaveUpdate();
        // Checked again because the refresh just above may have disabled the action after the
        // trigger was already on its way.
        if (actSave->isEnabled()) actSaveExecute();
    });

    // These four signals cover what the enabled states depend on: selection, text, the modified
    // mark and the clipboard, which other programs can change too. A change of FLastSearch sends
    // no signal, so RunSearch calls UpdateActions itself.
    connect(SynEdit1, &QsciScintilla::selectionChanged, this, &TfrmDfmView::UpdateActions);
    connect(SynEdit1, &QsciScintilla::textChanged, this, &TfrmDfmView::UpdateActions);
    connect(SynEdit1, &QsciScintilla::modificationChanged, this, &TfrmDfmView::UpdateActions);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TfrmDfmView::UpdateActions);
}

// Recomputes all enabled states from the editor, the clipboard and the last search. It keeps no
// state of its own, so it can be called at any time once the editor and the actions exist.
void TfrmDfmView::UpdateActions() {
    const bool selection = SynEdit1->hasSelectedText();
    const bool writable = !SynEdit1->isReadOnly();
    // The pointer can be null when the clipboard offers nothing, hence the test before hasText.
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool hasText = SynEdit1->length() > 0;
    actEditCut->setEnabled(selection && writable);
    actEditCopy->setEnabled(selection);
    actEditPaste->setEnabled(writable && clip && clip->hasText());
    // Needs no selection, unlike Cut, because without one the handler deletes the character after
    // the caret.
    actEditDelete->setEnabled(writable);
    actEditUndo->setEnabled(SynEdit1->isUndoAvailable());
    actEditSelectAll->setEnabled(true);
    actSearchFind->setEnabled(hasText);
    actSearchReplace->setEnabled(hasText);
    // Find Next repeats the last search from either dialog.
    actSearchFindNext->setEnabled(hasText && !FLastSearch.Text.isEmpty());
    // The rule for Save is kept in one place, which the save handler also calls just before it
    // saves.
    actSaveUpdate();
}

// Needs the actions from CreateActions, since each button is handed its action's pointer.
void TfrmDfmView::CreateToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setFixedHeight(22);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // The picture is given per button and is independent of the icon set on the action itself.
    const auto button = [this](const char* name, QAction* action, int picture) {
        ToolBar1->addWidget(
            new TActionToolButton(QString::fromLatin1(name), action, Picture(picture), ToolBar1));
    };
    // addSeparator returns an action owned by the toolbar; only its object name is set here.
    const auto separator = [this](const char* name) {
        ToolBar1->addSeparator()->setObjectName(QString::fromLatin1(name));
    };
    button("btnSave", actSave, 0);
    separator("ToolButton3");
    button("ToolButton2", actEditCut, 2);
    button("ToolButton1", actEditCopy, 3);
    button("ToolButton4", actEditPaste, 4);
    separator("ToolButton6");
    button("ToolButton7", actEditUndo, 5);
    separator("ToolButton5");
    button("btnSearch", actSearchFind, 1);
    button("ToolButton8", actSearchReplace, 7);
}

void TfrmDfmView::CreateStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setFixedHeight(19);
    StatusPanel0 = new QLabel(bar);
    StatusPanel0->setObjectName(QStringLiteral("StatusBar1Panel0"));
    StatusPanel0->setFixedWidth(120);
    StatusPanel1 = new QLabel(bar);
    StatusPanel1->setObjectName(QStringLiteral("StatusBar1Panel1"));
    // Permanent widgets: a transient message never hides the panels.
    bar->addPermanentWidget(StatusPanel0, 0);
    // Stretch 1 against 0 lets this panel take the width left over by the first one, which stays
    // at 120 pixels.
    bar->addPermanentWidget(StatusPanel1, 1);
    setStatusBar(bar);
}

// Creates both dialogs once, as children of the window, and sends their requests through
// RunSearch. The dialogs do no searching; they deliver options and signals.
void TfrmDfmView::ConnectSearch() {
    FindDialog = new TDfmFindDialog(false, this);
    ReplaceDialog = new TDfmFindDialog(true, this);
    // Options are read when the signal arrives, so the search uses what the dialog holds at that
    // moment.
    connect(FindDialog, &TDfmFindDialog::FindNextRequested, this,
            [this]() { RunSearch(FindDialog->Options(), &TEditorSearch::FindNext); });
    connect(ReplaceDialog, &TDfmFindDialog::FindNextRequested, this,
            [this]() { RunSearch(ReplaceDialog->Options(), &TEditorSearch::FindNext); });
    connect(ReplaceDialog, &TDfmFindDialog::ReplaceRequested, this,
            [this]() { RunSearch(ReplaceDialog->Options(), &TEditorSearch::Replace); });
    connect(ReplaceDialog, &TDfmFindDialog::ReplaceAllRequested, this, [this]() {
        // Turns the count into the success flag RunSearch expects: 0 replacements are reported as
        // text not found, 1 or more as success.
        RunSearch(ReplaceDialog->Options(), [](TEditorSearch& search, const TSearchOptions& o) {
            return search.ReplaceAll(o) > 0;
        });
    });

    // Offers the selected text as the search text, but only from within one line. With nothing
    // selected or several lines selected, the dialog keeps the text it had.
    const auto open = [this](TDfmFindDialog* dialog) {
        const QString selected = SynEdit1->selectedText();
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
            dialog->SetFindText(selected);
        dialog->show();
        // A dialog that is already open may lie behind another window; show alone would not bring
        // it to the front or give it the keyboard.
        dialog->raise();
        dialog->activateWindow();
    };
    // The slot holds a copy of open, which itself captures only the window. A reference would
    // dangle once this function returns.
    connect(actSearchFind, &QAction::triggered, this, [=, this]() { open(FindDialog); });
    connect(actSearchReplace, &QAction::triggered, this, [=, this]() { open(ReplaceDialog); });
    connect(actSearchFindNext, &QAction::triggered, this, [this]() {
        // Before the first search there is nothing to repeat, and an empty text would only produce
        // the not found message.
        if (!FLastSearch.Text.isEmpty()) RunSearch(FLastSearch, &TEditorSearch::FindNext);
    });
}

// Runs one search step for either dialog or for Find Next. A step returns false when nothing was
// found, which brings up the message; exceptions are handled by Guarded.
void TfrmDfmView::RunSearch(
    const TSearchOptions& options,
    const std::function<bool(TEditorSearch&, const TSearchOptions&)>& step) {
    TVeskApplication::Guarded([&]() {
        // Remembered before the step runs, so F3 also repeats a search that found nothing. Find
        // Next passes FLastSearch itself, which makes this a self-assignment.
        FLastSearch = options;
        // Anchor and caret are kept apart, rather than as start and end, so that a selection made
        // backwards keeps its direction when it is restored.
        const long anchor = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
        const long caret = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        if (!step(*FSearch, options)) {
            TDialogs::ShowMessage(QStringLiteral("Text not found: \"%1\"").arg(options.Text), this);
            // A step that found nothing has not changed the text, so the saved positions still
            // fit. SCI_SETSEL also scrolls the caret back into view.
            SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETSEL,
                                    static_cast<unsigned long>(anchor), caret);
        }
        // Needed even after a failed search: the selection may not have changed, yet Find Next
        // becomes available now that there is a text to repeat.
        UpdateActions();
    });
}

} // namespace vesk
