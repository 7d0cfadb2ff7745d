// Dragging files out of the list into another program on the same X server.
#include "DesktopFixture.h"
#include "FileListModel.h"
#include "ListDragSource.h"
#include "TestTree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QTreeView>

#ifndef DROP_TARGET_PROGRAM
#error DROP_TARGET_PROGRAM must name the drop target program
#endif

namespace vesk::test {
namespace {

class DragOutTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        Tree.File("forms/a.dfm");
        Tree.File("forms/b.dfm");
        for (const char* name : {"a.dfm", "b.dfm"}) {
            QFile file(Tree.Root() + "forms/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("object ") + name + "\r\nend\r\n");
        }
        QDir().mkpath(Tree.Root() + "dropped");
        Target.start(DROP_TARGET_PROGRAM, {Tree.Root() + "dropped"});
        ASSERT_TRUE(WaitFor([&] { return Said("ready"); })) << Output.toStdString();
        const QStringList ready = Line("ready").split(' ');
        TargetCentre = QPoint(ready[1].toInt(), ready[2].toInt());

        Create();
        ASSERT_TRUE(Place(Form.get(), QRect(40, 60, 798, 589)));
        Search(Tree.Root());
        Form->ListView1->selectAll();
        const QModelIndex first = Form->FileList->RowIndex(0);
        RowPoint =
            Form->ListView1->viewport()->mapToGlobal(Form->ListView1->visualRect(first).center());
    }
    void TearDown() override {
        Target.kill();
        Target.waitForFinished();
        DesktopTest::TearDown();
    }

    bool Said(const QString& word) {
        Output += QString::fromUtf8(Target.readAllStandardOutput());
        return Output.split('\n').contains(word) || !Line(word).isEmpty();
    }
    QString Line(const QString& word) const {
        for (const QString& line : Output.split('\n'))
            if (line == word || line.startsWith(word + ' ')) return line;
        return {};
    }
    int TimesSaid(const QString& word) {
        Said(word);
        return static_cast<int>(Output.split('\n').count(word));
    }
    static QStringList At(QPoint p) {
        return {"mousemove", QString::number(p.x()), QString::number(p.y())};
    }

    // Presses the left button on the first row and moves the pointer until the drag starts;
    // then runs duringDrag inside the drag loop and returns once the loop has ended.
    void Drag(const std::function<void()>& duringDrag) {
        bool started = false;
        Form->DragSource->SetSeam(
            [&](TFilesDataObject data, Qt::DropActions actions, QWidget* source) {
                started = true;
                QTimer::singleShot(0, duringDrag);
                TListDragSource::SystemDrag(std::move(data), actions, source);
                DragEnded = true;
            });
        Pointer(At(RowPoint) << "mousedown"
                             << "1");
        // Moves go on until the list has seen one beyond the threshold.
        for (int step = 1; step <= 20 && !started; ++step) {
            Pointer(At(RowPoint + QPoint(step * 2, step)));
            WaitFor([&] { return started; }, 200);
        }
        ASSERT_TRUE(started);
    }
    // Moves over the target until it has accepted two positions: the second is sent only
    // after the target's answer to the first has come back.
    bool OverTarget() {
        for (int step = 0; step < 40 && TimesSaid("over") < 2; ++step) {
            Pointer(At(TargetCentre + QPoint(step % 5, 0)));
            WaitFor([&] { return TimesSaid("over") >= 2; }, 250);
        }
        return TimesSaid("over") >= 2;
    }
    QByteArray Dropped(const char* name) const {
        QFile file(Tree.Root() + "dropped/" + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TTestTree Tree;
    QProcess Target;
    QString Output;
    QPoint TargetCentre, RowPoint;
    bool DragEnded = false;
};

TEST_F(DragOutTest, DropIntoAnotherProgramDeliversTheFiles) {
    bool over = false;
    Drag([&] {
        over = OverTarget();
        Pointer({"mouseup", "1"});
    });
    EXPECT_TRUE(over) << Output.toStdString();
    // The target asks for the data after the drag loop has ended.
    EXPECT_TRUE(WaitFor([&] { return Said("dropped"); })) << Output.toStdString();
    EXPECT_EQ(Line("dropped"), "dropped 2");
    EXPECT_EQ(Dropped("a.dfm"), "object a.dfm\r\nend\r\n");
    EXPECT_EQ(Dropped("b.dfm"), "object b.dfm\r\nend\r\n");
}

TEST_F(DragOutTest, RightButtonCancelsTheDrag) {
    bool over = false, leftReleased = false;
    QTimer releaseLeft; // ends a drag that the right button failed to cancel
    releaseLeft.setSingleShot(true);
    QObject::connect(&releaseLeft, &QTimer::timeout, [&] {
        leftReleased = true;
        Pointer({"mouseup", "1"});
    });
    Drag([&] {
        over = OverTarget();
        Pointer({"mousedown", "3"});
        releaseLeft.start(10000);
    });
    WaitFor([&] { return DragEnded; });
    // The drag loop ended while the left button was still down.
    EXPECT_TRUE(DragEnded);
    EXPECT_FALSE(leftReleased);
    releaseLeft.stop();
    Pointer({"mouseup", "3"});
    if (!leftReleased) Pointer({"mouseup", "1"});
    EXPECT_TRUE(over) << Output.toStdString();
    // The target is told the drag left; nothing is dropped.
    EXPECT_TRUE(WaitFor([&] { return Said("leave"); })) << Output.toStdString();
    EXPECT_EQ(Line("dropped"), "");
    EXPECT_EQ(Dropped("a.dfm"), "<missing>");
    // The list's own menu does not open for the press that cancelled.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

} // namespace
} // namespace vesk::test
