/*
 * Drives the list model without any window and checks it from two sides: its own rows and groups
 * by number, and the indexes a view would use. The two may differ for a while, because rows added
 * between BeginUpdate and EndUpdate are counted at once but announced to the views only when the
 * outermost update ends. A model tester attached in the tests that add several rows checks that
 * the announcements and the contents agree.
 */
#include "FileListModel.h"
#include "UiTestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace vesk {
namespace {

TFileRow Row(const char* caption) {
    TFileRow r;
    r.Caption = caption;
    r.SubItems[0] = "1KB";
    return r;
}

TEST(FileListModelTest, RowsJoinTheLastGroupOrStartANewOne) {
    TFileListModel list;
    // In Fatal mode an inconsistency stops the program at the signal that revealed it.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.AddRow("/f/", Row("a.dfm"));
    list.AddRow("/f/", Row("b.dfm"));
    list.AddRow("/f/sub/", Row("c.dfm"));
    list.AddRow("/f/Sub/", Row("d.dfm")); // headers compare case-sensitively
    list.AddRow("/f/", Row("e.dfm"));     // only the last group is compared

    ASSERT_EQ(list.GroupCount(), 4);
    ASSERT_EQ(list.RowCount(), 5);
    // The last "/f/" gets group 3 although group 0 has the same header, because "/f/Sub/" came in
    // between.
    const int groups[] = {0, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.Row(i).GroupId, groups[i]);
        const QModelIndex at = list.RowIndex(i);
        EXPECT_EQ(list.RowOf(at), i);
        EXPECT_EQ(list.GroupOf(at), groups[i]);
        EXPECT_EQ(at.parent(), list.GroupIndex(groups[i]));
    }
    EXPECT_EQ(list.FullPath(3), "/f/Sub/d.dfm");
    EXPECT_EQ(list.FullPath(4), "/f/e.dfm");
    EXPECT_EQ(list.rowCount(list.GroupIndex(0)), 2);
    // A header is no file row, so it maps to -1 and not to its first file.
    EXPECT_EQ(list.RowOf(list.GroupIndex(1)), -1);

    list.Clear();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.GroupCount(), 0);
    // Group numbers start again at 0 after Clear(), with nothing left of the old headers.
    list.AddRow("/g/", Row("x.dfm"));
    EXPECT_EQ(list.Row(0).GroupId, 0);
}

TEST(FileListModelTest, RowsAddedInAnUpdateReachTheViewsAtItsEnd) {
    TFileListModel list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.AddRow("/f/", Row("a.dfm"));
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    // Opened twice on purpose: the first EndUpdate() below must publish nothing, and only the
    // second brings the count back to zero.
    list.BeginUpdate();
    list.BeginUpdate();
    list.AddRow("/f/", Row("b.dfm"));
    list.AddRow("/g/", Row("c.dfm"));
    list.AddRow("/g/", Row("d.dfm"));
    // Row 3 is not yet visible to the views, so its status has to be kept until the rows are
    // published.
    list.SetStatusText(3, "Binary->Text");
    list.EndUpdate();

    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.GroupCount(), 2);
    EXPECT_EQ(list.FullPath(3), "/g/d.dfm");
    // The views still see the list as it was.
    EXPECT_EQ(inserted.count(), 0);
    // Without a parent, rowCount() counts the groups the views know, here just "/f/", while
    // GroupCount() already says 2.
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.rowCount(list.GroupIndex(0)), 1);
    // A row that is not yet announced must not be given a valid index, or a view could hold one it
    // was never told about.
    EXPECT_FALSE(list.RowIndex(1).isValid());
    EXPECT_FALSE(list.GroupIndex(1).isValid());

    list.EndUpdate();
    EXPECT_EQ(inserted.count(), 2); // the old group's new row, then the new group with its rows
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.rowCount(list.GroupIndex(0)), 2);
    EXPECT_EQ(list.rowCount(list.GroupIndex(1)), 2);
    EXPECT_EQ(list.RowIndex(3, TFileListModel::colStatus).data().toString(), "Binary->Text");
    EXPECT_EQ(list.RowOf(list.RowIndex(3)), 3);
}

TEST(FileListModelTest, RowsChangeOnlyInStatusDateAndCheckMark) {
    TFileListModel list;
    list.AddRow("/f/", Row("a.dfm"));
    list.SetStatusText(0, "Binary->Text");
    list.SetDateText(0, "1/2/25 3:04:05 AM");
    EXPECT_EQ(list.RowIndex(0, TFileListModel::colStatus).data().toString(), "Binary->Text");
    EXPECT_EQ(list.RowIndex(0, TFileListModel::colDate).data().toString(), "1/2/25 3:04:05 AM");

    const QModelIndex name = list.RowIndex(0);
    // The check mark is the one change accepted through setData; the edit role is refused and
    // leaves the caption alone.
    EXPECT_TRUE(list.setData(name, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(list.Row(0).Checked);
    EXPECT_FALSE(list.setData(name, "renamed", Qt::EditRole));
    EXPECT_EQ(list.Row(0).Caption, "a.dfm");
    for (int c = 0; c < TFileListModel::ColumnCount; ++c)
        EXPECT_FALSE(list.flags(list.RowIndex(0, c)) & Qt::ItemIsEditable);
    EXPECT_TRUE(list.flags(name) & Qt::ItemIsUserCheckable);
    // Headers cannot be selected, which keeps a selection to file rows.
    EXPECT_FALSE(list.flags(list.GroupIndex(0)) & Qt::ItemIsSelectable);
}

} // namespace
} // namespace vesk
