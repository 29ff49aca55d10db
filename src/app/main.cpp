/*
 * Starts the desktop program. The arguments are looked at first, so the version and the help are
 * answered without an application object. After that the order matters: the log is opened before
 * the start is written to it, the settings file is found before its path is logged, and the
 * launchers are registered before Main() runs and can open a window by name.
 */
#include "app/launchers.h"
#include "app/version.h"
#include "core/frmLogin.h"
#include "core/settings.h"
#include "core/settingsfile.h"
#include "core/startup.h"
#include "mainwin/MDIForm1.h"
#include "platform/application.h"
#include "platform/datalabel.h"
#include "platform/eventlog.h"
#include "platform/keyrules.h"
#include "platform/places.h"
#include "platform/screenfit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

void Print_Help()
{
    const QString text = QStringLiteral(
        "Usage: velmora [--version] [--help]\n"
        "\n"
        "Accounting, stock and invoicing on a shared MariaDB server. The program\n"
        "takes no other arguments (the desktop's own, such as -platform, pass on).\n"
        "\n"
        "Settings file (the first that exists):\n"
        "  $VELMORA_INI\n"
        "  VELMORA.ini beside the program\n"
        "  %1\n"
        "  %2\n"
        "  velmora-setup writes one: velmora-setup --help\n"
        "\n"
        "Backups go by default to %3\n"
        "  (VELMORA_HOME, else $XDG_DATA_HOME/velmora, then backup).\n"
        "Errors, and what the database server refused, are logged to\n"
        "  %4\n"
        "  (VELMORA_LOG names another file).\n"
        "\n"
        "Report a problem to %5,\n"
        "  with the version (velmora --version), what was keyed, and the log.\n");
    // All five values go into one arg() call, so a path that itself contains something like "%2"
    // is not filled in a second time.
    std::fputs(text.arg(User_Settings_File(), System_Settings_File(), Default_Backup_Folder(), Default_Log_File(),
                        QString::fromUtf8(VELMORA_SUPPORT))
                   .toLocal8Bit()
                   .constData(),
               stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Answered before any window or display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("velmora %s\n", VELMORA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Print_Help();
            return 0;
        }
    }
    // On Unix, constructing a Qt application applies the desktop's locale, so LC_NUMERIC can be
    // set back only after this line.
    Guarded_Application app(argc, argv);
    // The program writes and reads its numbers with "."; the desktop's
    // locale stays with the desktop.
    std::setlocale(LC_NUMERIC, "C");
    app.setApplicationName(QStringLiteral("Velmora"));
    // Unset and empty both lead to the default log. A relative name is made absolute against the
    // current folder at once.
    const QString log = qEnvironmentVariable("VELMORA_LOG");
    Start_Event_Log(log.isEmpty() ? Default_Log_File() : QFileInfo(log).absoluteFilePath());
    Settings_File = Find_Settings_File(QCoreApplication::applicationDirPath());
    Log_Event(QStringLiteral("velmora %1 started, settings file %2")
                  .arg(QLatin1String(VELMORA_VERSION), QDir::toNativeSeparators(Settings_File)));
    Install_Screen_Fit(&app);
    Install_Key_Rules(&app);
    Install_Text_Rule(&app);
    Register_Launchers();
    Open_Main_Window = [] { Show_Main_Window(); };
    // False ends the program with code 0, without entering the event loop.
    if (!Main())
        return 0;
    return app.exec();
}
