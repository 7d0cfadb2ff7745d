// Shell operations on a set of files of one folder: the context menu, the data object a drag
// carries, and the unit's start and stop.
#pragma once

#include <QPoint>
#include <QStringList>

#ifdef _WIN32
#include "ComPtr.h"
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objidl.h>
#else
#include <QMimeData>
#include <memory>
#endif

class QWidget;

namespace vesk {

// What a drag out of the program carries: the shell's data object on Windows, the files' URLs
// elsewhere. The holder owns it and releases it when the drag is over.
#ifdef _WIN32
using TFilesDataObject = TComPtr<IDataObject>;
#else
using TFilesDataObject = std::unique_ptr<QMimeData>;
#endif

// Once, before any window exists: starts OLE on the user-interface thread (nothing elsewhere).
void ShellFuncStart();
// Once, after the message loop has returned: stops OLE (nothing elsewhere).
void ShellFuncStop();

// Shows the context menu for the files at a point given in the owner's client coordinates and
// carries out the chosen command before it returns. The paths (at least one) share one folder.
// Raises when a file of the set cannot be resolved; no menu is shown then.
void ShowShellContextMenu(const QStringList& paths, const QPoint& point, QWidget* owner);

// Empties dataObject, then, for a non-empty set, puts into it an object that presents exactly
// these files in list order. Raises when a file cannot be resolved, leaving dataObject empty.
void GetFilesDataObject(const QStringList& paths, TFilesDataObject& dataObject);

} // namespace vesk
