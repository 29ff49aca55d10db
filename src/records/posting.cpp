/*
 * Carries stored documents into the ledger balances, the bill-wise records, the item stock and the
 * order quantities. The documents are read back from their tables, so a posting must run after the
 * rows are written, and its reversal while they still hold the posted values. Direction 0 and any
 * other direction apply opposite signs. Balances and quantities are changed relative to what they
 * hold, so posting twice counts twice. No transaction is opened here: a caller who needs all the
 * statements to stand or fall together must hold one on Year_Conn.
 */
#include "records/posting.h"

#include "core/rounding.h"
#include "core/session.h"
#include "core/sqlhelpers.h"

#include <optional>

// A second result of Get_Length_Range, replaced at each call, so it must be used before the next
// range is looked up.
qint32 Cft_Divisor = 1;

namespace {

// Blank text counts as empty but zero does not; ids where zero means none go through Has_Ledger.
bool Is_Empty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || db::Recordset::toText(v).trimmed().isEmpty();
}

// An amount as the documents store it; an empty one counts as nothing.
double Amount_Of(const QVariant &v)
{
    return Is_Empty(v) ? 0.0 : v.toDouble();
}

// A value that must be a number: an empty one stops the posting, as it
// always has, rather than writing a guess.
double Required_Number(const QVariant &v, const QString &column)
{
    if (Is_Empty(v))
        throw db::DbError(db::ErrorKind::Other, 94, QStringLiteral("Invalid use of Null (") + column + ')');
    return v.toDouble();
}

// Party and contra signs are always opposite, so what one ledger gains the others lose. Stock
// moves with the contra sign: direction 0 raises the first ledger and lowers the stock, any other
// direction does the reverse.
QString Party_Sign(qint16 direction) { return direction == 0 ? QStringLiteral("+") : QStringLiteral("-"); }
QString Contra_Sign(qint16 direction) { return direction == 0 ? QStringLiteral("-") : QStringLiteral("+"); }
QString Stock_Sign(qint16 direction) { return direction == 0 ? QStringLiteral("-") : QStringLiteral("+"); }

void Change_Balance(const QString &sign, double amount, const QVariant &ledgerId)
{
    Year_Conn.exec(Balance_Change_Sql(sign, amount, ledgerId));
}

// std::nullopt: every row of the table.
db::Recordset Documents_To_Post(const QString &table, const QString &keyColumn, std::optional<qint32> keyValue)
{
    // Without a key value the whole table is answered and the key column is not used.
    if (!keyValue)
        return Year_Conn.execute(QStringLiteral("Select * from ") + table);
    // A write ahead of the read: it covers the whole master table, not just the ledgers of this
    // document, and runs only when one document is asked for.
    Year_Conn.exec(QStringLiteral("Update master set op_bal=0 where op_bal is null"));
    return Year_Conn.execute(QStringLiteral("Select * from ") + table + QStringLiteral(" where ") + keyColumn
                             + QStringLiteral(" = ") + QString::number(*keyValue));
}

// The row of a small table whose id column equals the id; -1 when none.
int Find_Row(const db::Recordset &rs, const QString &idColumn, const QVariant &id)
{
    const int column = rs.fieldIndex(idColumn);
    // Both ids are compared as numbers, so an id stored as text matches the same id stored as an
    // integer.
    const double wanted = id.toDouble();
    for (int row = 0; row < rs.recordCount(); ++row) {
        const QVariant v = rs.valueAt(row, column);
        if (!Is_Empty(v) && v.toDouble() == wanted)
            return row;
    }
    return -1;
}

// A ledger id that is empty, zero or negative means that no ledger is assigned.
bool Has_Ledger(const QVariant &ledgerId)
{
    return !Is_Empty(ledgerId) && ledgerId.toDouble() > 0;
}

