/*
 * Rebuilds the year's balances, bill-wise file and automatic journals one row at a time, inside
 * one transaction on Year_Conn. It first resets what earlier postings left, then posts the
 * vouchers, then the invoices and purchases, and last walks the settlements. That order matters:
 * the settlements add to bills which the earlier steps have created, and Journal_Step makes or
 * grows the discount and TDS journals only after the voucher walk, so their balances are moved
 * directly and not a second time through their lines.
 */
#include "reference_rebuild.h"

#include "core/session.h"
#include "records/posting.h"
#include "schema/tables.h"
#include "records/vouchernumbers.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <QSet>

#include <cmath>

namespace maintenancetest {

namespace {

QString Quoted(const QString &text)
{
    return '\'' + Year_Conn.escape(text) + '\'';
}

double Number(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// An id of 0 means that no ledger is set, and is stored as NULL.
QString Id_Or_Null(qint64 id)
{
    return id == 0 ? QStringLiteral("Null") : QString::number(id);
}

QString Date_Or_Null(const QDate &d)
{
    return d.isValid() ? '\'' + d.toString(QStringLiteral("yyyy-MM-dd")) + '\'' : QStringLiteral("Null");
}

// A ledger that is not in the set, such as 999999 or the 0 read from a NULL code, is passed over
// without a statement.
void Move(const QSet<qint64> &ledgers, qint64 ledger, const QString &sign, double amount)
{
    if (ledgers.contains(ledger))
        Year_Conn.exec(Balance_Change_Sql(sign, amount, ledger));
}

// One settlement's discount (or TDS) into its journal, as a walk settlement
// by settlement makes and grows the journal.
void Journal_Step(const Auto_Journal_Kind &kind, const QString &billNo, const QDate &date, qint64 party, const QString &entryType,
                  double amount, Posting_Rebuild_Report &report)
{
    const Journal_Place place = Auto_Journal_Key(kind, billNo, date, party);
    if (place.key.isEmpty())
        return;
    // The key has to fit mast_tra as it is and mast_trm with three digits added. If both columns
    // were declared 20 wide, a key could have 17 characters. A longer one is reported as refused
    // and nothing is written.
    const int width = qMin(schema::Declared_Width("mast_tra", "autotrno"), schema::Declared_Width("mast_trm", "mauto") - 3);
    if (place.key.size() > width) {
        report.refused << place.key;
        return;
    }
    // The first line's code tells whose journal this is. If the same key already belongs to
    // another party, the amount is refused rather than mixed into that party's journal.
    const QVariant owner = Year_Conn.scalar("select code from mast_trm where mauto = " + Quoted(place.key + "001"));
    if (owner.isValid() && !owner.isNull() && owner.toLongLong() != party) {
        report.refused << place.key;
        return;
    }
    const db::Recordset header = Year_Conn.execute("select tr_no from mast_tra where autotrno = " + Quoted(place.key));
    QString number;
    if (header.isEmpty()) {
        // A number is taken only when a header is really made, after both refusals, so a refused
        // settlement uses none up.
        number = QString::number(Get_Trno(Year_Conn));
        Year_Conn.exec("insert into mast_tra (autotrno,db_acc,cr_acc,typetra,entry_code,tr_no,tr_des,tr_date,amount) values ("
                       + Quoted(place.key) + ',' + Id_Or_Null(kind.headerLedgerId) + ",Null,'MJ'," + Quoted(kind.letter) + ',' + number
                       + ',' + Quoted(kind.description) + ',' + Date_Or_Null(place.date) + ',' + db::Sql_Number(amount) + ')');
        ++report.journals;
    } else {
        number = header.valueAt(0, 0).toString();
        // A further settlement with the same key grows the journal: 100 and then 35 leave 135,
        // with the date of the later one. The number stays as first given.
        Year_Conn.exec("update mast_tra set tr_date = " + Date_Or_Null(place.date) + ", amount = amount + " + db::Sql_Number(amount)
                       + " where autotrno = " + Quoted(place.key));
    }
    // A kind can ask for its ledger line even when it has no ledger; the line's code is then NULL.
    const bool ledgerLine = kind.ledgerLineAlways || kind.ledgerId != 0;
    // This looks at the line and not at the header, so a header found without lines still gets
    // them.
    if (owner.isNull() || !owner.isValid()) {
        auto line = [&](const QString &suffix, qint64 code, const QString &side) {
            Year_Conn.exec("insert into mast_trm (mauto,autotrno,code,crdb,amount,typetra,entry_code,tr_date,mtr_no,tr_no,tr_des,db_acc,"
                           "cr_acc,advamt) values ("
                           + Quoted(place.key + suffix) + ',' + Quoted(place.key) + ',' + Id_Or_Null(code) + ',' + Quoted(side) + ','
                           + db::Sql_Number(amount) + ",'MJ'," + Quoted(kind.letter) + ',' + Date_Or_Null(place.date) + ",'" + number
                           + "','" + number + "'," + Quoted(kind.description) + ',' + Id_Or_Null(kind.headerLedgerId) + ",Null,0)");
        };
        line("001", party, Party_Side(entryType));
        if (ledgerLine)
            line("002", kind.ledgerId, Ledger_Side(entryType));
        return;
    }
    // Party line and ledger line grow by the same amount as the header, which keeps the three
    // equal.
    Year_Conn.exec("update mast_trm set amount = amount + " + db::Sql_Number(amount) + " where mauto = " + Quoted(place.key + "001"));
    if (ledgerLine)
        Year_Conn.exec("update mast_trm set amount = amount + " + db::Sql_Number(amount) + " where mauto = " + Quoted(place.key + "002"));
}

} // namespace

void Afile_Deletion(db::Connection &conn)
{
    // Must come before the deletion: rows flagged -1 become 1 and so survive it.
    conn.exec(QStringLiteral("Update a_mast set op_flag = 1 where op_flag = -1"));
    // NULL needs its own test, because comparing NULL with <> is never true and such rows would
    // stay. What remains are the rows flagged 1, whose received amounts then start again from 0.
    conn.exec(QStringLiteral("Delete from a_mast where (op_flag <> 1 and op_flag <> -1) OR OP_FLAG IS NULL "));
    conn.exec(QStringLiteral("UPDATE A_MAST SET REc_AMT=0"));
}

Posting_Rebuild_Report Reference_Rebuild(const Posting_Rebuild_Setup &setup)
{
    Posting_Rebuild_Report report;
    db::Transaction tx(Year_Conn);
    Set_Editing_False(Year_Conn, setup.commonDb);
    Db_Load(Year_Conn, setup);
    // The ids are read once, before anything is posted, and Move checks each posting against them.
    QSet<qint64> ledgers;
    {
        const db::Recordset rs = Year_Conn.execute("select autotrno from Master ");
        for (int row = 0; row < rs.recordCount(); ++row)
            ledgers.insert(rs.valueAt(row, 0).toLongLong());
    }
    // This has to run before bills are added below, since those get op_flag 0 and would be deleted
    // again.
    Afile_Deletion(Year_Conn);
    Master_Clupdate(Year_Conn);

    // A header without either account is a voucher not yet saved. One still in use is kept, and
    // the walk below skips it.
    Year_Conn.exec("DELETE from mast_tra WHERE isnull(db_acc) and isnull(cr_acc) AND NOT " + Placeholder_In_Use("id"));
    // Generated journals go with their lines before the headers are read, or the walk would post
    // them like entered vouchers. The settlement walk makes its journals anew; the P&L and DEP
    // ones are not made again here.
    for (const char *sql : {"Update Mast_tra set InEdit = 0", "Delete from mast_tra where mid(autotrno,1,1) = 'K'",
                            "Delete from mast_trm where mid(autotrno,1,1) = 'K'", "Delete from mast_tra where mid(autotrno,1,1) = 'T'",
                            "Delete from mast_trm where mid(autotrno,1,1) = 'T'", "Delete from mast_tra where mid(autotrno,3,3) = 'P&L'",
                            "Delete from mast_trm where mid(autotrno,3,3) = 'P&L'", "Delete from mast_tra where mid(autotrno,3,3) = 'DEP'",
                            "Delete from mast_trm where mid(autotrno,3,3) = 'DEP'"})
        Year_Conn.exec(QLatin1String(sql));
    const db::Recordset headers = Year_Conn.execute("SELECT * FROM MAST_TRA ORDER BY AUTOTRNO");
    for (int h = 0; h < headers.recordCount(); ++h) {
        const QVariant credit = headers.valueAt(h, headers.fieldIndex("cr_acc"));
        const QVariant debit = headers.valueAt(h, headers.fieldIndex("db_acc"));
        if (credit.isNull() && debit.isNull())
            continue; // a placeholder still being filled in posts nothing
        // The credit account wins if both are filled.
        const qint64 account = (credit.isNull() ? debit : credit).toLongLong();
        const QString type = db::Recordset::toText(headers.valueAt(h, headers.fieldIndex("typetra")));
        // The header of an MJ voucher moves no balance, as its lines carry both sides. For the
        // other types the sign comes from the type alone, and std::abs keeps a negative amount
        // from turning it round.
        if (type != "MJ")
            Move(ledgers, account, Find_Stg(type) == "ADD" ? "+" : "-", std::abs(Number(headers.valueAt(h, headers.fieldIndex("amount")))));
        const db::Recordset lines = Year_Conn.execute("select * from mast_trm where autotrno = "
                                                      + Quoted(db::Recordset::toText(headers.valueAt(h, headers.fieldIndex("autotrno"))))
                                                      + " ORDER BY MAUTO");
        for (int l = 0; l < lines.recordCount(); ++l) {
            auto value = [&](const char *column) { return lines.valueAt(l, lines.fieldIndex(column)); };
            const QString side = db::Recordset::toText(value("crdb"));
            // Only "C" lowers the balance; any other side raises it. A credit of 7900 on ledger 20
            // takes 7900 off.
            Move(ledgers, value("code").toLongLong(), side == "C" ? "-" : "+", std::abs(Number(value("amount"))));
            const QString lineType = db::Recordset::toText(value("typetra"));
            // A line marked "Y" becomes a bill of its own, keyed by the line's key and with
            // nothing received yet. A credit line sets PURCFLAG to 1, any other side 0.
            if ((lineType == "MJ" || lineType == "PB" || lineType == "SB") && db::Recordset::toText(value("modepay")).toUpper() == "Y")
                Year_Conn.exec("insert into a_mast (AUTOTRNO, BILL_NO, BILL_DATE, PARTY, BILL_AMT, op_flag, REC_AMT, PURCFLAG) values ("
                               + Quoted(db::Recordset::toText(value("mauto"))) + ',' + Quoted(db::Recordset::toText(value("tr_no"))) + ','
                               + Date_Or_Null(value("tr_date").toDate()) + ',' + (value("code").isNull() ? QString("Null") : value("code").toString())
                               + ',' + db::Sql_Number(Number(value("amount"))) + ",0,0," + (side == "C" ? "1" : "0") + ')');
        }
    }

    Post_Entry_Balance("PurchaseEntry", 1, "PartyAuto", "AcAuto", "", All_Rows);
    Post_Invoice_Balance("PUR_MAST", 1, "PartyAuto", "AcAuto", "mainauto", "Autotrno", "billdate", QDateTime::currentDateTime(), All_Rows);
    Post_Invoice_Balance("inv_mast", 0, "PartyAuto", "AcAuto", "mainauto", "Autotrno", "billdate", QDateTime::currentDateTime(), All_Rows);
    Post_Bill_Balance("PurMast", 1, "PartyAuto", "AcAuto", "Autotrno", "BillDate", QDateTime::currentDateTime(), All_Rows);
    // The bill rows of the documents must exist before the settlement walk, whose updates change
    // nothing when no row has the key.
    Post_Bill_Wise("inv_mast", All_Rows, 0, "BillNO", "BillDate", "PartyAuto", "NetAmount");
    Post_Bill_Wise("PUR_MAST", All_Rows, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    Post_Bill_Wise("PurMast", All_Rows, 1, "BillNo", "BillDate", "PartyAuto", "NetAmount");
    Set_Editing_False(Year_Conn, setup.commonDb);

    // Each receipt or payment line offers its amount, less its settlements'
    // money below; any other line offers nothing.
    Year_Conn.exec("update mast_trm set advamt = 0");
    Year_Conn.exec("update mast_trm set advamt = amount where typetra in ('BR','CR','BP','CP')");
    const db::Recordset walk = Year_Conn.execute("select * from b_mast b order by " + Settlement_Walk_Order);
    // The order of the walk decides which settlement creates a journal and takes its number, and
    // which date the journal ends with.
    for (int row = 0; row < walk.recordCount(); ++row) {
        auto value = [&](const char *column) { return walk.valueAt(row, walk.fieldIndex(column)); };
        const double received = Number(value("rec_amt")), kasar = Number(value("kapatamt")), tds = Number(value("tdsamt"));
        // Discount and TDS settle the bill as money does: 7900 received and 100 discount count as
        // 8000.
        const double weight = received + kasar + tds;
        const QString bill = Quoted(db::Recordset::toText(value("bautotrno")));
        if (db::Recordset::toText(value("plflag")) == "P")
            Year_Conn.exec("Update a_Mast Set Rec_Amt = Rec_Amt + " + db::Sql_Number(weight) + " Where Autotrno = " + bill);
        else
            Year_Conn.exec("Update A_Mast Set Rec_Amt = Rec_Amt - " + db::Sql_Number(weight) + " Where Autotrno = " + bill);
        // Only the money is taken off the line's open amount. A line of 7900 that settled 7900
        // with a discount of 100 ends at 0, not at -100.
        Year_Conn.exec("update mast_trm set advamt = advamt - " + db::Sql_Number(received) + " where mauto = "
                       + Quoted(db::Recordset::toText(value("trsubtrno"))) + " and typetra in ('BR','CR','BP','CP')");
        const QString voucher = db::Recordset::toText(value("Autotrno"));
        // Vouchers with AD as third and fourth characters have already counted towards the bill
        // and the line, but move no discount or TDS and make no journal.
        if (voucher.mid(2, 2) == "AD")
            continue;
        const QString entryType = db::Recordset::toText(value("EntryType"));
        const qint64 party = value("party").toLongLong();
        // Discount comes before TDS, so when one settlement starts both journals, the discount
        // journal is numbered first.
        for (const auto &[kind, amount] : {std::pair{&setup.discount, kasar}, std::pair{&setup.tds, tds}}) {
            if (amount == 0)
                continue;
            // For "C" the kind's ledger rises and the party falls: a discount of 100 adds 100 to
            // the discount ledger and takes 100 off ledger 20. "D" does the reverse. Any other
            // entry type moves no balance but still reaches the journal step.
            if (entryType == "C" || entryType == "D") {
                Move(ledgers, kind->ledgerId, entryType == "C" ? "+" : "-", amount);
                Move(ledgers, party, entryType == "C" ? "-" : "+", amount);
            }
            Journal_Step(*kind, db::Recordset::toText(value("bill_no")), value("tr_date").toDate(), party, entryType, amount, report);
        }
    }
    // Done once after the whole walk: a line of 1000 settled with 1200 ends at 0. Cutting off at
    // each step would make the result depend on the order of the settlements.
    Year_Conn.exec("update mast_trm set advamt = 0 where advamt < 0");
    tx.commit();
    return report;
}

} // namespace maintenancetest
