// A drop target in its own process, standing for a file manager: it copies the dropped files
// into the folder it is given. It reports on standard output, one line per event: "ready X Y"
// (the global centre of its window) once the window manager has framed it, "over" for each
// drag position it accepts, "leave" when a drag leaves, "dropped N" after a drop.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class TDropTarget : public QWidget {
public:
    explicit TDropTarget(const QString& folder) : FFolder(folder) {
        setWindowTitle("Drop target");
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        event->acceptProposedAction();
        Say("over");
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { Say("leave"); }
    void dropEvent(QDropEvent* event) override {
        int copied = 0;
        for (const QUrl& url : event->mimeData()->urls()) {
            const QString from = url.toLocalFile();
            if (QFile::copy(from, QDir(FFolder).filePath(QFileInfo(from).fileName()))) ++copied;
        }
        event->acceptProposedAction();
        Say(QString("dropped %1").arg(copied));
    }

private:
    QString FFolder;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    TDropTarget target(QString::fromLocal8Bit(argv[1]));
    target.setGeometry(900, 120, 300, 300);
    target.show();
    // Framed and mapped: the window manager has placed it, so its place is final.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (target.windowHandle()->frameMargins().isNull() || !target.windowHandle()->isExposed())
            return;
        poll.stop();
        const QPoint centre = target.mapToGlobal(target.rect().center());
        Say(QString("ready %1 %2").arg(centre.x()).arg(centre.y()));
    });
    poll.start(20);
    return app.exec();
}
