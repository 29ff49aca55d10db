#include "vouchers/billadjust.h"

#include "core/editholds.h"

#include "platform/numbox.h"
#include "core/action.h"
#include "vouchers/autojournals.h"
#include "vouchers/lines.h"
#include "vouchers/placeholder.h"
#include "vouchers/settlement.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

QString Cell(const XArray &rows, int row, int column)
{
    return Cell_Text(rows, row, column);
}

double Val(const XArray &rows, int row, int column)
{
    return Leading_Number(Cell(rows, row, column));
}

QString Two_Places(double value)
{
    return Format_Pattern_Number(value, QStringLiteral("0.00"));
}

Pending_Bill Bill_From(const db::Recordset &rs, int row)
{
    Pending_Bill bill;
    bill.found = true;
    bill.key = db::Recordset::toText(rs.valueAt(row, 0));
    bill.billNo = db::Recordset::toText(rs.valueAt(row, 1));
    bill.party = rs.valueAt(row, 2).toLongLong();
    bill.billAmount = rs.valueAt(row, 3).toDouble();
    bill.received = rs.valueAt(row, 4).toDouble();
    return bill;
}

const QString Bill_Columns_Sql = QStringLiteral("select autotrno, bill_no, party, bill_amt, rec_amt from a_mast where ");

const QString Bill_Not_Found_Message = QStringLiteral("Bill No. Not found for this Party  !!!! Press <F10> For Help");

// What the settlements of b_mast rows hold of their bill: those that add to
// it less those that take off.
const QString Others_Weight_Sql = QStringLiteral(
    "coalesce(sum(if(binary coalesce(plflag, '') = 'P', 1, -1) * (coalesce(rec_amt, 0)"
    " + coalesce(kapatamt, 0) + coalesce(tdsamt, 0))), 0)");

// A bill's amount less what its other lines' settlements hold, or less what
// it shows received where that is more.
double Pending_Given_Others(const Pending_Bill &bill, double others)
{
    return bill.billAmount - std::max(bill.received, others);
}

// The bills the settlements name, locked before anything is written and in
// one order on every workstation, as they stand under the lock. A bill
// another workstation has deleted meanwhile is refused here rather than
// settled after it is gone; one being deleted now is waited for, and then
// found gone.
QHash<QString, Pending_Bill> Lock_Settled_Bills(db::Connection &conn, const QVector<Settlement> &settlements)
{
    QStringList keys;
    for (const Settlement &s : settlements)
        if (!s.billKey.isEmpty() && !keys.contains(s.billKey))
            keys << s.billKey;
    keys.sort();
    QHash<QString, Pending_Bill> locked;
    for (const QString &key : keys) {
        const db::Recordset rs = conn.execute(Bill_Columns_Sql + QStringLiteral("autotrno = ") + Quoted(conn, key) + QStringLiteral(" for update"));
        if (rs.isEmpty())
            throw db::DbError(db::ErrorKind::Refused, 0, Bill_Not_Found_Message);
        locked.insert(key, Bill_From(rs, 0));
    }
    return locked;
}

