// The program: the application object and the main window, whose destruction stores the
// settings; an open viewer is destroyed first.
#include "FileReplacement.h"
#include "VeskApplication.h"
#include "uDfmView.h"
#include "uMain.h"
#include "uShellFunc.h"

int main(int argc, char** argv) {
    // A signal that ends the program leaves every form at its name and no temporary file; a
    // file size limit fails a write instead of killing the program.
    vesk::TFileReplacement::HandleSignals();
    // OLE starts before any window exists and stops once the application object is gone.
    vesk::ShellFuncStart();
    struct TShellStop {
        ~TShellStop() { vesk::ShellFuncStop(); }
    } shellStop;
    vesk::TVeskApplication app(argc, argv);
    app.setWindowIcon(QIcon(":/images/VeskDfmConvert.png"));
    vesk::TfrmMain frmMain;
    frmMain.show();
    const int result = app.exec();
    // An open viewer goes without its close handling, before the main window stores its
    // settings.
    vesk::FreeDfmView();
    return result;
}
