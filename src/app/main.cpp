#include "app/launchers.h"
#include "core/frmLogin.h"
#include "core/startup.h"
#include "mainwin/MDIForm1.h"
#include "platform/application.h"
#include "platform/screenfit.h"

int main(int argc, char **argv)
{
    Guarded_Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    Install_Screen_Fit(&app);
    Register_Launchers();
    Open_Main_Window = [] { Show_Main_Window(); };
    if (!Main())
        return 0;
    return app.exec();
}
