// Ending a batch conversion before its last row: the Stop button, Escape and closing the window.
#include "BatchConverter.h"
#include "ConvertFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace vesk::test {
namespace {

class MainWindowBatchTest : public MainWindowConvertTest {
protected:
    void SetUp() override {
        MainWindowConvertTest::SetUp();
        for (const char* name : {"a.dfm", "b.dfm", "c.dfm"})
            Write(name, BinaryForm);
        SearchTree();
        Form->chkBackup->setChecked(false); // the forms are written again between batches
    }

    // How many of the three forms are text now.
    int ConvertedOnDisk() const {
        int n = 0;
        for (int r = 0; r < 3; ++r)
            n += Contents(List().FullPath(r)) != BinaryForm;
        return n;
    }
};

// Each way runs among the messages that the batch lets through after its first row.
TEST_F(MainWindowBatchTest, StopAndEscapeEndTheBatchAfterTheFileInHand) {
    const struct {
        const char* Name;
        std::function<void(TfrmMain*)> Stop;
    } ways[] = {
        {"Stop button", [](TfrmMain* form) { QTest::mouseClick(form->btnStop, Qt::LeftButton); }},
        {"Escape on the list",
         [](TfrmMain* form) { QTest::keyClick(form->ListView1, Qt::Key_Escape); }},
        {"Escape in the folder box",
         [](TfrmMain* form) { QTest::keyClick(form->edDirectory, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        for (int r = 0; r < 3; ++r)
            Write(List().Row(r).Caption, BinaryForm);
        for (int r = 0; r < 3; ++r)
            List().SetChecked(r, true);
        Requests.clear();
        bool shown = false, convertEnabled = true;
        QTimer::singleShot(0, [&] {
            shown = Form->btnStop->isVisible() && Form->pbConvert->isVisible() &&
                    Form->StatusPanels[1]->isHidden();
            convertEnabled = Form->btnConvert->isEnabled();
            way.Stop(Form.get());
        });
        Form->btnConvert->click();

        EXPECT_TRUE(shown);
        EXPECT_FALSE(convertEnabled); // no second batch inside this one
        EXPECT_EQ(Messages(), QStringList("Conversion stopped.\n1 files converted."));
        EXPECT_EQ(ConvertedOnDisk(), 1);
        EXPECT_EQ(List().Row(0).SubItems[2], "Binary->Text");
        for (int r = 1; r < 3; ++r) {
            EXPECT_EQ(List().Row(r).SubItems[2], "") << r;
            EXPECT_TRUE(List().Row(r).Checked) << r;
        }
        EXPECT_FALSE(Form->btnStop->isVisible());
        EXPECT_FALSE(Form->pbConvert->isVisible());
        EXPECT_TRUE(Form->StatusPanels[1]->isVisible());
        EXPECT_TRUE(Form->btnConvert->isEnabled());
        EXPECT_FALSE(Form->Converter->Running());
    }

    // Outside a batch, Escape and a stale stop do nothing to the next batch.
    for (int r = 1; r < 3; ++r)
        List().SetChecked(r, false);
    List().SetChecked(1, true);
    Requests.clear();
    QTest::keyClick(Form->ListView1, Qt::Key_Escape);
    Form->Converter->Stop();
    Form->btnConvert->click();
    EXPECT_EQ(Messages(), QStringList("1 files converted."));
}

TEST_F(MainWindowBatchTest, StopOnTheLastRowIsNoStop) {
    List().SetChecked(0, false);
    List().SetChecked(1, false);
    QTimer::singleShot(0, [&] { Form->btnStop->click(); });
    Form->btnConvert->click();
    EXPECT_EQ(Messages(), QStringList("1 files converted."));
}

// The keyboard user who starts the batch with Space on Convert Now stops it with Space again.
TEST_F(MainWindowBatchTest, FocusMovesToStopAndBack) {
    Form->btnConvert->setFocus();
    QWidget* focused = nullptr;
    QTimer::singleShot(0, [&] {
        focused = QApplication::focusWidget();
        QTest::keyClick(focused, Qt::Key_Space);
    });
    QTest::keyClick(Form->btnConvert, Qt::Key_Space);
    EXPECT_EQ(focused, Form->btnStop);
    EXPECT_EQ(Messages(), QStringList("Conversion stopped.\n1 files converted."));
    EXPECT_EQ(QApplication::focusWidget(), Form->btnConvert);
}

TEST_F(MainWindowBatchTest, ClosingTheWindowEndsTheBatchThenCloses) {
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        Form->close();
        stillOpen = Form->isVisible();
    });
    Form->btnConvert->click();
    EXPECT_TRUE(stillOpen); // until the file in hand was done
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(ConvertedOnDisk(), 1);
    EXPECT_TRUE(Requests.empty()) << Messages().join('|').toStdString();
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(QFile::exists(List().FullPath(r) + ".tmp")) << r;
}

} // namespace
} // namespace vesk::test