// No bill is settled past its amount: what the settlements add to a bill,
// to the paisa, is at most what it has pending for their line under the
// lock, whatever other workstations settled on it since the grid showed it.
void Check_Settled_Within_Pending(db::Connection &conn, const QString &lineKey, const QVector<Settlement> &settlements,
                                  const QHash<QString, Pending_Bill> &bills)
{
    QStringList order;
    QHash<QString, double> change;
    for (const Settlement &s : settlements) {
        if (!bills.contains(s.billKey))
            continue;
        if (!change.contains(s.billKey))
            order << s.billKey;
        change[s.billKey] += Settlement_Change(s);
    }
    QStringList adding;
    for (const QString &key : order)
        if (Hundredths(change.value(key)) > 0)
            adding << key;
    if (adding.isEmpty())
        return;
    // The other lines' settlements of every bill the rows add to, in one
    // statement: each bill's sum comes back under its place in `adding`.
    QString place = QStringLiteral("case");
    QStringList quoted;
    for (int i = 0; i < adding.size(); ++i) {
        quoted << Quoted(conn, adding[i]);
        place += QStringLiteral(" when bautotrno = ") + quoted.last() + QStringLiteral(" then ") + QString::number(i);
    }
    const db::Recordset rs = conn.execute(QStringLiteral("select ") + place + QStringLiteral(" end as place, ") + Others_Weight_Sql
                                          + QStringLiteral(" from b_mast where bautotrno in (") + quoted.join(',')
                                          + QStringLiteral(") and not (trsubtrno <=> ") + Quoted(conn, lineKey)
                                          + QStringLiteral(") group by place lock in share mode"));
    QVector<double> others(adding.size(), 0.0);
    for (int row = 0; row < rs.recordCount(); ++row)
        others[rs.valueAt(row, 0).toInt()] = rs.valueAt(row, 1).toDouble();
    for (int i = 0; i < adding.size(); ++i) {
        const Pending_Bill &bill = bills[adding[i]];
        const double pending = Pending_Given_Others(bill, others[i]);
        if (Hundredths(change.value(adding[i])) > Hundredths(pending))
            throw Bill_Overdrawn(bill.key, bill.billNo, pending);
    }
}

QVector<Journal_Source> Sources(const QVector<Settlement> &settlements, bool discount)
{
    QVector<Journal_Source> out;
    for (const Settlement &s : settlements)
        out << Journal_Source{s.billNo, s.date, s.party, s.entryType, discount ? s.discount : s.tds};
    return out;
}

// Whether the automatic journals hold the voucher's settlements now: it is
// saved and no edit has taken its share out. Its row is locked first, as
// every action on a voucher locks it first, so the answer holds until the
// action ends.
bool Journals_Hold_Voucher(db::Connection &conn, const QString &voucherKey)
{
    const db::Recordset voucher = conn.execute(QStringLiteral("select typetra, InEdit from mast_tra where autotrno = ")
                                               + Quoted(conn, voucherKey) + QStringLiteral(" for update"));
    return !voucher.isEmpty() && !db::Recordset::toText(voucher.valueAt(0, 0)).isEmpty() && voucher.valueAt(0, 1).toLongLong() != 1;
}

// What the journals take of settlements: as the voucher's save takes them,
// the amounts above 0.
QVector<Journal_Source> Journal_Amounts(const QVector<Settlement> &settlements, bool discount)
{
    QVector<Journal_Source> out;
    for (const Journal_Source &s : Sources(settlements, discount))
        if (s.amount > 0)
            out << s;
    return out;
}

// The journals follow settlements that change while they hold them.
void Lower_Journals(db::Connection &conn, const QVector<Settlement> &settlements)
{
    for (const Auto_Journal_Kind &kind : {Discount_Journals(), Tds_Journals()})
        Lower_Auto_Journals(conn, kind, Gather_Lowered_Auto_Journals(kind, Journal_Amounts(settlements, kind.letter == QLatin1String("K"))));
}

void Grow_Journals(db::Connection &conn, const QVector<Settlement> &settlements)
{
    for (const Auto_Journal_Kind &kind : {Discount_Journals(), Tds_Journals()})
        Grow_Auto_Journals(conn, kind, Gather_Auto_Journals(kind, Journal_Amounts(settlements, kind.letter == QLatin1String("K"))));
}

} // namespace

QString Settlement_Entry_Type(const QString &voucherType)
{
    if (voucherType == QLatin1String("BR") || voucherType == QLatin1String("CR"))
        return QStringLiteral("C");
    if (voucherType == QLatin1String("BP") || voucherType == QLatin1String("CP"))
        return QStringLiteral("D");
    return QString();
}

