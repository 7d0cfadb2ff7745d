#pragma once
// TMainStatusBar: the main window's status bar. Panel 0 holds the count line of a search,
// panel 1 the credit text; while a batch conversion runs, its progress and a Stop button take
// the credit text's place, so that neither covers the other.
#include <QStatusBar>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vesk {

class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    TMainStatusBar(const QString& credit, QWidget* parent);

    QLabel* Panels[2];
    // Rows done of rows checked, and the button that ends the batch; shown only while it runs.
    QProgressBar* Progress;
    QPushButton* StopButton;

    // Shows or hides the progress and the Stop button in place of the credit text.
    void ShowBatch(bool running);
    void SetProgress(int done, int total);
};

} // namespace vesk
