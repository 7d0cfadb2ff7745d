// The desktop service and the name box the shell menu uses, replaceable so tests can record and
// answer them without a desktop or a modal loop. Message boxes go through TDialogs.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace vesk {

struct TShellSeam {
    // Opens a URL with the desktop's default application; false when nothing could open it.
    std::function<bool(const QUrl& url)> OpenUrl;
    // Asks for a line of text; empty when the user cancels.
    std::function<std::optional<QString>(QWidget* owner, const QString& caption,
                                         const QString& prompt, const QString& value)>
        AskText;

    // QDesktopServices and QInputDialog.
    static TShellSeam Defaults();
    // The seam in use; starts with Defaults().
    static const TShellSeam& Current();
    // Replaces the seam, so tests can record and answer; an empty member is the default's.
    static void SetSeam(TShellSeam seam);
};

} // namespace vesk