void Fill_Bill_Rows(XArray &rows, const QVector<Settlement> &settlements)
{
    rows.clear();
    rows.redim(qMax(1, int(settlements.size())), Bill_Columns);
    if (settlements.isEmpty()) {
        rows.setValue(0, Bill_Kind, QStringLiteral("P"));
        for (int c = 1; c < Bill_Columns; ++c)
            rows.setValue(0, c, QString());
        return;
    }
    for (int r = 0; r < settlements.size(); ++r) {
        const Settlement &s = settlements[r];
        rows.setValue(r, Bill_Kind, s.plflag);
        rows.setValue(r, Bill_Number, s.billNo);
        rows.setValue(r, Bill_Amount, s.received);
        rows.setValue(r, Bill_Kasar, s.discount);
        rows.setValue(r, Bill_Tds, s.tds);
        rows.setValue(r, Bill_Balance, 0);
        rows.setValue(r, Bill_Key, s.billKey);
        rows.setValue(r, Bill_Date, s.date);
        rows.setValue(r, Bill_Party, s.party);
    }
}

double Bill_Grid_Total(const XArray &rows)
{
    double total = 0;
    for (int row = 0; row < rows.rowCount(); ++row)
        total += Val(rows, row, Bill_Amount);
    return total;
}

double Bill_Row_Balance(double pending, const QString &kind, double amount, double kasar, double tds)
{
    Settlement s;
    s.plflag = kind;
    s.received = amount;
    s.discount = kasar;
    s.tds = tds;
    return pending - Settlement_Change(s);
}

QString Pick_Proposal(const QString &kind, double remaining, double billAmount, double received)
{
    if (kind == QLatin1String("P")) {
        const double pending = billAmount - received;
        return Two_Places(remaining >= pending ? pending : remaining);
    }
    if (kind == QLatin1String("L"))
        return Two_Places(remaining >= received ? received : remaining);
    return QString();
}

QString Bill_Lookup_Sql(const QString &kind, const QString &voucherType, qint64 party)
{
    const QString head = QStringLiteral("select Bill_date as Bill_Date,bill_no as Bill_No,(Bill_amt-rec_amt) as Rem_Amt,"
                                        "bill_amt as Bill_Amt, rec_amt as Rec_Amt,autotrno  from a_mast where party = ")
        + QString::number(party);
    const QString upper = kind.toUpper();
    if (upper == QLatin1String("P")) {
        QString sql = head + QStringLiteral(" AND (Bill_amt-rec_amt) > 0 ");
        const QString entry = Settlement_Entry_Type(voucherType);
        if (!entry.isEmpty())
            sql += QStringLiteral("AND PURcFLAG = ") + (entry == QLatin1String("D") ? QStringLiteral("1") : QStringLiteral("0"))
                + QStringLiteral(" ORDER BY BILL_DATE");
        return sql;
    }
    if (upper == QLatin1String("L"))
        return head + QStringLiteral(" AND (rec_amt) > 0 ");
    return QString();
}

bool Chk_Valid_Bill_No(const XArray &rows, const QString &billNo, int currentRow)
{
    for (int row = 0; row < rows.rowCount(); ++row)
        if (row != currentRow && Cell(rows, row, Bill_Number) == billNo)
            return false;
    return true;
}

bool Any_Bill_Stored(db::Connection &conn)
{
    // The first row the server finds, not a count of the year's bills.
    return !conn.execute(QStringLiteral("select 1 from a_mast limit 1")).isEmpty();
}

Pending_Bill Bill_By_Key(db::Connection &conn, const QString &key)
{
    if (key.isEmpty())
        return Pending_Bill();
    const db::Recordset rs = conn.execute(Bill_Columns_Sql + QStringLiteral("autotrno = ") + Quoted(conn, key));
    return rs.isEmpty() ? Pending_Bill() : Bill_From(rs, 0);
}

double Pending_For_Line(db::Connection &conn, const Pending_Bill &bill, const QString &lineKey)
{
    const double others = conn.scalar(QStringLiteral("select ") + Others_Weight_Sql + QStringLiteral(" from b_mast where bautotrno = ")
                                      + Quoted(conn, bill.key) + QStringLiteral(" and not (trsubtrno <=> ") + Quoted(conn, lineKey) + ')')
                              .toDouble();
    return Pending_Given_Others(bill, others);
}

