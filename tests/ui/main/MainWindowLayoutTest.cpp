// The main window's controls: names, captions, places, the edges they keep and the tab order.
#include "FileListModel.h"
#include "MainWindowFixture.h"
#include "TestTree.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

namespace vesk::test {
namespace {

// One expected control position. A design width of -1, as for Label1, means that the size is left
// to the control and only the position is compared.
struct TPlace {
    const char* Name; // check boxes may be wider than designed, to show their whole caption
    QRect Design;     // at the designed client size 798 x 589
    int Grow;         // 1 when the control widens with the window
    bool Right;       // keeps its distance from the right edge
};

// A control with Grow set keeps its left edge, so for edDirectory Right is met by widening: its
// right side, 3 + 493 = 496, stays 302 from the window's edge of 798.
const TPlace Places[] = {
    {"edDirectory", {3, 9, 493, 21}, 1, true}, {"btnDirectory", {497, 8, 23, 23}, 0, true},
    {"btnSearch", {555, 7, 98, 26}, 0, true},  {"chkRecursive", {555, 40, 73, 17}, 0, true},
    {"btnConvert", {686, 7, 98, 26}, 0, true}, {"chkBackup", {686, 40, 97, 17}, 0, true},
    {"Bevel2", {537, 7, 10, 49}, 0, true},     {"Bevel1", {669, 7, 10, 49}, 0, true},
    {"Label1", {9, 38, -1, -1}, 0, false},
};

// Searches the whole widget tree by object name, so the names in the tables must match objectName
// exactly; the result is null when none does.
QWidget* Child(QWidget* form, const char* name) {
    return form->findChild<QWidget*>(name);
}

TEST_F(MainWindowTest, ControlsCarryTheirNamesCaptionsAndPlaces) {
    Create();
    EXPECT_EQ(Form->objectName(), "frmMain");
    EXPECT_EQ(Form->windowTitle(), "Vesk's DFM Converter");
    EXPECT_EQ(Form->size(), QSize(798, 589));
    EXPECT_EQ(Form->btnDirectory->text(), "...");
    EXPECT_EQ(Form->btnSearch->text(), "Search Now");
    EXPECT_EQ(Form->btnConvert->text(), "Convert Now");
    EXPECT_EQ(Form->chkRecursive->text(), "Recursively");
    EXPECT_EQ(Form->chkBackup->text(), "Back up dfm files");
    EXPECT_EQ(Form->Label1->text(), "Vesk's DFM batch Converter for converting binary form to "
                                    "text without breaking  Unicode character");
    EXPECT_FALSE(Form->pnlSearching->isVisible());
    EXPECT_EQ(Form->pnlSearching->geometry(), QRect(218, 249, 329, 40));
    EXPECT_EQ(Form->StatusPanels[0]->text(), "");
    EXPECT_EQ(Form->StatusPanels[0]->width(), 480);
    EXPECT_TRUE(Form->StatusPanels[1]->text().contains("http"));
    // The bar fills the bottom, 570 + 19 = 589. The list below ends at 62 + 505 = 567, which
    // leaves a gap of 3 above the bar.
    EXPECT_EQ(Form->StatusBar1->geometry(), QRect(0, 570, 798, 19));
    EXPECT_EQ(Form->ListView1->geometry(), QRect(3, 62, 792, 505));
    for (const TPlace& p : Places) {
        QWidget* w = Child(Form.get(), p.Name);
        ASSERT_NE(w, nullptr) << p.Name;
        EXPECT_EQ(w->pos(), p.Design.topLeft()) << p.Name;
        if (p.Design.width() > 0) {
            EXPECT_EQ(w->height(), p.Design.height()) << p.Name;
            if (qobject_cast<QCheckBox*>(w)) {
                EXPECT_GE(w->width(), p.Design.width()) << p.Name;
                EXPECT_GE(w->width(), w->sizeHint().width()) << p.Name;
            } else {
                EXPECT_EQ(w->width(), p.Design.width()) << p.Name;
            }
        }
    }
    // QIcon has no equality operator. Equal cache keys show that the button shares the icon held
    // in the list, and not merely one that looks alike.
    EXPECT_EQ(Form->btnSearch->icon().cacheKey(), Form->ImageList1[2].cacheKey());
    EXPECT_EQ(Form->btnConvert->icon().cacheKey(), Form->ImageList1[3].cacheKey());
    ASSERT_EQ(Form->ImageList1.size(), 4u);
    for (const QIcon& icon : Form->ImageList1)
        EXPECT_FALSE(icon.pixmap(16, 16).isNull());
}

TEST_F(MainWindowTest, TabOrderRunsAlongTheTopStripToTheList) {
    Create();
    const QWidget* order[] = {Form->edDirectory,  Form->btnDirectory, Form->btnSearch,
                              Form->chkRecursive, Form->btnConvert,   Form->chkBackup,
                              Form->ListView1};
    // The focus chain also holds widgets that Tab skips, such as labels and inner parts that hand
    // focus to a proxy, so the walk passes over them before comparing. Seven controls give six
    // neighbouring pairs.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || next->focusProxy())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
}

TEST_F(MainWindowTest, ListHasFourFixedColumnsAndNoEditing) {
    Create();
    QTreeView* list = Form->ListView1;
    const int widths[] = {230, 96, 170, 110};
    const char* captions[] = {"File Name", "Size", "Date", "Text/Bin"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list->header()->sectionSize(c), widths[c]);
        EXPECT_EQ(list->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
    }
    // The alignment role is a set of flags, so masking lets a vertical flag be present too.
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                  Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_FALSE(list->header()->sectionsClickable());
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // Equal colours keep the selected rows looking the same when the window loses focus.
    EXPECT_EQ(list->palette().color(QPalette::Inactive, QPalette::Highlight),
              list->palette().color(QPalette::Active, QPalette::Highlight));
}

TEST_F(MainWindowTest, ResizingKeepsControlsOnTheirEdges) {
    Create();
    // Measured before the first resize, because a check box may be wider than its table entry and
    // must keep that real width.
    std::vector<QRect> atDesign;
    for (const TPlace& p : Places)
        atDesign.push_back(Child(Form.get(), p.Name)->geometry());
    // Larger, smallest, then back to the design size, so the last round shows that nothing drifted
    // on the way.
    for (const QSize size : {QSize(1000, 700), Form->minimumSize(), QSize(798, 589)}) {
        Form->resize(size);
        const int dx = size.width() - 798, dy = size.height() - 589;
        for (const TPlace& p : Places) {
            QWidget* w = Child(Form.get(), p.Name);
            // The index comes from the address of p within Places, so the loop variable has to
            // stay a reference and atDesign must follow the table's order.
            const int designWidth =
                p.Design.width() > 0 ? atDesign[static_cast<std::size_t>(&p - Places)].width() : 0;
            // At width 1000 dx is 202: btnSearch moves from 555 to 757, while edDirectory stays at
            // 3 and widens from 493 to 695. Below the design width dx is negative and the box
            // shrinks.
            const QPoint expected = p.Design.topLeft() + QPoint(p.Right && !p.Grow ? dx : 0, 0);
            EXPECT_EQ(w->pos(), expected) << p.Name << " at " << size.width();
            if (p.Design.width() > 0) {
                EXPECT_EQ(w->width(), designWidth + p.Grow * dx) << p.Name;
            }
        }
        EXPECT_EQ(Form->ListView1->geometry(), QRect(3, 62, 792 + dx, 505 + dy));
        EXPECT_EQ(Form->StatusBar1->geometry(), QRect(0, 570 + dy, 798 + dx, 19));
    }
}

// The window cannot be made so small that a control is drawn over another or its caption cut;
// at that size the list still shows its header and a few rows.
TEST_F(MainWindowTest, MinimumSizeKeepsEveryControlReadable) {
    Create();
    const QSize minimum = Form->minimumSize();
    EXPECT_LE(minimum.width(), 798);
    EXPECT_LE(minimum.height(), 589);
    // Smaller than the minimum in both directions; Qt raises such a request to the minimum size.
    Form->resize(420, 120);
    EXPECT_EQ(Form->size(), minimum);

    const char* strip[] = {"edDirectory", "btnDirectory", "Bevel2",    "btnSearch", "chkRecursive",
                           "Bevel1",      "btnConvert",   "chkBackup", "Label1"};
    std::vector<std::pair<const char*, QRect>> drawn;
    for (const char* name : strip) {
        QWidget* w = Child(Form.get(), name);
        QRect r = w->geometry();
        // frameRect is in the widget's own coordinates, so it is moved by the widget's position to
        // compare with the other geometries.
        if (auto* line = qobject_cast<QFrame*>(w); line && line->frameShape() == QFrame::VLine)
            r = line->frameRect().translated(r.topLeft()); // only the line is drawn
        drawn.emplace_back(name, r);
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QLabel*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << name;
        }
        EXPECT_TRUE(Form->rect().contains(r)) << name;
    }
    // Starting j after i tests each pair once and never a control against itself: nine controls
    // make 36 pairs.
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(drawn[i].second.intersects(drawn[j].second))
                << drawn[i].first << " over " << drawn[j].first;

