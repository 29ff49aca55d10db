/*
 * Holds the SQL for the two kinds of document and runs their numbering, edit flag, delete and
 * clean-up on Year_Conn. The functions for the edit flag and the delete take a Document_Tables, so
 * one body serves orders and challans alike. An edit starts with Start_Document_Edit and, if
 * cancelled, ends with End_Document_Edit.
 */
#include "orders/orderstore.h"

#include "core/session.h"
#include "masters/editlock.h"
#include "records/numbering.h"

namespace {

QString Id_Text(qint32 id)
{
    return QString::number(id);
}

Document_Tables Make_Order_Tables()
{
    Document_Tables t;
    t.header = QStringLiteral("PO_Main");
    t.newestSql = QStringLiteral("select max(Autotrno) from PO_Main ");
    t.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from PO_Main");
    t.countSql = QStringLiteral("SELECT COUNT(*) FROM PO_Main");
    // This and the two deletes end at the equals sign because the id is appended as text: id 42
    // gives "autotrno =42". Nothing may be added after it. Lines are found by mainauto, the
    // header's id, and not by their own.
    t.releaseEditSql = QStringLiteral("Update PO_Main  set InEdit = 0 where autotrno =");
    t.deleteHeaderSql = QStringLiteral("Delete from PO_Main  where autotrno = ");
    t.deleteLinesSql = QStringLiteral("Delete from PO_Sub  where mainauto = ");
    return t;
}

Document_Tables Make_Challan_Tables()
{
    Document_Tables t;
    t.header = QStringLiteral("Delivery_main");
    t.newestSql = QStringLiteral("select max(Autotrno) from Delivery_main");
    t.newestAfterDeleteSql = QStringLiteral("Select Max(Autotrno) from Delivery_main");
    t.countSql = QStringLiteral("select count(*)  from Delivery_main");
    t.releaseEditSql = QStringLiteral("Update Delivery_main set InEdit = 0 where Autotrno =");
    t.deleteHeaderSql = QStringLiteral("Delete from Delivery_main where Autotrno = ");
    t.deleteLinesSql = QStringLiteral("Delete from Delivery_Sub where MainAuto = ");
    return t;
}

} // namespace

// Built on the first call and kept until the program ends, so windows may hold its address.
const Document_Tables &Order_Tables()
{
    static const Document_Tables t = Make_Order_Tables();
    return t;
}

const Document_Tables &Challan_Tables()
{
    static const Document_Tables t = Make_Challan_Tables();
    return t;
}

QString Next_Job_Order_No()
{
    // Taking left() over the full length yields the whole PONO, prefix included.
    return Generate_Next_No(QStringLiteral("PO_Main"), QStringLiteral("left(PONO,length(PONO))"), QStringLiteral("SJO/"), true,
                            QString(), 5);
}

QString Next_Delivery_No()
{
    return Generate_Next_No(QStringLiteral("Delivery_main"), QStringLiteral("left(DeliveryNo,length(DeliveryNo))"), QString(),
                            true, QString(), 0);
}

Edit_Start Start_Document_Edit(const Document_Tables &tables, qint32 id)
{
    db::Transaction tx(Year_Conn);
    const Row_Edit_Flag flag = Take_Row_Edit_Flag(Year_Conn, tables.header, id);
    // Committed at once, so other workstations see the flag while the edit is still open.
    tx.commit();
    switch (flag) {
    case Row_Edit_Flag::Taken: return Edit_Start::Started;
    case Row_Edit_Flag::Held: return Edit_Start::Held;
    default: return Edit_Start::Gone;
    }
}

void End_Document_Edit(const Document_Tables &tables, qint32 id)
{
    db::Transaction tx(Year_Conn);
    // The flag is cleared by id without asking who holds it, so call this only for an edit this
    // workstation started.
    Year_Conn.exec(tables.releaseEditSql + Id_Text(id));
    tx.commit();
}

Delete_Outcome Delete_Document(const Document_Tables &tables, qint32 id)
{
    db::Transaction tx(Year_Conn);
    // Nothing written: ended as done, so that a caller's action around it
    // goes on.
    if (Row_Held_For_Edit(Year_Conn, tables.header, id)) {
        tx.commit();
        return Delete_Outcome::Held;
    }
    // The header count alone decides the result: 1 gives Deleted, 0 gives Gone. The lines are
    // deleted in both cases, so any left without a header go too.
    const qint64 gone = Year_Conn.exec(tables.deleteHeaderSql + Id_Text(id));
    Year_Conn.exec(tables.deleteLinesSql + Id_Text(id));
    tx.commit();
    return gone > 0 ? Delete_Outcome::Deleted : Delete_Outcome::Gone;
}

// Opens no transaction itself, so within a save it belongs to the save's. Only lrauto equal to 0
// matches; in SQL a NULL would not.
void Remove_Unranged_Pieces(qint32 challanId)
{
    Year_Conn.exec(QStringLiteral("Delete From delivery_sub Where MainAuto=") + Id_Text(challanId) + QStringLiteral(" and lrauto=0"));
}
