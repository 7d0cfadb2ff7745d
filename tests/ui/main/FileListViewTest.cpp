/*
 * Exercises the list view on its own, over a model with one group and one row. The painting and
 * tooltip tests show the view and let pending events run first, then use visualRect to find the
 * pixels to sample or the point to hover. The key test only counts a signal and never shows the
 * view.
 */
#include "FileListView.h"
#include "FileListModel.h"
#include "UiTestMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Whether any pixel of the rectangle differs clearly from the view's background.
bool HasInk(const QImage& image, const QRect& area, QColor background) {
    // QRect's bottom() and right() are the last pixels inside the rectangle, hence the inclusive
    // bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // On a white background, lightness 255, a pixel counts as ink only below 195, so faint
            // shading is ignored.
            if (qAbs(c.lightness() - background.lightness()) > 60) return true;
        }
    return false;
}

TEST(FileListViewTest, GroupHeaderRunsAcrossTheColumns) {
    TFileListModel list;
    // The 72 characters must be wider than the 230 pixels given to the first column below, or the
    // header would have nothing to run past it.
    const QString header = "/" + QString(70, 'W') + "/";
    TFileRow row;
    row.Caption = "a.dfm";
    list.AddRow(header, row);

    TFileListView view;
    view.setModel(&list);
    view.header()->resizeSection(0, 230);
    view.resize(800, 200);
    view.expandAll();
    view.show();
    QApplication::processEvents();

    const QImage image = view.viewport()->grab().toImage();
    const QRect headerRow = view.visualRect(list.GroupIndex(0));
    const QRect fileRow = view.visualRect(list.RowIndex(0));
    ASSERT_TRUE(headerRow.isValid());
    const QColor background = view.palette().color(QPalette::Base);
    // The header's text goes on past the first column; the file row's caption does not.
    EXPECT_TRUE(
        HasInk(image, QRect(300, headerRow.top() + 2, 300, headerRow.height() - 4), background));
    // Both samples cover x from 300 to 599, right of the first column and inside the 800 pixel
    // view; two pixels are left off at top and bottom to keep row edges out.
    EXPECT_FALSE(
        HasInk(image, QRect(300, fileRow.top() + 2, 300, fileRow.height() - 4), background));
    EXPECT_TRUE(TFileListView::IsGroupHeader(list.GroupIndex(0)));
    EXPECT_FALSE(TFileListView::IsGroupHeader(list.RowIndex(0)));
}

// What a hover over a cell shows: a cut text whole, a text that fits nothing, a cell's own
// tooltip (a status note) before all.
TEST(FileListViewTest, CutTextShowsWholeAsTooltip) {
    TFileListModel list;
    TFileRow row;
    row.Caption = "AVeryLongFormNameThatItsColumnCannotShowInFull.dfm";
    row.SubItems[0] = "1KB";
    list.AddRow("/forms/", row);
    list.SetStatusText(0, "Binary->Text \u26A0", "Why it is marked.");

    TFileListView view;
    view.setModel(&list);
    // The caption's 50 characters cannot fit in 120 pixels, while "1KB" fits easily in 96.
    view.SetColumnWidths({120, 96, 170, 110}, 600);
    view.resize(600, 200);
    view.expandAll();
    view.show();
    QApplication::processEvents();

    const struct {
        int Column;
        QString Tip;
    } cases[] = {{TFileListModel::colFileName, row.Caption},
                 {TFileListModel::colSize, ""},
                 {TFileListModel::colStatus, "Why it is marked."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Column);
        QToolTip::hideText();
        // Hiding a tooltip may take effect with a delay; without the wait, the previous case's
        // text could still be showing when the next one is read.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        const QPoint at = view.visualRect(list.RowIndex(0, c.Column)).center();
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        // No visible tooltip is read as an empty string, which is what the size column expects.
        EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.Tip);
    }
}

TEST(FileListViewTest, EnterAsksToOpen) {
    TFileListModel list;
    TFileRow row;
    row.Caption = "a.dfm";
    list.AddRow("/forms/", row);
    TFileListView view;
    view.setModel(&list);
    int asked = 0;
    QObject::connect(&view, &TFileListView::OpenRequested, [&] { ++asked; });
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down})
        QTest::keyClick(&view, key);
    // Return and Enter add one each; Down adds nothing.
    EXPECT_EQ(asked, 2);
}

} // namespace
} // namespace vesk
