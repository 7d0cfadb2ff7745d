#include "ShellMenu.h"
#include "Dialogs.h"
#include "ShellExceptions.h"
#include "ShellSeam.h"
#include "uShellFunc.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <deque>

namespace vesk {
namespace {

// Temporary files, seams that record what the menu asks of the desktop and the message boxes
// and answer its name box from a queue, and the real seams back afterwards.
class ShellMenuTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // Saved before the replacement goes in, because the new callbacks capture this fixture and
        // must not outlive it.
        FSavedSeam = TShellSeam::Current();
        TShellSeam seam;
        seam.OpenUrl = [this](const QUrl& url) {
            FOpened << url;
            return FOpenSucceeds;
        };
        seam.AskText = [this](QWidget*, const QString&, const QString&,
                              const QString& value) -> std::optional<QString> {
            FAskedWith << value;
            // An empty queue means the box was cancelled. This also ends a rename that asks again
            // after a refusal, so a test cannot loop for ever.
            if (FAnswers.empty()) return std::nullopt;
            QString answer = FAnswers.front();
            FAnswers.pop_front();
            return answer;
        };
        TShellSeam::SetSeam(std::move(seam));
        TDialogs::SetSeam([this](const TDialogRequest& request) {
            EXPECT_EQ(request.Icon, QMessageBox::Warning);
            FWarnings << request.Text;
            return QMessageBox::Ok;
        });
        // Not in name order, so list order is visible.
        for (const char* name : {"Unit3.dfm", "Form1.dfm", "About.dfm"})
            FPaths << MakeFile(QString::fromLatin1(name));
        // Some tests take an empty clipboard as proof that nothing was copied, so text left by an
        // earlier test has to go.
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override {
        TShellSeam::SetSeam(FSavedSeam);
        TDialogs::SetSeam({});
    }

    QString MakeFile(const QString& name) {
        QFile file(FDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // These are 27 bytes: 20 characters and a line end, then 3 and a line end. The rename test
        // relies on that size to see that a file was not overwritten.
        file.write("object Form1: TForm1\r\nend\r\n");
        return file.fileName();
    }

    QTemporaryDir FDir;
    QStringList FPaths;
    TShellSeam FSavedSeam;
    QList<QUrl> FOpened;
    // Read at the time of the call, so a test can change the desktop's answer between two
    // commands.
    bool FOpenSucceeds = true;
    std::deque<QString> FAnswers;
    QStringList FAskedWith;
    QStringList FWarnings;
};

TEST_F(ShellMenuTest, OffersTheFileManagerActionsRenameOnlyForOneFile) {
    TShellMenu many(FPaths, nullptr);
    QStringList texts;
    for (QAction* action : many.Menu().actions())
        if (!action->isSeparator()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{"&Open", "Open Containing &Folder", "&Copy", "Copy &Path",
                                  "Rena&me...", "Move to &Trash"}));
    EXPECT_FALSE(many.Action(TShellCommand::scRename)->isEnabled());
    // Invoking the disabled command directly must do nothing either; the name box never being
    // asked shows it.
    many.Invoke(TShellCommand::scRename);
    EXPECT_TRUE(FAskedWith.isEmpty());

    TShellMenu one({FPaths[1]}, nullptr);
    EXPECT_TRUE(one.Action(TShellCommand::scRename)->isEnabled());
}

TEST_F(ShellMenuTest, CopyPutsFileUrlsOnTheClipboardInListOrder) {
    TShellMenu menu(FPaths, nullptr);
    menu.Invoke(TShellCommand::scCopy);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    QList<QUrl> expected;
    // This format starts with the verb, followed by one URL per line, with no line end after the
    // last.
    QByteArray gnome("copy");
    for (const QString& path : FPaths) {
        expected << QUrl(QStringLiteral("file://") + path);
        gnome += "\nfile://" + path.toUtf8();
    }
    EXPECT_EQ(data->urls(), expected);
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")), gnome);
}

// The line feed only separates the paths; none follows the last one.
TEST_F(ShellMenuTest, CopyPathPutsFullPathsOneALineInListOrder) {
    TShellMenu menu(FPaths, nullptr);
    menu.Invoke(TShellCommand::scCopyPath);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              FPaths[0] + '\n' + FPaths[1] + '\n' + FPaths[2]);
}

