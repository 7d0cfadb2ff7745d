#include "uMain.h"

#include "AccessibleFrame.h"
#include "BatchConverter.h"
#include "ConvertOptionsMenu.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FileText.h"
#include "FolderBrowser.h"
#include "GlyphButton.h"
#include "ListContextMenu.h"
#include "ListDragSource.h"
#include "ListSelectionRule.h"
#include "VeskApplication.h"
#include "VeskSettings.h"
#include "uDfmView.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeView>

// Resources of a static library are registered by hand, outside any namespace.
static void InitMainResources() {
    Q_INIT_RESOURCE(VeskDfmConvert);
}

namespace vesk {

namespace {

constexpr QSize DesignClient(798, 589);
constexpr int StatusBarHeight = 19;
const char* const CreditText =
    "Vesk's DFM Converter by Vesk (Zarnet) - https://zarnet.example/vesk";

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
    return QDir::toNativeSeparators(QDir::homePath());
#endif
}

// A check box's designed place, widened to the right when the platform's indicator and font
// need more room than the design gave its caption (there is free space up to the next line).
QRect CheckBoxPlace(QWidget* box, const QRect& design) {
    return QRect(design.topLeft(),
                 QSize(qMax(design.width(), box->sizeHint().width()), design.height()));
}

// Runs the rest of a scope on every path out of it, exceptions included.
template <class F> struct TFinally {
    F Action;
    ~TFinally() { Action(); }
};
template <class F> TFinally(F) -> TFinally<F>;

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent), FAnchors(DesignClient) {
    InitMainResources();
    setObjectName("frmMain");
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    TAccessibleFrame::Announce(this);
    // Tahoma 8 points; where it is missing, a condensed face keeps captions inside the
    // controls' designed widths.
    QFont font;
    font.setFamilies({"Tahoma", "DejaVu Sans Condensed", "Liberation Sans Narrow", "Arial"});
    font.setPixelSize(11);
    setFont(font);
    for (const char* name : {"dfmfile", "folder", "search", "convert"})
        ImageList1.push_back(QIcon(QString(":/images/%1.png").arg(name)));
    CreateControls();
    ConnectHandlers();
    resize(DesignClient);
    TVeskApplication::Guarded([this] { FormCreate(); });
}

TfrmMain::~TfrmMain() {
    TVeskApplication::Guarded([this] { FormDestroy(); });
}

QChar TfrmMain::PathDelimiter() {
    return QDir::separator();
}