// Splits the net amount of each document over its ledgers. With direction 0, a net amount of 1180,
// a tax of 180 and a charge of 50, the party gains 1180, the tax ledger loses 180, the charge
// ledger loses 50 and the account ledger loses the remaining 950. The changes add up to zero.
void Post_Invoices(const QString &table, qint16 direction, const QString &partyColumn,
                   const QString &accountColumn, const QString &keyColumn, std::optional<qint32> keyValue)
{
    db::Recordset docs = Documents_To_Post(table, keyColumn, keyValue);
    if (docs.isEmpty())
        return;
    // Both tables are read once and serve all documents of the run; with nothing to post they are
    // not read at all.
    const db::Recordset rateClasses = Year_Conn.execute(QStringLiteral("select * from formmast"));
    const db::Recordset charges = Year_Conn.execute(QStringLiteral("select * from invtax"));
    const QString party = Party_Sign(direction);
    const QString contra = Contra_Sign(direction);
    static const char *const Tax_Pairs[3][2] = {
        {"Party_Autotrno", "TAXAmt1"}, {"Party_Autotrno1", "TAXAmt2"}, {"Party_Autotrno2", "TAXAmt3"}};

    for (docs.moveFirst(); !docs.eof(); docs.moveNext()) {
        const double netAmount = Amount_Of(docs.value(QStringLiteral("NetAmount")));
        Change_Balance(party, Round_Half_Even(netAmount, 2), docs.value(partyColumn));
        // Holds what no tax or charge ledger has taken so far.
        double remainder = netAmount;

        const QVariant taxAuto = docs.value(QStringLiteral("TAXAuto"));
        if (!Is_Empty(taxAuto)) {
            const int row = Find_Row(rateClasses, QStringLiteral("Autotrno"), taxAuto);
            if (row >= 0) {
                for (const auto &pair : Tax_Pairs) {
                    const QVariant ledger = rateClasses.valueAt(row, rateClasses.fieldIndex(QLatin1String(pair[0])));
                    // A tax without a ledger is not lost: it stays in the remainder and reaches
                    // the account ledger.
                    if (!Has_Ledger(ledger))
                        continue;
                    const double tax = Amount_Of(docs.value(QLatin1String(pair[1])));
                    Change_Balance(contra, tax, ledger);
                    remainder -= tax;
                }
            }
        }

        // The slots are the column pairs T1Auto and T1Amt to T6Auto and T6Amt. As with the taxes,
        // a charge whose row or ledger is missing stays in the remainder.
        for (int slot = 1; slot <= 6; ++slot) {
            const QVariant chargeId = docs.value(QStringLiteral("T%1Auto").arg(slot));
            if (Is_Empty(chargeId))
                continue;
            const int row = Find_Row(charges, QStringLiteral("autotrno"), chargeId);
            if (row < 0)
                continue;
            const QVariant ledger = charges.valueAt(row, charges.fieldIndex(QStringLiteral("Party_Autotrno")));
            if (!Has_Ledger(ledger))
                continue;
            const double charge = Amount_Of(docs.value(QStringLiteral("T%1Amt").arg(slot)));
            Change_Balance(contra, charge, ledger);
            remainder -= charge;
        }

        // Must come last, once every tax and charge has been taken off.
        Change_Balance(contra, remainder, docs.value(accountColumn));
    }
}

void Post_Two_Ledgers(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                      const QString &secondLedgerColumn, const QString &keyColumn,
                      std::optional<qint32> keyValue, const QString &amountColumn)
{
    db::Recordset docs = Documents_To_Post(table, keyColumn, keyValue);
    for (docs.moveFirst(); !docs.eof(); docs.moveNext()) {
        // Rounded once and used for both ledgers, so the two sides cannot differ by a rounding.
        const double amount = Round_Half_Even(Amount_Of(docs.value(amountColumn)), 2);
        Change_Balance(Party_Sign(direction), amount, docs.value(firstLedgerColumn));
        Change_Balance(Contra_Sign(direction), amount, docs.value(secondLedgerColumn));
    }
}