TEST_F(ShellMenuTest, OpenHandsEachFileAndTheFolderToTheDesktop) {
    TShellMenu menu(FPaths, nullptr);
    menu.Invoke(TShellCommand::scOpen);
    QList<QUrl> expected;
    for (const QString& path : FPaths)
        expected << QUrl::fromLocalFile(path);
    EXPECT_EQ(FOpened, expected);

    FOpened.clear();
    menu.Invoke(TShellCommand::scOpenFolder);
    // Three files in the same folder open that folder once, not three times.
    EXPECT_EQ(FOpened, QList<QUrl>{QUrl::fromLocalFile(FDir.path())});

    // A refusal by the desktop must reach the caller as an exception and not pass silently.
    FOpenSucceeds = false;
    EXPECT_THROW(menu.Invoke(TShellCommand::scOpen), EShellError);
}

struct TRenameCase {
    const char* label;
    std::vector<QString> answers; // what the name box answers, in turn; then it is cancelled
    QString finalName;            // the file's name afterwards
    QStringList warningsContain;  // one entry per refusal
};

// Each case starts from Unit3.dfm beside two other files. In "refused then free" the box opens
// with Unit3.dfm and gets About.dfm, which is taken; it reopens with About.dfm and gets x/y, which
// has a separator; it reopens with x/y and gets Fine.dfm, which is accepted. That makes three
// questions and two warnings.
TEST_F(ShellMenuTest, RenameAcceptsAFreeNameAndRefusesSeparatorsAndTakenNames) {
    const std::vector<TRenameCase> cases = {
        {"free name", {"Renamed.dfm"}, "Renamed.dfm", {}},
        {"cancelled", {}, "Unit3.dfm", {}},
        {"unchanged", {"Unit3.dfm"}, "Unit3.dfm", {}},
        {"separator", {"sub/Unit3.dfm"}, "Unit3.dfm", {"\"/\""}},
        {"taken", {"Form1.dfm"}, "Unit3.dfm", {"\"Form1.dfm\" already exists"}},
        {"empty", {""}, "Unit3.dfm", {"empty"}},
        {"dot-dot", {".."}, "Unit3.dfm", {"not a valid"}},
        {"refused then free",
         {"About.dfm", "x/y", "Fine.dfm"},
         "Fine.dfm",
         {"\"About.dfm\" already exists", "\"/\""}},
    };
    for (const TRenameCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = FDir.filePath(QStringLiteral("Unit3.dfm"));
        // Fatal, since a case that did not get its file back would make the following ones fail
        // for the wrong reason.
        ASSERT_TRUE(QFileInfo::exists(path));
        FAnswers.assign(c.answers.begin(), c.answers.end());
        FAskedWith.clear();
        FWarnings.clear();

        TShellMenu menu({path}, nullptr);
        menu.Invoke(TShellCommand::scRename);

        // The box opens with the current name, and after a refusal with what was typed.
        ASSERT_FALSE(FAskedWith.isEmpty());
        EXPECT_EQ(FAskedWith[0], QStringLiteral("Unit3.dfm"));
        // Question i shows answer i - 1. In the "taken" case question 1 shows Form1.dfm, and the
        // empty queue then cancels it.
        for (qsizetype i = 1; i < FAskedWith.size(); ++i)
            EXPECT_EQ(FAskedWith[i], c.answers[static_cast<size_t>(i - 1)]);
        // The sizes must agree before the loop below indexes both lists.
        ASSERT_EQ(FWarnings.size(), c.warningsContain.size()) << FWarnings.join('|').toStdString();
        for (qsizetype i = 0; i < FWarnings.size(); ++i)
            EXPECT_TRUE(FWarnings[i].contains(c.warningsContain[i])) << FWarnings[i].toStdString();

        EXPECT_TRUE(QFileInfo::exists(FDir.filePath(c.finalName)));
        // Still three files: the rename neither replaced another file nor left a copy behind.
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 3);
        // The answer "sub/Unit3.dfm" must not create a folder on its way to being refused.
        EXPECT_FALSE(QFileInfo::exists(FDir.filePath(QStringLiteral("sub"))));
        // The other files are untouched; put the renamed one back for the next case.
        EXPECT_EQ(QFile(FDir.filePath(QStringLiteral("Form1.dfm"))).size(), 27);
        if (c.finalName != QStringLiteral("Unit3.dfm")) {
            ASSERT_TRUE(QFile::rename(FDir.filePath(c.finalName), path));
        }
    }
}

