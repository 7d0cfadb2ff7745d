// "Convert Now", the rows' status texts and opening a row with a double-click.
#include "BatchConverter.h"
#include "ConvertFixture.h"
#include "FileReplacement.h"
#include "FileText.h"
#include "UiTestMain.h"
#include "uDfmView.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <Qsci/qsciscintilla.h>

#include <new>

namespace vesk::test {
namespace {

TEST_F(MainWindowConvertTest, NoCheckedRowConvertsNothing) {
    Write("a.dfm", BinaryForm);
    SearchTree();
    // The search leaves its rows checked, so a row has to be unchecked to be left out.
    SetChecked("a.dfm", false);
    Form->btnConvert->click();

    EXPECT_EQ(Messages(), QStringList("0 files converted."));
    EXPECT_EQ(Status("a.dfm"), "");
    EXPECT_EQ(Contents(Tree.Root() + "a.dfm"), BinaryForm);
}

TEST_F(MainWindowConvertTest, BatchShowsFormatsAndCountsBinaryFilesOnly) {
    Write("bin.dfm", BinaryForm);
    Write("text.dfm", TextForm);
    Write("utf8.dfm", Utf8TextForm);
    Write("unknown.dfm", UnknownForm);
    Write("skipped.dfm", BinaryForm);
    SearchTree();
    SetChecked("skipped.dfm", false);
    const QString oldDate = Date("bin.dfm");
    // Makes sure the row shows the file's own date before the batch, so that the later comparison
    // proves a refresh.
    ASSERT_EQ(oldDate, DateTimeText(GetFileDate(Tree.Root() + "bin.dfm")));
    const QString sizeText = List().Row(Row("bin.dfm")).SubItems[0];
    const QString countLine = CountLine();

    // The progress as seen from the messages that the batch lets run after its first row.
    bool progressShown = false;
    // The value -1 would remain if the batch let no messages run, which tells that case from a
    // progress of 0.
    int progressValue = -1, progressMaximum = -1;
    QTimer::singleShot(0, [&] {
        progressShown = Form->pbConvert->isVisible();
        progressValue = Form->pbConvert->value();
        progressMaximum = Form->pbConvert->maximum();
    });
    // The click returns when the batch is over. The timer above therefore has to be armed
    // beforehand; it fires while the batch is still working.
    Form->btnConvert->click();

    EXPECT_EQ(Messages(), QStringList("1 files converted."));
    const struct {
        const char* Caption;
        const char* Status;
        const QByteArray& Bytes;
    } unchanged[] = {{"text.dfm", "Text", TextForm},
                     {"utf8.dfm", "UTF8Text", Utf8TextForm},
                     {"unknown.dfm", "Unknown", UnknownForm},
                     {"skipped.dfm", "", BinaryForm}};
    // Rows that were examined but not converted get a status and lose their check mark. The row
    // that was unchecked keeps an empty status. None of the four files is written to.
    for (const auto& c : unchanged) {
        SCOPED_TRACE(c.Caption);
        EXPECT_EQ(Status(c.Caption), c.Status);
        EXPECT_EQ(Date(c.Caption), oldDate);
        EXPECT_EQ(Contents(Tree.Root() + c.Caption), c.Bytes);
        EXPECT_FALSE(Checked(c.Caption));
    }

    // The binary row: converted with the code page given, kept as a backup, date refreshed,
    // size text as found.
    EXPECT_EQ(Status("bin.dfm"), "Binary->Text");
    EXPECT_FALSE(Checked("bin.dfm"));
    const QByteArray text = Contents(Tree.Root() + "bin.dfm");
    EXPECT_TRUE(text.startsWith("object Form1: TForm1\r\n")) << text.toStdString();
    // Byte E9 is e-acute in code page 1252, character 233, which the text form writes as #233
    // outside the quotes.
    EXPECT_TRUE(text.contains("Caption = 'Caf'#233")) << text.toStdString();
    EXPECT_EQ(Contents(Tree.Root() + "bin.dfm.bak"), BinaryForm);
    EXPECT_NE(Date("bin.dfm"), oldDate);
    EXPECT_EQ(Date("bin.dfm"), DateTimeText(GetFileDate(Tree.Root() + "bin.dfm")));
    // The size text stays that of the binary file, although the file now holds the longer text.
    EXPECT_EQ(List().Row(Row("bin.dfm")).SubItems[0], sizeText);

    EXPECT_EQ(CountLine(), countLine);
    EXPECT_TRUE(progressShown);
    // One row is done out of four checked ones; the fifth file, skipped.dfm, does not count
    // towards the maximum.
    EXPECT_EQ(progressValue, 1);
    EXPECT_EQ(progressMaximum, 4);
    EXPECT_FALSE(Form->pbConvert->isVisible());
}

TEST_F(MainWindowConvertTest, BackupSwitchIsReadForEveryRow) {
    for (const char* name : {"a.dfm", "b.dfm", "c.dfm"})
        Write(name, BinaryForm);
    SearchTree();
    List().SetChecked(1, false);
    List().SetChecked(2, false);
    Form->btnConvert->click(); // row 0, with backup

    // The switch is off when the second batch starts, so row 1 gets no backup. The timer turns it
    // on before row 2, which does get one. Had the switch been read once at the start, row 2 would
    // have none.
    Form->chkBackup->setChecked(false);
    List().SetChecked(1, true);
    List().SetChecked(2, true);
    // Switched on again by the user while the batch lets messages run after row 1.
    QTimer::singleShot(0, [&] { Form->chkBackup->setChecked(true); });
    Form->btnConvert->click(); // row 1 without, row 2 with backup

    EXPECT_EQ(Messages(), QStringList({"1 files converted.", "2 files converted."}));
    // Row 0 comes from the first batch, rows 1 and 2 from the second.
    const bool backups[] = {true, false, true};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(QFile::exists(List().FullPath(r) + ".bak"), backups[r]) << r;
        EXPECT_EQ(List().Row(r).SubItems[2], "Binary->Text") << r;
    }
}

TEST_F(MainWindowConvertTest, DoubleClickConvertsThenOpens) {
    Write("bin.dfm", BinaryForm);
    Write("unknown.dfm", UnknownForm);
    SearchTree();

    // Nothing selected: nothing happens.
    Form->ListView1->doubleClicked(List().RowIndex(Row("bin.dfm")));
    // The signal was emitted without a mouse click, so no row is selected although the index names
    // one.
    EXPECT_EQ(frmDfmView, nullptr);
    EXPECT_EQ(Status("bin.dfm"), "");

    DoubleClick("bin.dfm");
    EXPECT_EQ(Status("bin.dfm"), "Binary->Text");
    EXPECT_FALSE(Checked("bin.dfm"));
    ASSERT_NE(frmDfmView, nullptr);
    EXPECT_EQ(frmDfmView->FileName(), Tree.Root() + "bin.dfm");
    EXPECT_TRUE(frmDfmView->SynEdit1->text().startsWith("object Form1: TForm1"));

    // Opened again without a second conversion, which would find "Text".
    FreeDfmView();
    DoubleClick("bin.dfm");
    EXPECT_EQ(Status("bin.dfm"), "Binary->Text");
    ASSERT_NE(frmDfmView, nullptr);

    // An unconverted row opens even when it turns out unknown; once known, it does not.
    FreeDfmView();
    DoubleClick("unknown.dfm");
    EXPECT_EQ(Status("unknown.dfm"), "Unknown");
    ASSERT_NE(frmDfmView, nullptr);
    EXPECT_EQ(frmDfmView->FileName(), Tree.Root() + "unknown.dfm");
    FreeDfmView();
    // The first double-click found the status empty, tried the conversion and opened the file
    // anyway. Now the status says "Unknown", and that alone keeps the view closed.
    DoubleClick("unknown.dfm");
    EXPECT_EQ(frmDfmView, nullptr);
    // Unlike the batch, a double-click shows no count of converted files.
    EXPECT_TRUE(Requests.empty()) << Messages().join('|').toStdString();
}

// Several rows selected: the topmost opens. A conversion that fails opens nothing and leaves
// the status empty. A row already known as UTF8Text opens as it is.
TEST_F(MainWindowConvertTest, DoubleClickOpensTheTopmostFailureNothingUtf8TextUnconverted) {
    Write("a.dfm", TextForm);
    Write("b.dfm", BinaryForm);
    // The first 30 of 49 bytes: the file begins like a binary form but breaks off, so its
    // conversion starts and fails.
    Write("broken.dfm", BinaryForm.left(30));
    Write("u.dfm", Utf8TextForm);
    SearchTree();
    // Selects through the model instead of by clicks, so that the order of selection and the index
    // passed to doubleClicked can both differ from the topmost row.
    const auto select = [&](std::initializer_list<const char*> captions) {
        QItemSelectionModel* selection = Form->ListView1->selectionModel();
        selection->clearSelection();
        for (const char* caption : captions)
            selection->select(List().RowIndex(Row(caption)),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };

    // The row u.dfm is selected first and is the one double-clicked, yet b.dfm opens because it
    // stands higher. The status of u.dfm stays empty, so it was not examined either.
    select({"u.dfm", "b.dfm"});
    Form->ListView1->doubleClicked(List().RowIndex(Row("u.dfm")));
    ASSERT_NE(frmDfmView, nullptr);
    EXPECT_EQ(frmDfmView->FileName(), Tree.Root() + "b.dfm");
    EXPECT_EQ(Status("b.dfm"), "Binary->Text");
    EXPECT_EQ(Status("u.dfm"), "");
    FreeDfmView();

    select({"broken.dfm"});
    Form->ListView1->doubleClicked(List().RowIndex(Row("broken.dfm")));
    EXPECT_EQ(frmDfmView, nullptr);
    EXPECT_EQ(Status("broken.dfm"), "");
    EXPECT_EQ(Contents(Tree.Root() + "broken.dfm"), BinaryForm.left(30));
    EXPECT_EQ(Requests.size(), 1u) << Messages().join('|').toStdString();
    Requests.clear();

    // Leaves u.dfm as the one checked row. A checked broken.dfm would fail and end the batch
    // before u.dfm gets its status.
    for (const char* caption : {"a.dfm", "b.dfm", "broken.dfm"})
        SetChecked(caption, false);
    Form->btnConvert->click();
    ASSERT_EQ(Status("u.dfm"), "UTF8Text");
    Requests.clear(); // the batch's count
    select({"u.dfm"});
    Form->ListView1->doubleClicked(List().RowIndex(Row("u.dfm")));
    ASSERT_NE(frmDfmView, nullptr);
    EXPECT_EQ(frmDfmView->FileName(), Tree.Root() + "u.dfm");
    EXPECT_EQ(Status("u.dfm"), "UTF8Text");
    EXPECT_EQ(Contents(Tree.Root() + "u.dfm"), Utf8TextForm);
    EXPECT_TRUE(Requests.empty()) << Messages().join('|').toStdString();
}

// A row that fails ends the batch there: the rows before keep their outcome, the failing row
// its check mark and empty status, the rows after are not touched, and no count is shown.
TEST_F(MainWindowConvertTest, FailingRowEndsTheBatch) {
    const struct {
        const char* Name;
        std::function<void(const QString& path)> Break; // after the search
        const char* Reason;
    } cases[] = {
        {"deleted since the search", [](const QString& path) { QFile::remove(path); },
         "Cannot open file"},
        {"backup exists",
         [](const QString& path) {
             QFile f(path + ".bak");
             if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("no backup");
         },
         ".bak"},
        // The window checks every conversion: a form whose text would not read back as the
        // same form (an identifier value with a blank) is refused.
        {"text would not read back",
         [](const QString& path) {
             QFile f(path);
             if (!f.open(QIODevice::WriteOnly) || f.write(UnwritableForm) != UnwritableForm.size())
                 throw std::runtime_error("cannot write a form");
         },
         "the text form cannot hold this form"},
        // A damaged form's message names an object of the form, not the file.
        {"damaged",
         [](const QString& path) {
             QFile f(path);
             if (!f.open(QIODevice::WriteOnly) || f.write(BinaryForm.left(40)) != 40)
                 throw std::runtime_error("cannot write a form");
         },
         "Stream read error"},
        // A version-control system with locks marks files not checked out read-only.
        {"read-only",
         [](const QString& path) {
             QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
         },
         "the file is read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestTree tree;
        for (const char* name : {"a.dfm", "b.dfm", "c.dfm"})
            WriteForm(tree, name, BinaryForm);
        Requests.clear();
        Create();
        Form->Converter->Text.CodePage = 1252;
        Search(tree.Root());
        const QString countLine = CountLine();
        // The middle row fails.
        const QString b = List().FullPath(1);
        c.Break(b);
        Form->btnConvert->click();

        // The box names the file first; the failing row is selected and in view.
        ASSERT_EQ(Requests.size(), 1u);
        EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
        EXPECT_TRUE(Requests[0].Text.startsWith(b + "\n")) << Requests[0].Text.toStdString();
        EXPECT_TRUE(Requests[0].Text.contains(c.Reason)) << Requests[0].Text.toStdString();
        QTreeView* view = Form->ListView1;
        EXPECT_EQ(List().RowOf(view->currentIndex()), 1);
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(List().RowOf(selected[0]), 1);
        EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(selected[0])));
        EXPECT_EQ(List().Row(0).SubItems[2], "Binary->Text");
        EXPECT_FALSE(List().Row(0).Checked);
        for (int r = 1; r < 3; ++r) {
            EXPECT_EQ(List().Row(r).SubItems[2], "") << r;
            EXPECT_TRUE(List().Row(r).Checked) << r;
        }
        EXPECT_EQ(Contents(List().FullPath(2)), BinaryForm);
        if (QFile::exists(b)) {
            const QByteArray contents = Contents(b);
            EXPECT_TRUE(contents == BinaryForm || contents == UnwritableForm ||
                        contents == BinaryForm.left(40));
        }
        EXPECT_EQ(CountLine(), countLine);
        EXPECT_FALSE(Form->pbConvert->isVisible());
        Destroy();
    }
}

// Out of memory on one row shows the error box saying so and ends the batch there, as any
// failure does; the form and the rows after it stay as they were.
TEST_F(MainWindowConvertTest, OutOfMemoryShowsTheErrorBoxAndEndsTheBatch) {
    for (const char* name : {"a.dfm", "b.dfm", "c.dfm"})
        Write(name, BinaryForm);
    SearchTree();
    const std::string b = QFile::encodeName(List().FullPath(1)).toStdString();
    TReplaceFaults faults;
    faults.AtStep = [b](TReplaceStep step, const TFileReplacement& file) {
        if (step == TReplaceStep::rsWritten && file.Target() == b) throw std::bad_alloc();
    };
    Form->Converter->ReplaceFaults = &faults;
    Form->btnConvert->click();
    Form->Converter->ReplaceFaults = nullptr;

    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    EXPECT_TRUE(Requests[0].Text.contains("Out of memory")) << Requests[0].Text.toStdString();
    EXPECT_EQ(List().Row(0).SubItems[2], "Binary->Text");
    for (int r = 1; r < 3; ++r) {
        EXPECT_EQ(List().Row(r).SubItems[2], "") << r;
        EXPECT_TRUE(List().Row(r).Checked) << r;
        EXPECT_EQ(Contents(List().FullPath(r)), BinaryForm) << r;
    }
    EXPECT_FALSE(QFile::exists(List().FullPath(1) + ".tmp"));
    EXPECT_FALSE(Form->pbConvert->isVisible());
}

TEST_F(MainWindowConvertTest, SearchDuringBatchStopsIt) {
    for (const char* name : {"a.dfm", "b.dfm", "c.dfm"})
        Write(name, BinaryForm);
    TTestTree other;
    for (const char* name : {"x.dfm", "y.dfm", "z.dfm"})
        WriteForm(other, name, BinaryForm);
    SearchTree();

    // Runs among the messages that the batch lets through after its first row.
    QTimer::singleShot(0, [&] { Search(other.Root()); });
    // The nested search replaces the rows while the batch is between two of them, and the click
    // returns after both are over.
    Form->btnConvert->click();

    EXPECT_EQ(RowPaths(), QStringList({other.Root() + "x.dfm", other.Root() + "y.dfm",
                                       other.Root() + "z.dfm"}));
    // The new rows are checked and sit at the same positions as the old ones. A batch that simply
    // went on counting would convert y.dfm and z.dfm, so their bytes and statuses show that it
    // stopped.
    for (const char* name : {"x.dfm", "y.dfm", "z.dfm"}) {
        EXPECT_EQ(Status(name), "") << name;
        EXPECT_TRUE(Checked(name)) << name;
        EXPECT_EQ(Contents(other.Root() + name), BinaryForm) << name;
    }
    // Counts the old files that changed. It is one, whichever row came first, and agrees with the
    // number in the message below.
    int converted = 0;
    for (const char* name : {"a.dfm", "b.dfm", "c.dfm"})
        converted += Contents(Tree.Root() + name) != BinaryForm;
    EXPECT_EQ(converted, 1);
    EXPECT_EQ(Messages(), QStringList("1 files converted."));
    EXPECT_EQ(CountLine(), "3 file found in 1 folders.");
    EXPECT_FALSE(Form->pbConvert->isVisible());
}

} // namespace
} // namespace vesk::test
