/*
 * Sorts the command line in one pass into a version request, a start folder or an error; main
 * parses once before the application object exists and again after.
 */
#include "StartArguments.h"

#include "VeskVersion.h"

#include <QDir>

namespace vesk {

const char* const TStartArguments::UsageLine = "usage: VeskDfmConvert [--version] [FOLDER]";

QString TStartArguments::VersionLine() {
    return QStringLiteral("VeskDfmConvert " VESK_VERSION);
}

TStartArguments TStartArguments::Parse(const QStringList& arguments) {
    TStartArguments result;
    bool onlyFolders = false;
    for (const QString& argument : arguments) {
        if (!onlyFolders && (argument == "--version" || argument == "-V")) {
            result.Version = true;
            return result;
        }
        // After "--" even dashed words are folders: "-- -x" gives the folder "-x" under the
        // current directory.
        if (!onlyFolders && argument == "--") {
            onlyFolders = true;
        } else if (!onlyFolders && argument.startsWith('-') && argument != "-") {
            // Keeps the first error and goes on, so a later --version still wins.
            if (result.Error.isEmpty()) result.Error = "unknown option '" + argument + "'";
        } else if (result.Folder.isEmpty() && !argument.isEmpty()) {
            result.Folder = QDir::toNativeSeparators(QDir::current().absoluteFilePath(argument));
        }
    }
    return result;
}

} // namespace vesk