void TfrmMain::CreateControls() {
    using A = TAnchors;
    edDirectory = new QLineEdit("edDirectory", this);
    edDirectory->setObjectName("edDirectory");
    FAnchors.Add(edDirectory, {3, 9, 493, 21}, A::akLeft | A::akTop | A::akRight);

    btnDirectory = new QPushButton("...", this);
    btnDirectory->setObjectName("btnDirectory");
    FAnchors.Add(btnDirectory, {497, 8, 23, 23}, A::akTop | A::akRight);

    btnSearch = new TGlyphButton(ImageList1[2], "Search Now", 4, this);
    btnSearch->setObjectName("btnSearch");
    FAnchors.Add(btnSearch, {555, 7, 98, 26}, A::akTop | A::akRight);

    chkRecursive = new QCheckBox("Recursively", this);
    chkRecursive->setObjectName("chkRecursive");
    chkRecursive->setChecked(true);
    FAnchors.Add(chkRecursive, CheckBoxPlace(chkRecursive, {555, 40, 73, 17}),
                 A::akTop | A::akRight);

    btnConvert = new TGlyphButton(ImageList1[3], "Convert Now", 4, this);
    btnConvert->setObjectName("btnConvert");
    FAnchors.Add(btnConvert, {686, 7, 98, 26}, A::akTop | A::akRight);

    chkBackup = new QCheckBox("Back up dfm files", this);
    chkBackup->setObjectName("chkBackup");
    chkBackup->setChecked(true);
    FAnchors.Add(chkBackup, CheckBoxPlace(chkBackup, {686, 40, 97, 17}), A::akTop | A::akRight);

    FileList = new TFileListModel(this);
    FileList->SetImages(ImageList1);
    Converter = new TBatchConverter(FileList, this);
    ConvertOptions = new TConvertOptionsMenu(Converter, this);
    ConvertOptions->AttachTo(btnConvert);
    ListView1 = new TFileListView(this);
    ListView1->setObjectName("ListView1");
    ListView1->setModel(FileList);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setUniformRowHeights(true);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->header()->setSectionsClickable(false);
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    const int widths[] = {230, 96, 170, 110};
    for (int c = 0; c < 4; ++c)
        ListView1->header()->resizeSection(c, widths[c]);
    // The selection stays as visible without the focus as with it.
    QPalette palette = ListView1->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView1->setPalette(palette);
    SelectionRule = new TListSelectionRule(ListView1, FileList);
    ContextMenu = new TListContextMenu(ListView1, FileList);
    DragSource = new TListDragSource(ListView1, FileList);
    FAnchors.Add(
        ListView1,
        {3, 62, DesignClient.width() - 6, DesignClient.height() - 62 - StatusBarHeight - 3},
        A::akLeft | A::akTop | A::akRight | A::akBottom);

    pnlSearching = new QLabel("Searching for dfm files...", this);
    pnlSearching->setObjectName("pnlSearching");
    pnlSearching->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlSearching->setLineWidth(1);
    pnlSearching->setAlignment(Qt::AlignCenter);
    pnlSearching->setAutoFillBackground(true);
    // The window is disabled while the panel shows; its caption still reads as enabled.
    QPalette busy = pnlSearching->palette();
    for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        busy.setColor(QPalette::Disabled, role, busy.color(QPalette::Active, role));
    }
    pnlSearching->setPalette(busy);
    pnlSearching->setGeometry(218, 249, 329, 40);
    pnlSearching->hide();

    Label1 = new QLabel("Vesk's DFM batch Converter for converting binary form to text without "
                        "breaking  Unicode character",
                        this);
    Label1->setObjectName("Label1");
    Label1->adjustSize();
    FAnchors.Add(Label1, {9, 38, Label1->width(), Label1->height()}, A::akLeft | A::akTop);

    Bevel2 = new QFrame(this);
    Bevel1 = new QFrame(this);
    Bevel2->setObjectName("Bevel2");
    Bevel1->setObjectName("Bevel1");
    for (QFrame* bevel : {Bevel2, Bevel1}) {
        bevel->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        bevel->setFrameRect(QRect(0, 0, 2, 49)); // the line runs along the left edge
    }
    FAnchors.Add(Bevel2, {537, 7, 10, 49}, A::akTop | A::akRight);
    FAnchors.Add(Bevel1, {669, 7, 10, 49}, A::akTop | A::akRight);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(true);
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(StatusBar1);
        StatusPanels[i]->setObjectName(QString("StatusBar1.Panels[%1]").arg(i));
    }
    StatusPanels[0]->setFixedWidth(480);
    StatusPanels[0]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusPanels[1]->setText(CreditText);
    StatusPanels[1]->setAlignment(Qt::AlignCenter);
    StatusBar1->addPermanentWidget(StatusPanels[0], 0);
    StatusBar1->addPermanentWidget(StatusPanels[1], 1);
    // Shown beside the count line only while a batch runs, so the count line stays.
    pbConvert = new QProgressBar(StatusBar1);
    pbConvert->setObjectName("pbConvert");
    pbConvert->setFixedWidth(160);
    pbConvert->setFormat("%v of %m");
    pbConvert->hide();
    StatusBar1->insertPermanentWidget(1, pbConvert, 0);
    FAnchors.Add(
        StatusBar1,
        {0, DesignClient.height() - StatusBarHeight, DesignClient.width(), StatusBarHeight},
        A::akLeft | A::akRight | A::akBottom);

    // Screen readers announce captions, labels and panels by their visible text; only the
    // controls whose text says nothing when spoken are named.
    edDirectory->setAccessibleName("Folder");
    btnDirectory->setAccessibleName("Browse for folder");
    ListView1->setAccessibleName("Form files");
    pbConvert->setAccessibleName("Conversion progress");

    setTabOrder(edDirectory, btnDirectory);
    setTabOrder(btnDirectory, btnSearch);
    setTabOrder(btnSearch, chkRecursive);
    setTabOrder(chkRecursive, btnConvert);
    setTabOrder(btnConvert, chkBackup);
    setTabOrder(chkBackup, ListView1);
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
    Converter->Backup = [this] { return chkBackup->isChecked(); };
    Converter->ProcessMessages = [] { QCoreApplication::processEvents(); };
    Converter->OnProgress = [this](int done, int total) {
        // A hundred steps at most: redrawing the bar for every row of a long batch costs
        // more than converting the row.
        if (pbConvert->maximum() != total) pbConvert->setRange(0, total);
        if (done == 0 || done == total || done - pbConvert->value() >= qMax(1, total / 100))
            pbConvert->setValue(done);
        pbConvert->show();
    };
    Converter->OnFinished = [this] { pbConvert->hide(); };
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

