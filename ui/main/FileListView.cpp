/*
 * Paints file rows the standard way, but draws a group header itself as one band, using the
 * delegate and the data of its first column.
 */
#include "FileListView.h"

#include <QHeaderView>
#include <QPainter>

namespace vesk {

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {}

void TFileListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (!IsGroupHeader(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // The fold arrow in the indentation, then picture and header over the rest of the row.
    const int x = -header()->offset();
    const QModelIndex first = index.siblingAtColumn(0);
    drawBranches(painter, QRect(x, option.rect.y(), indentation(), option.rect.height()), first);
    QStyleOptionViewItem item = option;
    initViewItemOption(&item);
    // The band covers the wider of columns and viewport: with an indentation of 20, columns of 500
    // and a viewport of 800, it is 780 wide.
    item.rect =
        QRect(x + indentation(), option.rect.y(),
              qMax(header()->length(), viewport()->width()) - indentation(), option.rect.height());
    item.state = option.state & ~(QStyle::State_Selected | QStyle::State_HasFocus);
    item.state |= QStyle::State_Enabled;
    item.showDecorationSelected = false;
    itemDelegateForIndex(first)->paint(painter, item, first);
}

} // namespace vesk
