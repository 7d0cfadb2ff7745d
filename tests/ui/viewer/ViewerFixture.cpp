/*
 * Drives the viewer in tests with simulated key presses and real files, and stands in for its
 * modal boxes. A test queues answers, opens a file and types; each box request lands in Asked, and
 * one that asks a question uses up the next answer. An answer left over at the end fails the test.
 */
#include "ViewerFixture.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <Qsci/qsciscintilla.h>

#include <fstream>
#include <sstream>

namespace vesk::test {

void ViewerTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    WriteSettingsFile(QByteArray());
    TDialogs::SetSeam([this](const TDialogRequest& request) {
        Asked.push_back(request);
        // A box with only an OK button takes nothing from Answers, so tests queue answers for
        // questions alone.
        if (request.Buttons == QMessageBox::Ok) return QMessageBox::Ok;
        if (Answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << request.Text.toStdString();
            return QMessageBox::Cancel;
        }
        const QMessageBox::StandardButton answer = Answers.front();
        Answers.pop_front();
        return answer;
    });
}

void ViewerTest::TearDown() {
    // The seam captures this, so it must be cleared before the fixture goes, but it stays in place
    // while the viewer is torn down.
    FreeDfmView();
    FlushDeletes();
    TDialogs::SetSeam({});
    EXPECT_TRUE(Answers.empty()) << "answers left unused";
}

QString ViewerTest::PathOf(const QString& name) const {
    return FDir.filePath(name);
}

QString ViewerTest::MakeFile(const QString& name, const std::string& bytes) {
    const QString path = PathOf(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

std::string ViewerTest::FileBytes(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

TfrmDfmView* ViewerTest::Open(const QString& path, unsigned codePage) {
    TfrmDfmView* viewer = ShowDfmView();
    viewer->SetCodePage(codePage);
    viewer->SetFileName(path);
    return viewer;
}

void ViewerTest::Type(const QString& text) {
    QTest::keyClicks(frmDfmView->SynEdit1, text);
}

void ViewerTest::ChangeAndChangeBack() {
    QTest::keyClick(frmDfmView->SynEdit1, Qt::Key_X);
    QTest::keyClick(frmDfmView->SynEdit1, Qt::Key_Backspace);
}

QString ViewerTest::EditorText() const {
    return frmDfmView->SynEdit1->text();
}

void ViewerTest::FlushDeletes() {
    // Asked for by type, because processEvents leaves deferred deletions pending when no event
    // loop is running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace vesk::test
