/*
 * Reads the list's selection by asking the selection model about the rows from top to bottom, so
 * counts and paths follow row order, not the order of the clicks.
 */
#include "ListSelection.h"

#include "FileListModel.h"

#include <QItemSelectionModel>

namespace vesk {

namespace {

bool IsSelected(const TFileListModel& list, const QItemSelectionModel& selection, int row) {
    return selection.isSelected(list.RowIndex(row));
}

} // namespace

int SelectedRowCount(const TFileListModel& list, const QItemSelectionModel& selection) {
    int count = 0;
    for (int row = 0; row < list.RowCount(); ++row)
        if (IsSelected(list, selection, row)) ++count;
    return count;
}

int FirstSelectedRow(const TFileListModel& list, const QItemSelectionModel& selection) {
    for (int row = 0; row < list.RowCount(); ++row)
        if (IsSelected(list, selection, row)) return row;
    return -1;
}

QStringList SelectedFullPaths(const TFileListModel& list, const QItemSelectionModel& selection) {
    QStringList paths;
    // A first pass counts the rows to reserve space and a second collects them; with nothing
    // selected the result is an empty list.
    paths.reserve(SelectedRowCount(list, selection));
    for (int row = 0; row < list.RowCount(); ++row)
        if (IsSelected(list, selection, row)) paths << list.FullPath(row);
    return paths;
}

} // namespace vesk
