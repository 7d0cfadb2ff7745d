/*
 * Keeps all file rows in one flat vector and describes each folder group as a range of it, by
 * FirstRow and RowCount, while views see a two-level tree. AddRow only ever extends the last group
 * or opens a new one, so the ranges stay contiguous and earlier rows never move. What is stored
 * can run ahead of what views were told: Commit announces the difference, and the index and count
 * methods answer from the committed counts alone. An index carries its group in the internal id,
 * from which RowOf and GroupOf find the way back to the vectors.
 */
#include "FileListModel.h"

namespace vesk {

namespace {

// Rows and groups are counted in int, as the model's indexes are.
template <class T> std::size_t Index(T i) {
    return static_cast<std::size_t>(i);
}

// An index's internal id: 0 for a group, the group's id + 1 for a row inside it.
constexpr quintptr GroupItem = 0;

const char* const ColumnCaptions[TFileListModel::ColumnCount] = {"File Name", "Size", "Date",
                                                                 "Text/Bin"};

} // namespace

TFileListModel::TFileListModel(QObject* parent) : QAbstractItemModel(parent) {}

void TFileListModel::SetImages(std::vector<QIcon> images) {
    FImages = std::move(images);
}

// An index outside the list gives a null icon, so rows can be shown before SetImages has been
// called.
QIcon TFileListModel::Image(int index) const {
    return index >= 0 && index < static_cast<int>(FImages.size()) ? FImages[Index(index)] : QIcon();
}

// The committed counts go to zero together with the vectors, or rowCount would report groups that
// no longer exist. An update in progress stays open, since FUpdateCount is left alone.
void TFileListModel::Clear() {
    beginResetModel();
    FGroups.clear();
    FRows.clear();
    FCommittedGroups = 0;
    FCommittedLastRows = 0;
    endResetModel();
}

void TFileListModel::BeginUpdate() {
    ++FUpdateCount;
}

void TFileListModel::EndUpdate() {
    // Only the outermost call commits, and a call without its BeginUpdate is ignored instead of
    // taking the count below zero.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Commit();
}

void TFileListModel::Commit() {
    // Of the groups the views know, only the last can have grown. If they were told of 3 rows and
    // it now holds 5, rows 3 to 4 are announced under it.
    if (FCommittedGroups > 0) {
        const int last = FCommittedGroups - 1;
        const int rows = FGroups[Index(last)].RowCount;
        if (rows > FCommittedLastRows) {
            beginInsertRows(GroupIndex(last), FCommittedLastRows, rows - 1);
            // Changed between begin and end, as Qt expects: until beginInsertRows returns, the
            // model must still answer with the old count.
            FCommittedLastRows = rows;
            endInsertRows();
        }
    }
    // With 1 group known and 3 stored, top-level rows 1 to 2 are inserted. This comes after the
    // step above, which needs the old FCommittedGroups to find the group that grew.
    if (GroupCount() > FCommittedGroups) {
        // New groups come with their rows.
        beginInsertRows({}, FCommittedGroups, GroupCount() - 1);
        FCommittedGroups = GroupCount();
        FCommittedLastRows = FGroups.back().RowCount;
        endInsertRows();
    }
}

// Groups before the last committed one are complete, so their stored RowCount is also what the
// views know. The last one may have rows still waiting for Commit.
int TFileListModel::CommittedRows(int groupId) const {
    if (groupId < 0 || groupId >= FCommittedGroups) return 0;
    return groupId == FCommittedGroups - 1 ? FCommittedLastRows : FGroups[Index(groupId)].RowCount;
}

// A path that returns after another folder gets a second group with the same header. The new
// group's FirstRow is the row count before the push, which is the position this row is about to
// take.
int TFileListModel::AddRow(const QString& currentPath, TFileRow row) {
    // Only the last group is compared: the finder reports a folder's files one after another.
    if (FGroups.empty() || FGroups.back().Header != currentPath)
        FGroups.push_back({currentPath, 1, true, RowCount(), 0});
    row.GroupId = GroupCount() - 1;
    FRows.push_back(std::move(row));
    ++FGroups.back().RowCount;
    if (FUpdateCount == 0) Commit();
    return RowCount() - 1;
}

QString TFileListModel::FullPath(int row) const {
    const TFileRow& r = FRows.at(Index(row));
    return FGroups.at(Index(r.GroupId)).Header + r.Caption;
}

// A row not yet committed has no index, so nothing is emitted for it; the views read the changed
// value once Commit announces the row.
void TFileListModel::RowChanged(int row, int column, int role) {
    const QModelIndex at = RowIndex(row, column);
    if (at.isValid()) emit dataChanged(at, at, {role});
}

void TFileListModel::SetStatusText(int row, const QString& text, const QString& note,
                                   const TFileStamp& stamp) {
    FRows.at(Index(row)).SubItems[2] = text;
    FRows.at(Index(row)).StatusNote = note;
    FRows.at(Index(row)).NoteStamp = stamp;
    RowChanged(row, colStatus, Qt::DisplayRole);
}

void TFileListModel::SetDateText(int row, const QString& text) {
    FRows.at(Index(row)).SubItems[1] = text;
    RowChanged(row, colDate, Qt::DisplayRole);
}

void TFileListModel::SetChecked(int row, bool checked) {
    FRows.at(Index(row)).Checked = checked;
    RowChanged(row, colFileName, Qt::CheckStateRole);
}

QModelIndex TFileListModel::RowIndex(int row, int column) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount) return {};
    const TFileRow& r = FRows[Index(row)];
    // For a group with FirstRow 3 and id 1, row 5 becomes child 2 with internal id 2.
    const int inGroup = row - FGroups[Index(r.GroupId)].FirstRow;
    if (inGroup >= CommittedRows(r.GroupId)) return {};
    return createIndex(inGroup, column, static_cast<quintptr>(r.GroupId) + 1);
}

