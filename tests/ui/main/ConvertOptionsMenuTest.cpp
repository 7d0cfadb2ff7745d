// The menu on "Convert Now" (string mode, code page from the form), remembered in the settings,
// and the rows whose status it marks.
#include "ConvertOptionsMenu.h"
#include "BatchConverter.h"
#include "FileListModel.h"
#include "MainWindowFixture.h"
#include "TestTree.h"
#include "UiTestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>

#include <filesystem>

namespace vesk::test {
namespace {

TEST_F(MainWindowTest, ConvertMenuStartsFromTheSettingsAndStoresEachChoice) {
    const struct {
        const char* Ini;
        TStringMode Strings;
        bool FromForm;
    } cases[] = {
        {"", TStringMode::Bytes, false},
        {"[General]\nStrings=utf8\nCodePageFromForm=1\n", TStringMode::Utf8, true},
        {"[General]\nStrings=unicode\nCodePageFromForm=0\n", TStringMode::Unicode, false},
        {"[General]\nStrings=UTF-8\nCodePageFromForm=yes\n", TStringMode::Bytes, false},
    };
    for (const auto& c : cases) {
        Create(c.Ini);
        EXPECT_EQ(Form->Converter->Text.Strings, c.Strings) << c.Ini;
        EXPECT_EQ(Form->Converter->Text.CodePageFromForm, c.FromForm) << c.Ini;
        EXPECT_TRUE(Form->ConvertOptions->StringAction(c.Strings)->isChecked()) << c.Ini;
        EXPECT_EQ(Form->ConvertOptions->FormCodePageAction()->isChecked(), c.FromForm);
        Destroy();
    }
    EXPECT_TRUE(Requests.empty());

    Create();
    Form->ConvertOptions->StringAction(TStringMode::Unicode)->trigger();
    Form->ConvertOptions->FormCodePageAction()->trigger();
    EXPECT_EQ(Form->Converter->Text.Strings, TStringMode::Unicode);
    EXPECT_TRUE(Form->Converter->Text.CodePageFromForm);
    EXPECT_EQ(StoredValue("Strings").toString(), "unicode");
    EXPECT_EQ(StoredValue("CodePageFromForm").toString(), "1");
    Form->ConvertOptions->SystemCodePageAction()->trigger();
    EXPECT_FALSE(Form->Converter->Text.CodePageFromForm);
    EXPECT_EQ(StoredValue("CodePageFromForm").toString(), "0");
}

TEST_F(MainWindowTest, RightClickOpensTheMenuAndAClickStillConverts) {
    Create();
    QPushButton* button = Form->btnConvert;
    // The signal is emitted directly in place of a right click. The next line is reached with the
    // menu still showing, so opening it must not block.
    emit button->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(Form->ConvertOptions->isVisible());
    Form->ConvertOptions->hide();
    button->click();
    ASSERT_EQ(Requests.size(), 1u);
    // Nothing has been searched, so the click converts an empty list and reports that in a single
    // message.
    EXPECT_EQ(Requests[0].Text, "0 files converted.");
}

// A root that names SHIFTJIS_CHARSET, its caption byte 80h: the euro sign in code page 1252.
const QByteArray EuroForm("\xFF\x0A\x00TFORM1\x00\x30\x10\x00\x00\x00\x00"
                          "TPF0\x06TForm1\x05"
                          "Form1\x07"
                          "Caption\x06\x01\x80"
                          "\x0C"
                          "Font.Charset\x07\x10SHIFTJIS_CHARSET\x00\x00",
                          77);

TEST_F(MainWindowTest, ConvertedRowsAreMarkedWithTheReasonAsTooltip) {
    const struct {
        TStringMode Strings;
        bool FromForm;
        const char* Status;
        QStringList Reasons;
        bool HardLink = false; // the form has a second name outside the list
    } cases[] = {
        {TStringMode::Bytes,
         false,
         "Binary->Text \u26A0",
         {"1 character will read differently in Unicode IDEs",
          "The form names SHIFTJIS_CHARSET (932) but was read as 1252"}},
        {TStringMode::Unicode,
         false,
         "Binary->Text \u26A0",
         {"The form names SHIFTJIS_CHARSET (932) but was read as 1252"}},
        // In 932 the byte is a character of its own, the same in both readings.
        {TStringMode::Bytes, true, "Binary->Text", {}},
        {TStringMode::Bytes,
         true,
         "Binary->Text \u26A0",
         {"The file has 2 hard links; only this name was converted, the other name keeps the "
          "binary form."},
         true},
    };
    for (const auto& c : cases) {
        TTestTree tree, elsewhere;
        tree.File("a.dfm", 0);
        QFile file(tree.Root() + "a.dfm");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(EuroForm), EuroForm.size());
        file.close();
        if (c.HardLink) {
            std::error_code error;
            std::filesystem::create_hard_link((tree.Root() + "a.dfm").toStdString(),
                                              (elsewhere.Root() + "b.dfm").toStdString(), error);
            if (error) continue; // no hard links here
        }
        Create();
        Form->Converter->Text.CodePage = 1252;
        Form->Converter->Text.Strings = c.Strings;
        Form->Converter->Text.CodePageFromForm = c.FromForm;
        Search(tree.Root());
        ASSERT_EQ(Form->FileList->RowCount(), 1);
        Form->btnConvert->click();

        const QModelIndex status = Form->FileList->RowIndex(0, TFileListModel::colStatus);
        EXPECT_EQ(status.data().toString(), QString::fromUtf8(c.Status));
        const QString tip = status.data(Qt::ToolTipRole).toString();
        for (const QString& reason : c.Reasons)
            EXPECT_TRUE(tip.contains(reason)) << tip.toStdString();
        EXPECT_EQ(tip.isEmpty(), c.Reasons.isEmpty()) << tip.toStdString();
        // A marked row still opens as text.
        EXPECT_TRUE(Form->Converter->PrepareToOpen(0));
        Destroy();
    }
}

class MarkedRowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        WriteForm("a.dfm", EuroForm);
        WriteForm("plain.dfm", "object Form1: TForm1\r\nend\r\n");
        Create();
        Form->Converter->Text.CodePage = 1252;
        Search(Tree.Root());
        ASSERT_EQ(Form->FileList->RowCount(), 2);
    }
    void WriteForm(const QString& name, const QByteArray& bytes) {
        Tree.File(name, 0);
        QFile file(Tree.Root() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void Convert() {
        Form->FileList->SetChecked(0, true);
        Form->btnConvert->click();
    }
    QString Status() const { return Form->FileList->Row(0).SubItems[2]; }
    QString Note() const { return Form->FileList->Row(0).StatusNote; }

    TTestTree Tree;
};

// The advice can be followed: the mode is chosen before converting, and a file is redone from
// its backup, or from the user's own copy when none was kept.
TEST_F(MarkedRowTest, AdviceSaysWhatCanBeDone) {
    for (const bool backup : {true, false}) {
        SCOPED_TRACE(backup ? "with backup" : "without backup");
        Form->chkBackup->setChecked(backup);
        QFile::remove(Tree.Root() + "a.dfm.bak");
        WriteForm("a.dfm", EuroForm);
        Convert();
        EXPECT_TRUE(Note().contains("before converting")) << Note().toStdString();
        EXPECT_EQ(Note().contains("put a.dfm.bak back in its place"), backup)
            << Note().toStdString();
        EXPECT_EQ(Note().contains("no backup was kept"), !backup) << Note().toStdString();
        // Whoever cannot use the mouse reads it too.
        const QModelIndex status = Form->FileList->RowIndex(0, TFileListModel::colStatus);
        EXPECT_EQ(status.data(Qt::AccessibleDescriptionRole).toString(), Note());
    }
}

// Converting the file again finds it text; the mark and its reason stay while the file is the
// one the marked conversion wrote, and go once it has changed.
TEST_F(MarkedRowTest, MarkStaysUntilTheFileChanges) {
    Convert();
    const QString note = Note();
    ASSERT_FALSE(note.isEmpty());
    Convert();
    EXPECT_EQ(Status(), QString::fromUtf8("Text \u26A0"));
    EXPECT_EQ(Note(), note);

    QFile file(Form->FileList->FullPath(0));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\r\n");
    file.close();
    Convert();
    EXPECT_EQ(Status(), "Text");
    EXPECT_EQ(Note(), "");
}

// The note of the current row stands above the status bar, in full, taking its room from the
// list; a row without a note shows none.
TEST_F(MarkedRowTest, CurrentRowShowsItsNoteAboveTheStatusBar) {
    QTreeView* list = Form->ListView1;
    QItemSelectionModel* selection = list->selectionModel();
    selection->setCurrentIndex(Form->FileList->RowIndex(1), QItemSelectionModel::NoUpdate);
    const QRect fullList = list->geometry();
    Convert();
    EXPECT_FALSE(Form->lblRowNote->isVisible());
    selection->setCurrentIndex(Form->FileList->RowIndex(0), QItemSelectionModel::NoUpdate);
    QLabel* note = Form->lblRowNote;
    ASSERT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString::fromUtf8("\u26A0 ") + Note());
    EXPECT_GE(note->height(), note->heightForWidth(note->width()));
    EXPECT_LE(note->geometry().bottom(), Form->StatusBar1->geometry().top());
    EXPECT_LT(list->geometry().bottom(), note->geometry().top());
    EXPECT_EQ(list->geometry().top(), fullList.top());

    selection->setCurrentIndex(Form->FileList->RowIndex(1), QItemSelectionModel::NoUpdate);
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(list->geometry(), fullList);

    // Marked while current, as a double-click or the batch reaches it.
    Form->FileList->SetStatusText(1, "Binary->Text \u26A0", "why");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text(), QString::fromUtf8("\u26A0 why"));
    Form->resize(1100, 700);
    EXPECT_EQ(note->width(), list->width());
    EXPECT_LE(note->geometry().bottom(), Form->StatusBar1->geometry().top());
}

} // namespace
} // namespace vesk::test
