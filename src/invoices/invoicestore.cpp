/*
 * Moves a stored sales invoice in and out of the balances, stock, order and bill series figures,
 * and keeps a copy of its rows while it is edited. The posting steps are given only the header's
 * Autotrno and work from the database, so the rows must be written before Post_Invoice and still
 * be there for Take_Back_Invoice. Rows changed between the two would take back other figures than
 * were posted. Posting and removal run on the shared Year_Conn; the kept copy uses the connection
 * handed in, since its temporary tables belong to that session.
 */
#include "invoices/invoicestore.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "records/numbering.h"
#include "records/posting.h"

namespace {

QString Id_Text(qint32 id)
{
    return QString::number(id);
}

// Direction 0 posts and 1 takes back, as in Move_Stock but the reverse of Move_Order_Quantities.
void Post_Balances(qint32 id, qint16 direction)
{
    Post_Invoice_Balance(QStringLiteral("Inv_Mast"), direction, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                         QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), QString(), QVariant(), id);
}

void Move_Stock(qint32 id, qint16 direction)
{
    Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), id, direction);
}

} // namespace

Edit_Flag Read_Invoice_Edit_Flag(qint32 id)
{
    return Read_Edit_Flag(QStringLiteral("Inv_Mast"), id);
}

void Set_Invoice_Edit_Flag(qint32 id, bool on)
{
    Set_Edit_Flag(QStringLiteral("Inv_Mast"), id, on);
}

qint32 Stored_Invoice_Order(qint32 id)
{
    const QVariant order = Year_Conn.scalar(QStringLiteral("Select OrderAuto from Inv_Mast where Autotrno=") + Id_Text(id));
    // A missing invoice, a NULL OrderAuto and a stored 0 all come out as 0.
    return order.isValid() && !order.isNull() ? qint32(order.toLongLong()) : 0;
}

void Move_Order_Quantities(qint32 id, qint16 direction)
{
    // The order as stored, not as the screen may show it: what was put onto
    // an order is always taken off that same order.
    const qint32 order = Stored_Invoice_Order(id);
    if (order > 0)
        Update_Order_Qty(QStringLiteral("MainAuto"), id, order, direction);
}

void Post_Invoice(const Invoice_Settings &settings, qint32 id)
{
    Post_Balances(id, 0);
    if (settings.stock == Stock_Posting::Posted_And_Reversed)
        Move_Stock(id, 0);
    // The order takes 1 to add quantities where balances and stock take 0 to post; the opposite
    // values are intended.
    if (settings.orderLink)
        Move_Order_Quantities(id, 1);
}

void Take_Back_Invoice(const Invoice_Settings &settings, qint32 id)
{
    Post_Balances(id, 1);
    if (settings.stock != Stock_Posting::None)
        Move_Stock(id, 1);
    if (settings.orderLink)
        Move_Order_Quantities(id, 0);
}

