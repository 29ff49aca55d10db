/*
 * Loads the PARA rows into the window's grid, checks them and writes the user's edits back.
 * Load_Para fills both the grid and a snapshot in Para_Store, keyed by autono; Save_Para compares
 * the two cell by cell and then renews the snapshot from the grid. Grid columns, column names,
 * captions and type codes are all indexed by Para_Column. Para_Number_Problem belongs before a
 * save, because unreadable text in a number column would be written as 0.
 */
#include "reports/finals/parameters.h"

#include "core/rounding.h"
#include "platform/numbox.h"

#include <QLocale>

const QString Capital_Message = QStringLiteral("Capital A/c.,Must be 100% ...Can not Close");

namespace {

// Indexed by Para_Column, so the order must follow the enum.
const char *const Captions[] = {"Type", "Name", "Capital (%)", "Amount", "A/C Code", "AUTOTRNO"};

bool Is_Blank(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

bool Is_Number_Column(int column)
{
    return column == Para_Share || column == Para_Amount || column == Para_Ledger;
}

// Reads with a decimal point whatever the workstation's locale. On failure *out keeps its value,
// so callers preset 0; a null out only tests the text.
bool Read_Number(const QVariant &v, double *out)
{
    bool ok = false;
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (ok && out)
        *out = d;
    return ok;
}

// Whether the cell now says something else than the database holds; an
// empty cell and Null are the same.
bool Cell_Changed(int column, const QVariant &now, const QVariant &saved)
{
    if (Is_Blank(now) || Is_Blank(saved))
        return Is_Blank(now) != Is_Blank(saved);
    // Compared as numbers, so 50 against a stored 50.00 is no change and is not written.
    if (Is_Number_Column(column)) {
        double a = 0, b = 0;
        Read_Number(now, &a);
        Read_Number(saved, &b);
        return a != b;
    }
    return now.toString() != saved.toString();
}

// A blank cell becomes Null, a numeric column a bare number, and anything else escaped, quoted
// text.
QString Literal(db::Connection &conn, int column, int typeCode, const QVariant &v)
{
    if (Is_Blank(v))
        return QStringLiteral("Null");
    if (Is_Number_Column(column) || db::Is_Numeric_Type(typeCode)) {
        double d = 0;
        Read_Number(v, &d);
        return db::Sql_Number(d);
    }
    return '\'' + conn.escape(v.toString()) + '\'';
}

// Leaves the id out: it is the key of the snapshot, and the remaining indexes still match
// Para_Column.
QVector<QVariant> Row_Values(const XArray &rows, int r)
{
    QVector<QVariant> out;
    for (int c = 0; c < Para_Id; ++c)
        out << rows.value(r, c);
    return out;
}

} // namespace

const QStringList &Para_Column_Names()
{
    // Same order as Para_Column; both reading and writing look the names up by that index.
    static const QStringList names{QStringLiteral("fd_type"), QStringLiteral("Name"),   QStringLiteral("Cap_per"),
                                   QStringLiteral("Amount"),  QStringLiteral("Db_Acc"), QStringLiteral("autono")};
    return names;
}

bool Capital_Check(const XArray &rows)
{
    double total = 0;
    bool found = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.value(r, Para_Type).toString().toUpper() != QLatin1String("E"))
            continue;
        found = true;
        total += Leading_Number(rows.value(r, Para_Share).toString());
    }
    // The shares are percentages of two decimals: 0.1 + 64.1 + 35.8 is 100.
    return !found || Round_Half_Even(total, 2) == 100;
}

// True means locked. A row starts fully locked and its type opens cells: "C" opens only the
// amount, "E" the share and the ledger. A type outside A to E, an empty one included, opens only
// the type cell.
Para_Locks Para_Row_Locks(const QString &type, bool usesCapitalAccounts)
{
    Para_Locks l;
    if (type == QLatin1String("A") || type == QLatin1String("B")) {
        l.amount = l.ledger = false;
    } else if (type == QLatin1String("C")) {
        l.amount = false;
    } else if (type == QLatin1String("D")) {
        l.ledger = usesCapitalAccounts;
    } else if (type == QLatin1String("E")) {
        l.share = l.ledger = false;
    } else {
        l.type = false;
    }
    return l;
}