Bill_Search Find_Bill_By_Number(db::Connection &conn, const QString &billNo, qint64 party, Pending_Bill &bill)
{
    bill = Pending_Bill();
    if (!Any_Bill_Stored(conn))
        return Bill_Search::No_Bills;
    const db::Recordset rs =
        conn.execute(Bill_Columns_Sql + QStringLiteral("bill_no = ") + Quoted(conn, billNo) + QStringLiteral(" order by party"));
    if (rs.isEmpty())
        return Bill_Search::Not_Found;
    for (int row = 0; row < rs.recordCount(); ++row)
        if (rs.valueAt(row, 2).toLongLong() == party) {
            bill = Bill_From(rs, row);
            return Bill_Search::Found;
        }
    return Bill_Search::Other_Party;
}

Adjustment_Refusal Chk_Adjust_Rows(const XArray &rows, bool anyBill)
{
    const QString checkTotal = QStringLiteral("Check Total in Entry....");
    Adjustment_Refusal refusal;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const double amount = Val(rows, row, Bill_Amount);
        const double weight = amount + Val(rows, row, Bill_Kasar) + Val(rows, row, Bill_Tds);
        if (Cell(rows, row, Bill_Number).isEmpty()) {
            // Money, discount or TDS that names no bill would be lost.
            if (amount != 0 || Val(rows, row, Bill_Kasar) != 0 || Val(rows, row, Bill_Tds) != 0) {
                refusal.messages = {checkTotal};
                refusal.column = Bill_Kind;
                return refusal;
            }
            continue;
        }
        if (!Cell(rows, row, Bill_Key).isEmpty())
            continue;
        // A number typed but never matched to one of the party's bills.
        if (!anyBill && weight <= 0)
            refusal.messages = {QStringLiteral("Not a Valid Entry...."), checkTotal};
        else
            refusal.messages = {Bill_Not_Found_Message, checkTotal};
        refusal.column = Bill_Kind;
        return refusal;
    }
    return refusal;
}

Adjustment_Refusal Check_Adjusted_Amount(const XArray &rows, double lineAmount)
{
    Adjustment_Refusal refusal;
    const qint64 line = Hundredths(lineAmount), total = Hundredths(Bill_Grid_Total(rows));
    if (line == total)
        return refusal;
    const QString figures = QStringLiteral("Amount Mismatch") + QStringLiteral("\r\nLine amount: ") + Two_Places(lineAmount)
        + QStringLiteral("\r\nBills total: ") + Two_Places(Bill_Grid_Total(rows)) + QStringLiteral("\r\n");
    refusal.stop = line < total;
    refusal.messages = {figures
                        + (refusal.stop ? QStringLiteral("The bills take %1 more than the line holds.")
                                        : QStringLiteral("%1 of the line stays on account, settling no bill."))
                              .arg(Two_Places(double(std::llabs(line - total)) / 100))};
    refusal.column = Bill_Amount;
    return refusal;
}

QVector<Settlement> Adjustment_Settlements(const Line_Adjustment &a)
{
    QVector<Settlement> out;
    const XArray &rows = *a.rows;
    const QString entry = Settlement_Entry_Type(a.voucherType);
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (Cell(rows, row, Bill_Number).isEmpty())
            continue;
        Settlement s;
        s.voucherKey = a.voucherKey;
        s.lineKey = a.lineKey;
        s.billKey = Cell(rows, row, Bill_Key);
        s.billNo = Cell(rows, row, Bill_Number);
        s.plflag = Cell(rows, row, Bill_Kind);
        s.party = a.party;
        s.received = Val(rows, row, Bill_Amount);
        s.discount = Val(rows, row, Bill_Kasar);
        s.tds = Val(rows, row, Bill_Tds);
        s.date = a.date;
        s.entryType = entry;
        s.cheque = a.cheque;
        out << s;
    }
    return out;
}

QVector<Settlement> Open_Line_Adjustment(db::Connection &conn, const QString &lineKey)
{
    QVector<Settlement> opened;
    Run_Action(conn, [&] {
        opened = Line_Settlements(conn, lineKey);
        // Opened already (by a workstation whose edit was put back while its
        // session was lost, say): taken out of the bills a second time, the
        // settlements would leave them short.
        if (!opened.isEmpty() && Adjustment_Open(conn, lineKey))
            throw db::DbError(db::ErrorKind::Refused, 0, Adjustment_Busy_Message(Adjustment_Holder_Text(conn, lineKey)));
        Move_Bill_Weights(conn, opened, -1);
        // Should this workstation end before confirming or abandoning,
        // another puts the weights back.
        if (!opened.isEmpty())
            Hold_Adjustment(conn, lineKey);
    });
    return opened;
}

