// "Convert Now" and its batch, which Stop, Escape or closing the window end after the file in
// hand, and opening a row.
#include "uMain.h"

#include "BatchConverter.h"
#include "Dialogs.h"
#include "FileListModel.h"
#include "Finally.h"
#include "MainStatusBar.h"
#include "uDfmView.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

#include <utility>

namespace vesk {

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A running batch ends after the file in hand; the window closes once it has.
    if (Converter->Running()) {
        FCloseAfterBatch = true;
        Converter->Stop();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool TfrmMain::ConvertListItem(int row) {
    return Converter->ConvertListItem(row);
}

void TfrmMain::btnConvertClick() {
    // While the batch runs, Stop (or Escape) takes the place of a second Convert Now; a
    // keyboard user who started it finds Stop under the focus.
    const bool focused = btnConvert->hasFocus();
    static_cast<TMainStatusBar*>(StatusBar1)->ShowBatch(true);
    btnConvert->setEnabled(false);
    FStopShortcut->setEnabled(true);
    if (focused) btnStop->setFocus();
    int converted = 0;
    bool closing = false;
    {
        TFinally done{[this, &closing] {
            FStopShortcut->setEnabled(false);
            btnConvert->setEnabled(true);
            const bool stopFocused = btnStop->hasFocus();
            static_cast<TMainStatusBar*>(StatusBar1)->ShowBatch(false);
            if (stopFocused) btnConvert->setFocus();
            // After a failure the window stays, with the failing row and its error box.
            closing = std::exchange(FCloseAfterBatch, false);
        }};
        // A search started while the batch lets messages run ends the batch; the files
        // converted until then are still counted.
        converted = Converter->Execute();
    }
    if (closing) {
        close();
        return;
    }
    const QString count = QString("%1 files converted.").arg(converted);
    TDialogs::ShowMessage(Converter->Stopped() ? "Conversion stopped.\n" + count : count, this);
}

void TfrmMain::ListView1DblClick() {
    // The topmost selected row, which need not be the one under the mouse.
    int row = -1;
    for (const QModelIndex& index : ListView1->selectionModel()->selectedIndexes())
        if (const int r = FileList->RowOf(index); r >= 0 && (row < 0 || r < row)) row = r;
    if (row < 0 || !Converter->PrepareToOpen(row)) return;
    const QString path = FileList->FullPath(row);
    ShowDfmView()->SetFileName(path);
}

} // namespace vesk