    // Rows are as high as their check box and picture need, more than a line of text.
    TTestTree tree;
    for (int i = 0; i < 6; ++i)
        tree.File(QString("forms/Form%1.dfm").arg(i));
    Search(tree.Path("forms"));
    ASSERT_EQ(Form->FileList->RowCount(), 6);
    QTreeView* list = Form->ListView1;
    int whole = 0;
    // Walks down from the top visible row until no index follows. A row cut off by the viewport's
    // edge is not counted.
    for (QModelIndex row = list->indexAt(QPoint(1, 1)); row.isValid(); row = list->indexBelow(row))
        if (list->viewport()->rect().contains(list->visualRect(row))) ++whole;
    EXPECT_GE(whole, 4) << "the header and four rows";
    for (const QSize size : {minimum, QSize(798, 589)}) {
        Form->resize(size);
        EXPECT_GE(Form->StatusPanels[1]->width(), Form->StatusPanels[1]->sizeHint().width())
            << "the credit text at " << size.width();
    }
    // QRect::bottom is top + height - 1. The loop above leaves the window at 589 high, so the bar
    // ends at 570 + 19 - 1 = 588.
    EXPECT_EQ(Form->StatusBar1->geometry().bottom(), Form->height() - 1);
}

// The designed widths hold at the designed size; the file names take any width the window gains,
// and a width the user drags the column to is kept as the window grows and shrinks.
TEST_F(MainWindowTest, FileNameColumnTakesTheAddedWidth) {
    Create();
    QHeaderView* header = Form->ListView1->header();
    // At 1270 the window has gained 1270 - 798 = 472, all given to column 0. Below the design
    // width the column stays at 230 and does not shrink. Going from the minimum straight to 1000
    // must give 230 + 202 = 432: only width beyond 798 counts, not the whole step up from the
    // minimum.
    const struct {
        int Width;
        int FileName;
    } steps[] = {{1270, 230 + 472}, {798, 230}, {Form->minimumSize().width(), 230}, {1000, 432}};
    for (const auto& step : steps) {
        Form->resize(step.Width, 589);
        EXPECT_EQ(header->sectionSize(0), step.FileName) << step.Width;
        EXPECT_EQ(header->sectionSize(1), 96);
        EXPECT_EQ(header->sectionSize(2), 170);
        EXPECT_EQ(header->sectionSize(3), 110);
    }
    // A dragged width becomes the new base for later changes. Shrinking from 1000 to 798 takes 202
    // away, 300 - 202 = 98, now below the designed 230; growing to 1100 then adds 302, which gives
    // 400.
    header->resizeSection(0, 300); // by hand, at 1000
    Form->resize(798, 589);
    EXPECT_EQ(header->sectionSize(0), 98);
    Form->resize(1100, 589);
    EXPECT_EQ(header->sectionSize(0), 400);
}

} // namespace
} // namespace vesk::test
