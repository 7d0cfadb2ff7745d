#pragma once
// TStartArguments: what VeskDfmConvert takes on its command line once Qt has taken its own
// options: --version (-V), and a folder to start in (the desktop entry passes %F).
#include <QString>
#include <QStringList>

namespace vesk {

class TStartArguments {
public:
    // The arguments after the program's name. The first that is no option names the folder,
    // made absolute; later ones are ignored (a desktop passes every item dropped on the icon).
    static TStartArguments Parse(const QStringList& arguments);

    // The line --version prints: the program and its version.
    static QString VersionLine();
    static const char* const UsageLine;

    bool Version = false; // --version or -V anywhere: nothing else counts
    QString Folder;       // the folder box's text to start with; empty for none
    QString Error;        // why the command line is refused; empty when it is not
};

} // namespace vesk