void Load_Para(db::Connection &conn, XArray &rows, Para_Store &store)
{
    db::Recordset rs = conn.execute(QStringLiteral("select * from para order by fd_type,autono"));
    store = Para_Store();
    store.typeCodes.resize(Para_Column_Count);
    // Maps each grid column to its position in the recordset.
    QVector<int> at(Para_Column_Count, -1);
    for (int c = 0; c < Para_Column_Count; ++c) {
        at[c] = rs.fieldIndex(Para_Column_Names().at(c));
        if (at[c] < 0)
            throw db::DbError(db::ErrorKind::Refused, 0,
                              QStringLiteral("The column %1 of PARA is missing.").arg(Para_Column_Names().at(c)));
        store.typeCodes[c] = rs.fieldInfo(at[c]).type;
    }
    rows.clear();
    // An empty table still gives one blank row to type in. Its id is blank, so a save inserts it
    // as new.
    if (rs.isEmpty()) {
        rows.redim(1, Para_Column_Count);
        for (int c = 0; c < Para_Column_Count; ++c)
            rows.setValue(0, c, QString());
        return;
    }
    rows.redim(rs.recordCount(), Para_Column_Count);
    int r = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++r) {
        for (int c = 0; c < Para_Column_Count; ++c)
            rows.setValue(r, c, rs.value(at[c]));
        store.saved.insert(rs.value(at[Para_Id]).toLongLong(), Row_Values(rows, r));
    }
}

QString Para_Number_Problem(const XArray &rows)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c : {Para_Share, Para_Amount, Para_Ledger}) {
            const QVariant v = rows.value(r, c);
            // Blank passes because it is saved as Null.
            if (!Is_Blank(v) && !Read_Number(v, nullptr))
                return QStringLiteral("%1 of row %2 must be a number: %3")
                    .arg(QLatin1String(Captions[c]))
                    .arg(r + 1)
                    .arg(v.toString().trimmed());
        }
    return QString();
}

void Save_Para(db::Connection &conn, XArray &rows, Para_Store &store)
{
    // New ids wait here until the commit; after a failure the rows still have blank ids and a
    // second save inserts them again.
    QVector<QPair<int, qint64>> added;
    {
        db::Transaction tx(conn);
        for (qint64 id : store.deleted)
            conn.exec(QStringLiteral("delete from PARA where autono= ") + QString::number(id));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant idCell = rows.value(r, Para_Id);
            qint64 id = 0;
            const bool isNew = Is_Blank(idCell);
            if (isNew) {
                // The Null id makes the database assign one; the UPDATE below then fills the row.
                conn.exec(QStringLiteral("Insert into PARA (AUTONO) values (NULL) "));
                id = conn.lastInsertId();
                added << qMakePair(r, id);
            } else {
                id = idCell.toLongLong();
            }
            const QVector<QVariant> saved = store.saved.value(id);
            QString sql = QStringLiteral("UPDATE PARA SET");
            bool any = false;
            // A new row writes all its columns, a loaded one only the changed cells.
            for (int c = 0; c < Para_Id; ++c) {
                if (!isNew && !Cell_Changed(c, rows.value(r, c), saved.value(c)))
                    continue;
                sql += QStringLiteral(" `") + Para_Column_Names().at(c) + QStringLiteral("` = ")
                    + Literal(conn, c, store.typeCodes.value(c), rows.value(r, c)) + QStringLiteral(" ,");
                any = true;
            }
            if (!any)
                continue;
            // Each assignment ends in a comma; the last one must go before the where clause.
            sql.chop(1);
            conn.exec(sql + QStringLiteral(" where autono= ") + QString::number(id));
        }
        tx.commit();
    }
    for (const auto &a : added)
        rows.setValue(a.first, Para_Id, a.second);
    // Reached only after the commit, so a failed save keeps the pending deletions and the old
    // snapshot.
    store.deleted.clear();
    store.saved.clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        store.saved.insert(rows.value(r, Para_Id).toLongLong(), Row_Values(rows, r));
}