namespace {

// Inside the confirming transaction, before anything is written. A new
// voucher's place stands while this session holds its lock (no clean-up
// can take it then) and its row is still the unsaved placeholder; a stored
// voucher, while its row is there, held against a delete until the
// transaction ends.
void Check_Voucher_Stands(db::Connection &conn, const Line_Adjustment &adjustment)
{
    if (adjustment.placeholder != 0) {
        if (!Placeholder_Still_Held(conn, adjustment.placeholder)
            || conn.scalar(QStringLiteral("select count(*) from mast_tra where id = ") + QString::number(adjustment.placeholder)
                           + QStringLiteral(" and autotrno = ") + Quoted(conn, adjustment.voucherKey) + QStringLiteral(" for update"))
                       .toInt()
                   != 1)
            throw Voucher_Place_Lost(true);
        return;
    }
    if (adjustment.storedVoucher
        && conn.scalar(QStringLiteral("select count(*) from mast_tra where autotrno = ") + Quoted(conn, adjustment.voucherKey)
                    + QStringLiteral(" lock in share mode"))
            .toInt()
        == 0)
        throw Voucher_Place_Lost(false);
}

} // namespace

Action_Done Confirm_Line_Adjustment(db::Connection &conn, const Line_Adjustment &adjustment, const Told_Action &told)
{
    if (Settlement_Entry_Type(adjustment.voucherType).isEmpty())
        throw db::DbError(db::ErrorKind::Refused, 0,
                          QStringLiteral("Only the lines of bank and cash receipts and payments are settled against bills."));
    // Every statement is made before anything stored is touched.
    const QVector<Settlement> settled = Adjustment_Settlements(adjustment);
    QStringList values;
    for (const Settlement &s : settled)
        values << '(' + Quoted(conn, s.voucherKey) + QStringLiteral(", ")
                      + (s.date.isValid() ? '\'' + s.date.toString(QStringLiteral("yyyy-MM-dd")) + '\'' : QStringLiteral("Null"))
                      + QStringLiteral(", ") + QString::number(s.party) + QStringLiteral(", ") + Quoted(conn, s.billKey)
                      + QStringLiteral(", ") + Quoted(conn, s.billNo) + QStringLiteral(", ") + Quoted(conn, s.plflag)
                      + QStringLiteral(", ") + Quoted(conn, s.lineKey) + QStringLiteral(", ") + db::Sql_Number(s.received)
                      + QStringLiteral(", ") + db::Sql_Number(s.discount) + QStringLiteral(", ") + db::Sql_Number(s.tds)
                      + QStringLiteral(", ") + Quoted(conn, s.entryType) + QStringLiteral(", ") + Quoted(conn, s.cheque) + ')';
    Told_Action action = told;
    action.kind = Action_Kind::Bill_Adjustments;
    if (!action.document)
        action.document = [&] { return QStringLiteral("the bill adjustments of the line"); };
    return Run_Told_Action(conn, [&] {
        // First that the voucher still stands: a session lost and opened
        // again may find its new voucher's place given up meanwhile (the
        // clean-up of another workstation removes it with its lines'
        // settlements), and settlements stored for a place that is gone
        // would stay in their bills with no voucher to show for them.
        Check_Voucher_Stands(conn, adjustment);
        // A voucher's settlements go into the journals when it is saved, and
        // come out while it is edited. Its edit may have been put back
        // meanwhile as that of a workstation whose session was lost, putting
        // the stored settlements in: the journals then follow the change.
        const bool inJournals = Journals_Hold_Voucher(conn, adjustment.voucherKey);
        const QHash<QString, Pending_Bill> bills = Lock_Settled_Bills(conn, settled);
        Check_Auto_Journal_Clash(conn, Discount_Journals(), Sources(settled, true));
        Check_Auto_Journal_Clash(conn, Tds_Journals(), Sources(settled, false));
        const QVector<Settlement> stored = Line_Settlements(conn, adjustment.lineKey);
        // Opening took the stored settlements out of their bills and held
        // them; whoever put them back since took the hold with it, and
        // replacing them now would count them in their bills a second time.
        if (!stored.isEmpty() && !Take_Own_Adjustment(conn, adjustment.lineKey))
            throw Adjustment_Lost();
        // Opening took this line's own settlements out of the bills: what
        // they hold pending is what the line may settle.
        Check_Settled_Within_Pending(conn, adjustment.lineKey, settled, bills);
        if (inJournals)
            Lower_Journals(conn, stored);
        Post_Settlement_Deductions(conn, stored, false);
        conn.exec(QStringLiteral("Delete from b_mast where trsubtrno = ") + Quoted(conn, adjustment.lineKey));
        if (!values.isEmpty())
            conn.exec(QStringLiteral("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, "
                                     "rec_amt, kapatamt, tdsamt,EntryType, cheque) values ")
                      + values.join(QStringLiteral(", ")));
        Move_Bill_Weights(conn, settled, 1);
        Post_Settlement_Deductions(conn, settled, true);
        if (inJournals)
            Grow_Journals(conn, settled);
        Remove_Journals_Let_Go(conn, stored);
        Release_Adjustment(conn, adjustment.lineKey);
    }, action);
}

