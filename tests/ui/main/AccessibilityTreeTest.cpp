// What a screen reader meets: the accessibility tree of the main window and of the viewer,
// walked through Qt's accessibility interfaces.
#include "FileListModel.h"
#include "MainWindowFixture.h"
#include "TestTree.h"
#include "uDfmView.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <Qsci/qsciscintilla.h>

#include <vector>

namespace vesk::test {
namespace {

// A copy of what one accessibility interface reported during the walk, so later changes in the
// window do not show in it. Object is borrowed, and null where the interface has no QObject behind
// it, as for the cells of a list.
struct TNode {
    QObject* Object;
    QAccessible::Role Role;
    QString Name;
    QAccessible::State State;
    int Column; // of a cell of a list; -1 for anything else
    QString Description;
};

// Appends nodes in preorder, a parent before its children and these in index order, which lets a
// test compare the list's rows as a sequence. A null interface ends its branch, and so does depth:
// the root is at 0, nodes at 12 are still recorded, those below are not.
void Walk(QAccessibleInterface* iface, std::vector<TNode>& nodes, int depth = 0) {
    if (!iface || depth > 12) return;
    QAccessibleTableCellInterface* cell = iface->tableCellInterface();
    nodes.push_back({iface->object(), iface->role(), iface->text(QAccessible::Name), iface->state(),
                     cell ? cell->columnIndex() : -1, iface->text(QAccessible::Description)});
    for (int i = 0; i < iface->childCount(); ++i)
        Walk(iface->child(i), nodes, depth + 1);
}

// A window without an accessibility interface gives an empty vector, since Walk returns at once on
// null.
std::vector<TNode> Tree(QWidget* window) {
    std::vector<TNode> nodes;
    Walk(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// Gives the first node for the object, or null when the walk did not meet it.
const TNode* NodeOf(const std::vector<TNode>& nodes, const QObject* object) {
    for (const TNode& n : nodes)
        if (n.Object == object) return &n;
    return nullptr;
}

struct TExpected {
    const char* Object; // object name; "" for the window
    QAccessible::Role Role;
    QString Name;
};

// Looks each entry up in one snapshot of the window, so the order of entries does not matter and
// extra nodes in the tree are not reported. A missing object or node ends this function with the
// later entries unchecked, while a wrong role or name lets it go on.
void ExpectNodes(QWidget* window, const std::vector<TExpected>& expected) {
    const std::vector<TNode> nodes = Tree(window);
    for (const TExpected& e : expected) {
        SCOPED_TRACE(*e.Object ? e.Object : "window");
        QObject* object = *e.Object ? window->findChild<QObject*>(e.Object) : window;
        // Has to come before NodeOf: a null object would match the first node that has no QObject.
        ASSERT_NE(object, nullptr);
        const TNode* node = NodeOf(nodes, object);
        ASSERT_NE(node, nullptr) << "not in the accessibility tree";
        EXPECT_EQ(node->Role, e.Role);
        EXPECT_EQ(node->Name, e.Name);
    }
}

TEST_F(MainWindowTest, ScreenReadersMeetTheMainWindowByItsTexts) {
    TTestTree tree;
    tree.File("one.dfm");
    tree.File("sub/two.dfm");
    Create();
    Search(tree.Root());
    // Row numbers here count files only, not the group rows: 1 is two.dfm, though it is the fourth
    // row read from the tree below.
    Form->FileList->SetChecked(1, false);
    QApplication::processEvents(); // the list lays its rows out
    ExpectNodes(Form.get(),
                {{"", QAccessible::Window, "Vesk's DFM Converter"},
                 {"edDirectory", QAccessible::EditableText, "Folder"},
                 {"btnDirectory", QAccessible::Button, "Browse for folder"},
                 {"btnSearch", QAccessible::Button, "Search Now"},
                 {"btnConvert", QAccessible::Button, "Convert Now"},
                 {"chkRecursive", QAccessible::CheckBox, "Recursively"},
                 {"chkBackup", QAccessible::CheckBox, "Back up dfm files"},
                 {"Label1", QAccessible::StaticText, Form->Label1->text()},
                 {"ListView1", QAccessible::Tree, "Form files"},
                 {"pbConvert", QAccessible::ProgressBar, "Conversion progress"},
                 {"StatusBar1.Panels[0]", QAccessible::StaticText, "2 file found in 2 folders."},
                 {"StatusBar1.Panels[1]", QAccessible::StaticText, Form->StatusPanels[1]->text()}});

    // The list's rows: groups by their folder, files by their name with their check box.
    std::vector<std::pair<QString, int>> rows; // name, -1 no check box, else checked
    // Taking column 0 alone keeps one entry per row and drops the list itself, whose column is -1.
    // A group is not checkable and yields -1, one.dfm yields 1, and two.dfm, unchecked above,
    // yields 0.
    for (const TNode& n : Tree(Form->ListView1)) {
        if (n.Column != 0 || n.Role == QAccessible::ColumnHeader) continue;
        rows.emplace_back(n.Name, n.State.checkable ? int(n.State.checked) : -1);
    }
    const std::vector<std::pair<QString, int>> expected = {
        {tree.Root(), -1}, {"one.dfm", 1}, {tree.Path("sub/"), -1}, {"two.dfm", 0}};
    EXPECT_EQ(rows, expected);

    // The lines between the groups of controls are not announced at all.
    for (const TNode& n : Tree(Form.get())) {
        // The object checks catch these two lines under whatever role they might have; the role
        // checks catch any other line.
        EXPECT_NE(n.Object, Form->Bevel1);
        EXPECT_NE(n.Object, Form->Bevel2);
        EXPECT_NE(n.Role, QAccessible::Separator);
        EXPECT_NE(n.Role, QAccessible::Border);
    }
}

// A marked status carries its reason as the cell's description, and the current row's note is
// read out of the window as a label; a name cut by its column is still announced whole.
TEST_F(MainWindowTest, ScreenReadersMeetNotesAndWholeNames) {
    TTestTree tree;
    const QString longName = "AVeryLongFormNameThatItsColumnCannotShowInFull.dfm";
    tree.File(longName);
    tree.File("b.dfm");
    Create();
    Search(tree.Root());
    Form->FileList->SetStatusText(1, "Binary->Text \u26A0", "Why it is marked.");
    // Narrow enough to cut the long name, whose cell must still report it whole.
    Form->ListView1->header()->resizeSection(0, 60);
    // The note follows the current row, not the selection, so NoUpdate is enough to bring it up.
    Form->ListView1->selectionModel()->setCurrentIndex(Form->FileList->RowIndex(1),
                                                       QItemSelectionModel::NoUpdate);
    QApplication::processEvents();

    const std::vector<TNode> nodes = Tree(Form->ListView1);
    QStringList names, descriptions;
    for (const TNode& n : nodes) {
        if (n.Column == 0 && n.Role != QAccessible::ColumnHeader) names << n.Name;
        // Column 3 is the status, SubItems[2] after the caption in column 0. Collecting every
        // non-empty description also shows that the unmarked row has none.
        if (n.Column == 3 && !n.Description.isEmpty()) descriptions << n.Description;
    }
    EXPECT_TRUE(names.contains(longName)) << names.join('|').toStdString();
    EXPECT_EQ(descriptions, QStringList("Why it is marked."));
    ExpectNodes(Form.get(), {{"lblRowNote", QAccessible::StaticText,
                              QString::fromUtf8("\u26A0 Why it is marked.")}});
    const TNode* note = NodeOf(Tree(Form.get()), Form->lblRowNote);
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->State.invisible);
}

TEST_F(MainWindowTest, ScreenReadersMeetTheViewerByItsTexts) {
    TTestTree tree;
    tree.File("form.dfm");
    const QString path = tree.Root() + "form.dfm";
    TfrmDfmView* viewer = ShowDfmView();
    viewer->SetFileName(path);
    viewer->SynEdit1->append("x");
    viewer->actSaveUpdate();
    ExpectNodes(viewer, {{"", QAccessible::Window, path},
                         {"SynEdit1", QAccessible::EditableText, "Form text"},
                         {"StatusBar1Panel0", QAccessible::StaticText, "Modified"},
                         {"btnSave", QAccessible::Button, "Save"},
                         {"btnSearch", QAccessible::Button, "Find"}});
    // Reached even if ExpectNodes gave up early, because its ASSERT returns from that function
    // only.
    FreeDfmView();
}

} // namespace
} // namespace vesk::test
