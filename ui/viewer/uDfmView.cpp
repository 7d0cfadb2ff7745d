#include "uDfmView.h"

#include "ActionToolButton.h"
#include "CodePage.h"
#include "DfmLexer.h"
#include "DfmTextFile.h"
#include "Dialogs.h"
#include "EditorSearch.h"
#include "Exceptions.h"
#include "VeskApplication.h"
#include "ViewerColours.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QShowEvent>
#include <QToolBar>
#include <QWindow>
#include <Qsci/qsciscintilla.h>

#include <filesystem>

// The pictures live in a static library: make sure the linker keeps them.
static void InitViewerResources() {
    Q_INIT_RESOURCE(viewer);
}

namespace vesk {

TfrmDfmView* frmDfmView = nullptr;

namespace {

std::filesystem::path ToPath(const QString& name) {
    return std::filesystem::path(name.toStdU16String());
}

} // namespace

TfrmDfmView::TfrmDfmView(QWidget* parent) : QMainWindow(parent), FCodePage(SystemCodePage()) {
    InitViewerResources();
    setObjectName(QStringLiteral("frmDfmView"));
    setWindowTitle(QStringLiteral("frmDfmView"));
    // Freed when a close goes ahead; the program does not end with the viewer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    setBackgroundRole(QPalette::Button);
    setContextMenuPolicy(Qt::PreventContextMenu); // the toolbar cannot be hidden
    // The application closes every window when it quits; that close is not the user's.
    QCoreApplication::instance()->installEventFilter(this);
    resize(808, 623);

    CreateEditor();
    CreateStatusBar();
    CreateActions();
    CreateToolBar();
    ConnectSearch();
    ApplyColours();
    UpdateActions();
}

void TfrmDfmView::ApplyColours() {
    const TViewerColours colours(palette());
    colours.ApplyTo(SynEdit1, SynDfmSyn1);
    for (auto* button : ToolBar1->findChildren<TActionToolButton*>())
        button->setIcon(colours.Picture(button->Drawn()));
}

void TfrmDfmView::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The desktop's theme changed while the viewer is open.
    if (event->type() == QEvent::PaletteChange && SynEdit1) ApplyColours();
}

TfrmDfmView::~TfrmDfmView() {
    if (frmDfmView == this) frmDfmView = nullptr;
    delete FSearch;
}

void TfrmDfmView::CreateEditor() {
    SynEdit1 = new QsciScintilla(this);
    SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
    SynEdit1->setAccessibleName(QStringLiteral("Form text"));
    SynEdit1->setUtf8(true);
    SynEdit1->setEolMode(QsciScintilla::EolWindows);
    SynDfmSyn1 = new TDfmLexer(SynEdit1);
    SynDfmSyn1->setObjectName(QStringLiteral("SynDfmSyn1"));
    SynEdit1->setLexer(SynDfmSyn1);
    SynEdit1->setMarginType(0, QsciScintilla::NumberMargin);
    SynEdit1->setMarginLineNumbers(0, true);
    SynEdit1->setMarginsFont(TDfmLexer::EditorFont(11));
    FitLineNumbers();
    connect(SynEdit1, &QsciScintilla::linesChanged, this, &TfrmDfmView::FitLineNumbers);
    setCentralWidget(SynEdit1);
    FSearch = new TEditorSearch(SynEdit1);
}

void TfrmDfmView::FitLineNumbers() {
    SynEdit1->setMarginWidth(
        0, QStringLiteral("0").repeated(QString::number(SynEdit1->lines()).size() + 1));
}

void TfrmDfmView::SetFileName(const QString& name) {
    if (name == FFileName) return;
    if (SynEdit1->isModified() && !SaveChangesQuery()) return;
    if (name.isEmpty()) {
        FFileName = name;
        setWindowTitle(name);
        StatusPanel0->clear();
        SynEdit1->clear();
        SynEdit1->markerDeleteAll();
        SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        SynEdit1->setModified(false);
        FCutAtNul = false;
        FIdentity.reset();
        return;
    }
    // Read before anything changes: a file that cannot be read leaves the viewer as it was,
    // so the text shown is never saved under a name it was not read from.
    const TViewerText text = TDfmTextFile::Read(ToPath(name), FCodePage);
    FFileName = name;
    setWindowTitle(name);
    StatusPanel0->clear();
    LoadText(text.Text);
    FCutAtNul = text.CutAtNul;
    FIdentity = text.Identity;
}

void TfrmDfmView::LoadText(const std::string& utf8) {
    // The old text goes without an undo record: undo must never bring back another file.
    // The editor takes UTF-8 as it is, with no detour through a QString.
    // Without a screen reader listening, the editor is not told of the insertion either: it
    // would turn the whole text into a QString for an accessibility event nobody reads.
    const bool quiet = !QAccessible::isActive();
    const long events = SynEdit1->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    if (quiet) SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETTEXT, uintptr_t(0), utf8.c_str());
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    if (quiet) {
        SynEdit1->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, events);
        FitLineNumbers();
    }
    SynEdit1->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    SynEdit1->setCursorPosition(0, 0);
    SynEdit1->setFirstVisibleLine(0);
    SynEdit1->setModified(false);
    UpdateActions();
}

