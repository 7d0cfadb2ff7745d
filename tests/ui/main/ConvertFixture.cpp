/*
 * Holds the sample forms as byte strings and the steps that conversion tests share. WriteForm puts
 * a sample into a scratch tree and backdates it, SearchTree then creates the window and lists the
 * tree, and the row helpers find a file by its caption, so they need a search first. A failed
 * write or an unknown caption throws, which ends the test there instead of letting it go on with a
 * wrong file or row.
 */
#include "ConvertFixture.h"

#include "BatchConverter.h"
#include "uDfmView.h"

#include <QDateTime>
#include <QFile>
#include <QTest>
#include <QTreeView>

#include <stdexcept>

namespace vesk::test {

// The length is passed because the bytes contain zeros: from the pointer alone the array would end
// at the first one, after two bytes. The literal is split before Form1, Caption and Caf because a
// hex escape swallows every hex digit that follows it, F and C included.
const QByteArray BinaryForm("\xFF\x0A\x00TFORM1\x00\x30\x10\x00\x00\x00\x00"
                            "TPF0\x06TForm1\x05"
                            "Form1\x07"
                            "Caption\x06\x04"
                            "Caf\xE9\x00\x00",
                            49);
const QByteArray UnwritableForm("\xFF\x0A\x00TFORM1\x00\x30\x10\x00\x00\x00\x00"
                                "TPF0\x06TForm1\x05"
                                "Form1\x05"
                                "Align\x07\x03"
                                "a b\x00\x00",
                                46);
const QByteArray TextForm("object Form1: TForm1\r\nend\r\n");
const QByteArray Utf8TextForm("\xEF\xBB\xBFobject Form1: TForm1\r\nend\r\n");
const QByteArray UnknownForm("<form/>");

namespace {

const QDateTime LongAgo(QDate(2020, 1, 2), QTime(3, 4, 5));

} // namespace

// A file that cannot be opened reads the same as an empty one.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void MainWindowConvertTest::TearDown() {
    FreeDfmView();
    MainWindowTest::TearDown();
}

void MainWindowConvertTest::WriteForm(const TTestTree& tree, const QString& rel,
                                      const QByteArray& bytes) {
    const QString path = tree.Root() + rel;
    tree.File(rel, 0);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a form");
    // Buffered bytes written after the time is set would move it to the present, so they go out
    // first.
    f.flush();
    if (!f.setFileTime(LongAgo, QFileDevice::FileModificationTime))
        throw std::runtime_error("cannot set a file time");
}

void MainWindowConvertTest::SearchTree() {
    Create();
    Form->Converter->Text.CodePage = 1252;
    Search(Tree.Root());
}

int MainWindowConvertTest::Row(const QString& caption) const {
    for (int r = 0; r < List().RowCount(); ++r)
        if (List().Row(r).Caption == caption) return r;
    throw std::runtime_error("no such row");
}

QStringList MainWindowConvertTest::Messages() const {
    QStringList texts;
    for (const TDialogRequest& r : Requests)
        texts << r.Text;
    return texts;
}

void MainWindowConvertTest::DoubleClick(const QString& caption) {
    QTreeView* view = Form->ListView1;
    // visualRect gives viewport coordinates, so the events below go to the viewport; column 1
    // stays clear of the check box in column 0.
    const QPoint at = view->visualRect(List().RowIndex(Row(caption), 1)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

} // namespace vesk::test