// Keeps one a_mast row per document, found by the document's ACAutotrno. Unlike the balances, its
// fields are set and not added to, so a second run over the same documents leaves the same values.
void Write_Bill_Wise(const QString &table, std::optional<qint32> keyValue, qint16 purchaseFlag,
                     const QString &billNoColumn, const QString &dateColumn, const QString &partyColumn,
                     const QString &amountColumn)
{
    db::Recordset docs = keyValue
        ? Year_Conn.execute(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" where Autotrno = ")
                            + QString::number(*keyValue))
        : Year_Conn.execute(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" "));
    for (docs.moveFirst(); !docs.eof(); docs.moveNext()) {
        const QString billKey = docs.text(QStringLiteral("ACAutotrno"));
        // Read as stored now and held: another workstation may settle the
        // bill while this save runs, and what it received stays its own.
        db::Recordset found = Year_Conn.execute(QStringLiteral("SELECT * FROM a_mast where Autotrno = '")
                                                + Year_Conn.escape(billKey) + QStringLiteral("' FOR UPDATE"));
        QString key;
        bool made = false;
        // A missing row is first inserted with its key alone; the update further down then fills
        // new and existing rows alike.
        if (found.isEmpty()) {
            Year_Conn.exec(QStringLiteral("insert into A_mast(autotrno) values ") + QStringLiteral(" ('")
                           + Year_Conn.escape(billKey) + QStringLiteral("')"));
            key = billKey;
            made = true;
        } else {
            found.moveFirst();
            key = found.text(QStringLiteral("autotrno"));
        }
        // For an existing row an empty Rec_Amt stops the posting, since without it the check
        // against the new amount could not be made.
        const double received =
            made ? 0.0 : Required_Number(found.value(QStringLiteral("Rec_Amt")), QStringLiteral("Rec_Amt"));
        const double party = Required_Number(docs.value(partyColumn), partyColumn);
        // The check that follows compares whole hundredths, so 500.10 received against a bill of
        // 500.10 passes whatever the binary fractions are, and 500.11 is refused. The form for all
        // rows skips it. A refusal is thrown, and undoing earlier statements is left to the
        // caller.
        const double amount = Round_Half_Even(Amount_Of(docs.value(amountColumn)), 2);
        // A bill lowered below what was paid against it would show more
        // received than it is worth, as a delete of a paid bill would leave
        // settlements of nothing.
        if (keyValue && received > 0 && qRound64(received * 100) > qRound64(amount * 100))
            throw db::DbError(db::ErrorKind::Refused, 0, Bill_Below_Received_Message);
        // The received amount is the settlements' alone: a bill made now has
        // none, and an existing one keeps what they moved it to.
        Year_Conn.exec(QStringLiteral("Update A_Mast set ") + QStringLiteral(" BILL_NO = '")
                       + Year_Conn.escape(docs.text(billNoColumn)) + QStringLiteral("',")
                       + QStringLiteral(" BILL_date = ") + Make_Sql_Value(docs.value(dateColumn), QStringLiteral("135"))
                       + QStringLiteral(",") + QStringLiteral(" party = ") + db::Sql_Number(party) + QStringLiteral(",")
                       + QStringLiteral(" BILL_Amt = ") + db::Sql_Number(amount) + QStringLiteral(",")
                       + (made ? QStringLiteral(" REC_AMT = 0,") : QString())
                       + QStringLiteral(" PURCFLAG = ") + QString::number(purchaseFlag)
                       + QStringLiteral(" Where Autotrno = '") + Year_Conn.escape(key) + '\'');
    }
}

} // namespace

// For sign "-", amount 180 and ledger 7 the new balance is ROUND(cl_bal - 180,2) where autotrno is
// 7. A negative amount turns the sign round. The id goes in as bare text, so it must hold a
// number, and a cl_bal of NULL would stay NULL.
QString Balance_Change_Sql(const QString &sign, double amount, const QVariant &ledgerId)
{
    return QStringLiteral("update master set cl_bal=ROUND(cl_bal ") + sign + ' ' + db::Sql_Number(amount)
           + QStringLiteral(",2) where autotrno =") + db::Recordset::toText(ledgerId);
}

void Post_Invoice_Balance(const QString &table, qint16 direction, const QString &partyColumn,
                          const QString &accountColumn, const QString &, const QString &keyColumn,
                          const QString &, const QVariant &, qint32 keyValue)
{
    // A key below 1 belongs to no stored document and posts nothing. The whole table is reached
    // only through the overload with All_Rows_Tag, so a missing key cannot set it off.
    if (keyValue < 1)
        return;
    Post_Invoices(table, direction, partyColumn, accountColumn, keyColumn, keyValue);
}

