// Runs window tests headless, with the program's settings in a store of the test program's own.
#include "UiTestMain.h"

#include "VeskApplication.h"
#include "VeskSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vesk::test {

#ifndef _WIN32

namespace {

QString SettingsFileName() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, TVeskSettings::Organization,
                     TVeskSettings::Application)
        .fileName();
}

} // namespace

void WriteSettingsFile(const QByteArray& ini) {
    UnblockSettings();
    const QString name = SettingsFileName();
    QFile::remove(name);
    if (ini.isEmpty()) return;
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write settings file");
    f.write(ini);
}

QByteArray ReadSettingsFile() {
    QFile f(SettingsFileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVariant StoredValue(const QString& name) {
    return QSettings(SettingsFileName(), QSettings::IniFormat).value(name);
}

void BlockSettings() {
    // A folder where the settings file belongs cannot be written, not even by root.
    QFile::remove(SettingsFileName());
    if (!QDir().mkpath(SettingsFileName())) throw std::runtime_error("cannot block the settings");
}

void UnblockSettings() {
    const QString name = SettingsFileName();
    if (QFileInfo(name).isDir()) QDir(name).removeRecursively();
}

TOwnSettingsStore::TOwnSettingsStore() {
    // QSettings keeps its INI files under the config folder.
    auto* config = new QTemporaryDir;
    qputenv("XDG_CONFIG_HOME", config->path().toLocal8Bit());
    FRemove = [config] { delete config; };
}

TOwnSettingsStore::~TOwnSettingsStore() {
    FRemove();
}

#endif

} // namespace vesk::test

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // Offscreen on Windows, Qt takes its fonts from one folder, by default an empty one of its
    // own, and without fonts it measures every character as a box as wide as the font is high.
    // The system's fonts folder holds the fonts the windows have on the desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", (qEnvironmentVariable("SystemRoot") + "\\Fonts").toLocal8Bit());
    // And the style they have there, not Qt's own that offscreen gives: check boxes and list
    // headers measure differently in it.
    if (qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        qputenv("QT_STYLE_OVERRIDE", "windowsvista");
#endif
    const vesk::test::TOwnSettingsStore store;
    ::testing::InitGoogleTest(&argc, argv);
    vesk::TVeskApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
