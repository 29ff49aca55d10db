/*
 * Zeroes the job locks of the year database first, then the edit flags of that database and of the
 * common one, each if its connection is open. A missing or refused lock table is passed over;
 * another error there ends the run before the flags are touched.
 */
#include "mainwin/openlock.h"

#include "core/session.h"
#include "platform/msgbox.h"

#include <QApplication>

namespace {

// Clears both edit flags in every table of the connection's database. A table
// without a column refuses that statement, which is passed over.
void Clear_Edit_Flags(db::Connection &conn)
{
    QStringList tables;
    try {
        db::Recordset rs = conn.execute(QStringLiteral("Show Tables"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            tables << db::Recordset::toText(rs.value(0)).trimmed();
    } catch (const db::DbError &) {
        return;
    }
    for (const QString &name : tables) {
        // A backtick inside a name is doubled, so a`b is sent as `a``b` and stays one identifier.
        const QString quoted = '`' + QString(name).replace('`', QStringLiteral("``")) + '`';
        for (const char *column : {"inedit", "editing"}) {
            // Each column has its own try, so a table lacking inedit still gets editing cleared.
            try {
                conn.exec(QStringLiteral("Update ") + quoted + QStringLiteral(" set ") + QLatin1String(column)
                          + QStringLiteral("=0"));
            } catch (const db::DbError &) {
            }
        }
    }
}

} // namespace

void Open_Lock()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Year_Conn.exec(QStringLiteral("Update LOCKTABLE set fd_lock=0"));
    } catch (const db::DbError &e) {
        if (e.kind() != db::ErrorKind::NoSuchTable && e.kind() != db::ErrorKind::Refused) {
            // Qt stacks override cursors, so this early exit needs its own restore, made before
            // the message waits for an answer.
            QApplication::restoreOverrideCursor();
            Msg_Box(e.text(), vbOKOnly);
            return;
        }
    }
    if (Year_Conn.isOpen())
        Clear_Edit_Flags(Year_Conn);
    if (Common_Conn.isOpen())
        Clear_Edit_Flags(Common_Conn);
    QApplication::restoreOverrideCursor();
    Msg_Box(QStringLiteral("Completed..."), vbInformation, QStringLiteral("Velmora"));
}