QModelIndex TFileListModel::GroupIndex(int groupId) const {
    if (groupId < 0 || groupId >= FCommittedGroups) return {};
    return createIndex(groupId, 0, GroupItem);
}

int TFileListModel::RowOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.internalId() == GroupItem) return -1;
    // The reverse of RowIndex: internal id 2 means group 1, and child 2 of a group that starts at
    // 3 is row 5.
    return FGroups[Index(index.internalId() - 1)].FirstRow + index.row();
}

int TFileListModel::GroupOf(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) return -1;
    return index.internalId() == GroupItem ? index.row() : static_cast<int>(index.internalId() - 1);
}

QModelIndex TFileListModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= ColumnCount) return {};
    if (!parent.isValid())
        return row < FCommittedGroups ? createIndex(row, column, GroupItem) : QModelIndex();
    // Only column 0 of a group has children; rowCount keeps to the same rule, and parent returns
    // column 0 to match.
    if (parent.internalId() != GroupItem || parent.column() != 0) return {};
    const int groupId = parent.row();
    if (row >= CommittedRows(groupId)) return {};
    return createIndex(row, column, static_cast<quintptr>(groupId) + 1);
}

QModelIndex TFileListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == GroupItem) return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, GroupItem);
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return FCommittedGroups;
    if (parent.internalId() == GroupItem && parent.column() == 0)
        return CommittedRows(parent.row());
    return 0;
}

int TFileListModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (index.internalId() == GroupItem) {
        // A group's index row is its group id. Groups have to be handled before RowOf is used
        // below, because it gives -1 for them.
        const TFolderGroup& g = FGroups[Index(index.row())];
        if (index.column() != colFileName) return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
        case Qt::AccessibleTextRole:
            return g.Header;
        case Qt::DecorationRole:
            return Image(g.TitleImage);
        default:
            return {};
        }
    }
    const TFileRow& r = FRows[Index(RowOf(index))];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // SubItems starts at the size column, so colSize (1) reads element 0 and colStatus (3)
        // element 2.
        return index.column() == colFileName ? r.Caption : r.SubItems[index.column() - 1];
    case Qt::DecorationRole:
        return index.column() == colFileName ? QVariant(Image(r.ImageIndex)) : QVariant();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        // An empty note yields no value, which lets the list view offer the cell's cut text as the
        // tooltip instead.
        return index.column() == colStatus && !r.StatusNote.isEmpty() ? QVariant(r.StatusNote)
                                                                      : QVariant();
    case Qt::CheckStateRole:
        return index.column() == colFileName ? QVariant(r.Checked ? Qt::Checked : Qt::Unchecked)
                                             : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == colSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int row = RowOf(index);
    // RowOf is -1 for a group header or a foreign index, so those are refused along with other
    // roles and columns.
    if (row < 0 || role != Qt::CheckStateRole || index.column() != colFileName) return false;
    SetChecked(row, value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.internalId() == GroupItem) return Qt::ItemIsEnabled;
    // ItemNeverHasChildren spares the view from asking file rows for children. Group headers,
    // handled above, are enabled but cannot be selected.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == colFileName) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return QString::fromLatin1(ColumnCaptions[section]);
    // Captions follow the alignment of the cells below them, with the size on the right.
    if (role == Qt::TextAlignmentRole)
        return section == colSize ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

} // namespace vesk
