// A fixture for the viewer's window tests: a temporary folder for files, empty settings and a
// modal-box handler that records every box and answers from a queue.
#pragma once

#include "Dialogs.h"
#include "UiTestMain.h"
#include "uDfmView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace vesk::test {

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A file of the temporary folder with exactly these bytes; returns its full path.
    QString MakeFile(const QString& name, const std::string& bytes);
    std::string FileBytes(const QString& path) const;
    QString PathOf(const QString& name) const;

    // The viewer, made or brought up, showing the file read in the given code page.
    TfrmDfmView* Open(const QString& path, unsigned codePage = 1252);
    // Types the text into the editor as the user would.
    void Type(const QString& text);
    // An edit undone by another edit: the text is as read but the flag is set.
    void ChangeAndChangeBack();
    QString EditorText() const;
    // Lets deleted windows go.
    static void FlushDeletes();

    std::deque<QMessageBox::StandardButton> Answers; // for confirmations, in order
    std::vector<TDialogRequest> Asked;               // every box shown

private:
    QTemporaryDir FDir;
};

} // namespace vesk::test
