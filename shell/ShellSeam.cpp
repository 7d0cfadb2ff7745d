/*
 * Supplies the real desktop and input-box calls behind the seam, and one process-wide instance
 * whose members can be replaced through the reference returned.
 */
#include "ShellSeam.h"

#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>

namespace vesk {

TShellSeam TShellSeam::Defaults() {
    TShellSeam seam;
    seam.OpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    seam.AskText = [](QWidget* owner, const QString& caption, const QString& prompt,
                      const QString& value) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(owner, caption, prompt, QLineEdit::Normal, value, &ok);
        // An accepted empty line stays distinct from a cancel, which yields no value.
        if (!ok) return std::nullopt;
        return text;
    };
    return seam;
}

TShellSeam& TShellSeam::Current() {
    static TShellSeam seam = Defaults();
    return seam;
}

} // namespace vesk
