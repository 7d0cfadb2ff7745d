// A long batch on a real desktop: ended by Escape, by Tab and Space on Stop, by a click on Stop
// and by closing the window; a failing form shown by its path and its row.
#include "BatchConverter.h"
#include "ConvertFixture.h"
#include "DesktopFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>

namespace vesk::test {
namespace {

constexpr int FormCount = 1500;

class DesktopBatchTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        if (IsSkipped()) return;
        for (int i = 0; i < FormCount; ++i)
            Write(QString("f%1.dfm").arg(i, 4, 10, QChar('0')), BinaryForm);
        Create();
        Form->Converter->Text.CodePage = 1252;
        Form->chkBackup->setChecked(false);
        // Each row takes a little longer than a fast disk needs, so that the batch still runs
        // when the key or click sent through the X server arrives, however busy the machine.
        Form->Converter->ProcessMessages = [] {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        };
        ASSERT_TRUE(Place(Form.get(), QRect(40, 60, 798, 589)));
        Search(Tree.Root());
        ASSERT_EQ(Form->FileList->RowCount(), FormCount);
        ASSERT_TRUE(Activate(Form.get()));
    }

    void Write(const QString& name, const QByteArray& bytes) const {
        QFile file(Tree.Root() + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a form");
    }

    int ConvertedOnDisk() const {
        int n = 0;
        for (int r = 0; r < Form->FileList->RowCount(); ++r)
            n += Contents(Form->FileList->FullPath(r)) != BinaryForm;
        return n;
    }

    // Starts Convert Now with a click and runs during once, among the messages that the batch
    // lets through, after its first rows; returns when the batch has ended.
    void RunBatch(const std::function<void()>& during) {
        bool done = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!done && Form->Converter->Running() && Form->pbConvert->value() > 0) {
                done = true;
                during();
            }
        });
        poll.start(5);
        const std::size_t boxes = Requests.size();
        ClickOn(Form->btnConvert);
        WaitFor([&] { return Requests.size() > boxes || !Form->isVisible(); }, 120000);
        EXPECT_TRUE(done) << "the batch ended before it could be stopped";
    }

    TTestTree Tree;
};

TEST_F(DesktopBatchTest, EscapeTabSpaceAndAClickOnStopEndTheBatch) {
    const struct {
        const char* Name;
        std::function<void(TfrmMain*)> Stop;
    } ways[] = {
        {"Escape", [](TfrmMain*) { Keys({"Escape"}); }},
        {"Tab from the list to Stop, then Space",
         [](TfrmMain* form) {
             form->ListView1->setFocus();
             Keys({"Tab", "space"});
         }},
        {"a click on Stop", [](TfrmMain* form) { ClickOn(form->btnStop); }},
    };
    int before = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.Name);
        RunBatch([&] { way.Stop(Form.get()); });
        ASSERT_FALSE(Requests.empty());
        const QString text = Requests.back().Text;
        ASSERT_TRUE(text.startsWith("Conversion stopped.\n")) << text.toStdString();
        const int converted = text.section('\n', 1).section(' ', 0, 0).toInt();
        EXPECT_GT(converted, 0);
        EXPECT_EQ(ConvertedOnDisk(), before + converted);
        EXPECT_LT(ConvertedOnDisk(), FormCount);
        before = ConvertedOnDisk();
        EXPECT_FALSE(Form->btnStop->isVisible());
        EXPECT_TRUE(Form->btnConvert->isEnabled());
    }
}

TEST_F(DesktopBatchTest, ClosingTheWindowEndsTheBatchAfterTheFileInHand) {
    RunBatch([] { Keys({"alt+F4"}); });
    ASSERT_TRUE(WaitFor([&] { return !Form->isVisible(); }));
    EXPECT_TRUE(Requests.empty());
    const int converted = ConvertedOnDisk();
    EXPECT_GT(converted, 0);
    EXPECT_LT(converted, FormCount);
    // Nothing is left half-written: every form is its binary or a whole text.
    for (int r = 0; r < FormCount; ++r) {
        const QString path = Form->FileList->FullPath(r);
        const QByteArray bytes = Contents(path);
        EXPECT_TRUE(bytes == BinaryForm ||
                    (bytes.startsWith("object ") && bytes.endsWith("end\r\n")))
            << path.toStdString();
        EXPECT_FALSE(QFile::exists(path + ".tmp")) << path.toStdString();
    }
}

// The error box names the file first, and the failing row, far down the list, is selected and
// scrolled into view while the box is read.
TEST_F(DesktopBatchTest, FailingFormIsNamedAndShown) {
    const int failing = FormCount - 20;
    for (int r = 0; r < FormCount; ++r)
        Form->FileList->SetChecked(r, r >= failing - 3);
    Write(Form->FileList->Row(failing).Caption, BinaryForm.left(40));
    TDialogs::SetSeam({}); // the real error box
    QString text;
    int current = -1, selected = -1;
    bool inView = false, answered = false;
    WithModal(
        [&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || answered) return;
            answered = true; // the wait below lets this poll run again
            if (!WaitFramed(box)) return;
            text = box->text();
            QTreeView* view = Form->ListView1;
            current = Form->FileList->RowOf(view->currentIndex());
            const QModelIndexList rows = view->selectionModel()->selectedRows();
            selected = rows.size() == 1 ? Form->FileList->RowOf(rows[0]) : -1;
            inView = view->viewport()->rect().contains(view->visualRect(view->currentIndex()));
            ClickOn(box->button(QMessageBox::Ok));
            // A box left open would hold the test in its loop.
            if (!WaitFor([&] { return !box->isVisible(); })) box->done(QMessageBox::Ok);
        },
        [&] {
            ClickOn(Form->btnConvert);
            WaitFor([&] { return answered && !QApplication::activeModalWidget(); }, 60000);
        });
    const QString path = Form->FileList->FullPath(failing);
    EXPECT_TRUE(text.startsWith(path + "\n")) << text.toStdString();
    EXPECT_EQ(current, failing);
    EXPECT_EQ(selected, failing);
    EXPECT_TRUE(inView);
}

} // namespace
} // namespace vesk::test
