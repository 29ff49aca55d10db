#include "app/launchers.h"
#include "core/frmLogin.h"
#include "core/startup.h"
#include "mainwin/MDIForm1.h"
#include "platform/application.h"
#include "platform/keyrules.h"
#include "platform/screenfit.h"

#include <clocale>

int main(int argc, char **argv)
{
    Guarded_Application app(argc, argv);
    // The program writes and reads its numbers with "."; the desktop's
    // locale stays with the desktop.
    std::setlocale(LC_NUMERIC, "C");
    app.setApplicationName(QStringLiteral("Velmora"));
    Install_Screen_Fit(&app);
    Install_Key_Rules(&app);
    Register_Launchers();
    Open_Main_Window = [] { Show_Main_Window(); };
    if (!Main())
        return 0;
    return app.exec();
}