bool TfrmDfmView::SaveChangesQuery() {
    TDialogRequest request;
    request.Caption = QStringLiteral("Confirm");
    request.Text = QStringLiteral("Save changes to %1?").arg(FFileName);
    request.Icon = QMessageBox::Question;
    request.Buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    request.DefaultButton = QMessageBox::Yes;
    switch (TDialogs::Show(request, this)) {
    case QMessageBox::Yes:
        return RunSaveAction();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool TfrmDfmView::RunSaveAction() {
    actSaveUpdate();
    return actSave->isEnabled() ? SaveFile() : true;
}

void TfrmDfmView::actSaveExecute() {
    SaveFile();
}

void TfrmDfmView::actSaveUpdate() {
    const bool modified = SynEdit1->isModified();
    actSave->setEnabled(modified);
    if (modified) StatusPanel0->setText(QStringLiteral("Modified"));
}

bool TfrmDfmView::SaveAnyway(const QString& why) {
    TDialogRequest request;
    request.Caption = QStringLiteral("Confirm");
    request.Text = why + QStringLiteral(" Save anyway?");
    request.Icon = QMessageBox::Warning;
    request.Buttons = QMessageBox::Yes | QMessageBox::No;
    request.DefaultButton = QMessageBox::No;
    return TDialogs::Show(request, this) == QMessageBox::Yes;
}

bool TfrmDfmView::SaveFile() {
    // The file holds more than the editor: saving would shorten it, so the user decides.
    if (FCutAtNul && !SaveAnyway(QStringLiteral("The text of %1 ends at a NUL character; the file "
                                                "holds more than is shown. Saving keeps only the "
                                                "text shown.")
                                     .arg(FFileName)))
        return false;
    const std::u16string text = SynEdit1->text().toStdU16String();
    TFileIdentity saved;
    try {
        TDfmTextFile::Write(ToPath(FFileName), text, FCodePage, FIdentity ? &*FIdentity : nullptr,
                            &saved);
    } catch (const EFileChanged&) {
        // The IDE saved the form while it was open here: its changes are not replaced unasked.
        if (!SaveAnyway(QStringLiteral("%1 was changed by another program since it was opened. "
                                       "Saving replaces those changes with the text shown.")
                            .arg(FFileName)))
            return false;
        TDfmTextFile::Write(ToPath(FFileName), text, FCodePage, nullptr, &saved);
    }
    FIdentity = saved;
    FCutAtNul = false;
    StatusPanel0->clear();
    SynEdit1->setModified(false);
    UpdateActions();
    return true;
}

void TfrmDfmView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Restoring from the task bar is the system's show, not the window's.
    if (!event->spontaneous()) TVeskApplication::Guarded([this]() { FormShow(); });
}

void TfrmDfmView::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    SettleFrame();
}

void TfrmDfmView::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    SettleFrame();
}

bool TfrmDfmView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) FEnding = true;
    // A window framed without moving its client area gets no move or resize event; it gets
    // exposed once the window manager shows it in its frame. An expose event that leaves it
    // unexposed, as one can while it is being framed, is left alone by SettleFrame.
    if (event->type() == QEvent::Expose && FPendingOuter &&
        watched == static_cast<QObject*>(windowHandle()))
        SettleFrame();
    return false;
}

void TfrmDfmView::closeEvent(QCloseEvent* event) {
    // When the program ends, an open viewer goes without a question and stores nothing;
    // its edits are dropped.
    if (FEnding) {
        event->accept();
        return;
    }
    TCloseAction action = TCloseAction::caFree;
    try {
        FormClose(action);
    } catch (...) {
        // A failed save keeps the window open with its edits. A failed placement write comes
        // after the reference was emptied: the close then goes ahead, so the reference and
        // the open window never disagree.
        if (frmDfmView == this)
            event->ignore();
        else
            event->accept();
        TVeskApplication::ShowCurrentException();
        return;
    }
    if (action == TCloseAction::caNone)
        event->ignore();
    else
        event->accept();
}

void TfrmDfmView::FormClose(TCloseAction& action) {
    action = TCloseAction::caFree;
    if (SynEdit1->isModified() && !SaveChangesQuery()) {
        action = TCloseAction::caNone;
        return;
    }
    if (action == TCloseAction::caFree) {
        if (frmDfmView == this) frmDfmView = nullptr;
        StorePlacement();
    }
}

TfrmDfmView* ShowDfmView() {
    if (frmDfmView) {
        // A minimised viewer stays minimised; it only comes to the top of the window order.
        frmDfmView->raise();
        if (!(frmDfmView->windowState() & Qt::WindowMinimized)) frmDfmView->activateWindow();
        return frmDfmView;
    }
    auto* viewer = new TfrmDfmView;
    frmDfmView = viewer;
    viewer->show();
    return viewer;
}

void FreeDfmView() {
    delete frmDfmView; // the destructor empties the reference
}

} // namespace vesk
