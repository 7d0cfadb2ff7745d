#pragma once
// TFileListView: the tree view of the file list. Folder group headers run across the whole
// row instead of sitting in the first column, without the view's per-row spanning list, whose
// upkeep costs a layout per group. Enter asks for the selected row to be opened, a cell whose
// text is cut shows it whole as its tooltip, and the first column takes the width the view
// gains beyond its designed width.
#include <QTreeView>

#include <vector>

namespace vesk {

class TFileListView : public QTreeView {
    Q_OBJECT
public:
    explicit TFileListView(QWidget* parent = nullptr);

    // Whether the row at index is drawn as a group header across all columns.
    static bool IsGroupHeader(const QModelIndex& index) {
        return index.isValid() && !index.parent().isValid();
    }

    // The columns' widths when the view is designWidth wide. A width the user gives the first
    // column by hand is kept, plus whatever the view grows beyond the design.
    void SetColumnWidths(const std::vector<int>& widths, int designWidth);

    // The height of a file's row, with its check box and picture, before the list holds any.
    int RowHeight() const;

signals:
    // Enter or Return on the list.
    void OpenRequested();

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int Added() const; // the width beyond the design
    void FitFirstColumn();

    int FDesignWidth = 0;
    int FFirstWidth = 0; // the first column's width at the designed size
    bool FFitting = false;
};

} // namespace vesk
