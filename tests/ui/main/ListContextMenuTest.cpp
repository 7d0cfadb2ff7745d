// The context menu of the file list: which files, at which point, owned by which window, and
// nothing at all when nothing is selected or the first selected row cannot be seen.
#include "FileListFixture.h"

#include "FileListModel.h"
#include "ListContextMenu.h"
#include "ShellExceptions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vesk::test {
namespace {

struct TMenuRequest {
    QStringList Paths;
    QPoint Point;
    QWidget* Owner;
};

class ListContextMenuTest : public FileListTest {
protected:
    void SetUp() override {
        FileListTest::SetUp();
        Form->ContextMenu->SetSeam(
            [this](const QStringList& paths, const QPoint& point, QWidget* owner) {
                Menus.push_back({paths, point, owner});
            });
    }

    void MouseRequest(const QPoint& at) const {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, Viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(Viewport(), &event);
    }
    // What the menu key sends: a request to the focused list, at a point of Qt's choosing.
    void KeyboardRequest() const {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                Form->ListView1->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(Form->ListView1, &event);
    }
    // A keyboard request's point lies on the row's centre line, inside the band that the
    // selection highlights: from the name cell to the end of the last column.
    void ExpectOnRowBand(const QPoint& point, int row) const {
        EXPECT_EQ(point.y(), RowPoint(row).y());
        const QHeaderView* header = Form->ListView1->header();
        const int last = TFileListModel::ColumnCount - 1;
        EXPECT_GE(point.x(), Form->ListView1->visualRect(Form->FileList->RowIndex(row)).left());
        EXPECT_LT(point.x(), header->sectionViewportPosition(last) + header->sectionSize(last));
    }

    std::vector<TMenuRequest> Menus;
};

TEST_F(ListContextMenuTest, NoSelectionShowsNothing) {
    ClearSelection();
    EXPECT_EQ(Form->ContextMenu->KeyboardRequestPoint(), QPoint(-1, -1));
    MouseRequest(RowPoint(1) + QPoint(0, 200));
    KeyboardRequest();
    QTest::keyClick(Form->ListView1, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(Menus.empty());
    EXPECT_TRUE(Requests.empty());
}

TEST_F(ListContextMenuTest, MenuTakesAllSelectedPathsInRowOrder) {
    // Selected last row first, so selection order and row order differ.
    Click(4);
    Click(2, Qt::ControlModifier);
    Click(3, Qt::ControlModifier);
    const QStringList expected{PathOf(2), PathOf(3), PathOf(4)};
    Form->edDirectory->setFocus();

    const QPoint pointer = RowPoint(4) + QPoint(7, 2);
    MouseRequest(pointer);
    EXPECT_EQ(Form->focusWidget(), Form->ListView1) << "the list takes the focus first";
    KeyboardRequest();
#ifdef _WIN32
    // Windows itself turns Shift+F10 into the keyboard request above (WM_CONTEXTMENU); offscreen
    // nothing does, so the keys are pressed only in the desktop test under wine.
    const size_t requests = 2;
#else
    QTest::keyClick(Form->ListView1, Qt::Key_F10, Qt::ShiftModifier);
    const size_t requests = 3;
#endif

    ASSERT_EQ(Menus.size(), requests);
    for (size_t i = 0; i < Menus.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Menus[i].Paths, expected);
        EXPECT_EQ(Menus[i].Owner, Viewport());
    }
    EXPECT_EQ(Menus[0].Point, pointer);
    // The menu key and Shift+F10 open it on the first selected row, where the pointer is not.
    ExpectOnRowBand(Menus[1].Point, 2);
    if (requests > 2) {
        EXPECT_EQ(Menus[2].Point, Menus[1].Point);
    }
    EXPECT_EQ(SelectedRows(), std::set<int>({2, 3, 4}));
}

TEST_F(ListContextMenuTest, KeyboardRequestNeedsTheFirstSelectedRowInView) {
    const struct {
        const char* Name;
        std::function<void()> HideRow;
    } cases[] = {
        {"scrolled out of view",
         [this] {
             // A list a few lines high, scrolled to its end.
             Form->resize(Form->width(), 62 + 19 + 3 + 50);
             Form->ListView1->scrollToBottom();
         }},
        {"folded into its group",
         [this] { Form->ListView1->collapse(Form->FileList->GroupIndex(0)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Click(0);
        Click(1, Qt::ControlModifier);
        c.HideRow();
        EXPECT_EQ(Form->ContextMenu->KeyboardRequestPoint(), std::nullopt);
        KeyboardRequest();
        EXPECT_TRUE(Menus.empty());
        // A mouse request still opens it: the pointer is inside the list.
        MouseRequest(QPoint(5, 5));
        ASSERT_EQ(Menus.size(), 1u);
        EXPECT_EQ(Menus[0].Paths, QStringList({PathOf(0), PathOf(1)}));
        Menus.clear();
        Form->resize(800, 600);
        Form->ListView1->expandAll();
    }
}

#ifdef _WIN32
// With the shell's own menu: a file deleted since the search is reported once, with the
// system's text for a file not found, and no menu opens. The menu itself is a native popup,
// which the desktop test under wine opens.
TEST_F(ListContextMenuTest, ShellMenuReportsAVanishedFile) {
    Form->ContextMenu->SetSeam({});
    Click(2);
    Click(3, Qt::ControlModifier);
    ASSERT_TRUE(QFile::remove(PathOf(3)));
    MouseRequest(RowPoint(2));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Requests[0].Text,
              TDialogs::ErrorText(QString::fromUtf8(
                  EOleSysError(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).what())));
}
#else
// With the shell's own menu: a file deleted since the search is reported once and no menu
// opens; with every file present the menu opens at the request's point.
TEST_F(ListContextMenuTest, ShellMenuOpensAtThePointOrReportsAVanishedFile) {
    Form->ContextMenu->SetSeam({});
    std::vector<QPoint> shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown.push_back(menu->pos());
            menu->close();
        }
    });
    closer.start(10);

    Click(2);
    Click(3, Qt::ControlModifier);
    const std::optional<QPoint> keyboardPoint = Form->ContextMenu->KeyboardRequestPoint();
    ASSERT_TRUE(keyboardPoint);
    ExpectOnRowBand(*keyboardPoint, 2);
    KeyboardRequest();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Viewport()->mapToGlobal(*keyboardPoint));
    EXPECT_TRUE(Requests.empty());

    shown.clear();
    ASSERT_TRUE(QFile::remove(PathOf(3)));
    MouseRequest(RowPoint(2));
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(Requests[0].Text.contains(PathOf(3))) << Requests[0].Text.toStdString();
}
#endif

} // namespace
} // namespace vesk::test
