#include "mainwin/MDIForm1.h"

#include "core/session.h"
#include "core/settings.h"
#include "platform/datefmt.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

QString Main_Window_Caption()
{
    const QDateTime now = QDateTime::currentDateTime();
    return Company_Name.trimmed() + QStringLiteral(" -  ") + Year_Start_Date + QStringLiteral(" To ") + Year_End_Date
        + QStringLiteral("    [  IP - ") + MySql_Server + QStringLiteral("   ]   Login Time :")
        + Format_Short_Date(now.date()) + ' ' + now.time().toString(QStringLiteral("hh:mm:ss"));
}

MDIForm1::MDIForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(p);
    setAutoFillBackground(true);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(QRect(QPoint(0, 0), screen->size()));
    setWindowTitle(Main_Window_Caption());
}
