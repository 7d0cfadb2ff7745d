/*
 * Gives each test a new main window that starts from empty settings, with the locale pinned to US
 * English and each dialog request recorded and answered with OK. SetUp installs that dialog
 * handler, which holds a pointer to the fixture, so TearDown has to remove it. The window goes
 * first there, because destroying it stores settings that the following reset must wipe.
 */
#include "MainWindowFixture.h"

#include "FileListModel.h"
#include "UiTestMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vesk::test {

void MainWindowTest::SetUp() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    WriteSettingsFile({});
    TDialogs::SetSeam([this](const TDialogRequest& r) {
        Requests.push_back(r);
        return QMessageBox::Ok;
    });
}

void MainWindowTest::TearDown() {
    Form.reset();
    TDialogs::SetSeam({});
    WriteSettingsFile({});
    QLocale::setDefault(QLocale::system());
}

void MainWindowTest::Create(const QByteArray& ini) {
    WriteSettingsFile(ini);
    Form = std::make_unique<TfrmMain>();
    Form->show();
}

void MainWindowTest::Destroy() {
    Form.reset();
}

void MainWindowTest::Search(const QString& folder) {
    Form->edDirectory->setText(folder);
    Form->btnSearch->click();
}

void MainWindowTest::WithModal(const std::function<void(QWidget*)>& onModal,
                               const std::function<void()>& action) {
    // Started before action, which may block in a modal event loop where this timer still fires.
    // While the dialog stays open onModal is called again every 10 ms.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) onModal(modal);
    });
    poll.start(10);
    action();
}

QStringList MainWindowTest::RowPaths() const {
    QStringList paths;
    for (int r = 0; r < Form->FileList->RowCount(); ++r)
        paths << Form->FileList->FullPath(r);
    return paths;
}

QStringList MainWindowTest::Headers() const {
    QStringList headers;
    for (int g = 0; g < Form->FileList->GroupCount(); ++g)
        headers << Form->FileList->Group(g).Header;
    return headers;
}

QString MainWindowTest::CountLine() const {
    return Form->StatusPanels[0]->text();
}

} // namespace vesk::test
