#pragma once
// The two kinds of entry of the main window's file list.
#include <QString>

namespace vesk {

// One found form file.
struct TFileRow {
    QString Caption;     // the file name without folder
    QString SubItems[3]; // size text, date text, status text
    QString StatusNote;  // why the status is marked, shown as its tooltip; usually empty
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
