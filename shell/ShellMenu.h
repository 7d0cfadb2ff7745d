// The context menu for a set of files on systems without the Windows shell: the actions a file
// manager offers for the selection, each carried out by its own function.
#pragma once

#include <QPoint>
#include <QStringList>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace vesk {

enum class TShellCommand { scOpen, scOpenFolder, scCopy, scCopyPath, scRename, scTrash };

class TShellMenu {
public:
    // Builds the menu for the files, in list order. Raises EShellError naming the first file
    // that no longer exists; no menu is built then.
    TShellMenu(const QStringList& paths, QWidget* owner);
    ~TShellMenu();
    TShellMenu(const TShellMenu&) = delete;
    TShellMenu& operator=(const TShellMenu&) = delete;

    QMenu& Menu() const { return *FMenu; }
    QAction* Action(TShellCommand command) const;
    const QStringList& Paths() const { return FPaths; }

    // Shows the menu with its top-left corner at a global point and, once it has closed,
    // carries out the chosen command. Failures of the command pass to the caller.
    void Exec(const QPoint& globalPos);
    // Carries out a command as if it had been chosen; a disabled command does nothing.
    void Invoke(TShellCommand command);

    void Open();
    void OpenContainingFolder();
    void Copy();
    void CopyPath();
    void Rename();
    void MoveToTrash();

private:
    void CheckFilesExist() const;
    QAction* AddAction(TShellCommand command, const QString& text);

    QStringList FPaths;
    QWidget* FOwner;
    std::unique_ptr<QMenu> FMenu;
};

} // namespace vesk
