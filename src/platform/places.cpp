/*
 * Builds the paths of a workstation's data, settings and log from environment variables, with
 * fallbacks under the home folder. Paths are only put together here: no folder is created or
 * looked for.
 */
#include "platform/places.h"

#include <QDir>

namespace {

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder.
QString Base_Folder(const char *variable, const QString &fallback)
{
    const QString set = qEnvironmentVariable(variable);
    // A relative value is ignored, as the XDG convention asks.
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return set;
    return QDir::homePath() + QLatin1Char('/') + fallback;
}

} // namespace

QString Data_Home()
{
    const QString set = qEnvironmentVariable("VELMORA_HOME");
    // This value is the data folder itself, with no "/velmora" added, and a relative one is
    // resolved against the current directory.
    if (!set.isEmpty())
        return QDir(set).absolutePath();
    return Base_Folder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/velmora");
}

QString Default_Backup_Folder()
{
    return Data_Home() + QStringLiteral("/backup");
}

QString User_Settings_File()
{
    return Base_Folder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/velmora/VELMORA.ini");
}

QString System_Settings_File()
{
    return QStringLiteral("/etc/velmora/VELMORA.ini");
}

QString Default_Log_File()
{
    return Base_Folder("XDG_STATE_HOME", QStringLiteral(".local/state")) + QStringLiteral("/velmora/velmora.log");
}
