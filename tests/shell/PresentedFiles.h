#pragma once
// What a drag's data object presents, read the way a drop target reads it: the URL list on
// Linux, the shell's file list (CF_HDROP) on Windows.
#include "uShellFunc.h"

#include <QList>
#include <QUrl>

namespace vesk::test {

// True when the object offers the platform's file-list format.
bool OffersFileList(const TFilesDataObject& data);
// The files of that list, in its order; empty when it has none.
QList<QUrl> PresentedFiles(const TFilesDataObject& data);

} // namespace vesk::test
