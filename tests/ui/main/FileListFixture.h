#pragma once
// A main window listing five forms in two folder groups, with helpers that select rows and send
// pointer events to the list as the user would.
#include "MainWindowFixture.h"
#include "TestTree.h"

#include <QPoint>
#include <QStringList>

#include <memory>
#include <set>

class QWidget;

namespace vesk::test {

class FileListTest : public MainWindowTest {
protected:
    // Rows 0 and 1 in the root's group (0), rows 2 to 4 in the group of "sub" (1).
    void SetUp() override;

    QWidget* Viewport() const;
    // The centre of a row's name cell, in the viewport's coordinates.
    QPoint RowPoint(int row) const;
    QString PathOf(int row) const;
    std::set<int> SelectedRows() const;
    void ClearSelection() const;
    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;

    // Pointer events delivered to the list's viewport.
    void Press(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) const;
    void Move(const QPoint& at, Qt::MouseButtons buttons = Qt::LeftButton) const;
    void Release(const QPoint& at, Qt::MouseButton button = Qt::LeftButton) const;

    std::unique_ptr<TTestTree> Tree;
};

} // namespace vesk::test
