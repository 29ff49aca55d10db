#include "vouchers/renumbering.h"

#include <QHash>
#include <QVector>

const QStringList Renumber_Types = {QStringLiteral("BR"), QStringLiteral("CR"), QStringLiteral("BP"),
                                    QStringLiteral("CP"), QStringLiteral("MJ")};

const QString Voucher_Window_Busy_Message = QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!");

namespace {

bool Is_Ticked(const QStringList &ticked, const QString &type)
{
    return ticked.contains(type.trimmed(), Qt::CaseInsensitive);
}

// The counter of a voucher's type and document, as the server compares
// codes: without regard to case or trailing blanks.
QString Counter_Key(const QString &type, const QString &document)
{
    return type.trimmed().toUpper() + QLatin1Char('\x1f') + document.trimmed().toUpper();
}

struct Counter {
    QString type;
    QString document; // as the first voucher of the counter holds it, "  " for none
    qint64 last = 0;
};

} // namespace

QString Delete_NoMaster_Sql(const QStringList &ticked)
{
    QStringList clauses;
    for (const QString &type : Renumber_Types)
        if (ticked.contains(type))
            clauses << QStringLiteral(" TYPETRA = '") + type + QStringLiteral("' ");
    return QStringLiteral("delete from nomast ") + QStringLiteral("Where") + clauses.join(QStringLiteral("OR"));
}

Renumber_Result Renumber_Vouchers(db::Connection &conn, const QStringList &ticked, bool transferLineNumbers)
{
    QStringList types;
    for (const QString &type : Renumber_Types)
        if (ticked.contains(type))
            types << type;
    if (types.isEmpty())
        return Renumber_Result::Nothing_Ticked;

    db::Transaction tx(conn);
    // A locking read: a voucher window opened now would draw numbers from
    // counters being rebuilt, so whoever registers meanwhile waits for us.
    if (!conn.execute(QStringLiteral("select MUSER from ENTRYTABLE where form = 'TRANSACTION' for update")).isEmpty())
        return Renumber_Result::Voucher_Window_Open;

    conn.exec(Delete_NoMaster_Sql(types));

    // A document code that is Null counts with the empty ones, in one date
    // order; the id keeps vouchers of one date in the order they were made.
    db::Recordset headers = conn.execute(
        QStringLiteral("SELECT * FROM MAST_TRa order by typetra, ifnull(fd_type,''), tr_date, id"));
    QHash<QString, int> counterIndex;
    QVector<Counter> counters;
    for (headers.moveFirst(); !headers.eof(); headers.moveNext()) {
        const QString type = headers.text(QStringLiteral("typetra"));
        if (type.trimmed().isEmpty() || !Is_Ticked(types, type))
            continue;
        QString document = headers.text(QStringLiteral("fd_type"));
        if (document.trimmed().isEmpty())
            document = QStringLiteral("  ");
        const QString key = Counter_Key(type, document);
        auto at = counterIndex.constFind(key);
        if (at == counterIndex.constEnd()) {
            at = counterIndex.insert(key, counters.size());
            counters.append({type.trimmed(), document, 0});
        }
        const qint64 number = ++counters[*at].last;
        const QString n = QString::number(number);

        conn.exec(QStringLiteral("update mast_tra set tr_no = ") + n + QStringLiteral(" where id = ")
                  + QString::number(headers.value(QStringLiteral("id")).toLongLong()));
        const QString voucherKey = headers.text(QStringLiteral("autotrno"));
        if (voucherKey.isEmpty())
            continue;
        QString lines = QStringLiteral("update mast_trm set mtr_no = '") + n + QLatin1Char('\'');
        if (transferLineNumbers)
            lines += QStringLiteral(", tr_no = if(typetra in ('BR','CR','CP'), '") + n + QStringLiteral("', tr_no)");
        lines += QStringLiteral(" where autotrno = '") + conn.escape(voucherKey) + QLatin1Char('\'');
        conn.exec(lines);
    }

    // Each counter holds the last number it gave; the voucher window's next
    // number is one more.
    for (const Counter &c : counters)
        conn.exec(QStringLiteral("Insert into NoMast (typeTra, Mmonth, trno) values ('") + conn.escape(c.type)
                  + QStringLiteral("','") + conn.escape(c.document) + QStringLiteral("',")
                  + QString::number(c.last) + QLatin1Char(')'));
    tx.commit();
    return Renumber_Result::Done;
}
