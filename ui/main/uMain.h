#pragma once
// TfrmMain: the main window. The folder box and its browser, the two switches, the grouped list
// of found form files and the status bar; its settings are restored on creation and stored on
// destruction.
#include "Anchors.h"
#include "VeskFindFile.h"

#include <QIcon>
#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStatusBar;
class QTreeView;

namespace vesk {

class TBatchConverter;
class TConvertOptionsMenu;
class TFileListModel;
class TListContextMenu;
class TListDragSource;
class TListSelectionRule;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The window's controls, as laid out in its form.
    QLineEdit* edDirectory;
    QPushButton* btnDirectory;
    QPushButton* btnSearch;
    QCheckBox* chkRecursive;
    QPushButton* btnConvert;
    QCheckBox* chkBackup;
    QTreeView* ListView1;
    QLabel* pnlSearching;
    QLabel* Label1;
    QFrame* Bevel2;
    QFrame* Bevel1;
    QStatusBar* StatusBar1;
    QLabel* StatusPanels[2];
    std::vector<QIcon> ImageList1;
    TVeskFindFile VeskFindFile1;
    TFileListModel* FileList;
    // The list's one-folder rule, its shell context menu and dragging its files out.
    TListSelectionRule* SelectionRule;
    TListContextMenu* ContextMenu;
    TListDragSource* DragSource;
    // Rows done of rows checked while a batch conversion runs, and the button that ends it
    // after the file in hand; hidden otherwise.
    QProgressBar* pbConvert;
    QPushButton* btnStop;
    // The current row's note, when it has one, above the status bar.
    QLabel* lblRowNote;
    // Converts the list's rows; its code page can be set for tests.
    TBatchConverter* Converter;
    // How Convert Now writes text: the button's right-click menu, remembered in the settings.
    TConvertOptionsMenu* ConvertOptions;

    // Event handlers.
    void FormCreate();
    void FormDestroy();
    void btnDirectoryClick();
    void btnSearchClick();
    void btnConvertClick();
    void ListView1DblClick();
    void VeskFindFile1FileFound(TVeskFindFile& sender, const std::string& currentPath,
                                const TSearchRec& searchRec);

    // Puts a folder given on the command line into the folder box, ending with the separator;
    // like a typed one it is stored only when the window closes.
    void StartInFolder(const QString& folder);

    // The separator that ends the folder box text: "/" here, "\" on Windows.
    static QChar PathDelimiter();
    // The client area the window is designed for, at 96 dots per inch.
    static constexpr QSize DesignClient{798, 589};

    // The smallest client area at which every control stays readable.
    QSize MinimumClient() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void LayOut();
    void ConnectHandlers();
    void ShowBusyPanel(const QString& caption);
    void HideBusyPanel();
    void GroupsInserted(int first, int last);
    // Converts one row's file in place and shows the outcome in the row; true when it was
    // binary. Failures pass on.
    bool ConvertListItem(int row);

    TAnchors FAnchors;
    QShortcut* FStopShortcut = nullptr;
    bool FCloseAfterBatch = false; // the window was closed while a batch ran
    // The folder of the last found file, as the finder gave it and as text.
    std::string FLastFoundPath;
    QString FLastFoundPathText;
};

} // namespace vesk
