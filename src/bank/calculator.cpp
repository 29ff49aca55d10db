/*
 * Starts the calculator for F9: a starter given to Set_Calculator_Starter replaces the search for
 * a desktop program, and both functions reach it through one shared static.
 */
#include "bank/calculator.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

std::function<void()> &Starter()
{
    // Built at first use, whatever the start-up order.
    static std::function<void()> s;
    return s;
}

} // namespace

void Set_Calculator_Starter(std::function<void()> starter)
{
    Starter() = std::move(starter);
}

void Start_Calculator()
{
    if (Starter()) {
        Starter()();
        return;
    }
    // The first calculator the desktop has; none found starts nothing.
    for (const char *program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc", "calc.exe"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(program));
        if (!path.isEmpty()) {
            // Detached, it outlives this process.
            QProcess::startDetached(path, QStringList());
            return;
        }
    }
}
