#include "MainStatusBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace vesk {

TMainStatusBar::TMainStatusBar(const QString& credit, QWidget* parent) : QStatusBar(parent) {
    setObjectName("StatusBar1");
    setSizeGripEnabled(true);
    for (int i = 0; i < 2; ++i) {
        Panels[i] = new QLabel(this);
        Panels[i]->setObjectName(QString("StatusBar1.Panels[%1]").arg(i));
    }
    Panels[0]->setFixedWidth(480);
    Panels[0]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panels[1]->setText(credit);
    Panels[1]->setAlignment(Qt::AlignCenter);
    addPermanentWidget(Panels[0], 0);
    addPermanentWidget(Panels[1], 1);

    Progress = new QProgressBar(this);
    Progress->setObjectName("pbConvert");
    Progress->setAccessibleName("Conversion progress");
    Progress->setFormat("%v of %m");
    Progress->hide();
    addPermanentWidget(Progress, 1);
    StopButton = new QPushButton("Stop", this);
    StopButton->setObjectName("btnStop");
    StopButton->setToolTip("Stops the conversion after the file in hand (Escape)");
    // As high as the bar's one line of text, so the bar keeps its height.
    StopButton->setMaximumHeight(Panels[0]->sizeHint().height());
    StopButton->hide();
    addPermanentWidget(StopButton, 0);
}

void TMainStatusBar::ShowBatch(bool running) {
    Panels[1]->setVisible(!running);
    Progress->setVisible(running);
    StopButton->setVisible(running);
}

void TMainStatusBar::SetProgress(int done, int total) {
    // A hundred steps at most: redrawing the bar for every row of a long batch costs more
    // than converting the row.
    if (Progress->maximum() != total) Progress->setRange(0, total);
    if (done == 0 || done == total || done - Progress->value() >= qMax(1, total / 100))
        Progress->setValue(done);
}

} // namespace vesk
