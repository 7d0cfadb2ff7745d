#pragma once
// TFileListView: the tree view of the file list. Folder group headers run across the whole
// row instead of sitting in the first column, without the view's per-row spanning list, whose
// upkeep costs a layout per group.
#include <QTreeView>

namespace vesk {

class TFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* parent = nullptr);

    // Whether the row at index is drawn as a group header across all columns.
    static bool IsGroupHeader(const QModelIndex& index) {
        return index.isValid() && !index.parent().isValid();
    }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
};

} // namespace vesk
