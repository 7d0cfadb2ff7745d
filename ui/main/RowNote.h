#pragma once
// TRowNote: the note of the list's current row, shown in full under the list while the row
// carries one (the status cell shows it only as a tooltip, which the keyboard cannot reach).
#include <QLabel>

class QAbstractItemView;

namespace vesk {

class TFileListModel;

class TRowNote : public QLabel {
    Q_OBJECT
public:
    TRowNote(QAbstractItemView* view, TFileListModel* list, QWidget* parent);

    // The text shown for a note.
    static QString Text(const QString& note);

signals:
    // The note was shown, hidden or changed: the window lays it out again.
    void Changed();

private:
    void Update();

    QAbstractItemView* FView;
    TFileListModel* FList;
};

} // namespace vesk
