// The program: the application object and the main window, whose destruction stores the
// settings.
#include "VeskApplication.h"
#include "uMain.h"

int main(int argc, char** argv) {
    vesk::TVeskApplication app(argc, argv);
    app.setWindowIcon(QIcon(":/images/VeskDfmConvert.png"));
    vesk::TfrmMain frmMain;
    frmMain.show();
    return app.exec();
}
