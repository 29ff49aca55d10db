#include "schema/seed.h"

#include "platform/namedlock.h"
#include "schema/tables.h"

#include <QStringList>

namespace schema {

namespace {

struct Right { const char *number; const char *name; };

// The rights catalogue: every procedure number a menu entry or a window
// puts to the rights gate. A new user gets one row of rights per entry.
const Right Rights_Catalogue[] = {
    {"1", "Master Entry"},
    {"1.1.1", "Financial Year Add"},
    {"1.1.2", "Financial Year Delete"},
    {"1.2", "Company Master"},
    {"1.2.a", "Company Add"},
    {"1.2.b", "Company Edit"},
    {"1.2.c", "Company Print / View"},
    {"1.2.d", "Company Delete"},
    {"1.2.9.1", "Tax Class Add"},
    {"1.2.9.2", "Tax Class Edit"},
    {"1.2.9.4", "Tax Class Print"},
    {"1.3.1", "Ledger Master"},
    {"1.4", "Group Master"},
    {"1.5", "Document Master"},
    {"1.5.a", "Document Add"},
    {"1.5.b", "Document Edit"},
    {"1.5.c", "Document List / View"},
    {"1.5.d", "Document Delete"},
    {"1.6", "Narration Master"},
    {"1.7", "Opening Bill"},
    {"1.7.a", "Opening Bill Add"},
    {"1.7.b", "Opening Bill Party"},
    {"1.8", "Opening Uncleared Bank"},
    {"1.8.a", "Opening Bank Add"},
    {"1.8.b", "Opening Bank Choose Bank"},
    {"1.8.d", "Opening Bank Delete"},
    {"1.8.1", "Common Master Add"},
    {"1.8.2", "Common Master Edit"},
    {"1.8.3", "Common Master Delete"},
    {"2.1", "Transaction Entry"},
    {"2.1.d", "Voucher Delete"},
    {"2.1.e", "Voucher Bill Adjustment"},
    {"2.2", "Voucher Print"},
    {"2.3", "Bank Reconciliation Unclear"},
    {"2.4", "Bank Reconciliation Clear"},
    {"3", "Account Report"},
    {"3.1", "Journal"},
    {"3.2", "Depreciation Report"},
    {"3.3", "General Ledger"},
    {"3.4", "Summary Ledger"},
    {"3.5", "-Ve Cash / Bank Register"},
    {"3.6", "BankBook Register"},
    {"3.7.1", "Outstanding Debtors"},
    {"3.7.2", "Outstanding Creditors"},
    {"3.7.3", "Outstanding / Ledger Closing Balance"},
    {"3.8", "Aging Report"},
    {"3.9", "DailyBank Transaction"},
    {"3.10", "CashBook Register"},
    {"3.11.1", "Trial Balance Opening"},
    {"3.11.2", "Datewise Trial Balance"},
    {"3.11.3", "Trial Balance Closing"},
    {"3.11.4", "Trading A/C"},
    {"3.11.5", "Profit and Loss"},
    {"3.11.6", "Balance Sheet Simple"},
    {"3.11.7", "Balance Sheet Groupwise"},
    {"3.13", "Bank Reconciliation Clear Report"},
    {"3.14", "Bank Reconciliation Unclear Report"},
    {"4.1.1", "Station Master"},
    {"4.1.2", "Unit Master"},
    {"4.1.3", "GST Rate Master"},
    {"4.1.4", "Form Master"},
    {"4.1.5", "Item Group Master"},
    {"4.1.6", "Item Master"},
    {"4.1.7", "Other Tax Master"},
    {"4.1.8", "Bill Series"},
    {"4.1.8.1", "Bill Series Add"},
    {"4.1.8.3", "Bill Series Delete"},
    {"4.1.8.4", "Bill Series View"},
    {"4.1.8.5", "Bill Series List"},
    {"4.1.9", "Length Master"},
    {"4.1.10", "URP Wood"},
    {"4.1.11", "Transport Master"},
    {"4.1.12", "Consignee Master"},
    {"4.1.13", "Entry Type"},
    {"4.2.1", "Purchase Order Entry"},
    {"4.2.2", "UR Purchase Entry"},
    {"4.2.3", "Purchase Entry"},
    {"4.2.4", "Invoice Entry"},
    {"4.2.5", "Invoice Entry (CMT)"},
    {"4.2.6", "Invoice Entry (Size)"},
    {"4.2.7", "Invoice Roundwood"},
    {"4.2.8", "Delivery Challan"},
    {"4.2.9", "Form Issue Entry For Purchase"},
    {"4.2.10", "Form Receive Entry For Invoice"},
    {"4.3.1", "GST URD Purchase / Expense Entry"},
    {"4.3.2", "GST Purchase Entry"},
    {"4.3.3", "GST Invoice Entry"},
    {"4.3.4", "GST Invoice Entry (CMT)"},
    {"4.3.5", "GST Invoice Entry (SIZE)"},
    {"4.3.6", "GST Invoice Entry (Round Wood)"},
    {"5.1", "GST Reports"},
    {"5.2.1", "Inward Register"},
    {"5.2.2", "Outward Register"},
    {"5.2.3", "Purchase Register"},
    {"5.2.4", "Sale Register"},
    {"5.2.5", "RCM Register"},
    {"5.3.1", "Pending Order Register"},
    {"5.3.2", "Partywise Order Detail"},
    {"5.4.1", "Partywise Monthly Analysis Purchase"},
    {"5.4.2", "Partywise Monthly Analysis Sale"},
    {"5.5.1", "Purchase Audit Register"},
    {"5.5.2", "Sale Audit Register"},
    {"5.6.1", "Purchase Check List"},
    {"5.6.2", "Sale Check List"},
    {"5.7.1", "Form 201 A"},
    {"5.7.2", "Form 201 B"},
    {"5.7.3", "Form 201 C"},
    {"5.8.1", "Purchase Report Party Wise"},
    {"5.8.2", "Purchase Report Item Wise"},
    {"5.9.1", "Sale Report Party Wise"},
    {"5.9.2", "Sale Report Item Wise"},
    {"5.10.1", "Stock Detail"},
    {"5.10.2", "Stock Summary"},
    {"5.11", "Purchase Issue Form"},
    {"5.12", "Invoice Receive Form"},
    {"6", "Utility"},
    {"6.1", "Update Database"},
    {"6.2", "Open Lock"},
    {"6.3", "Table Restore"},
    {"6.4", "Backup Data"},
    {"6.5", "Year-End"},
    {"6.6", "Para Entry"},
    {"6.7", "Other"},
    {"6.7.6", "Password"},
    {"6.7.7", "User Rights"},
    {"6.8", "Posting"},
    {"6.9", "Adjust Transaction"},
    {"6.10.1", "Update Master Item Master"},
    {"6.10.2", "Multiple Balance Update"},
    {"6.11", "Initialize"},
    {"6.12", "Colour Set"},
    {"6.13", "Year Lock"},
};

// Numbers that came after users could already do what they guard. A user
// given rights before gets such a number allowed only while he holds every
// right named beside it (no row counts as held): deleting a year destroys a
// company's books as deleting the company does, so it goes with the
// Company Master's rights, and a user without them finds it withheld in his
// rights, where an administrator can allow it.
struct Inherited_Right { const char *number; const char *from[2]; };
const Inherited_Right Inherited_Rights[] = {
    {"1.1.2", {"1.2", "1.2.d"}},
};

// Numbers an older catalogue listed that nothing asks: withholding them
// changed nothing, so they leave the rights window rather than mislead.
const char *const Retired_Rights[] = {"1.9.1", "1.9.2"};

struct Group { int id; const char *code; const char *name; int balFlag; };

// A standard chart of account groups. Ids 5, 14, 15, 17 and 18 are the ones
// the system ledgers of a new year are filed under.
const Group Standard_Groups[] = {
    {1, "CAP", "CAPITAL ACCOUNT", 5},
    {2, "RES", "RESERVES & SURPLUS", 5},
    {3, "SLN", "SECURED LOANS", 5},
    {4, "ULN", "UNSECURED LOANS", 5},
    {5, "CASH", "CASH-IN-HAND", 6},
    {6, "BANK", "BANK ACCOUNTS", 6},
    {7, "SDR", "SUNDRY DEBTORS", 6},
    {8, "SCR", "SUNDRY CREDITORS", 5},
    {9, "FA", "FIXED ASSETS", 6},
    {10, "CA", "CURRENT ASSETS", 6},
    {11, "CL", "CURRENT LIABILITIES", 5},
    {12, "LA", "LOANS & ADVANCES (ASSET)", 6},
    {13, "DEP", "DEPOSITS (ASSET)", 6},
    {14, "SALE", "SALES ACCOUNTS", 2},
    {15, "PUR", "PURCHASE ACCOUNTS", 1},
    {16, "INV", "INVENTORY", 6},
    {17, "DEPR", "DEPRECIATION", 3},
    {18, "DUTY", "DUTIES & TAXES", 5},
    {19, "DEXP", "DIRECT EXPENSES", 1},
    {20, "DINC", "DIRECT INCOMES", 2},
    {21, "IEXP", "INDIRECT EXPENSES", 3},
    {22, "IINC", "INDIRECT INCOMES", 4},
    {23, "PROV", "PROVISIONS", 5},
    {24, "INVT", "INVESTMENTS", 6},
    {25, "SUSP", "SUSPENSE ACCOUNT", 5},
};

// The nine voucher types of the voucher window.
const char *const Voucher_Types[][2] = {
    {"BR", "BANK RECEIPT"}, {"BP", "BANK PAYMENT"}, {"CR", "CASH RECEIPT"},
    {"CP", "CASH PAYMENT"}, {"PB", "PURCHASE BILL"}, {"SB", "SALES BILL"},
    {"CN", "CREDIT NOTE"}, {"DN", "DEBIT NOTE"}, {"MJ", "MULTIPLE JOURNAL"},
};

// Every key under which a job takes its exclusive lock.
const char *const Job_Lock_Keys[] = {
    "Group", "Document", "BillSeries", "Tradsim", "P&Lsim", "Balsim", "ParaEnt",
    "PassChange", "UserRights", "LedMul", "DataPost", "YearEnd", "Restore", "Backup",
};

// Which tables hold the key of a master record: a master row named here is
// not deleted while any of these columns still holds its id.
const char *const Delete_Guard[][3] = {
    {"MASTER", "Inv_Mast", "PartyAuto"},
    {"MASTER", "Inv_Mast", "AcAuto"},
    {"MASTER", "Pur_Mast", "PartyAuto"},
    {"MASTER", "Pur_Mast", "AcAuto"},
    {"MASTER", "PurMast", "PartyAuto"},
    {"MASTER", "PurMast", "AcAuto"},
    {"MASTER", "PurchaseEntry", "PartyAuto"},
    {"MASTER", "PurchaseEntry", "AcAuto"},
    {"MASTER", "mast_tra", "db_acc"},
    {"MASTER", "mast_tra", "cr_acc"},
    {"MASTER", "mast_trm", "code"},
    {"MASTER", "a_mast", "party"},
    {"MASTER", "PO_Main", "PartyAuto"},
    {"MASTER", "Delivery_Main", "PartyAuto"},
    {"ITEMMASTER", "Inv_Sub", "ItemAuto"},
    {"ITEMMASTER", "Inv_Multisub", "ItemAuto"},
    {"ITEMMASTER", "Pur_Sub", "ItemAuto"},
    {"ITEMMASTER", "PurSub", "ItemAuto"},
    {"ITEMMASTER", "PO_Sub", "ItemAuto"},
    {"ITEMMASTER", "Delivery_Sub", "ItemAuto"},
    {"ITEMMASTER", "lengthrangemaster", "ItemAuto"},
    {"UNITMAST", "ItemMaster", "UnitAuto"},
    {"UNITMAST", "Inv_Sub", "UnitAuto"},
    {"UNITMAST", "Pur_Sub", "UnitAuto"},
    {"UNITMAST", "PurSub", "UnitAuto"},
    {"FORMMAST", "ItemMaster", "TaxAuto"},
    {"FORMMAST", "ItemMaster", "GSTAuto"},
    {"FORMMAST", "Inv_Mast", "TAXAuto"},
    {"FORMMAST", "Pur_Mast", "TAXAuto"},
    {"FORMMAST", "Inv_Sub", "TaxAuto"},
    {"FORMMAST", "Pur_Sub", "TaxAuto"},
    {"INVTAX", "Inv_Mast", "T1Auto"},
    {"INVTAX", "Inv_Mast", "T2Auto"},
    {"INVTAX", "Inv_Mast", "T3Auto"},
    {"INVTAX", "Inv_Mast", "T4Auto"},
    {"INVTAX", "Inv_Mast", "T5Auto"},
    {"INVTAX", "Inv_Mast", "T6Auto"},
    {"LENGTHRANGEMASTER", "Inv_Sub", "lrAuto"},
    {"LENGTHRANGEMASTER", "Inv_Multisub", "LrAuto"},
    {"LENGTHRANGEMASTER", "Delivery_Sub", "lrauto"},
    {"ITEMGROUPMASTER", "ItemMaster", "GrpAuto"},
    {"PO_MAIN", "PO_Sub", "MainAuto"},
    {"PO_MAIN", "Inv_Mast", "OrderAuto"},
    {"INV_MAST", "Inv_Sub", "MainAuto"},
    {"INV_MAST", "Inv_Multisub", "MainAuto"},
    {"PUR_MAST", "Pur_Sub", "MainAuto"},
    {"PURMAST", "PurSub", "MainAuto"},
    {"DELIVERY_MAIN", "Delivery_Sub", "MainAuto"},
};

QString Quote(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

} // namespace

void Seed_Common(db::Connection &conn)
{
    // The first user: an administrator with no password, to be changed at once.
    conn.exec(QStringLiteral("INSERT INTO UserPass (autotrno, mUser, mPassWord, Administrator) VALUES (1, 'Admin', NULL, 1)"));
    for (const Right &r : Rights_Catalogue)
        conn.exec(QStringLiteral("INSERT INTO Rights (ProcNo, ProcName, ProcFlg) VALUES (%1, %2, 1)")
                      .arg(Quote(conn, QString::fromUtf8(r.number)), Quote(conn, QString::fromUtf8(r.name))));
    for (const Group &g : Standard_Groups)
        conn.exec(QStringLiteral("INSERT INTO Category (Autotrno, CT_CODE, ct_name, BalFlag, Annex) VALUES (%1, %2, %3, %4, 0)")
                      .arg(QString::number(g.id), Quote(conn, QString::fromUtf8(g.code)), Quote(conn, QString::fromUtf8(g.name)),
                           QString::number(g.balFlag)));
    for (const auto &t : Voucher_Types)
        conn.exec(QStringLiteral("INSERT INTO TranType (Code, Name) VALUES (%1, %2)")
                      .arg(Quote(conn, QString::fromUtf8(t[0])), Quote(conn, QString::fromUtf8(t[1]))));
    // The pending letter's texts; the header keeps room for the date that printing adds.
    conn.exec(QStringLiteral("INSERT INTO PendLetter (Autotrno, Header, Footer) VALUES (1, %1, %2)")
                  .arg(Quote(conn, QStringLiteral("Dear Sir,\r\nAs per our books of account, the following bills are pending for payment as on")),
                       Quote(conn, QStringLiteral("Kindly arrange to send the payment at the earliest.\r\nThanking you,"))));
}

QStringList Rights_Numbers()
{
    QStringList numbers;
    for (const Right &r : Rights_Catalogue)
        numbers << QString::fromUtf8(r.number);
    return numbers;
}

void Seed_Rights(db::Connection &conn)
{
    // Two workstations may run the upgrade at once: each row comes in once.
    db::Named_Lock one(conn, QStringLiteral("velmora seed rights"), 30,
                       QStringLiteral("Another user is updating the rights....Please, Wait"));
    db::Transaction tx(conn);
    for (const Right &r : Rights_Catalogue) {
        const QString number = Quote(conn, QString::fromUtf8(r.number));
        conn.exec(QStringLiteral("INSERT INTO Rights (ProcNo, ProcName, ProcFlg) SELECT %1, %2, 1 FROM DUAL"
                                 " WHERE NOT EXISTS (SELECT 1 FROM Rights WHERE ProcNo = %1)")
                      .arg(number, Quote(conn, QString::fromUtf8(r.name))));
        // A number a user has no row for was open to him; the row that lets
        // an administrator withhold it starts open, unless the number goes
        // with other rights he is refused. A user without any rows may do
        // everything and keeps having none.
        QString flag = QStringLiteral("1");
        for (const Inherited_Right &inherited : Inherited_Rights) {
            if (qstrcmp(inherited.number, r.number) != 0)
                continue;
            QStringList from;
            for (const char *held : inherited.from)
                from << Quote(conn, QString::fromUtf8(held));
            flag = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM ParaRights w WHERE w.UserId = u.autotrno"
                                  " AND w.ProcNo IN (%1) AND COALESCE(w.ProcFlg, 0) = 0) THEN 0 ELSE 1 END")
                       .arg(from.join(QStringLiteral(", ")));
        }
        conn.exec(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg)"
                                 " SELECT u.autotrno, %1, %2 FROM UserPass u"
                                 " WHERE EXISTS (SELECT 1 FROM ParaRights p WHERE p.UserId = u.autotrno)"
                                 " AND NOT EXISTS (SELECT 1 FROM ParaRights q WHERE q.UserId = u.autotrno AND q.ProcNo = %1)")
                      .arg(number, flag));
    }
    for (const char *retired : Retired_Rights) {
        const QString number = Quote(conn, QString::fromUtf8(retired));
        conn.exec(QStringLiteral("DELETE FROM ParaRights WHERE ProcNo = %1").arg(number));
        conn.exec(QStringLiteral("DELETE FROM Rights WHERE ProcNo = %1").arg(number));
    }
    tx.commit();
}

