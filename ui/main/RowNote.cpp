/*
 * Follows the list's current row and shows or hides its note: selection and model signals lead to
 * Update, which emits Changed only when the label really changes.
 */
#include "RowNote.h"

#include "FileListModel.h"

#include <QAbstractItemView>

namespace vesk {

TRowNote::TRowNote(QAbstractItemView* view, TFileListModel* list, QWidget* parent)
    : QLabel(parent), FView(view), FList(list) {
    setObjectName("lblRowNote");
    setWordWrap(true);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMargin(2);
    hide();
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, &TRowNote::Update);
    // The current row may be converted, or the list emptied, while it is current.
    connect(list, &QAbstractItemModel::dataChanged, this, &TRowNote::Update);
    connect(list, &QAbstractItemModel::modelReset, this, &TRowNote::Update);
}

QString TRowNote::Text(const QString& note) {
    return QString::fromUtf8("\u26A0 ") + note;
}

void TRowNote::Update() {
    const int row = FList->RowOf(FView->currentIndex());
    const QString note = row >= 0 ? FList->Row(row).StatusNote : QString();
    const QString shown = note.isEmpty() ? QString() : Text(note);
    // isHidden rather than isVisible, which is also false while the parent window is not shown.
    if (shown == text() && note.isEmpty() == isHidden()) return;
    setText(shown);
    setVisible(!note.isEmpty());
    emit Changed();
    // Comes after Changed, whose new layout may have shrunk the list and pushed the current row
    // out of view.
    if (row >= 0) FView->scrollTo(FView->currentIndex());
}

} // namespace vesk