// Adds every document of the table to the balances as they stand. Nothing here resets cl_bal
// first, so a rebuild has to do that before the call.
void Post_Invoice_Balance(const QString &table, qint16 direction, const QString &partyColumn,
                          const QString &accountColumn, const QString &, const QString &keyColumn,
                          const QString &, const QVariant &, All_Rows_Tag)
{
    Post_Invoices(table, direction, partyColumn, accountColumn, keyColumn, std::nullopt);
}

// The unnamed arguments are accepted but not read.
void Post_Bill_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                       const QString &secondLedgerColumn, const QString &keyColumn, const QString &,
                       const QVariant &, qint32 keyValue)
{
    if (keyValue < 1)
        return;
    Post_Two_Ledgers(table, direction, firstLedgerColumn, secondLedgerColumn, keyColumn, keyValue,
                     QStringLiteral("AMOUNT"));
}

// Like the other forms for all rows, this adds to the present balances and expects them to have
// been reset.
void Post_Bill_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                       const QString &secondLedgerColumn, const QString &keyColumn, const QString &,
                       const QVariant &, All_Rows_Tag)
{
    Post_Two_Ledgers(table, direction, firstLedgerColumn, secondLedgerColumn, keyColumn, std::nullopt,
                     QStringLiteral("AMOUNT"));
}

// Does the same work as Post_Bill_Balance without its two unread arguments; the amount column is
// merely spelled in another case.
void Post_Entry_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                        const QString &secondLedgerColumn, const QString &keyColumn, qint32 keyValue)
{
    if (keyValue < 1)
        return;
    Post_Two_Ledgers(table, direction, firstLedgerColumn, secondLedgerColumn, keyColumn, keyValue,
                     QStringLiteral("Amount"));
}

void Post_Entry_Balance(const QString &table, qint16 direction, const QString &firstLedgerColumn,
                        const QString &secondLedgerColumn, const QString &keyColumn, All_Rows_Tag)
{
    Post_Two_Ledgers(table, direction, firstLedgerColumn, secondLedgerColumn, keyColumn, std::nullopt,
                     QStringLiteral("Amount"));
}

// Can throw the refusal of a bill lowered below what was received, so the caller must be ready to
// abandon the save.
void Post_Bill_Wise(const QString &table, qint32 keyValue, qint16 purchaseFlag, const QString &billNoColumn,
                    const QString &dateColumn, const QString &partyColumn, const QString &amountColumn)
{
    if (keyValue < 1)
        return;
    Write_Bill_Wise(table, keyValue, purchaseFlag, billNoColumn, dateColumn, partyColumn, amountColumn);
}

// Rewrites the bill rows of all documents. Received amounts are kept, and a bill that has received
// more than its amount is written all the same.
void Post_Bill_Wise(const QString &table, All_Rows_Tag, qint16 purchaseFlag, const QString &billNoColumn,
                    const QString &dateColumn, const QString &partyColumn, const QString &amountColumn)
{
    Write_Bill_Wise(table, std::nullopt, purchaseFlag, billNoColumn, dateColumn, partyColumn, amountColumn);
}

// Applies each line of one document to its item. With ClQty at 10, a line of 3 gives 7 for
// direction 0 and 13 for any other. Lines without an item are left out by the query, and an item
// standing on two lines is changed twice.
void Update_Item_Stock(const QString &table, const QString &keyColumn, qint32 keyValue, qint16 direction)
{
    const QString sign = Stock_Sign(direction);
    db::Recordset lines = Year_Conn.execute(QStringLiteral("Select * From ") + table
                                            + QStringLiteral(" Where ItemAuto > 0 and ") + keyColumn
                                            + QStringLiteral("=") + QString::number(keyValue));
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const double quantity = Amount_Of(lines.value(QStringLiteral("Qty")));
        const double value = Amount_Of(lines.value(QStringLiteral("Amount")));
        // The server computes from its own current values, so changes from two workstations add up
        // instead of one overwriting the other.
        Year_Conn.exec(QStringLiteral("Update ItemMaster Set ClQty=CLQty ") + sign + db::Sql_Number(quantity)
                       + QStringLiteral(",ClValue=clvalue") + sign + db::Sql_Number(value)
                       + QStringLiteral(" Where Autotrno=") + lines.text(QStringLiteral("ItemAuto")));
    }
}

