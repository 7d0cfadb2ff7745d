// The viewer window: one form file as coloured text, to edit, search and save back.
#pragma once

#include <QMainWindow>
#include <QString>

#include "EditorSearch.h"
#include "FileReplacement.h"

#include <QMargins>
#include <QRect>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QToolBar;
class QsciScintilla;

namespace vesk {

class TDfmLexer;
class TDfmFindDialog;

// What a close does with the window.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TfrmDfmView : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
public:
    explicit TfrmDfmView(QWidget* parent = nullptr);
    ~TfrmDfmView() override;

    QString FileName() const { return FFileName; }
    // Asks before dropping edits, then reads the file; assigning the name shown does nothing.
    // A failed read keeps the previous name and text.
    void SetFileName(const QString& name);

    // The 8-bit code page for files without a byte-order mark and for saving; the system
    // code page unless set.
    unsigned CodePage() const { return FCodePage; }
    void SetCodePage(unsigned codePage) { FCodePage = codePage; }

    // Handlers, run by the window's events and actions.
    void FormShow();
    void FormClose(TCloseAction& action);
    void actSaveExecute();
    void actSaveUpdate();

    // Parts that the window is made of, named as in its form description.
    QToolBar* ToolBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QsciScintilla* SynEdit1 = nullptr;
    TDfmLexer* SynDfmSyn1 = nullptr;
    QAction* actEditCut = nullptr;
    QAction* actEditCopy = nullptr;
    QAction* actEditPaste = nullptr;
    QAction* actEditUndo = nullptr;
    QAction* actEditDelete = nullptr;
    QAction* actSearchFind = nullptr;
    QAction* actSearchFindNext = nullptr;
    QAction* actSearchReplace = nullptr;
    QAction* actSave = nullptr;
    QAction* actEditSelectAll = nullptr;
    TDfmFindDialog* FindDialog = nullptr;
    TDfmFindDialog* ReplaceDialog = nullptr;

    // Refreshes every action's enabled state, as the framework does when the program idles.
    void UpdateActions();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateEditor();
    void CreateActions();
    void CreateToolBar();
    void CreateStatusBar();
    void ConnectSearch();

    // The confirmation before edits are dropped: Yes saves; returns false to stop (Cancel,
    // or a save that the user declined).
    bool SaveChangesQuery();
    // The Save action as the framework runs it: update step, then the work when enabled.
    // Returns false when the user declined to save a file whose text was cut short.
    bool RunSaveAction();
    bool SaveFile();
    // Asks, with Why, whether to save all the same; No is the default.
    bool SaveAnyway(const QString& why);
    void LoadText(const std::string& utf8);
    void FitLineNumbers();
    // Colours the editor and the toolbar's pictures for the palette in use.
    void ApplyColours();
    void StorePlacement();
    // Puts the restored outer bounds right once the window manager has framed the window.
    void SettleFrame();
    // Runs one search step; when it finds nothing, says so and restores the selection.
    void RunSearch(const TSearchOptions& options,
                   const std::function<bool(TEditorSearch&, const TSearchOptions&)>& step);

    QString FFileName;
    unsigned FCodePage;
    bool FCutAtNul = false; // the file shown holds more than its text, past a NUL character
    // The file shown as it was read or last saved: a save over another program's change asks.
    std::optional<TFileIdentity> FIdentity;
    TEditorSearch* FSearch = nullptr;
    TSearchOptions FLastSearch;         // what Find Next repeats
    bool FEnding = false;               // the program is ending: closing asks and stores nothing
    std::optional<QRect> FPendingOuter; // restored outer bounds, until the window is framed
    QMargins FFrameTaken;               // the frame they were restored with
};

// The open viewer, or nullptr while none exists.
extern TfrmDfmView* frmDfmView;

// The open viewer brought to the front, or a new one made and shown.
TfrmDfmView* ShowDfmView();

// Destroys the open viewer without its close handling (no question, no placement stored),
// as the program does when it ends.
void FreeDfmView();

} // namespace vesk
