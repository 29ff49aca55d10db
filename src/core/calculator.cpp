/*
 * Finds a command line for the desktop's calculator and launches it detached, unless a replacement
 * starter has been set, which then runs in place of the lookup.
 */
#include "core/calculator.h"

#include "core/settings.h"
#include "platform/ini.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

std::function<void()> &Starter()
{
    // Built at first use, so a starter can be set whatever order the program's files are
    // initialised in.
    static std::function<void()> s;
    return s;
}

} // namespace

void Set_Calculator_Starter(std::function<void()> starter)
{
    Starter() = std::move(starter);
}

QString Calculator_Command()
{
    const QString fromEnvironment = qEnvironmentVariable("VELMORA_CALCULATOR").trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!Ini_File.isEmpty()) {
        const QString fromSettings = Read_Ini(Ini_File, Db_Suffix, QStringLiteral("Calculator"));
        if (!fromSettings.isEmpty())
            return fromSettings;
    }
    for (const char *name : {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

bool Start_Calculator()
{
    if (Starter()) {
        Starter()();
        return true;
    }
    // Split as a command line, so a configured command may carry arguments; a path with blanks in
    // it needs double quotes.
    QStringList words = QProcess::splitCommand(Calculator_Command());
    if (words.isEmpty())
        return false;
    const QString program = words.takeFirst();
    return QProcess::startDetached(program, words);
}
