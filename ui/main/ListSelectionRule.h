#pragma once
// TListSelectionRule: keeps the selected rows of the main window's file list inside one folder
// group. The shell operations resolve every selected file inside the folder of the first one,
// so a selection must never span two folders.
#include <QObject>

class QAbstractItemView;
class QItemSelection;

namespace vesk {

class TFileListModel;

class TListSelectionRule : public QObject {
    Q_OBJECT
public:
    // Watches the view's selection model; the view and the model outlive the rule.
    TListSelectionRule(QAbstractItemView* view, const TFileListModel* list);

    // The list reports rows that became selected: each one whose group differs from a row
    // selected before it is deselected again at once. Rows that lost their selection are left
    // alone.
    void ListView1SelectItem(const QItemSelection& selected);

private:
    QAbstractItemView* FView;
    const TFileListModel* FList;
};

} // namespace vesk