TEST_F(ShellMenuTest, MoveToTrashUsesTheFreedesktopTrashAndMakesTheDataFolder) {
    // HOME on the same volume keeps the trash in the data folder, not at the volume's top.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME"), savedData = qgetenv("XDG_DATA_HOME");
    // Neither level of this path exists yet, and the blank in it must survive as well.
    const QString dataFolder = home.filePath(QStringLiteral("not yet/share"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", dataFolder.toUtf8());
    // Restores the environment from a destructor, so that it also happens when an assertion
    // returns early or a command throws. Being declared after the temporary home, it runs before
    // that folder is removed.
    struct TRestore {
        QByteArray home, data;
        ~TRestore() {
            qputenv("HOME", home);
            // A null array means the variable was not set at all, which differs from being set to
            // an empty value, so it is removed again.
            data.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", data);
        }
    } restore{savedHome, savedData};

    TShellMenu menu({FPaths[2], FPaths[0]}, nullptr);
    menu.Invoke(TShellCommand::scTrash);

    const QDir trash(dataFolder + QStringLiteral("/Trash"));
    for (const QString& name : {QStringLiteral("About.dfm"), QStringLiteral("Unit3.dfm")}) {
        EXPECT_FALSE(QFileInfo::exists(FDir.filePath(name))) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(trash.filePath("files/" + name))) << name.toStdString();
        // The freedesktop trash keeps two entries per item: the file under "files" and a record of
        // the same name plus ".trashinfo" under "info".
        EXPECT_TRUE(QFileInfo::exists(trash.filePath("info/" + name + ".trashinfo")));
    }
    EXPECT_TRUE(QFileInfo::exists(FPaths[1]));
    // Guards against a trash path that is taken relative to the working directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/About.dfm"))));
}

TEST_F(ShellMenuTest, VanishedFileGivesOneErrorNamingItAndNoMenu) {
    const QString gone = FDir.filePath(QStringLiteral("Gone.dfm"));
    QWidget owner;
    owner.show();
    // Should a menu open after all, close it so the test reports instead of hanging.
    int menusSeen = 0;
    QTimer watchdog;
    // An open menu runs its own event loop, which still delivers this timer, so the popup can be
    // closed from inside the blocking call.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menusSeen;
            popup->close();
        }
    });
    watchdog.start(10);
    int errors = 0;
    try {
        ShowShellContextMenu({FPaths[0], gone}, QPoint(5, 5), &owner);
    } catch (const EShellError& e) {
        ++errors;
        EXPECT_NE(e.Message().find(gone.toStdString()), std::string::npos) << e.what();
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(menusSeen, 0);

    // A file that goes while the menu is open fails the action, and nothing is copied.
    TShellMenu menu(FPaths, nullptr);
    // The menu was built while all the files existed, so the check has to happen again when the
    // command is invoked.
    ASSERT_TRUE(QFile::remove(FPaths[1]));
    EXPECT_THROW(menu.Invoke(TShellCommand::scCopyPath), EShellError);
    // Still empty since SetUp: the paths of the two remaining files must not be copied as a
    // partial result.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(ShellMenuTest, ShowsTheMenuAtThePointAndCarriesOutTheChoice) {
    QWidget owner;
    owner.setGeometry(40, 30, 300, 200);
    owner.show();
    const QPoint point(20, 15);
    QPoint shownAt;
    // Queued before the blocking call below and delivered once the menu's event loop runs;
    // otherwise nothing would press a key.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        shownAt = menu->pos();
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Copy &Path")) menu->setActiveAction(action);
        // Return triggers the action highlighted just above, as a user's keyboard choice would.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    ShowShellContextMenu(FPaths, point, &owner);
    // The point is given in the owner's coordinates: with the owner's content at 40, 30 the menu
    // belongs at 60, 45. Mapping it through the owner keeps the check right if the window was
    // placed elsewhere.
    EXPECT_EQ(shownAt, owner.mapToGlobal(point));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), FPaths.join('\n'));
}

TEST_F(ShellMenuTest, DismissedMenuDoesNothing) {
    QWidget owner;
    owner.show();
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        shown = true;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    ShowShellContextMenu(FPaths, QPoint(10, 10), &owner);
    // Without this the test would also pass if no menu had opened, since the checks below only
    // look for things that did not happen.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(FOpened.isEmpty());
    EXPECT_TRUE(FAskedWith.isEmpty());
    EXPECT_TRUE(FWarnings.isEmpty());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    for (const QString& path : FPaths)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

} // namespace
} // namespace vesk
