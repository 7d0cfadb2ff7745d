#pragma once
// The two kinds of entry of the main window's file list.
#include <QDateTime>
#include <QString>

namespace vesk {

// Tells whether a file is still the one seen: its size and last-write time.
struct TFileStamp {
    qint64 Size = -1; // -1: no file
    QDateTime Written;
    bool operator==(const TFileStamp&) const = default;
};

// One found form file.
struct TFileRow {
    QString Caption;      // the file name without folder
    QString SubItems[3];  // size text, date text, status text
    QString StatusNote;   // why the status is marked and what can be done; usually empty
    TFileStamp NoteStamp; // the file as the conversion that marked it left it
    bool Checked = true;
    int ImageIndex = 0;
    int GroupId = 0; // equals the position of the row's group
};

// One folder that holds found files; its rows stand together in the row list.
struct TFolderGroup {
    QString Header; // the folder's path ending with the separator
    int TitleImage = 1;
    bool Collapsible = true;
    int FirstRow = 0;
    int RowCount = 0;
};

} // namespace vesk
