/*
 * Adapts a tree view to a list of files under folder headers by painting top-level rows itself and
 * leaving the others to QTreeView. The first column's width is kept in two parts, a base in
 * FFirstWidth and the surplus from Added; each resize of the view sets the column to their sum.
 * Widths changed through the header come back through sectionResized, which takes the surplus off
 * again, and FFitting marks the changes this class makes itself.
 */
#include "FileListView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace vesk {

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent) {
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // With a design width of 600 and a view 700 wide, dragging the column to 300 stores 200;
        // at a view width of 800 the column then becomes 400.
        if (section == 0 && !FFitting) FFirstWidth = size - Added();
    });
}

void TFileListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (!IsGroupHeader(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    // The fold arrow in the indentation, then picture and header over the rest of the row.
    const int x = -header()->offset();
    // The model gives a group's text and picture in column 0 only, whichever column the index
    // passed in has.
    const QModelIndex first = index.siblingAtColumn(0);
    drawBranches(painter, QRect(x, option.rect.y(), indentation(), option.rect.height()), first);
    QStyleOptionViewItem item = option;
    initViewItemOption(&item);
    item.rect =
        QRect(x + indentation(), option.rect.y(),
              qMax(header()->length(), viewport()->width()) - indentation(), option.rect.height());
    // Without these states a header is not painted as selected or focused, even when it holds the
    // current index.
    item.state = option.state & ~(QStyle::State_Selected | QStyle::State_HasFocus);
    item.state |= QStyle::State_Enabled;
    item.showDecorationSelected = false;
    itemDelegateForIndex(first)->paint(painter, item, first);
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
    // While a cell is being edited, Enter goes to the base class and does not open a row.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != EditingState) {
        emit OpenRequested();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool TFileListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTreeView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // A cell's own tooltip (a status note, a folder) comes first.
    if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
        return QTreeView::viewportEvent(event);
    const QString text = index.data(Qt::DisplayRole).toString();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QRect cell = visualRect(index);
    option.rect = cell;
    if (!text.isEmpty() &&
        itemDelegateForIndex(index)->sizeHint(option, index).width() > cell.width())
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    else
        QToolTip::hideText();
    return true;
}

void TFileListView::SetColumnWidths(const std::vector<int>& widths, int designWidth) {
    // Set before the fitting below, because Added measures the surplus against it.
    FDesignWidth = designWidth;
    FFitting = true;
    for (std::size_t c = 0; c < widths.size(); ++c)
        header()->resizeSection(static_cast<int>(c), widths[c]);
    FFitting = false;
    FFirstWidth = widths.empty() ? 0 : widths[0];
    FitFirstColumn();
}

int TFileListView::RowHeight() const {
    // What the delegate asks of the style for such a row; the picture's place counts, not
    // what it shows.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration |
                       QStyleOptionViewItem::HasCheckIndicator;
    // The sample has a tall letter and one that reaches below the baseline.
    option.text = QStringLiteral("Xg");
    QPixmap picture(iconSize());
    picture.fill(Qt::transparent);
    option.icon = QIcon(picture);
    option.decorationSize = iconSize();
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

int TFileListView::Added() const {
    // A view narrower than the design adds nothing, so the first column does not shrink below its
    // base width.
    return qMax(0, width() - FDesignWidth);
}

void TFileListView::FitFirstColumn() {
    // Until SetColumnWidths has given a design width there is no base to fit to, and the header's
    // own widths stand.
    if (FDesignWidth <= 0) return;
    FFitting = true;
    header()->resizeSection(0, FFirstWidth + Added());
    FFitting = false;
}

void TFileListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    FitFirstColumn();
}

} // namespace vesk
