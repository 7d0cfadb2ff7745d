// The program: the application object and the main window, whose destruction stores the
// settings; an open viewer is destroyed first.
#include "FileReplacement.h"
#include "StartArguments.h"
#include "VeskApplication.h"
#include "uDfmView.h"
#include "uMain.h"
#include "uShellFunc.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A program without a console window writes to the console it was started from, if any.
void PrintLine(std::FILE* stream, const QString& line) {
#ifdef _WIN32
    const DWORD which = stream == stdout ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = GetStdHandle(which);
    if ((!handle || handle == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        handle = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    const QByteArray bytes = (line + "\r\n").toUtf8();
    DWORD written = 0;
    if (handle && handle != INVALID_HANDLE_VALUE)
        WriteFile(handle, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr);
#else
    std::fputs((line + '\n').toUtf8().constData(), stream);
#endif
}

} // namespace

int main(int argc, char** argv) {
    // --version needs no display, so it is answered before the application object exists.
    QStringList early;
    for (int i = 1; i < argc; ++i)
        early << QString::fromLocal8Bit(argv[i]);
    if (vesk::TStartArguments::Parse(early).Version) {
        PrintLine(stdout, vesk::TStartArguments::VersionLine());
        return 0;
    }
    // A signal that ends the program leaves every form at its name and no temporary file; a
    // file size limit fails a write instead of killing the program.
    vesk::TFileReplacement::HandleSignals();
    // OLE starts before any window exists and stops once the application object is gone.
    vesk::ShellFuncStart();
    struct TShellStop {
        ~TShellStop() { vesk::ShellFuncStop(); }
    } shellStop;
    vesk::TVeskApplication app(argc, argv);
    const vesk::TStartArguments arguments =
        vesk::TStartArguments::Parse(QCoreApplication::arguments().mid(1));
    if (!arguments.Error.isEmpty()) {
        PrintLine(stderr, "VeskDfmConvert: " + arguments.Error);
        PrintLine(stderr, vesk::TStartArguments::UsageLine);
        return 2;
    }
    app.setWindowIcon(QIcon(":/images/VeskDfmConvert.png"));
    vesk::TfrmMain frmMain;
    if (!arguments.Folder.isEmpty()) frmMain.StartInFolder(arguments.Folder);
    frmMain.show();
    const int result = app.exec();
    // An open viewer goes without its close handling, before the main window stores its
    // settings.
    vesk::FreeDfmView();
    return result;
}