void Post_Invoice_Bill_Wise(qint32 id)
{
    Post_Bill_Wise(QStringLiteral("Inv_Mast"), id, 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                   QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"));
}

// Key and number are read first because the header holding them is deleted further down. The
// settled-bill check stands before the first delete, and Take_Back_Invoice before the rows go,
// since it needs the stored order and lines to know what to undo.
void Delete_Stored_Invoice(const Invoice_Settings &settings, qint32 id)
{
    const db::Recordset row
        = Year_Conn.execute(QStringLiteral("Select ACAutotrno, BillNo from Inv_Mast where Autotrno=") + Id_Text(id));
    const QString billKey = row.isEmpty() ? QString() : db::Recordset::toText(row.valueAt(0, 0));
    const QString billNo = row.isEmpty() ? QString() : db::Recordset::toText(row.valueAt(0, 1));
    Refuse_Removing_Settled_Bill(Year_Conn, billKey);
    Year_Conn.exec(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO='") + Year_Conn.escape(billKey) + '\'');
    Take_Back_Invoice(settings, id);
    Year_Conn.exec(QStringLiteral("Delete from Inv_Mast where Autotrno = ") + Id_Text(id));
    Year_Conn.exec(QStringLiteral("Delete from Inv_Sub where MainAuto = ") + Id_Text(id));
    Year_Conn.exec(QStringLiteral("Delete from Inv_Multisub where MainAuto = ") + Id_Text(id));
    if (!billNo.isEmpty())
        Step_Series_Back(billNo);
}

bool Invoice_Saved(qint32 id)
{
    // The lock lasts until the caller's transaction ends, so the answer holds for the steps that
    // follow in it. A missing row and a key of blanks both count as not saved.
    const db::Recordset row = Year_Conn.execute(QStringLiteral("Select ACAutotrno from Inv_Mast where Autotrno = ") + Id_Text(id)
                                                + QStringLiteral(" for update"));
    return !row.isEmpty() && !db::Recordset::toText(row.valueAt(0, 0)).trimmed().isEmpty();
}

void Remove_Unsaved_Invoice(qint32 id)
{
    Year_Conn.exec(QStringLiteral("delete from Inv_Mast where Autotrno =") + Id_Text(id));
    Year_Conn.exec(QStringLiteral("delete from Inv_Sub where MAINAUTO=") + Id_Text(id));
    Year_Conn.exec(QStringLiteral("delete from Inv_Multisub where MAINAUTO=") + Id_Text(id));
}

std::optional<QString> Duplicate_Bill_No(const QString &table, const QString &billNo, qint64 partyId, qint32 currentId)
{
    const db::Recordset rs = Year_Conn.execute(QStringLiteral("select billno from ") + table + QStringLiteral(" where billno='")
                                               + Year_Conn.escape(billNo) + QStringLiteral("' and PartyAuto=") + QString::number(partyId)
                                               + QStringLiteral(" AND Autotrno <> ") + Id_Text(currentId));
    if (rs.isEmpty())
        return std::nullopt;
    return db::Recordset::toText(rs.valueAt(0, 0));
}

bool Credit_Limit_Over(qint32 partyId)
{
    const db::Recordset rs
        = Year_Conn.execute(QStringLiteral("Select CL_Bal,CreditLimit From Master Where Autotrno=") + Id_Text(partyId));
    if (rs.isEmpty())
        return false;
    const double balance = rs.valueAt(0, 0).toDouble();
    const double limit = rs.valueAt(0, 1).toDouble();
    // A balance equal to the limit still passes: with a limit of 50000, 50000 is not over and
    // 50000.01 is.
    return limit != 0 && balance > limit;
}

// ---- bill series ------------------------------------------------------------
// The series rule lives in one place (records/numbering); these name it as the
// invoice windows use it.

QString Series_Of_Bill(const QString &billNo)
{
    return Series_Of_Bill_No(billNo);
}

void Record_Series_Number(const QString &series, const QString &billNo)
{
    if (!series.isEmpty())
        Record_Bill_No_Used(series, billNo);
}

void Step_Series_Back(const QString &billNo)
{
    const QString series = Series_Of_Bill_No(billNo);
    if (!series.isEmpty())
        Release_Bill_No(series, billNo);
}

namespace {

// Each pair names a table and the column holding the invoice's id. Keeping, restoring and dropping
// all loop over this list, so a table added here is covered by all three.
const char *const Kept_Tables[][2] = {{"Inv_Mast", "Autotrno"}, {"Inv_Sub", "MainAuto"}, {"Inv_Multisub", "MainAuto"}};

// Inv_Sub of invoice 12 gives kept_inv_sub_12; the id lets copies of several invoices stand side
// by side in one session.
QString Kept_Name(const char *table, qint32 id)
{
    return QStringLiteral("kept_%1_%2").arg(QString::fromLatin1(table).toLower()).arg(id);
}

} // namespace

void Keep_Invoice_For_Cancel(db::Connection &conn, qint32 id)
{
    // Temporary tables: each session's own, gone with it, and made without
    // ending the edit's transaction.
    for (const auto &t : Kept_Tables) {
        // A copy left from an earlier edit of the same invoice would make the CREATE fail.
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Kept_Name(t[0], id));
        conn.exec(QStringLiteral("CREATE TEMPORARY TABLE ") + Kept_Name(t[0], id) + QStringLiteral(" SELECT * FROM ")
                  + QLatin1String(t[0]) + QStringLiteral(" WHERE ") + QLatin1String(t[1]) + QStringLiteral(" = ") + Id_Text(id));
    }
}

bool Restore_Kept_Invoice(db::Connection &conn, qint32 id)
{
    try {
        // Probes for the copy before anything is deleted; without it the loop below would remove
        // the stored rows with nothing to put back. Errors other than a missing table go on to the
        // caller.
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Kept_Name("Inv_Mast", id));
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return false;
        throw;
    }
    for (const auto &t : Kept_Tables) {
        conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(t[0]) + QStringLiteral(" WHERE ") + QLatin1String(t[1])
                  + QStringLiteral(" = ") + Id_Text(id));
        // SELECT * fills the columns by position, which fits because the copy was made from the
        // same table in the same way.
        conn.exec(QStringLiteral("INSERT INTO ") + QLatin1String(t[0]) + QStringLiteral(" SELECT * FROM ") + Kept_Name(t[0], id));
    }
    Drop_Kept_Invoice(conn, id);
    return true;
}

void Drop_Kept_Invoice(db::Connection &conn, qint32 id)
{
    for (const auto &t : Kept_Tables)
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Kept_Name(t[0], id));
}
