#pragma once
// The selected file rows of the main window's list, read from the view's selection model in
// row order. Group headers are never selected, so only file rows count.
#include <QStringList>

class QItemSelectionModel;

namespace vesk {

class TFileListModel;

int SelectedRowCount(const TFileListModel& list, const QItemSelectionModel& selection);
// The first selected row in row order, or -1.
int FirstSelectedRow(const TFileListModel& list, const QItemSelectionModel& selection);
// The full paths (group header + caption) of the selected rows in row order.
QStringList SelectedFullPaths(const TFileListModel& list, const QItemSelectionModel& selection);

} // namespace vesk
