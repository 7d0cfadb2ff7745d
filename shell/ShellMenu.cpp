#include "ShellMenu.h"

#include "Dialogs.h"
#include "ShellExceptions.h"
#include "ShellSeam.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

namespace vesk {

namespace {

[[noreturn]] void Fail(const QString& message) {
    throw EShellError(message.toStdString());
}

QString NameOf(const QString& path) {
    return QFileInfo(path).fileName();
}

// Where moveToTrash put a file is a freedesktop trash when it lies in "files" of a trash folder:
// the user's data-folder trash or a ".Trash-UID" / ".Trash/UID" folder at the top of a volume.
bool IsTrashLocation(const QString& trashedPath, const QString& dataTrash) {
    if (trashedPath.isEmpty() || QFileInfo(trashedPath).isRelative()) return false;
    const QFileInfo filesDir(QFileInfo(trashedPath).absolutePath());
    if (filesDir.fileName() != QLatin1String("files")) return false;
    const QFileInfo trashDir(filesDir.absolutePath());
    if (trashDir.absoluteFilePath() == QFileInfo(dataTrash).absoluteFilePath()) return true;
    if (trashDir.fileName().startsWith(QLatin1String(".Trash-"))) return true;
    return QFileInfo(trashDir.absolutePath()).fileName() == QLatin1String(".Trash");
}

} // namespace

TShellMenu::TShellMenu(const QStringList& paths, QWidget* owner) : FPaths(paths), FOwner(owner) {
    CheckFilesExist();
    FMenu = std::make_unique<QMenu>(owner);
    AddAction(TShellCommand::scOpen, QObject::tr("&Open"));
    AddAction(TShellCommand::scOpenFolder, QObject::tr("Open Containing &Folder"));
    FMenu->addSeparator();
    AddAction(TShellCommand::scCopy, QObject::tr("&Copy"));
    AddAction(TShellCommand::scCopyPath, QObject::tr("Copy &Path"));
    FMenu->addSeparator();
    AddAction(TShellCommand::scRename, QObject::tr("Rena&me..."))->setEnabled(FPaths.size() == 1);
    AddAction(TShellCommand::scTrash, QObject::tr("Move to &Trash"));
}

TShellMenu::~TShellMenu() = default;

QAction* TShellMenu::AddAction(TShellCommand command, const QString& text) {
    QAction* action = FMenu->addAction(text);
    action->setData(static_cast<int>(command));
    return action;
}

QAction* TShellMenu::Action(TShellCommand command) const {
    for (QAction* action : FMenu->actions())
        if (!action->isSeparator() && action->data().toInt() == static_cast<int>(command))
            return action;
    return nullptr;
}

void TShellMenu::CheckFilesExist() const {
    for (const QString& path : FPaths) {
        // A dangling link counts as present: it can still be renamed or trashed.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            Fail(QObject::tr("The file \"%1\" no longer exists.").arg(path));
    }
}

void TShellMenu::Exec(const QPoint& globalPos) {
    // The command runs after the menu's loop has returned, so its failure reaches the caller.
    QAction* chosen = FMenu->exec(globalPos);
    if (chosen != nullptr && chosen->isEnabled())
        Invoke(static_cast<TShellCommand>(chosen->data().toInt()));
}

void TShellMenu::Invoke(TShellCommand command) {
    QAction* action = Action(command);
    if (action == nullptr || !action->isEnabled()) return;
    // The files may have gone while the menu was open.
    CheckFilesExist();
    switch (command) {
    case TShellCommand::scOpen:
        Open();
        break;
    case TShellCommand::scOpenFolder:
        OpenContainingFolder();
        break;
    case TShellCommand::scCopy:
        Copy();
        break;
    case TShellCommand::scCopyPath:
        CopyPath();
        break;
    case TShellCommand::scRename:
        Rename();
        break;
    case TShellCommand::scTrash:
        MoveToTrash();
        break;
    }
}

void TShellMenu::Open() {
    for (const QString& path : FPaths)
        if (!TShellSeam::Current().OpenUrl(QUrl::fromLocalFile(path)))
            Fail(QObject::tr("No application could open \"%1\".").arg(path));
}

void TShellMenu::OpenContainingFolder() {
    const QString folder = QFileInfo(FPaths.first()).absolutePath();
    if (!TShellSeam::Current().OpenUrl(QUrl::fromLocalFile(folder)))
        Fail(QObject::tr("No application could open the folder \"%1\".").arg(folder));
}

void TShellMenu::Copy() {
    // text/uri-list for most programs; the GNOME form tells file managers to paste copies.
    QList<QUrl> urls;
    QByteArray gnome("copy");
    for (const QString& path : FPaths) {
        const QUrl url = QUrl::fromLocalFile(path);
        urls << url;
        gnome += '\n' + url.toEncoded();
    }
    auto* data = new QMimeData;
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
    QGuiApplication::clipboard()->setMimeData(data);
}

void TShellMenu::CopyPath() {
    QStringList paths;
    for (const QString& path : FPaths)
        paths << QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QGuiApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}

void TShellMenu::Rename() {
    if (FPaths.size() != 1) return;
    const QString oldPath = FPaths.first();
    const QString oldName = NameOf(oldPath);
    const QDir folder = QFileInfo(oldPath).absoluteDir();
    const QString caption = QObject::tr("Rename");
    const TShellSeam& seam = TShellSeam::Current();
    QString name = oldName;
    // A refused name brings the box back with what was typed, until a good name or a cancel.
    for (;;) {
        const std::optional<QString> answer =
            seam.AskText(FOwner, caption, QObject::tr("New name for \"%1\":").arg(oldName), name);
        if (!answer) return;
        name = *answer;
        if (name == oldName) return;
        QString refusal;
        if (name.isEmpty())
            refusal = QObject::tr("A file name cannot be empty.");
        else if (name.contains(QLatin1Char('/')) || name.contains(QChar(u'\0')))
            refusal = QObject::tr("A file name cannot contain \"/\".");
        else if (name == QLatin1String(".") || name == QLatin1String(".."))
            refusal = QObject::tr("\"%1\" is not a valid file name.").arg(name);
        else if (QFileInfo(folder.filePath(name)).exists() ||
                 QFileInfo(folder.filePath(name)).isSymLink())
            refusal = QObject::tr("A file named \"%1\" already exists in this folder.").arg(name);
        if (refusal.isEmpty()) break;
        TDialogs::Show({caption, refusal, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok},
                       FOwner);
    }
    QFile file(oldPath);
    // QFile::rename never replaces an existing file, so a name taken meanwhile fails here.
    if (!file.rename(folder.filePath(name)))
        Fail(QObject::tr("Cannot rename \"%1\" to \"%2\": %3")
                 .arg(oldPath, name, file.errorString()));
    FPaths.first() = folder.filePath(name);
}

void TShellMenu::MoveToTrash() {
    // Without the data folder, moveToTrash reports success and moves the file into the working
    // directory, so the folder is made first and the place it reports is checked.
    const QString dataFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder))
        Fail(QObject::tr("Cannot move \"%1\" to the trash: the data folder \"%2\" cannot be made.")
                 .arg(FPaths.first(), dataFolder));
    const QString dataTrash = QDir(dataFolder).filePath(QStringLiteral("Trash"));
    for (const QString& path : FPaths) {
        QString trashed;
        if (!QFile::moveToTrash(path, &trashed))
            Fail(QObject::tr("Cannot move \"%1\" to the trash.").arg(path));
        if (!IsTrashLocation(trashed, dataTrash)) {
            // Put it back, with its stray record, rather than leave it where nobody looks.
            if (!trashed.isEmpty()) {
                QFile::rename(trashed, path);
                const QFileInfo moved(trashed);
                QFile::remove(moved.dir().filePath(QStringLiteral("../info/") + moved.fileName() +
                                                   QStringLiteral(".trashinfo")));
            }
            Fail(QObject::tr("Cannot move \"%1\" to the trash: it went to \"%2\" instead.")
                     .arg(path, trashed));
        }
    }
}

} // namespace vesk