// Uses the stock's sign: direction 0 lowers SaleQty and any other raises it. Lines are matched by
// order and item, so an item that the order does not hold changes nothing.
void Update_Order_Qty(const QString &keyColumn, qint32 documentId, qint32 orderId, qint16 direction)
{
    const QString sign = Stock_Sign(direction);
    db::Recordset lines = Year_Conn.execute(QStringLiteral("Select * From Inv_Sub Where ItemAuto > 0 and ")
                                            + keyColumn + QStringLiteral("=") + QString::number(documentId));
    for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
        const double quantity = Amount_Of(lines.value(QStringLiteral("Qty")));
        Year_Conn.exec(QStringLiteral("Update Po_Sub Set SaleQty=SaleQty ") + sign + db::Sql_Number(quantity)
                       + QStringLiteral(" Where ItemAuto=") + lines.text(QStringLiteral("ItemAuto"))
                       + QStringLiteral(" And MainAuto=") + QString::number(orderId));
    }
}

// Answers the id of the range that holds the length, or 0 with a divisor of 1 when none does. Both
// ends belong to a range, so a length of 10 lies in 5 to 10 as well as in 10 to 15, and the lower
// Autotrno decides.
qint32 Get_Length_Range(qint32 itemId, double length)
{
    // Where ranges of an item overlap, the oldest holding the measure wins,
    // the same on every run and every workstation.
    db::Recordset rs = Year_Conn.execute(QStringLiteral("Select Autotrno,CalcOn From lengthrangemaster Where ItemAuto=")
                                         + QString::number(itemId) + QStringLiteral(" And  ")
                                         + db::Sql_Number(length)
                                         + QStringLiteral(" between StartRange and EndRange Order by Autotrno"));
    if (rs.isEmpty()) {
        Cft_Divisor = 1;
        return 0;
    }
    rs.moveFirst();
    const QVariant calcOn = rs.value(QStringLiteral("CalcOn"));
    // Only a stored zero selects 144; an empty CalcOn is not taken for zero and gives 1728.
    Cft_Divisor = (!Is_Empty(calcOn) && calcOn.toDouble() == 0) ? 144 : 1728;
    return rs.value(QStringLiteral("Autotrno")).toInt();
}

const QString Bill_Below_Received_Message =
    QStringLiteral("Bill Already Received/Paid So,You can't make its Amount less than what was Received........");

const QString Bill_Received_Message = QStringLiteral("Bill Already Received/Paid So,You can't Delete It........");

// Call it inside the transaction that goes on to change or remove the bill: the locks end with the
// transaction, and after that the answer may no longer hold.
bool Bill_Is_Settled(db::Connection &conn, const QString &billKey)
{
    // The bill's row first: confirming a settlement locks the bills it names
    // before it writes, so another workstation's settlement of this bill has
    // either been committed, and is counted, or waits until the caller's
    // action has ended. The count locks too, as a plain read would answer as
    // the books stood when the caller's action first read anything.
    const QString key = '\'' + conn.escape(billKey) + '\'';
    // Run for its lock alone; the row it answers is not looked at.
    conn.execute(QStringLiteral("select autotrno from a_mast where autotrno = ") + key + QStringLiteral(" for update"));
    return conn.scalar(QStringLiteral("select count(*) from b_mast where bautotrno = ") + key + QStringLiteral(" lock in share mode"))
               .toLongLong()
        > 0;
}

void Refuse_Removing_Settled_Bill(db::Connection &conn, const QString &billKey)
{
    // Without a bill key there is no bill-wise row that a settlement could name, so the removal
    // may go on. The refusal comes as an exception, so call this before removing anything or roll
    // back when it is thrown.
    if (!billKey.isEmpty() && Bill_Is_Settled(conn, billKey))
        throw db::DbError(db::ErrorKind::Refused, 0, Bill_Received_Message);
}
