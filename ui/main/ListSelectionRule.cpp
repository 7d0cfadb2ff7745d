#include "ListSelectionRule.h"

#include "FileListModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <set>

namespace vesk {

TListSelectionRule::TListSelectionRule(QAbstractItemView* view, const TFileListModel* list)
    : QObject(view), FView(view), FList(list) {
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                ListView1SelectItem(selected);
            });
}

void TListSelectionRule::ListView1SelectItem(const QItemSelection& selected) {
    // The view reports a whole click, range or select-all at once. Taken row by row in row
    // order, after the rows that were selected before: the first group met stays, every row
    // of another group is dropped, as if each row had been reported on its own.
    std::set<int> added;
    for (const QModelIndex& index : selected.indexes())
        if (const int row = FList->RowOf(index); row >= 0) added.insert(row);
    if (added.empty()) return;

    QItemSelectionModel* selection = FView->selectionModel();
    int keptGroup = -1;
    for (int row = 0; row < FList->RowCount() && keptGroup < 0; ++row)
        if (!added.count(row) && selection->isSelected(FList->RowIndex(row)))
            keptGroup = FList->Row(row).GroupId;

    QItemSelection dropped;
    for (const int row : added) {
        const int group = FList->Row(row).GroupId;
        if (keptGroup < 0)
            keptGroup = group;
        else if (group != keptGroup)
            dropped.select(FList->RowIndex(row),
                           FList->RowIndex(row, TFileListModel::ColumnCount - 1));
    }
    // Deselecting reports the rows again as deselected, which this rule ignores.
    if (!dropped.isEmpty()) selection->select(dropped, QItemSelectionModel::Deselect);
}

} // namespace vesk
