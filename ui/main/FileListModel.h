#pragma once
// TFileListModel: the file rows and folder groups of the main window's list, as a two-level
// item model: the groups at the top, each holding its rows. Rows are appended in the order the
// finder reports them and are never sorted; a row's full path is its group's header followed by
// its caption.
#include "FileListItems.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <vector>

namespace vesk {

class TFileListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum TColumn { colFileName, colSize, colDate, colStatus, ColumnCount };

    explicit TFileListModel(QObject* parent = nullptr);

    // Pictures by image index (rows take theirs from row.ImageIndex, groups from TitleImage).
    void SetImages(std::vector<QIcon> images);

    void Clear();
    // Between BeginUpdate and EndUpdate rows are appended without telling the views, which
    // see the new rows and groups all at once at the end (so a long search costs no layout
    // per row). Calls nest.
    void BeginUpdate();
    void EndUpdate();
    // Appends a row to the group whose header is currentPath: the last group when its header
    // is exactly equal, otherwise a new group. Returns the row's index.
    int AddRow(const QString& currentPath, TFileRow row);

    int RowCount() const { return static_cast<int>(FRows.size()); }
    int GroupCount() const { return static_cast<int>(FGroups.size()); }
    const TFileRow& Row(int row) const { return FRows.at(static_cast<std::size_t>(row)); }
    const TFolderGroup& Group(int groupId) const {
        return FGroups.at(static_cast<std::size_t>(groupId));
    }
    QString FullPath(int row) const;

    // Note, when given, says why the status is marked; the status cell shows it as its tooltip
    // and its accessible description. Stamp is the file the note was written for.
    void SetStatusText(int row, const QString& text, const QString& note = {},
                       const TFileStamp& stamp = {});
    void SetDateText(int row, const QString& text);
    void SetChecked(int row, bool checked);

    // Between rows and model indexes; RowOf gives -1 for a group header.
    // Indexes exist only for rows and groups the views have been told of.
    QModelIndex RowIndex(int row, int column = colFileName) const;
    QModelIndex GroupIndex(int groupId) const;
    int RowOf(const QModelIndex& index) const;
    int GroupOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // Tells the views of the rows and groups appended since they last heard.
    void Commit();
    int CommittedRows(int groupId) const;
    void RowChanged(int row, int column, int role);
    QIcon Image(int index) const;

    std::vector<TFileRow> FRows;
    std::vector<TFolderGroup> FGroups;
    std::vector<QIcon> FImages;
    int FUpdateCount = 0;
    // What the views know: the groups, and the rows of the last of them.
    int FCommittedGroups = 0;
    int FCommittedLastRows = 0;
};

} // namespace vesk
