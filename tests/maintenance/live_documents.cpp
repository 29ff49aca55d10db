/*
 * Stores, posts and edits sale and purchase documents on Year_Conn, with `sale` choosing the
 * table, the settings and the posting engine. A new document is inserted and posted in one
 * transaction. An edit starts by taking the postings back, then sets the edit flag and the hold;
 * saving or cancelling needs that hold, posts again and gives up flag and hold last.
 */
#include "live_documents.h"

#include "core/action.h"
#include "core/editholds.h"
#include "core/keys.h"
#include "documents/editflag.h"
#include "core/session.h"
#include "invoices/invoicestore.h"
#include "invoices/settings.h"
#include "purchases/purchasestore.h"
#include "purchases/settings.h"

namespace maintenancetest {

QString Save_Live_Document(bool sale, qint32 id, int party, int account, double net, int rateClass, double tax1, double tax2,
                           const QString &billNo, const QDate &date)
{
    const QString table = sale ? QStringLiteral("Inv_Mast") : QStringLiteral("Pur_Mast");
    // Year code, a letter for the kind and the id padded to seven digits: in year "19", id 12
    // gives a key that starts with 19 and ends in 0000012.
    const QString key = Year_Code + (sale ? Sale_Bill_Key_Letter : Purchase_Bill_Key_Letter) + Zero_Pad(id, 7);
    db::Transaction tx(Year_Conn);
    Year_Conn.exec(QStringLiteral("INSERT INTO %1 (Autotrno, ACAutotrno, PartyAuto, AcAuto, NetAmount, TAXAuto, TAXAmt1, TAXAmt2, TAXAmt3,"
                                  " BillNo, BillDate) VALUES (%2, '%3', %4, %5, %6, %7, %8, %9, 0, '%10', '%11')")
                       .arg(table)
                       .arg(id)
                       .arg(key)
                       .arg(party)
                       .arg(account)
                       .arg(db::Sql_Number(net))
                       .arg(rateClass)
                       .arg(db::Sql_Number(tax1), db::Sql_Number(tax2), billNo, date.toString(QStringLiteral("yyyy-MM-dd"))));
    Post_Live_Document(sale, id);
    tx.commit();
    return key;
}

void Post_Live_Document(bool sale, qint32 id)
{
    if (sale) {
        Post_Invoice(Round_Wood_Gst_Settings(), id);
        Post_Invoice_Bill_Wise(id);
    } else {
        Post_Purchase(Gst_Purchase_Settings(), id);
        Post_Purchase_Bill_Wise(Gst_Purchase_Settings(), id);
    }
}

namespace {

QString Table_Of(bool sale)
{
    return sale ? QStringLiteral("Inv_Mast") : QStringLiteral("Pur_Mast");
}

// Balances only, without the bill-wise step of Post_Live_Document: a cancelled edit has not
// changed the net amount.
void Post_Stored(bool sale, qint32 id)
{
    if (sale)
        Post_Invoice(Round_Wood_Gst_Settings(), id);
    else
        Post_Purchase(Gst_Purchase_Settings(), id);
}

void Leave_Edit(bool sale, qint32 id)
{
    Set_Edit_Flag(Table_Of(sale), id, false);
    Release_Edit(Year_Conn, Table_Of(sale), id);
}

} // namespace

void Begin_Live_Edit(bool sale, qint32 id)
{
    Run_Action(Year_Conn, [&] {
        // A document whose flag is not free is left alone, so a second start cannot take the same
        // postings out twice.
        if (Read_Edit_Flag(Table_Of(sale), id) != Edit_Flag::Free)
            return;
        if (sale)
            Take_Back_Invoice(Round_Wood_Gst_Settings(), id);
        else
            Take_Back_Purchase(Gst_Purchase_Settings(), id);
        Set_Edit_Flag(Table_Of(sale), id, true);
        Hold_Edit(Year_Conn, Table_Of(sale), id, sale ? Round_Wood_Gst_Settings().windowName : Gst_Purchase_Settings().windowName);
    });
}

bool Save_Live_Edit(bool sale, qint32 id, double net, double tax1, double tax2)
{
    bool saved = false;
    Run_Action(Year_Conn, [&] {
        // Set again inside the action, so the answer is that of the last run should the body run
        // more than once.
        saved = false;
        if (!Edit_Still_Held(Year_Conn, Table_Of(sale), id))
            return;
        Year_Conn.exec(QStringLiteral("UPDATE %1 SET NetAmount = %2, TAXAmt1 = %3, TAXAmt2 = %4 WHERE Autotrno = %5")
                           .arg(Table_Of(sale), db::Sql_Number(net), db::Sql_Number(tax1), db::Sql_Number(tax2))
                           .arg(id));
        // The new amounts must be in the row before this, as posting is given only the id.
        Post_Live_Document(sale, id);
        Leave_Edit(sale, id);
        saved = true;
    });
    return saved;
}

void Cancel_Live_Edit(bool sale, qint32 id)
{
    Run_Action(Year_Conn, [&] {
        if (!Edit_Still_Held(Year_Conn, Table_Of(sale), id))
            return;
        Post_Stored(sale, id);
        Leave_Edit(sale, id);
    });
}

} // namespace maintenancetest
