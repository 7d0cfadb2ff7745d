#pragma once
// A main window over a scratch tree of form files written long ago, with functions that read
// the rows by caption and the boxes the window showed.
#include "FileListModel.h"
#include "MainWindowFixture.h"
#include "TestTree.h"
#include "UiTestMain.h"

#include <QByteArray>
#include <QStringList>

namespace vesk::test {

// A binary form behind its resource header, whose caption holds e-acute in code page 1252.
extern const QByteArray BinaryForm;
// The same form with Align = a b, an identifier value that its text cannot hold.
extern const QByteArray UnwritableForm;
extern const QByteArray TextForm;
extern const QByteArray Utf8TextForm;
extern const QByteArray UnknownForm;

QByteArray Contents(const QString& path);

class MainWindowConvertTest : public MainWindowTest {
protected:
    void TearDown() override;

    // A form file of the tree, written long ago.
    void Write(const QString& rel, const QByteArray& bytes) const { WriteForm(Tree, rel, bytes); }
    static void WriteForm(const TTestTree& tree, const QString& rel, const QByteArray& bytes);
    // Makes the window (strings read in code page 1252) and searches the tree.
    void SearchTree();

    TFileListModel& List() const { return *Form->FileList; }
    int Row(const QString& caption) const;
    QString Status(const QString& caption) const { return List().Row(Row(caption)).SubItems[2]; }
    QString Date(const QString& caption) const { return List().Row(Row(caption)).SubItems[1]; }
    bool Checked(const QString& caption) const { return List().Row(Row(caption)).Checked; }
    void SetChecked(const QString& caption, bool checked) {
        List().SetChecked(Row(caption), checked);
    }
    QStringList Messages() const;
    // A click then a double-click on the row's Size cell.
    void DoubleClick(const QString& caption);

    TTestTree Tree;
};

} // namespace vesk::test
