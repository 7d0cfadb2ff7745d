/*
 * Checks how dialog requests are built and answered, mostly without opening a window. The full
 * stop rule is tested directly. The fixture's tests install a seam that records each request and
 * returns a preset answer. The last test runs without a seam, so a real modal box opens and a
 * timer presses its button; a seam left over from an earlier test would keep that box from
 * appearing.
 */
#include "Dialogs.h"
#include "UiTestMain.h"
#include "VeskApplication.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

TEST(DialogsTest, ErrorTextAddsAFullStopAfterCharactersAboveIt) {
    const struct {
        const char* In;
        const char* Out;
    } cases[] = {
        {"Stream read error", "Stream read error."},
        {"Done.", "Done."},
        {"Why?", "Why?."},  // '?' is 0x3F, above the full stop
        {"Stop!", "Stop!"}, // '!' is 0x21
        {"(a)", "(a)"},     // ')' is 0x29
        {"a-", "a-"},       // '-' is 0x2D
        {"a/", "a/."},      // '/' is 0x2F
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDialogs::ErrorText(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
    // The last character is U+C77C, so text outside ASCII gets its full stop by the same rule.
    EXPECT_EQ(TDialogs::ErrorText(QString::fromUtf8("파일")), QString::fromUtf8("파일."));
}

class DialogSeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDialogs::SetSeam([this](const TDialogRequest& r) {
            Requests.push_back(r);
            return Answer;
        });
    }
    // The seam's lambda holds the fixture's this pointer, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { TDialogs::SetSeam({}); }
    std::vector<TDialogRequest> Requests;
    // Read when a request arrives, so a test can change it between two calls.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
};

TEST_F(DialogSeamTest, BoxesCarryTheTitleIconButtonsAndDefault) {
    TDialogs::ShowError("Failed to set data for 'Recursive'");
    TDialogs::ShowMessage("Directory /nowhere/ not exists.");
    Answer = QMessageBox::No;
    EXPECT_EQ(TDialogs::Confirm("Save?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                QMessageBox::Cancel),
              QMessageBox::No);

    // Stops the test here on a wrong count, since the checks below index the vector.
    ASSERT_EQ(Requests.size(), 3u);
    for (const auto& r : Requests)
        EXPECT_EQ(r.Caption, "Vesk's DFM Converter");
    // A closing quote (0x27) lies below the full stop: no "." is added.
    EXPECT_EQ(Requests[0].Text, "Failed to set data for 'Recursive'");
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Requests[0].Buttons, QMessageBox::Ok);
    EXPECT_EQ(Requests[1].Text, "Directory /nowhere/ not exists.");
    EXPECT_EQ(Requests[1].Buttons, QMessageBox::Ok);
    EXPECT_EQ(Requests[2].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(Requests[2].DefaultButton, QMessageBox::Cancel);
}

TEST(DialogsDefaultTest, ShowsAMessageBoxWithTheRequest) {
    QString caption, text;
    QPushButton* defaultButton = nullptr;
    QMessageBox::StandardButton defaultKind = QMessageBox::NoButton;
    // The box is modal: answer it from the event loop once it is up.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer can fire before the box is up; the next tick, 10 ms later, tries again.
        if (!box) return;
        poll.stop();
        caption = box->windowTitle();
        text = box->text();
        defaultButton = box->defaultButton();
        // Worked out while the box still exists; the button pointer itself is not used after
        // Confirm() returns.
        defaultKind = box->standardButton(defaultButton);
        // No differs from the default Yes, so the returned answer must come from the click.
        box->button(QMessageBox::No)->click();
    });
    poll.start(10);
    const auto answer = TDialogs::Confirm("Save the changes?", QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes);
    EXPECT_EQ(answer, QMessageBox::No);
    EXPECT_EQ(caption, "Vesk's DFM Converter");
    EXPECT_EQ(text, "Save the changes?");
    EXPECT_EQ(defaultKind, QMessageBox::Yes);
}

} // namespace
} // namespace vesk
