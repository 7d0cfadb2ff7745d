// Dragging the selected files out of the list: when a drag starts, what it carries, what it
// offers, and that the list is left as it was.
#include "FileListFixture.h"

#include "FileListModel.h"
#include "ListDragSource.h"
#include "PresentedFiles.h"
#include "ShellExceptions.h"

#include <QFile>
#include <QMimeData>
#include <QTreeView>
#include <QUrl>

#include <vector>

namespace vesk::test {
namespace {

struct TRecordedDrag {
    QList<QUrl> Urls;
    bool OffersFileList;
    Qt::DropActions Actions;
    QWidget* Source;
    bool ButtonHeld;
    std::set<int> Selected;
};

class ListDragSourceTest : public FileListTest {
protected:
    void SetUp() override {
        FileListTest::SetUp();
        Form->DragSource->SetSeam(
            [this](TFilesDataObject data, Qt::DropActions actions, QWidget* source) {
                Drags.push_back({PresentedFiles(data), OffersFileList(data), actions, source,
                                 Form->DragSource->ButtonHeld(), SelectedRows()});
            });
        // Two rows of the second group, the later one selected first.
        Click(4);
        Click(2, Qt::ControlModifier);
    }

    QList<QUrl> UrlsOf(std::initializer_list<int> rows) const {
        QList<QUrl> urls;
        for (int row : rows)
            urls << QUrl::fromLocalFile(PathOf(row));
        return urls;
    }

    std::vector<TRecordedDrag> Drags;
};

TEST_F(ListDragSourceTest, DragStartsAtFourPixelsOnEitherAxis) {
    const struct {
        int Dx, Dy;
        bool Drags;
    } cases[] = {{3, 3, false}, {-3, -3, false}, {3, -3, false}, {4, 0, true},
                 {0, 4, true},  {-4, 0, true},   {0, -4, true},  {-4, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dx << "," << c.Dy);
        Drags.clear();
        Click(4);
        Click(2, Qt::ControlModifier);
        // Pressed on the last selected row: the drag still carries every selected row.
        const QPoint start = RowPoint(4);
        Press(start);
        EXPECT_EQ(Form->DragSource->DragStartPos(), start);
        Move(start + QPoint(c.Dx, c.Dy));
        ASSERT_EQ(Drags.size(), c.Drags ? 1u : 0u);
        if (c.Drags) {
            const TRecordedDrag& drag = Drags[0];
            EXPECT_EQ(drag.Urls, UrlsOf({2, 4}));
            EXPECT_TRUE(drag.OffersFileList);
            EXPECT_EQ(drag.Actions, Qt::DropActions(Qt::CopyAction));
            EXPECT_EQ(drag.Source, Form->ListView1);
            EXPECT_FALSE(drag.ButtonHeld) << "the release reaches the list before the drag";
            EXPECT_EQ(drag.Selected, std::set<int>({2, 4}));
            // The button is no longer held for the list: further moves start nothing.
            Move(start + QPoint(2 * c.Dx, 2 * c.Dy));
            EXPECT_EQ(Drags.size(), 1u);
            EXPECT_EQ(SelectedRows(), std::set<int>({2, 4}));
            EXPECT_EQ(Form->FileList->RowCount(), 5);
        }
        Release(start + QPoint(c.Dx, c.Dy));
    }
    EXPECT_TRUE(Requests.empty());
}

TEST_F(ListDragSourceTest, MovesInSmallStepsDragOnceTheDistanceIsReached) {
    const QPoint start = RowPoint(2);
    Press(start);
    for (int x = 1; x <= 3; ++x)
        Move(start + QPoint(x, x));
    EXPECT_TRUE(Drags.empty());
    Move(start + QPoint(4, 1));
    ASSERT_EQ(Drags.size(), 1u);
    EXPECT_EQ(Drags[0].Urls, UrlsOf({2, 4}));
    EXPECT_EQ(SelectedRows(), std::set<int>({2, 4}));
}

TEST_F(ListDragSourceTest, NoDragWithoutSelectionOrLeftPressOnARow) {
    const QPoint start = RowPoint(2);
    // The right button neither arms a drag nor moves the press point.
    Press(start + QPoint(1, 1));
    Release(start + QPoint(1, 1));
    Press(start + QPoint(0, 2), Qt::RightButton);
    EXPECT_EQ(Form->DragSource->DragStartPos(), start + QPoint(1, 1));
    Move(start + QPoint(0, 12), Qt::RightButton);
    Release(start + QPoint(0, 12), Qt::RightButton);
    // Moving with no button down after the release.
    Move(start + QPoint(10, 10), Qt::NoButton);
    // Nothing selected, pressed and moved below the rows.
    const QPoint empty(start.x(), Viewport()->height() - 5);
    ClearSelection();
    Press(empty);
    Move(empty + QPoint(-10, -10));
    Release(empty + QPoint(-10, -10));
    EXPECT_TRUE(SelectedRows().empty());
    // A press below the rows sweeps a new selection: no drag, however far the pointer goes.
    Press(empty);
    Move(RowPoint(3));
    EXPECT_EQ(SelectedRows(), std::set<int>({3, 4}));
    Release(RowPoint(3));
    EXPECT_TRUE(Drags.empty());
}

TEST_F(ListDragSourceTest, VanishedFileReportsOnceAndStartsNoDrag) {
    ASSERT_TRUE(QFile::remove(PathOf(4)));
    const QPoint start = RowPoint(2);
    Press(start);
    Move(start + QPoint(5, 0));
    // The button is still down: the list neither reports again nor sweeps a new selection.
    Move(start + QPoint(10, 30));
    EXPECT_TRUE(Drags.empty());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
#ifdef _WIN32
    // The shell names no file: its text for a file not found.
    EXPECT_EQ(Requests[0].Text,
              TDialogs::ErrorText(QString::fromUtf8(
                  EOleSysError(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).what())));
#else
    EXPECT_TRUE(Requests[0].Text.contains(PathOf(4))) << Requests[0].Text.toStdString();
#endif
    EXPECT_EQ(SelectedRows(), std::set<int>({2, 4}));
}

} // namespace
} // namespace vesk::test
