#include "core/frmLogin.h"
#include "core/startup.h"
#include "mainwin/MDIForm1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Velmora"));
    Open_Main_Window = [] {
        auto *main = new MDIForm1;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
    };
    if (!Main())
        return 0;
    return app.exec();
}
