// Prepares a server and a workstation for the program: creates the common
// and template databases with their first data when they are missing, and
// writes the settings file when it is missing.
//   velmora-setup --server H --port P --user U --password W --ini FILE

#include "core/settings.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "schema/create.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    db::ConnectionParams params;
    QString ini;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString &k = args[i];
        const QString &v = args[i + 1];
        if (k == QLatin1String("--server")) params.server = v;
        else if (k == QLatin1String("--port")) params.port = v;
        else if (k == QLatin1String("--user")) params.user = v;
        else if (k == QLatin1String("--password")) params.password = v;
        else if (k == QLatin1String("--ini")) ini = v;
        else {
            err << "velmora-setup: unknown option " << k << "\n";
            return 2;
        }
    }
    try {
        db::Connection server;
        server.open(params);
        const QString refusal = db::Statement_Logging_Refusal(server);
        if (!refusal.isEmpty()) {
            err << "velmora-setup: " << refusal << "\n";
            return 1;
        }
        for (const QString &name : schema::Ensure_Databases(params, Db_Suffix_Default))
            out << "velmora-setup: created database " << name << "\n";
    } catch (const std::exception &e) {
        err << "velmora-setup: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    if (!ini.isEmpty() && !QFileInfo::exists(ini)) {
        Write_Workstation_Settings(ini, params.server, params.port, params.user, params.password);
        out << "velmora-setup: wrote " << ini << "\n";
    }
    return 0;
}