const QString Release_162_Moves = QStringLiteral("release 1.6.2 moves");
const QString Release_162_Moves_By_Lines = QStringLiteral("release 1.6.2 moves by their lines");
const QString Release_162_Quantities = QStringLiteral("release 1.6.2 quantities");
const QString Release_151_Volumes = QStringLiteral("release 1.5.1 volumes");
const QString Units_Measures_Proposed = QStringLiteral("units' measures proposed");
const QString Units_Measures_Told = QStringLiteral("units' measures told");

QStringList Year_Looks()
{
    return {Release_162_Moves, Release_162_Moves_By_Lines};
}

namespace {

// Whether the year has a row for the look that matches `taken` ("" for any).
bool Year_Look_Row(db::Connection &conn, const QString &look, const QString &taken)
{
    try {
        return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM UpgradeLooks WHERE Look = ") + Quote(conn, look) + taken).toLongLong() > 0;
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return false;
        throw;
    }
}

} // namespace

bool Year_Look_Taken(db::Connection &conn, const QString &look)
{
    return Year_Look_Row(conn, look, QStringLiteral(" AND TakenAt IS NOT NULL"));
}

bool Year_Look_Known(db::Connection &conn, const QString &look)
{
    return Year_Look_Row(conn, look, QString());
}

void Keep_Year_Look_Taken(db::Connection &conn, const QString &look)
{
    conn.exec(QStringLiteral("INSERT INTO UpgradeLooks (Look, TakenAt) VALUES (%1, NOW())"
                             " ON DUPLICATE KEY UPDATE TakenAt = COALESCE(TakenAt, NOW())")
                  .arg(Quote(conn, look)));
}