bool Amaster_PostBack(db::Connection &conn, const QVector<Settlement> &opened)
{
    bool putBack = true;
    Run_Action(conn, [&] {
        putBack = true;
        if (opened.isEmpty())
            return;
        // Put back already by another workstation or the posting rebuild.
        if (!Take_Own_Adjustment(conn, opened.first().lineKey)) {
            putBack = false;
            return;
        }
        Move_Bill_Weights(conn, opened, 1);
    });
    return putBack;
}

QString Bill_Overdrawn_Message(const QString &billNo, double pending)
{
    return QStringLiteral("Bill No. ") + billNo + QStringLiteral(" has only ") + Two_Places(pending)
        + QStringLiteral(" pending: no more can be settled on it.");
}

QString Bill_Row_Over_Message(const QString &billNo, double pending, double amount, double discount, double tds)
{
    QString parts = QStringLiteral("the amount ") + Two_Places(amount);
    parts += (Hundredths(tds) != 0 ? QStringLiteral(", ") : QStringLiteral(" and ")) + QStringLiteral("the discount ")
        + Two_Places(discount);
    if (Hundredths(tds) != 0)
        parts += QStringLiteral(" and the TDS ") + Two_Places(tds);
    return QStringLiteral("Bill No. ") + billNo + QStringLiteral(" has ") + Two_Places(pending) + QStringLiteral(" pending: ")
        + parts + QStringLiteral(" come to ") + Two_Places(amount + discount + tds)
        + QStringLiteral(". Please lower one of them; nothing keyed was changed.");
}

Bill_Overdrawn::Bill_Overdrawn(const QString &billKey, const QString &billNo, double pending)
    : db::DbError(db::ErrorKind::Refused, 0, Bill_Overdrawn_Message(billNo, pending))
    , m_billKey(billKey)
{
}

Voucher_Place_Lost::Voucher_Place_Lost(bool newVoucher)
    : db::DbError(db::ErrorKind::Refused, 0,
                  newVoucher ? QStringLiteral("The voucher's place was given up while the connection to the server was lost: "
                                              "nothing was stored.")
                             : QStringLiteral("The voucher is no longer in the books: nothing was stored."))
    , m_newVoucher(newVoucher)
{
}

Adjustment_Lost::Adjustment_Lost()
    : db::DbError(db::ErrorKind::Refused, 0, Adjustment_Lost_Message())
{
}

void Put_Back_Opened_Adjustment(db::Connection &conn, const QString &lineKey)
{
    Move_Bill_Weights(conn, Line_Settlements(conn, lineKey), 1);
}
