// The main window's controls: their places, the edges they keep, the tab order, and the
// window's smallest size.
#include "uMain.h"

#include "AccessibleFrame.h"
#include "BatchConverter.h"
#include "ConvertOptionsMenu.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "GlyphButton.h"
#include "ListContextMenu.h"
#include "ListDragSource.h"
#include "ListSelectionRule.h"
#include "MainStatusBar.h"
#include "RowNote.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace vesk {

namespace {

constexpr int StatusBarHeight = 19;
// Short enough for the panel the designed count line leaves it.
const char* const CreditText = "By Vesk (Zarnet) - https://zarnet.example/vesk";

// A check box's designed place, widened to the right when the platform's indicator and font
// need more room than the design gave its caption (there is free space up to the next line).
QRect CheckBoxPlace(QWidget* box, const QRect& design) {
    return QRect(design.topLeft(),
                 QSize(qMax(design.width(), box->sizeHint().width()), design.height()));
}

} // namespace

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
    // The designed widths at the designed size; the file names take any width added.
    static_cast<TFileListView*>(ListView1)->SetColumnWidths({230, 96, 170, 110},
                                                            DesignClient.width() - 6);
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

    auto* statusBar = new TMainStatusBar(CreditText, this);
    StatusBar1 = statusBar;
    StatusPanels[0] = statusBar->Panels[0];
    StatusPanels[1] = statusBar->Panels[1];
    pbConvert = statusBar->Progress;
    btnStop = statusBar->StopButton;
    FAnchors.Add(
        StatusBar1,
        {0, DesignClient.height() - StatusBarHeight, DesignClient.width(), StatusBarHeight},
        A::akLeft | A::akRight | A::akBottom);

    // Screen readers announce captions, labels and panels by their visible text; only the
    // controls whose text says nothing when spoken are named.
    edDirectory->setAccessibleName("Folder");
    btnDirectory->setAccessibleName("Browse for folder");
    ListView1->setAccessibleName("Form files");

    setTabOrder(edDirectory, btnDirectory);
    setTabOrder(btnDirectory, btnSearch);
    setTabOrder(btnSearch, chkRecursive);
    setTabOrder(chkRecursive, btnConvert);
    setTabOrder(btnConvert, chkBackup);
    setTabOrder(chkBackup, ListView1);
    setTabOrder(ListView1, btnStop);
    // Lines that only separate groups of controls say nothing to a screen reader.
    TAccessibleFrame::Decoration(Bevel2);
    TAccessibleFrame::Decoration(Bevel1);

    lblRowNote = new TRowNote(ListView1, FileList, this);

    setMinimumSize(MinimumClient());
}

QSize TfrmMain::MinimumClient() const {
    // The long label keeps clear of the line that starts the controls kept at the right edge,
    // and the list shows its header and four rows.
    const int right = DesignClient.width() - Bevel2->x();
    const auto* list = static_cast<const TFileListView*>(ListView1);
    const int listHeight =
        2 * list->frameWidth() + list->header()->sizeHint().height() + 4 * list->RowHeight();
    return QSize(
        qMax(Label1->x() + Label1->width() + 4 + right, StatusBar1->minimumSizeHint().width()),
        62 + listHeight + 3 + StatusBarHeight);
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TfrmMain::LayOut() {
    FAnchors.Apply(size());
    if (lblRowNote->isHidden()) return;
    // The note takes its lines from the bottom of the list.
    QRect list = ListView1->geometry();
    const int height = lblRowNote->heightForWidth(list.width());
    lblRowNote->setGeometry(list.left(), list.bottom() + 1 - height, list.width(), height);
    list.setBottom(list.bottom() - height - 3);
    ListView1->setGeometry(list);
}

} // namespace vesk
