/*
 * Holds one seam for the whole process, built from Defaults on first use. SetSeam overwrites it in
 * place, so a reference taken earlier from Current sees the replacement.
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
        // The flag tells a cancel from an accepted empty line, which Rename answers with a refusal
        // instead of closing.
        if (!ok) return std::nullopt;
        return text;
    };
    return seam;
}

namespace {

TShellSeam& InUse() {
    static TShellSeam seam = TShellSeam::Defaults();
    return seam;
}

} // namespace

const TShellSeam& TShellSeam::Current() {
    return InUse();
}

void TShellSeam::SetSeam(TShellSeam seam) {
    const TShellSeam defaults = Defaults();
    if (!seam.OpenUrl) seam.OpenUrl = defaults.OpenUrl;
    if (!seam.AskText) seam.AskText = defaults.AskText;
    InUse() = std::move(seam);
}

} // namespace vesk
