#include "FolderBrowser.h"

#include "Dialogs.h"
#include "WindowFrame.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace vesk {

TFolderBrowser::TFolderBrowser(QWidget* owner, const QString& start)
    : QFileDialog(owner), FOwner(owner) {
    setObjectName("FolderBrowser");
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory); // files are listed too unless ShowDirsOnly is set
    setOption(QFileDialog::ShowDirsOnly, false);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle("Select Directory");
    setAccessibleName("Select Directory");
    setLabelText(QFileDialog::Accept, "OK");
    setDirectory(start.isEmpty() ? QDir::homePath() : start);
    // In folder mode the dialog greys OK out while a file is picked or the typed name does
    // not exist; here a file may be chosen and a bad name is answered by accept(), so OK
    // stays usable.
    if (QPushButton* ok = OkButton()) {
        ok->setEnabled(true);
        ok->installEventFilter(this);
    }
}

QPushButton* TFolderBrowser::OkButton() const {
    const auto* buttons = findChild<QDialogButtonBox*>("buttonBox");
    return buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
}

bool TFolderBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && watched == OkButton() && !OkButton()->isEnabled())
        OkButton()->setEnabled(true);
    return QFileDialog::eventFilter(watched, event);
}

std::optional<QString> TFolderBrowser::Execute(QWidget* owner, const QString& start) {
    TFolderBrowser browser(owner, start);
    if (browser.exec() != QDialog::Accepted) return std::nullopt;
    return QDir::toNativeSeparators(browser.ChosenPath());
}

QLineEdit* TFolderBrowser::NameBox() const {
    return findChild<QLineEdit*>("fileNameEdit");
}

void TFolderBrowser::accept() {
    // The name box holds the picked entry's name, or what the user typed: a name inside the
    // shown folder or a whole path. Empty means the shown folder itself.
    const QString typed = NameBox() ? NameBox()->text().trimmed() : QString();
    if (typed.isEmpty()) {
        FChosen = directory().absolutePath();
    } else {
        const QString path =
            QDir::isAbsolutePath(typed) ? typed : directory().absoluteFilePath(typed);
        const QFileInfo entry(path);
        if (!entry.exists()) {
            TDialogs::Show({"Error", QString("\"%1\" is an invalid path").arg(typed),
                            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok},
                           this);
            return;
        }
        FChosen = QDir::cleanPath(entry.absoluteFilePath());
    }
    QDialog::accept();
}

void TFolderBrowser::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Centred, at its own size, on the screen that shows the main window.
    QScreen* where = FOwner ? FOwner->screen() : screen();
    if (!where) return;
    const QRect area = where->availableGeometry();
    const QSize outer = size().grownBy(TWindowFrame::Margins(this));
    TWindowFrame::MoveFrame(this, QPoint(area.x() + (area.width() - outer.width()) / 2,
                                         area.y() + (area.height() - outer.height()) / 2));
}

} // namespace vesk
