#pragma once
// A main window made for each test, with its settings store reset first and every modal box
// answered and recorded.
#include "Dialogs.h"
#include "uMain.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace vesk::test {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the window from the settings file text (empty: no settings at all).
    void Create(const QByteArray& ini = {});
    // Destroys the window, which stores the settings.
    void Destroy();
    // Types a folder into the folder box and clicks "Search Now".
    void Search(const QString& folder);
    // Runs action while a timer repeatedly calls onModal with the window's modal dialog.
    static void WithModal(const std::function<void(QWidget*)>& onModal,
                          const std::function<void()>& action);

    QStringList RowPaths() const;
    QStringList Headers() const;
    QString CountLine() const;

    std::unique_ptr<TfrmMain> Form;
    std::vector<TDialogRequest> Requests;
};

} // namespace vesk::test
