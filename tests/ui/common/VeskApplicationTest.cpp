/*
 * Checks that exceptions from event handlers and guarded steps become error boxes while the
 * program goes on. The application object comes from the test program's main(), not from these
 * tests. The fixture's dialog seam records each request and answers OK at once, so no box waits
 * for a click.
 */
#include "VeskApplication.h"
#include "Dialogs.h"
#include "Exceptions.h"
#include "UiTestMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace vesk {
namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDialogs::SetSeam([this](const TDialogRequest& r) {
            Requests.push_back(r);
            return QMessageBox::Ok;
        });
    }
    // The seam refers to this fixture and must not outlive it.
    void TearDown() override { TDialogs::SetSeam({}); }
    std::vector<TDialogRequest> Requests;
};

TEST_F(ApplicationTest, IsTheProgramsApplicationObject) {
    EXPECT_NE(qobject_cast<TVeskApplication*>(QCoreApplication::instance()), nullptr);
}

TEST_F(ApplicationTest, FailureInAnEventHandlerShowsOneErrorBoxAndEventsGoOn) {
    bool later = false;
    QTimer::singleShot(0, [] { throw EReadError("Stream read error"); });
    QTimer::singleShot(0, [] { throw std::runtime_error("No more memory!"); });
    QTimer::singleShot(0, [&] { later = true; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(later);
    // One box for each throwing timer; the third timer throws nothing.
    ASSERT_EQ(Requests.size(), 2u);
    // The 'r' at the end gets a full stop, the '!' of the second text does not.
    EXPECT_EQ(Requests[0].Text, "Stream read error.");
    EXPECT_EQ(Requests[0].Caption, "Vesk's DFM Converter");
    EXPECT_EQ(Requests[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Requests[0].Buttons, QMessageBox::Ok);
    EXPECT_EQ(Requests[1].Text, "No more memory!");
}

TEST_F(ApplicationTest, GuardedHandlerStopsAtTheFailingStep) {
    int steps = 0;
    TVeskApplication::Guarded([&] {
        ++steps;
        // Leaves the lambda, so the second increment is not reached and steps stays 1.
        throw Exception("Cannot open file x");
        ++steps;
    });
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Text, "Cannot open file x.");
}

} // namespace
} // namespace vesk