void TfrmMain::GroupsInserted(int first, int last) {
    // Groups start unfolded; the user can fold them.
    for (int g = first; g <= last; ++g)
        ListView1->expand(FileList->GroupIndex(g));
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FAnchors.Apply(size());
}

void TfrmMain::FormCreate() {
    TVeskSettings settings;
    edDirectory->setText(settings.ReadString("LastDirectory"));
    if (edDirectory->text().isEmpty()) edDirectory->setText(DefaultDirectory());
    if (!edDirectory->text().endsWith(PathDelimiter()))
        edDirectory->setText(edDirectory->text() + PathDelimiter());
    if (settings.ValueExists("Recursive")) chkRecursive->setChecked(settings.ReadBool("Recursive"));
    if (settings.ValueExists("Backup")) chkBackup->setChecked(settings.ReadBool("Backup"));
}

void TfrmMain::StartInFolder(const QString& folder) {
    edDirectory->setText(folder.endsWith(PathDelimiter()) ? folder : folder + PathDelimiter());
}

void TfrmMain::FormDestroy() {
    TVeskSettings settings;
    if (DirectoryExists(Encode(edDirectory->text())))
        settings.WriteString("LastDirectory", edDirectory->text());
    settings.WriteBool("Recursive", chkRecursive->isChecked());
    settings.WriteBool("Backup", chkBackup->isChecked());
}

void TfrmMain::btnDirectoryClick() {
    const QString text = edDirectory->text();
    const QString start = DirectoryExists(Encode(text)) ? text : QString();
    const std::optional<QString> chosen = TFolderBrowser::Execute(this, start);
    if (!chosen) return;
    edDirectory->setText(chosen->endsWith(PathDelimiter()) ? *chosen : *chosen + PathDelimiter());
    btnSearch->click();
}

void TfrmMain::ShowBusyPanel(const QString& caption) {
    pnlSearching->setText(caption);
    pnlSearching->show();
    pnlSearching->raise();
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

bool TfrmMain::ConvertListItem(int row) {
    return Converter->ConvertListItem(row);
}

void TfrmMain::btnConvertClick() {
    // A search started while the batch lets messages run ends the batch; the files converted
    // until then are still counted.
    const int converted = Converter->Execute();
    TDialogs::ShowMessage(QString("%1 files converted.").arg(converted), this);
}

void TfrmMain::ListView1DblClick() {
    // The topmost selected row, which need not be the one under the mouse.
    int row = -1;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedIndexes())
        if (const int r = FileList->RowOf(index); r >= 0 && (row < 0 || r < row)) row = r;
    if (row < 0 || !Converter->PrepareToOpen(row)) return;
    const QString path = FileList->FullPath(row);
    ShowDfmView()->SetFileName(path);
}

void TfrmMain::VeskFindFile1FileFound(TVeskFindFile&, const std::string& currentPath,
                                      const TSearchRec& searchRec) {
    TFileRow row;
    row.Caption = Decode(searchRec.Name);
    row.SubItems[0] = FormatFileSize(searchRec.Size);
    row.SubItems[1] = DateTimeText(FileTimeToDateTime(searchRec.FindData.ftLastWriteTime));
    row.Checked = true;
    row.ImageIndex = 0;
    // A folder's files come one after another: its path is decoded once.
    if (currentPath != FLastFoundPath) {
        FLastFoundPath = currentPath;
        FLastFoundPathText = Decode(currentPath);
    }
    FileList->AddRow(FLastFoundPathText, std::move(row));
}

} // namespace vesk
