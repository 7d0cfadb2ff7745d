// The main window: its handlers wired, its settings, the folder browser and the search.
#include "uMain.h"

#include "AccessibleFrame.h"
#include "BatchConverter.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FileText.h"
#include "Finally.h"
#include "FolderBrowser.h"
#include "MainStatusBar.h"
#include "RowNote.h"
#include "VeskApplication.h"
#include "VeskSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

// Resources of a static library are registered by hand, outside any namespace.
static void InitMainResources() {
    Q_INIT_RESOURCE(VeskDfmConvert);
}

namespace vesk {

namespace {

// The finder's paths: the file system's bytes here, UTF-8 on Windows (where Qt's 8-bit file
// names would be the ANSI code page, which holds few scripts).
std::string Encode(const QString& path) {
#ifdef _WIN32
    return path.toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString Decode(const std::string& path) {
#ifdef _WIN32
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

// The folder box's value when nothing is stored.
QString DefaultDirectory() {
#ifdef _WIN32
    return QStringLiteral("C:\\");
#else
    // The home path usually comes without a closing separator; FormCreate appends it.
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), FAnchors(DesignClient) {
    // The icons loaded below come from this resource, so it is registered first.
    InitMainResources();
    setObjectName("frmMain");
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    TAccessibleFrame::Announce(this);
    // Tahoma 8 points; where it is missing, a condensed face keeps captions inside the
    // controls' designed widths.
    QFont font;
    font.setFamilies({"Tahoma", "DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial"});
    // At 96 dots per inch 8 points are 8 * 96 / 72 = 10.67, rounded to 11. A size in pixels keeps
    // the text in proportion to control places that are given in pixels too.
    font.setPixelSize(11);
    setFont(font);
    // The order counts: the buttons take images 2 and 3 by position, and found files refer to
    // image 0.
    for (const char* name : {"dfmfile", "folder", "search", "convert"})
        ImageList1.push_back(QIcon(QString(":/images/%1.png").arg(name)));
    CreateControls();
    ConnectHandlers();
    resize(DesignClient);
    // Comes after CreateControls because it fills the folder box and the check boxes.
    TVeskApplication::Guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    // The controls can still be read here, since Qt deletes child widgets only in the base class
    // destructor that runs afterwards. The guard also matters because an exception leaving a
    // destructor would end the program.
    TVeskApplication::Guarded([this] { FormDestroy(); });
}

QChar TfrmMain::PathDelimiter() {
    return QDir::separator();
}

void TfrmMain::ConnectHandlers() {
    // Handlers run guarded, so a failure ends at the failing step and shows the error box.
    connect(btnDirectory, &QPushButton::clicked, this,
            [this] { TVeskApplication::Guarded([this] { btnDirectoryClick(); }); });
    connect(btnSearch, &QPushButton::clicked, this,
            [this] { TVeskApplication::Guarded([this] { btnSearchClick(); }); });
    connect(btnConvert, &QPushButton::clicked, this,
            [this] { TVeskApplication::Guarded([this] { btnConvertClick(); }); });
    connect(ListView1, &QAbstractItemView::doubleClicked, this,
            [this] { TVeskApplication::Guarded([this] { ListView1DblClick(); }); });
    // Enter opens the selected row as a double-click does. With nothing selected it takes the
    // current row, as a double-click's press selects the row under the mouse.
    connect(static_cast<TFileListView*>(ListView1), &TFileListView::OpenRequested, this, [this] {
        TVeskApplication::Guarded([this] {
            QItemSelectionModel* selection = ListView1->selectionModel();
            if (!selection->hasSelection() && FileList->RowOf(ListView1->currentIndex()) >= 0)
                selection->select(ListView1->currentIndex(),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            ListView1DblClick();
        });
    });
    connect(edDirectory, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    connect(static_cast<TRowNote*>(lblRowNote), &TRowNote::Changed, this, &TfrmMain::LayOut);

    Converter->Backup = [this] { return chkBackup->isChecked(); };
    Converter->ProcessMessages = [] { QCoreApplication::processEvents(); };
    Converter->OnProgress = [this](int done, int total) {
        static_cast<TMainStatusBar*>(StatusBar1)->SetProgress(done, total);
    };
    Converter->OnRowFailed = [this](int row) {
        // The failing row is shown while its error box is read.
        const QModelIndex index = FileList->RowIndex(row);
        ListView1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
        ListView1->scrollTo(index);
    };
    connect(btnStop, &QPushButton::clicked, Converter, &TBatchConverter::Stop);
    // Escape ends a running batch wherever the focus is in the window.
    FStopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FStopShortcut->setEnabled(false);
    connect(FStopShortcut, &QShortcut::activated, Converter, &TBatchConverter::Stop);
    connect(FileList, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid()) GroupsInserted(first, last);
            });

    VeskFindFile1.SetFileType({ftReadOnly, ftHidden, ftSystem, ftArchive, ftNormal});
    VeskFindFile1.SetRecursive(true);
    VeskFindFile1.SetThreadSafe(false);
    VeskFindFile1.OnFileFound = [this](TVeskFindFile& sender, std::string currentPath,
                                       const TSearchRec& searchRec) {
        VeskFindFile1FileFound(sender, currentPath, searchRec);
    };
    VeskFindFile1.ProcessMessages = [] { QCoreApplication::processEvents(); };
}

// Both ends are inclusive, as Qt reports them: a single new group comes with first equal to last.
void TfrmMain::GroupsInserted(int first, int last) {
    // Groups start unfolded; the user can fold them.
    for (int g = first; g <= last; ++g)
        ListView1->expand(FileList->GroupIndex(g));
}

void TfrmMain::FormCreate() {
    TVeskSettings settings;
    edDirectory->setText(settings.ReadString("LastDirectory"));
    // Covers a first start as well as an empty stored value.
    if (edDirectory->text().isEmpty()) edDirectory->setText(DefaultDirectory());
    // "/data/forms" becomes "/data/forms/", while a path that already ends with the separator
    // stays as it is.
    if (!edDirectory->text().endsWith(PathDelimiter()))
        edDirectory->setText(edDirectory->text() + PathDelimiter());
    // Asking whether the value exists first leaves the box as CreateControls set it, checked, when
    // nothing is stored.
    if (settings.ValueExists("Recursive")) chkRecursive->setChecked(settings.ReadBool("Recursive"));
    if (settings.ValueExists("Backup")) chkBackup->setChecked(settings.ReadBool("Backup"));
}

void TfrmMain::StartInFolder(const QString& folder) {
    edDirectory->setText(folder.endsWith(PathDelimiter()) ? folder : folder + PathDelimiter());
}

void TfrmMain::FormDestroy() {
    TVeskSettings settings;
    // A folder that does not exist is not written, so the last good one stays in the settings. The
    // switches are stored either way.
    if (DirectoryExists(Encode(edDirectory->text())))
        settings.WriteString("LastDirectory", edDirectory->text());
    settings.WriteBool("Recursive", chkRecursive->isChecked());
    settings.WriteBool("Backup", chkBackup->isChecked());
}

void TfrmMain::btnDirectoryClick() {
    const QString text = edDirectory->text();
    // The browser gets an empty start when the box names no existing folder.
    const QString start = DirectoryExists(Encode(text)) ? text : QString();
    const std::optional<QString> chosen = TFolderBrowser::Execute(this, start);
    // Without a choice the folder box and the list stay as they were.
    if (!chosen) return;
    edDirectory->setText(chosen->endsWith(PathDelimiter()) ? *chosen : *chosen + PathDelimiter());
    // Goes through the button, so the search runs through the same guarded handler as a click by
    // the user.
    btnSearch->click();
}

void TfrmMain::ShowBusyPanel(const QString& caption) {
    pnlSearching->setText(caption);
    pnlSearching->show();
    pnlSearching->raise();
    // Disabled before events are processed: a click already waiting in the queue would otherwise
    // start another handler inside this one. Processing events then paints the panel, since the
    // work that follows may keep the event loop from doing so.
    setEnabled(false);
    QCoreApplication::processEvents();
}

void TfrmMain::HideBusyPanel() {
    setEnabled(true);
    pnlSearching->hide();
}

void TfrmMain::btnSearchClick() {
    QString folder = edDirectory->text();
    if (!DirectoryExists(Encode(folder))) {
        TDialogs::ShowMessage("Directory " + folder + " not exists.", this);
        return;
    }
    if (!folder.endsWith(PathDelimiter())) folder += PathDelimiter();
    edDirectory->setText(folder);
    // Disabling the window takes the focus away; it comes back afterwards, to the list when
    // there is something in it.
    const QPointer<QWidget> focus = focusWidget();
    TFinally refocus{[this, focus] {
        if (FileList->RowCount() > 0) {
            // The first file is current (not a folder, which the view would pick), unselected.
            ListView1->setFocus();
            if (FileList->RowOf(ListView1->currentIndex()) < 0)
                ListView1->selectionModel()->setCurrentIndex(FileList->RowIndex(0),
                                                             QItemSelectionModel::NoUpdate);
        } else if (focus) {
            focus->setFocus();
        }
    }};

    // Centred on the whole window, frame included, while placed in client coordinates.
    pnlSearching->move((frameGeometry().width() - pnlSearching->width()) / 2,
                       (frameGeometry().height() - pnlSearching->height()) / 2);
    {
        ShowBusyPanel("Clearing list...");
        TFinally done{[this] { HideBusyPanel(); }};
        FileList->Clear();
    }

    VeskFindFile1.SetFileMasks({Encode(folder + "*.dfm")});
    VeskFindFile1.SetRecursive(chkRecursive->isChecked());

    ShowBusyPanel("Searching for dfm files...");
    // Neither painted nor laid out while the finder runs: the rows appear at once at the end.
    ListView1->setUpdatesEnabled(false);
    FileList->BeginUpdate();
    TFinally done{[this] {
        FileList->EndUpdate();
        ListView1->setUpdatesEnabled(true);
        HideBusyPanel();
        StatusPanels[0]->setText(QString("%1 file found in %2 folders.")
                                     .arg(FileList->RowCount())
                                     .arg(FileList->GroupCount()));
    }};
    VeskFindFile1.Execute();
}

void TfrmMain::VeskFindFile1FileFound(TVeskFindFile&, const std::string& currentPath,
                                      const TSearchRec& searchRec) {
    TFileRow row;
    row.Caption = Decode(searchRec.Name);
    row.SubItems[0] = FormatFileSize(searchRec.Size);
    row.SubItems[1] = DateTimeText(FileTimeToDateTime(searchRec.FindData.ftLastWriteTime));
    // Found files start checked, so a batch includes them unless the user clears the mark.
    row.Checked = true;
    row.ImageIndex = 0;
    // A folder's files come one after another: its path is decoded once.
    if (currentPath != FLastFoundPath) {
        // Compared with the last path only: a run of 500 files from one folder decodes it once,
        // and coming back to an earlier folder decodes it again.
        FLastFoundPath = currentPath;
        FLastFoundPathText = Decode(currentPath);
    }
    // The folder text decides the group the row goes to. The row is moved into the model and must
    // not be used after this.
    FileList->AddRow(FLastFoundPathText, std::move(row));
}

} // namespace vesk
