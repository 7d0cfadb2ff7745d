// Runs window tests headless, with the program's settings in a temporary config folder.
#include "UiTestMain.h"

#include "VeskApplication.h"
#include "VeskSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vesk::test {

QString SettingsFileName() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, TVeskSettings::Organization,
                     TVeskSettings::Application)
        .fileName();
}

void WriteSettingsFile(const QByteArray& ini) {
    const QString name = SettingsFileName();
    QFileInfo info(name);
    // A test may have put a folder at this path, which QFile::remove cannot delete.
    if (info.isDir()) QDir(name).removeRecursively();
    QFile::remove(name);
    if (ini.isEmpty()) return;
    // The config folder starts out empty, and opening a file does not create its parent folders.
    QDir().mkpath(info.absolutePath());
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write settings file");
    f.write(ini);
}

QByteArray ReadSettingsFile() {
    QFile f(SettingsFileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace vesk::test

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the folder is deleted only after the application is
    // gone.
    QTemporaryDir config;
    // Must be set before the first QSettings is used, as Qt works out the user's config path from
    // it. Set later, the tests could touch the user's real settings.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    vesk::TVeskApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
