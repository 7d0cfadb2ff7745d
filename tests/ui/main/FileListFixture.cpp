/*
 * Builds a tree of five forms, searches it through the main window and checks the resulting list
 * before a test body runs. The helpers translate between row numbers and the view's indexes and
 * pixels. Click sends a whole click through QTest, while Press, Move and Release each deliver one
 * event, so a test can stop in the middle of a gesture.
 */
#include "FileListFixture.h"

#include "FileListModel.h"

#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

namespace vesk::test {

void FileListTest::SetUp() {
    MainWindowTest::SetUp();
    Tree = std::make_unique<TTestTree>();
    for (const char* name : {"f1.dfm", "f2.dfm", "sub/s1.dfm", "sub/s2.dfm", "sub/s3.dfm"})
        Tree->File(QString::fromLatin1(name));
    Create();
    Search(Tree->Root());
    const QString r = Tree->Root();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on rows numbered
    // differently.
    ASSERT_EQ(RowPaths(), QStringList({r + "f1.dfm", r + "f2.dfm", Tree->Path("sub/s1.dfm"),
                                       Tree->Path("sub/s2.dfm"), Tree->Path("sub/s3.dfm")}));
    ASSERT_EQ(Headers(), QStringList({r, Tree->Path("sub/")}));
}

QWidget* FileListTest::Viewport() const {
    return Form->ListView1->viewport();
}

QPoint FileListTest::RowPoint(int row) const {
    return Form->ListView1->visualRect(Form->FileList->RowIndex(row)).center();
}

QString FileListTest::PathOf(int row) const {
    return Form->FileList->FullPath(row);
}

std::set<int> FileListTest::SelectedRows() const {
    // Several selected cells of one row give several indexes; the set folds them into one row
    // number.
    std::set<int> rows;
    for (const QModelIndex& index : Form->ListView1->selectionModel()->selectedIndexes())
        rows.insert(Form->FileList->RowOf(index));
    return rows;
}

void FileListTest::ClearSelection() const {
    Form->ListView1->selectionModel()->clear();
}

void FileListTest::Click(int row, Qt::KeyboardModifiers modifiers) const {
    QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, RowPoint(row));
}

namespace {

void Send(QWidget* to, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    // The first button is the one that changed, the second the state after the event: a left press
    // passes left twice, a release passes left and then none.
    QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

void FileListTest::Press(const QPoint& at, Qt::MouseButton button) const {
    Send(Viewport(), QEvent::MouseButtonPress, at, button, button);
}

void FileListTest::Move(const QPoint& at, Qt::MouseButtons buttons) const {
    Send(Viewport(), QEvent::MouseMove, at, Qt::NoButton, buttons);
}

void FileListTest::Release(const QPoint& at, Qt::MouseButton button) const {
    Send(Viewport(), QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

} // namespace vesk::test
