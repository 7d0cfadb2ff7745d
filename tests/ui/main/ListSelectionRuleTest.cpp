// The one-folder rule: the selected rows always belong to one folder group, whichever way the
// user selects.
#include "FileListFixture.h"

#include <QTest>
#include <QTreeView>

#include <vector>

namespace vesk::test {
namespace {

// A click on a row, or a key pressed in the list when Key is set.
struct TStep {
    int Row;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
    Qt::Key Key = Qt::Key_unknown;
};

struct TSelectionCase {
    const char* Name;
    std::vector<TStep> Steps;
    std::set<int> Expected;
};

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier;
const Qt::KeyboardModifiers Shift = Qt::ShiftModifier;

TEST_F(FileListTest, SelectionStaysInsideOneFolderGroup) {
    // Rows 0-1 lie in group 0, rows 2-4 in group 1.
    const TSelectionCase cases[] = {
        {"ctrl-click in the same group adds the row", {{0}, {1, Ctrl}}, {0, 1}},
        {"ctrl-click into another group is undone", {{0}, {2, Ctrl}}, {0}},
        {"plain click into another group is accepted", {{0}, {1, Ctrl}, {3}}, {3}},
        {"refused row leaves the rest selectable",
         {{2}, {4, Ctrl}, {1, Ctrl}, {3, Ctrl}},
         {2, 3, 4}},
        {"ctrl-click deselects within the group", {{2}, {3, Ctrl}, {2, Ctrl}}, {3}},
        {"shift range down keeps the anchor's group", {{1}, {3, Shift}}, {1}},
        {"shift range up keeps the anchor's group", {{3}, {1, Shift}}, {2, 3}},
        {"shift+down over the boundary",
         {{1}, {-1, Shift, Qt::Key_Down}, {-1, Shift, Qt::Key_Down}},
         {1}},
        {"select all keeps the selected row's group", {{3}, {-1, Ctrl, Qt::Key_A}}, {2, 3, 4}},
        {"select all from nothing keeps the first group", {{-1, Ctrl, Qt::Key_A}}, {0, 1}},
    };
    for (const TSelectionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearSelection();
        Form->ListView1->setCurrentIndex({});
        for (const TStep& step : c.Steps)
            if (step.Key != Qt::Key_unknown)
                QTest::keyClick(Form->ListView1, step.Key, step.Modifiers);
            else
                Click(step.Row, step.Modifiers);
        EXPECT_EQ(SelectedRows(), c.Expected);
    }
    EXPECT_TRUE(Requests.empty());
}

} // namespace
} // namespace vesk::test
