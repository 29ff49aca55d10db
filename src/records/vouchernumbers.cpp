/*
 * Hands out voucher numbers from the counter rows of NoMast. Take_Voucher_No and Get_Trno both go
 * through Take_From, which locks a counter, raises it by one and stores it within one action. The
 * result keeps the row and its earlier value, which Give_Back_Voucher_No needs to undo the step.
 * Voucher_No_Stored looks in mast_tra instead and touches no counter.
 */
#include "records/vouchernumbers.h"

#include "core/action.h"

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

QString Counter_Table(db::Connection &conn)
{
    return conn.databaseName().isEmpty() ? QStringLiteral("NoMast") : conn.databaseName() + QStringLiteral(".NoMast");
}

// The counter row, locked until the action ends; the number is worked out
// from the locked row and written back in the same action.
Taken_Voucher_No Take_From(db::Connection &conn, const QString &type, const QString &documentPart, bool byDocument)
{
    Taken_Voucher_No out;
    Run_Action(conn, [&] {
        // Reset inside the action, so a repeated run of the body starts from an empty result.
        out = Taken_Voucher_No();
        QString sql = QStringLiteral("select * from NoMast where typetra = ") + Quoted(conn, type);
        if (byDocument)
            sql += QStringLiteral(" and mmonth = ") + Quoted(conn, documentPart);
        const db::Recordset rs = conn.execute(sql + QStringLiteral(" order by autotrno limit 1 for update"));
        if (rs.isEmpty()) {
            // The automatic journals' counter is made without a document.
            if (documentPart.isEmpty())
                conn.exec(QStringLiteral("Insert into ") + Counter_Table(conn) + QStringLiteral(" (typeTra) values (")
                          + Quoted(conn, type) + ')');
            else
                conn.exec(QStringLiteral("Insert into ") + Counter_Table(conn) + QStringLiteral(" (typeTra, Mmonth) values (")
                          + Quoted(conn, type) + ',' + Quoted(conn, documentPart) + ')');
            // Read before the update below runs; the new row then gets 1 as its first number.
            out.counterRow = conn.lastInsertId();
            out.previous = 0;
        } else {
            out.counterRow = rs.value(QStringLiteral("autotrno")).toLongLong();
            const QVariant trno = rs.value(QStringLiteral("trno"));
            out.previous = trno.isNull() ? 0 : trno.toLongLong();
        }
        // A stored trno of 41 gives previous 41 and number 42, and the row then holds 42.
        out.number = out.previous + 1;
        conn.exec(QStringLiteral("update NoMast set trno = ") + QString::number(out.number)
                  + QStringLiteral(" where autotrno = ") + QString::number(out.counterRow));
    });
    return out;
}

} // namespace

QString Counter_Document(const QString &document)
{
    return document.isEmpty() ? QStringLiteral("  ") : document;
}

Taken_Voucher_No Take_Voucher_No(db::Connection &conn, const QString &type, const QString &document)
{
    const QString part = Counter_Document(document);
    // Without a document the search ignores mmonth, but a counter that has to be created still
    // gets the two blanks there.
    return Take_From(conn, type, part, !part.trimmed().isEmpty());
}

bool Give_Back_Voucher_No(db::Connection &conn, const Taken_Voucher_No &taken)
{
    if (!taken.taken())
        return false;
    // With 42 taken after 41, the row returns to 41 only while it holds 42; once another voucher
    // has drawn 43, no row matches and the answer is false.
    return conn.exec(QStringLiteral("update NoMast set trno = ") + QString::number(taken.previous)
                     + QStringLiteral(" where autotrno = ") + QString::number(taken.counterRow)
                     + QStringLiteral(" and trno = ") + QString::number(taken.number))
        > 0;
}

bool Voucher_No_Stored(db::Connection &conn, const QString &type, const QString &document, qint64 number)
{
    return conn.scalar(QStringLiteral("select count(*) from mast_tra where typetra = ") + Quoted(conn, type)
                       + QStringLiteral(" and fd_type = ") + Quoted(conn, document) + QStringLiteral(" and tr_no = ")
                       + Quoted(conn, QString::number(number)))
               .toLongLong()
        > 0;
}

qint32 Get_Trno(db::Connection &conn)
{
    // The counter is 64-bit, so the number comes back unchanged only up to 2147483647.
    return qint32(Take_From(conn, QStringLiteral("MJ"), QString(), false).number);
}
