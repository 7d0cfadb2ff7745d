// The shell operations on systems without the Windows shell: a menu of the file-manager actions
// and a data object carrying the files' URLs.
#include "uShellFunc.h"

#include "ShellExceptions.h"
#include "ShellMenu.h"

#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace vesk {

void ShellFuncStart() {}

void ShellFuncStop() {}

void ShowShellContextMenu(const QStringList& paths, const QPoint& point, QWidget* owner) {
    TShellMenu menu(paths, owner);
    menu.Exec(owner != nullptr ? owner->mapToGlobal(point) : point);
}

void GetFilesDataObject(const QStringList& paths, TFilesDataObject& dataObject) {
    dataObject.reset();
    if (paths.isEmpty()) return;
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            throw EShellError(
                QObject::tr("The file \"%1\" no longer exists.").arg(path).toStdString());
        urls << QUrl::fromLocalFile(path);
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    dataObject = std::move(data);
}

} // namespace vesk