void Keep_Year_Look_To_Do(db::Connection &conn, const QString &look, bool again)
{
    conn.exec(QStringLiteral("INSERT INTO UpgradeLooks (Look, TakenAt) VALUES (%1, NULL) ON DUPLICATE KEY UPDATE TakenAt = %2")
                  .arg(Quote(conn, look), again ? QStringLiteral("NULL") : QStringLiteral("TakenAt")));
}

void Seed_Year(db::Connection &conn, bool made)
{
    // Two workstations may make or upgrade the same year at once: each row is
    // looked for and added under one lock per database, so it comes in once.
    QString database = conn.databaseName();
    if (database.isEmpty())
        database = conn.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    db::Named_Lock one(conn, QStringLiteral("velmora seed ") + database, 30,
                       QStringLiteral("Another user is preparing ") + database + QStringLiteral("....Please, Wait"));
    // A year made from a template an earlier release made lacks the table
    // of the looks it is given; made before the transaction, which a
    // table's making would end.
    if (made)
        if (const Table_Def *looks = Find_Table(QStringLiteral("UpgradeLooks")))
            conn.exec(Create_Table_Sql(*looks).replace(QStringLiteral("CREATE TABLE "), QStringLiteral("CREATE TABLE IF NOT EXISTS ")));
    db::Transaction tx(conn);
    // A row already there stays as it is: a lock someone holds stays held.
    for (const char *key : Job_Lock_Keys) {
        const QString k = Quote(conn, QString::fromUtf8(key));
        conn.exec(QStringLiteral("INSERT INTO locktable (FormName, fd_lock, mUser, Ldate) SELECT %1, 0, '', NULL FROM DUAL"
                                 " WHERE NOT EXISTS (SELECT 1 FROM locktable WHERE FormName = %1)")
                      .arg(k));
    }
    for (const auto &g : Delete_Guard) {
        const QString main = Quote(conn, QString::fromUtf8(g[0]));
        const QString table = Quote(conn, QString::fromUtf8(g[1]));
        const QString field = Quote(conn, QString::fromUtf8(g[2]));
        conn.exec(QStringLiteral("INSERT INTO AUTONOSUB (MAINTABLE, TABLENAME, AUTOFIELD) SELECT %1, %2, %3 FROM DUAL"
                                 " WHERE NOT EXISTS (SELECT 1 FROM AUTONOSUB WHERE MAINTABLE = %1 AND TABLENAME = %2"
                                 " AND AUTOFIELD = %3)")
                      .arg(main, table, field));
    }
    if (made)
        for (const QString &look : Year_Looks())
            Keep_Year_Look_Taken(conn, look);
    tx.commit();
}

} // namespace schema
