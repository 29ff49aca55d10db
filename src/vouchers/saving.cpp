/*
 * Saves, edits, cancels and deletes vouchers so that the ledger balances keep step with the header
 * in mast_tra and its lines in mast_trm. Starting an edit sets InEdit to 1, takes the postings out
 * of the balances and records a hold. The edit then ends in a save, which rewrites the rows and
 * posts them anew, or in a cancel, which posts the stored rows back; a dead workstation's edit is
 * put back the same way. Most actions lock the header first and fill a result object that their
 * steps share with the window's callbacks.
 */
#include "vouchers/saving.h"

#include "core/editholds.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "core/storeddate.h"
#include "platform/numbox.h"
#include "core/action.h"
#include "vouchers/balances.h"
#include "vouchers/checks.h"
#include "vouchers/lines.h"
#include "vouchers/settlement.h"

#include <QDateTime>
#include <QHash>

#include <memory>

namespace {

QString Id(qint64 id)
{
    return QString::number(id);
}

// Ends a save by throwing, because its later steps have no row to write to. Starting an edit,
// cancelling it and deleting report a missing header as Voucher_Refused::Gone instead.
[[noreturn]] void Voucher_Gone()
{
    throw db::DbError(db::ErrorKind::Other, 0,
                      QStringLiteral("The voucher is no longer in the books: another user has deleted it."));
}

// The row lock lasts until the surrounding transaction ends, so what a caller checks on this row
// still holds when it writes. Call it inside an action's steps, before the first change. An empty
// result means the voucher does not exist.
db::Recordset Locked_Header(db::Connection &conn, qint64 id)
{
    return conn.execute(QStringLiteral("select * from mast_tra where id = ") + Id(id) + QStringLiteral(" for update"));
}

QString Text(const db::Recordset &rs, const char *column)
{
    return rs.text(QString::fromLatin1(column));
}

// The header ledger as the save and its reversals post it: cr_acc when set, else db_acc.
QVariant Header_Ledger(const db::Recordset &header)
{
    // Save_Main fills one of the two columns and nulls the other, so one lookup serves both sides.
    // With both null the result is null, a state in which Begin_Voucher_Edit refuses a voucher
    // that is not a journal.
    const QVariant credit = header.value(QStringLiteral("cr_acc"));
    return credit.isNull() ? header.value(QStringLiteral("db_acc")) : credit;
}

// A journal's header is not posted to a ledger, its lines are; the callers use this to skip the
// header's balance step both when taking a voucher out and when putting it back.
bool Is_Journal(const db::Recordset &header)
{
    return Text(header, "typetra") == QLatin1String("MJ");
}

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// A missing date becomes the bare word NULL, without quotes, so a line that was never reconciled
// keeps an empty date when it is rewritten.
QString Date_Literal(const QVariant &date)
{
    if (!date.isValid() || date.isNull())
        return QStringLiteral("NULL");
    return '\'' + date.toDate().toString(QStringLiteral("yyyy-MM-dd")) + '\'';
}

// The window's account of the action, as the kind of action it is.
Told_Action Told_As(const Told_Action &told, Action_Kind kind, std::function<bool()> carriedOut)
{
    // Works on a copy, so the window's own account stays as passed. A missing document callback
    // gets a general wording, which lets later code call it without testing for it.
    Told_Action out = told;
    out.kind = kind;
    out.carriedOut = std::move(carriedOut);
    if (!out.document)
        out.document = [] { return QStringLiteral("the voucher"); };
    return out;
}

// The window's steps once the action is in the books, given what its
// steps found (kept apart from the call, for steps run only later).
Told_Action Shown_With(Told_Action told, const std::shared_ptr<Voucher_Action_Result> &result, const Voucher_Result_Shown &shown)
{
    // The closure holds the shared pointer by value, so the result outlives the function that made
    // it. Without a callback here, whatever told.shown already held stays in place.
    if (shown)
        told.shown = [result, shown] { shown(*result); };
    return told;
}

// What Save_Dtl remembers of a stored line while it deletes and inserts it again: its ledger id as
// text and the four reconciliation columns. A default one writes NULL dates and 0 flags.
struct Clearing {
    QString code;
    QVariant bankDate, bankFlag, bankToDate, bankToFlag;
};

} // namespace

// ---- save ---------------------------------------------------------------------

bool Voucher_Stored_In_Place(db::Connection &conn, qint64 id, const QString &type, const QString &number)
{
    // Type and number must match as well as the id, because the row exists before the voucher is
    // stored in it. A row with InEdit 1 does not count as stored.
    return conn.scalar(QStringLiteral("select count(*) from mast_tra where id = ") + Id(id)
                       + QStringLiteral(" and InEdit = 0 and typetra = ") + Quoted(conn, type.trimmed())
                       + QStringLiteral(" and tr_no = ") + QString::number(number.trimmed().toLongLong()))
               .toInt()
        > 0;
}

// The order of the steps matters: Save_Main writes the key and header that Save_Dtl reads back,
// and the settlement checks compare against the lines Save_Dtl has just stored. A failure in one
// of them throws out of the steps, so the ones after it do not run.
Saved_Voucher Save_Voucher(db::Connection &conn, const Voucher_Save &save, const Voucher_Shown &after)
{
    // Kept apart from this call: a save whose fate is told only later is
    // shown with what its steps wrote.
    const auto saved = std::make_shared<Saved_Voucher>();
    Saved_Voucher &out = *saved;
    // Any mode other than ADD is treated as an edit here, and Save_Main and Save_Dtl test for the
    // same word, so the three agree on which branch they take.
    const bool editing = save.mode != QLatin1String("ADD");
    bool storedBefore = false;
    const QString document = QStringLiteral("voucher %1 No. %2").arg(save.header.type.trimmed(), save.header.number.trimmed());
    Told_Action told;
    told.kind = Action_Kind::Save;
    told.owner = save.owner;
    told.settled = save.settled;
    told.document = [&] { return document; };
    told.lookUp = [&] {
        return editing ? document + QStringLiteral(" (View): whether it shows what was keyed")
                       : document + QStringLiteral(" in the window's List");
    };
    if (after.shown)
        told.shown = [saved, shown = after.shown] { shown(*saved); };
    told.unshown = after.unshown;
    // False when the steps found the voucher already stored and wrote nothing themselves.
    told.carriedOut = [&] { return !storedBefore; };
    Action_Done done = Run_Told_Action(conn, [&] {
        // Cleared at the start of the steps rather than once outside, so a repeated run does not
        // inherit the answer of the run before.
        storedBefore = false;
        const db::Recordset header = Locked_Header(conn, save.id);
        if (header.isEmpty())
            Voucher_Gone();
        // A new voucher's place that holds it stored already: its save
        // reached the server after all, and is not stored a second time.
        if (!editing && header.value(QStringLiteral("InEdit")).toInt() == 0 && Text(header, "typetra") == save.header.type.trimmed()
            && header.value(QStringLiteral("tr_no")).toLongLong() == save.header.number.trimmed().toLongLong()) {
            storedBefore = true;
            out.key = Text(header, "autotrno");
            return;
        }
        // An edit put back meanwhile as a dead workstation's has its postings
        // in again: saving over it would post the voucher twice.
        if (editing && !Edit_Still_Held(conn, QStringLiteral("mast_tra"), save.id))
            throw db::DbError(db::ErrorKind::Other, 0, Edit_Lost_Message(conn, QStringLiteral("mast_tra"), save.id));
        out = Save_Main(conn, save);
        Save_Dtl(conn, save);
        // Has to follow Save_Dtl, since it joins settlements to the new lines: a line rekeyed to
        // another party while its bill is settled shows up only once that line is stored.
        Refuse_Settlements_Of_Another_Party(conn, out.key);
        Remove_Dropped_Settlements(conn, out.key);
        Kapat_Entry_Save(conn, out.key);
        TDS_Entry_Save(conn, out.key);
        conn.exec(QStringLiteral("Update mast_tra set InEdit = 0 where id = ") + Id(save.id));
        if (editing)
            Release_Edit(conn, QStringLiteral("mast_tra"), save.id);
    }, told);
    // The steps returned early without writing, so this outcome replaces the one Run_Told_Action
    // gave. The key read from the stored header is still handed back to the caller.
    if (storedBefore)
        done = Stored_Before(told, conn.params());
    out.toldAfterLostConnection = done.told;
    out.unshown = done.unshown;
    return out;
}

const QString Settled_Party_Message = QStringLiteral("Against Bill Exits,Can't Change Party");

void Refuse_Settlements_Of_Another_Party(db::Connection &conn, const QString &voucherKey)
{
    // Counts settlements whose party differs from the ledger of the line they belong to, trsubtrno
    // holding that line's mauto. The null-safe <=> makes a Null party against ledger 12 count as
    // different; a plain <> would give Null there and let it through. Two Nulls count as equal.
    const qint64 foreign = conn.scalar(QStringLiteral("select count(*) from b_mast b join mast_trm t on t.mauto = b.trsubtrno"
                                                      " where t.autotrno = ")
                                       + Quoted(conn, voucherKey) + QStringLiteral(" and NOT (b.party <=> t.code)"))
                               .toLongLong();
    if (foreign > 0)
        throw db::DbError(db::ErrorKind::Refused, 0, Settled_Party_Message);
}

// Fills the header row, which must already exist under save.id even for a new voucher, hence an
// update in both modes. Returns the voucher's key and, except for a journal, the header ledger's
// balance after posting. In an edit the old posting must already be out, as Begin_Voucher_Edit
// leaves it.
Saved_Voucher Save_Main(db::Connection &conn, const Voucher_Save &save)
{
    const Voucher_Header &h = save.header;
    // Whatever path reached the save, the voucher is stored only with a date
    // of the open year: one without would be posted but never reported.
    Refuse_Stored_Date(h.date, {.name = QStringLiteral("Transaction Date"), .voucherWords = true});
    const bool adding = save.mode == QLatin1String("ADD");
    Saved_Voucher out;
    // A new voucher's key is built from the year, the letter and the row id. An edit reads the
    // stored key instead, so a changed letter or date does not cut the voucher off from its lines
    // and settlements.
    if (adding)
        out.key = Voucher_Key(Year_Code, h.letter, save.id);
    else
        out.key = conn.scalar(QStringLiteral("select autotrno from mast_tra where id = ") + Id(save.id)).toString();

    // A stand-by lookup for callers that pass none; when save.ledgers is set, the ledgers it has
    // are used instead.
    Keyed_Ledgers read(conn);
    Keyed_Ledgers &ledgers = save.ledgers ? *save.ledgers : read;
    const QString ledgerId = ledgers.Id_Of(h.account);
    // A header account without a ledger is written as null, whereas Save_Dtl throws for a line
    // whose code has none.
    const QString ledgerNumber = ledgerId.isEmpty() ? QStringLiteral("null") : Id(ledgerId.toLongLong());
    const QDate date = Voucher_Date(h.date);
    // Takes the month from the keyed date by position: "05/04/2024" gives "04", stored as the text
    // "04" in trmnthc and as the number 4 in trmnth.
    const QString month = h.date.mid(3, 2);

    QString sql = adding ? QStringLiteral("update mast_tra set autotrno = ") + Quoted(conn, out.key) + ','
                         : QStringLiteral("update mast_tra set ");
    // The side not used is set to null explicitly, so an edit that moves the header from debit to
    // credit leaves one ledger behind, not two. Save_Dtl and Header_Ledger both work out the side
    // from which column is null.
    if (h.type == QLatin1String("MJ"))
        sql += QStringLiteral(" db_acc = ") + Quoted(conn, ledgerId) + QStringLiteral(", cr_acc = null,");
    else if (h.headerIsDebit)
        sql += QStringLiteral(" db_acc = ") + ledgerNumber + QStringLiteral(", cr_acc = null,");
    else
        sql += QStringLiteral(" cr_acc = ") + ledgerNumber + QStringLiteral(", db_acc = null,");
    sql += QStringLiteral("typetra = ") + Quoted(conn, h.type) + ','
        + QStringLiteral("tr_date = '") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("',")
        + QStringLiteral("entry_code = ") + Quoted(conn, h.letter) + ','
        + QStringLiteral("tr_no = ") + Quoted(conn, h.number) + ','
        + QStringLiteral("tr_des =") + Quoted(conn, h.narration) + ','
        + QStringLiteral("amount = ") + db::Sql_Number(Leading_Number(h.amount)) + ','
        + QStringLiteral("fd_type =") + Quoted(conn, h.document) + ','
        + QStringLiteral("trmnthc =") + Quoted(conn, month) + ','
        + QStringLiteral("trmnth = ") + Id(month.toInt()) + ','
        + QStringLiteral("InEdit = 0,")
        + (adding ? QStringLiteral("AddUser = ") : QStringLiteral("EditUser = ")) + Id(User_Id) + ','
        + (adding ? QStringLiteral("AddDateTime = '") : QStringLiteral("EditDateTime = '"))
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral("' where id =")
        + Id(save.id);
    conn.exec(sql);

    // Posts the amount just written, parsed by the same Leading_Number call, so the balance and
    // the stored header agree. Journals are skipped, as they are when a voucher is taken out or
    // put back.
    if (h.type != QLatin1String("MJ")) {
        out.headerPosted = true;
        out.headerBalance = Main_Bal_Save(conn, ledgerId.isEmpty() ? QVariant() : QVariant(ledgerId.toLongLong()),
                                          Find_Stg(h.type), Leading_Number(h.amount));
    }
    return out;
}

// Stores the keyed grid lines and posts them. An Add just inserts; an edit first deletes the
// stored lines with no serial number and inserts them again from the grid, leaving lines with a
// serial number untouched. Save_Main must have run before, because the key, side, month and number
// all come from the header row.
void Save_Dtl(db::Connection &conn, const Voucher_Save &save)
{
    const XArray &lines = *save.lines;
    const bool adding = save.mode == QLatin1String("ADD");
    auto serialOf = [&](int row) { return qint64(Leading_Number(Cell_Text(lines, row, Col_SrNo))); };

    const QString key = conn.scalar(QStringLiteral("select autotrno from mast_tra where id = ") + Id(save.id)).toString();
    QHash<QString, Clearing> cleared;
    if (!adding) {
        // The bank-clearing columns of the stored lines, so that rewriting a
        // line keeps its reconciliation unless its account has changed.
        const db::Recordset stored = conn.execute(
            QStringLiteral("select mauto, code, bank_date, bank_flg, bankto_date, bankto_flg from mast_trm where autotrno = ")
            + Quoted(conn, key) + QStringLiteral(" for update"));
        // Indexed by mauto, the line's own key, which the grid carries in Col_Key; that is how a
        // rewritten line finds its old reconciliation further down. This has to be read before the
        // deletes.
        for (int row = 0; row < stored.recordCount(); ++row)
            cleared.insert(db::Recordset::toText(stored.valueAt(row, 0)),
                           {db::Recordset::toText(stored.valueAt(row, 1)), stored.valueAt(row, 2), stored.valueAt(row, 3),
                            stored.valueAt(row, 4), stored.valueAt(row, 5)});
        // Removes by line key what the grid still shows without a serial number. The delete after
        // it works by voucher key and so also catches lines the grid no longer has, counting a
        // Null srno as 0.
        for (int row = 0; row < lines.rowCount(); ++row)
            if (serialOf(row) == 0)
                conn.exec(QStringLiteral("Delete from mast_trm where mauto = ") + Quoted(conn, Cell_Text(lines, row, Col_Key)));
        // Lines taken out of the grid go too; a line on the excise register stays.
        conn.exec(QStringLiteral("Delete from mast_trm where autotrno = ") + Quoted(conn, key)
                  + QStringLiteral(" and COALESCE(srno,0) = 0"));
    }

    // The lines copy the header as just written, the edited date's month and number included.
    const db::Recordset header = conn.execute(QStringLiteral("SELECT * from mast_tra where id = ") + Id(save.id));
    if (header.isEmpty())
        Voucher_Gone();
    // The lines carry the header's ledger in the same column the header uses, so this choice
    // decides both the value read here and the column named in the insert.
    const bool debitHeader = !header.value(QStringLiteral("db_acc")).isNull();
    const QString accountColumn = debitHeader ? QStringLiteral("db_acc") : QStringLiteral("cr_acc");
    const QVariant account = header.value(accountColumn);
    const QString accountValue =
        Make_Sql_Value(account, QString::number(header.fieldInfo(header.fieldIndex(accountColumn)).type));
    const QString typetra = Text(header, "typetra");
    const QVariant trmnth = header.value(QStringLiteral("trmnth"));
    const QVariant trmnthc = header.value(QStringLiteral("trmnthc"));
    const QString date = Voucher_Date(save.header.date).toString(QStringLiteral("yyyy-MM-dd"));
    Keyed_Ledgers read(conn);
    Keyed_Ledgers &ledgers = save.ledgers ? *save.ledgers : read;

    for (int row = 0; row < lines.rowCount(); ++row) {
        if (!Is_Keyed_Line(lines, row))
            continue;
        const qint64 serial = serialOf(row);
        // In an edit a line with a serial number was not deleted above, so inserting it would
        // store it twice.
        if (!adding && serial != 0)
            continue;
        const QString code = Cell_Text(lines, row, Col_Code);
        const QString ledgerId = ledgers.Id_Of(code);
        // Thrown rather than skipped, since a voucher missing one line would be stored out of
        // balance; the lines after it are not written.
        if (ledgerId.isEmpty())
            throw db::DbError(db::ErrorKind::Other, 0, QStringLiteral("Code not found ... ") + code);
        const QString lineKey = Cell_Text(lines, row, Col_Key);
        Clearing kept;
        const auto found = cleared.constFind(lineKey);
        // Ledger ids are compared, not the typed codes. A line reconciled on ledger 12 and saved
        // again on 12 keeps its bank dates and flags; moved to ledger 15 it starts with NULL dates
        // and 0 flags, as the old clearing belonged to another account.
        if (found != cleared.constEnd() && found->code == ledgerId)
            kept = *found;
        const QString bankFlag = kept.bankFlag.isNull() ? QStringLiteral("0") : Id(kept.bankFlag.toLongLong());
        const QString bankToFlag = kept.bankToFlag.isNull() ? QStringLiteral("0") : Id(kept.bankToFlag.toLongLong());
        auto cell = [&](int column) { return Quoted(conn, Cell_Text(lines, row, column)); };
        // The values follow the column list position by position, so a column added to one must be
        // added at the same place in the other. The fixed 1 fills bankto_bank. tr_no is the line's
        // own number from the grid, while mtr_no repeats the header's.
        const QString sql = QStringLiteral("insert into mast_trm ") + (debitHeader ? QStringLiteral("(db_acc,") : QStringLiteral("(cr_acc, "))
            + QStringLiteral(" amount, tr_no, typetra, entry_code, autotrno, code,")
            + QStringLiteral(" tr_date, trmnth, trmnthc, mtr_no, crdb, tr_des, modepay,")
            + QStringLiteral("bankname, branch, cheque, mauto,bankto_bank,bank_date, bank_flg,srno,bankto_date,bankto_flg ")
            + QStringLiteral(") values ") + '(' + accountValue + ',' + db::Sql_Number(Line_Amount(lines, row)) + ','
            + cell(Col_TrNo) + ',' + Quoted(conn, typetra) + ',' + Quoted(conn, save.header.letter) + ',' + Quoted(conn, key)
            + ',' + Id(ledgerId.toLongLong()) + ",'" + date + "',"
            + (trmnth.isNull() ? QStringLiteral("0") : Id(trmnth.toLongLong())) + ','
            + Quoted(conn, trmnthc.isNull() ? QStringLiteral("0") : trmnthc.toString()) + ','
            + Quoted(conn, Text(header, "tr_no")) + ',' + cell(Col_CrDb) + ',' + cell(Col_Desc) + ',' + cell(Col_PayMode) + ','
            + cell(Col_BankName) + ',' + cell(Col_Branch) + ',' + cell(Col_Cheque) + ',' + cell(Col_Key) + QStringLiteral(",1, ")
            + Date_Literal(kept.bankDate) + ",'" + bankFlag + "','" + Id(serial) + "'," + Date_Literal(kept.bankToDate) + ','
            + bankToFlag + ')';
        conn.exec(sql);
        const QString payMode = Cell_Text(lines, row, Col_PayMode);
        // A bill is made for lines of journals and of the SB and PB types when their pay mode is Y
        // in either case. It runs after the insert, with the ledger id already found for the line.
        if ((typetra == QLatin1String("MJ") || typetra == QLatin1String("SB") || typetra == QLatin1String("PB"))
            && (payMode == QLatin1String("Y") || payMode == QLatin1String("y")))
            Save_Voucher_Bill(conn, save.header.type, Cell_Text(lines, row, Col_CrDb), ledgerId.toLongLong(), lines, row,
                              save.header);
    }
    // Posted as stored, so the balances always hold what the books hold.
    Dtl_Ac_Save(conn, Stored_Lines(conn, key));
}

// ---- edit, cancel, delete --------------------------------------------------------

namespace {

// What an edit takes out of the books as it starts: the voucher's discount
// and TDS from their automatic journals, its header and lines from the
// ledgers. Its settlements stay in their bills.
void Take_Out_Voucher(db::Connection &conn, const db::Recordset &header, Voucher_Action_Result &out)
{
    // Works from the stored header and lines, not from the grid, so exactly what was posted is
    // taken out. It must run while the rows still hold their old values, and once per edit: a
    // second run would take the amounts out again.
    const QString key = Text(header, "autotrno");
    Kapat_Entry_Update(conn, key);
    Tds_Entry_Update(conn, key);
    if (!Is_Journal(header)) {
        out.headerPosted = true;
        out.headerBalance = Main_Bal_Update(conn, Header_Ledger(header), Find_Stg(Text(header, "typetra")),
                                            header.value(QStringLiteral("amount")).toDouble());
    }
    Dtl_Ac_Update(conn, Stored_Lines(conn, key));
}

} // namespace

// Takes a voucher's postings out without locking the row, setting InEdit or recording a hold, so
// those are the caller's concern. The balances found are dropped, and a voucher that no longer
// exists is passed over silently.
void Take_Out_Held_Voucher(db::Connection &conn, qint64 id)
{
    const db::Recordset header = conn.execute(QStringLiteral("select * from mast_tra where id = ") + Id(id));
    if (header.isEmpty())
        return;
    Voucher_Action_Result out;
    Take_Out_Voucher(conn, header, out);
}

// Checks, under the row lock, whether the voucher may be edited, then marks it, takes its postings
// out and records the hold. A refusal returns before the first write, so a refused voucher stays
// as it was.
Voucher_Action_Result Begin_Voucher_Edit(db::Connection &conn, qint64 id, const Told_Action &told, const Voucher_Result_Shown &shown)
{
    // Kept apart from this call: a window brought to the start only later
    // is brought with what its steps found.
    const auto result = std::make_shared<Voucher_Action_Result>();
    Voucher_Action_Result &out = *result;
    const Action_Done done = Run_Told_Action(conn, [&] {
        out = Voucher_Action_Result();
        const db::Recordset header = Locked_Header(conn, id);
        if (header.isEmpty()) {
            out.refused = Voucher_Refused::Gone;
            return;
        }
        const QString key = Text(header, "autotrno");
        // The first match decides the answer, so a voucher in use reports Locked even if it is
        // also an automatic journal.
        if (header.value(QStringLiteral("InEdit")).toLongLong() == 1)
            out.refused = Voucher_Refused::Locked;
        else if (Is_Auto_Journal_Key(key, Year_Code))
            out.refused = Voucher_Refused::Auto_Journal;
        else if (!Is_Journal(header) && header.value(QStringLiteral("db_acc")).isNull()
                 && header.value(QStringLiteral("cr_acc")).isNull())
            out.refused = Voucher_Refused::Reposting;
        else if (Is_Profit_Transfer_Key(key, Year_Code))
            out.refused = Voucher_Refused::Profit_Transfer;
        if (out.refused != Voucher_Refused::None)
            return;
        // The where clause takes the flag from 0 or Null and nothing else. A value such as 2
        // passes the test for 1 above but changes no row here, and is answered as locked too.
        if (conn.exec(QStringLiteral("Update mast_tra set InEdit = 1 where id = ") + Id(id)
                      + QStringLiteral(" and COALESCE(InEdit,0) = 0")) == 0) {
            out.refused = Voucher_Refused::Locked;
            return;
        }
        Take_Out_Voucher(conn, header, out);
        // The hold is what Save_Voucher and Cancel_Voucher_Edit later ask for; once it is gone
        // they must not touch the postings, because these have been put back already.
        Hold_Edit(conn, QStringLiteral("mast_tra"), id, QStringLiteral("FrmTransnew"));
    }, Shown_With(Told_As(told, Action_Kind::Edit, [&] { return out.refused == Voucher_Refused::None; }), result, shown));
    out.told = done.told;
    out.unshown = done.unshown;
    return out;
}

// Gives up a voucher that was never stored: the settlements made for its lines go, then its
// placeholder row, then its number is offered back. If the voucher turns out to be stored, none of
// this is done and foundSaved tells the caller.
Voucher_Add_Cancel Cancel_Voucher_Add(db::Connection &conn, qint64 id, const QStringList &lineKeys,
                                      const Taken_Voucher_No &number, const Told_Action &told)
{
    Voucher_Add_Cancel out;
    const Action_Done done = Run_Told_Action(conn, [&] {
        out = Voucher_Add_Cancel();
        // A save whose answer was lost may have stored the voucher after all:
        // then its header, lines and settlements are in the books, and the
        // Add is no longer there to give up.
        const db::Recordset header = Locked_Header(conn, id);
        // Save_Main fills typetra, so a row with a blank type is still the placeholder. A missing
        // row is no obstacle either; the settlements and the number are dealt with all the same.
        if (!header.isEmpty() && !Text(header, "typetra").trimmed().isEmpty()) {
            out.foundSaved = true;
            return;
        }
        for (const QString &lineKey : lineKeys)
            Remove_BMaster_Rec(conn, lineKey);
        Remove_Own_Placeholder(conn, id);
        out.numberGivenBack = Give_Back_Voucher_No(conn, number);
    }, Told_As(told, Action_Kind::Cancel, [&] { return !out.foundSaved; }));
    out.told = done.told;
    out.unshown = done.unshown;
    return out;
}

namespace {

// The stored voucher's postings put back, its flag cleared and its
// automatic journals grown again; settlements of lines not stored (added
// during the edit) go. `lineKeys` are the grid's lines; without them (a
// dead workstation's edit) every settlement without a stored line goes.
void Put_Back_Voucher_Edit(db::Connection &conn, const db::Recordset &header, qint64 id, const QStringList *lineKeys,
                           Voucher_Action_Result &out)
{
    // Runs on the stored rows, which an edit leaves unchanged until its save, so the amounts
    // posted back equal the ones Take_Out_Voucher removed. The caller must make sure the postings
    // are really out, or the voucher would be counted twice.
    const QString key = Text(header, "autotrno");
    const db::Recordset stored =
        conn.execute(QStringLiteral("select mauto from mast_trm where autotrno = ") + Quoted(conn, key));
    QStringList storedKeys;
    for (int row = 0; row < stored.recordCount(); ++row)
        storedKeys << db::Recordset::toText(stored.valueAt(row, 0));
    // Settlements of lines added during the edit have no line to stay with.
    if (lineKeys) {
        // With K1 and K2 stored and K1, K2 and K3 in the grid, only the settlements of K3 go. A
        // stored line that was removed from the grid keeps its own, since that removal is being
        // undone.
        for (const QString &lineKey : *lineKeys)
            if (!storedKeys.contains(lineKey))
                Remove_BMaster_Rec(conn, lineKey);
    } else {
        Remove_Dropped_Settlements(conn, key);
    }
    if (!Is_Journal(header)) {
        out.headerPosted = true;
        out.headerBalance = Main_Bal_CancelUpdate(conn, Header_Ledger(header), Find_Stg(Text(header, "typetra")),
                                                  header.value(QStringLiteral("amount")).toDouble());
    }
    Dtl_Ac_CancelUpdate(conn, Stored_Lines(conn, key));
    conn.exec(QStringLiteral("UPDATE MAST_TRA SET InEdit = 0 WHERE ID = ") + Id(id));
    Kapat_Entry_Save(conn, key);
    TDS_Entry_Save(conn, key);
    Release_Edit(conn, QStringLiteral("mast_tra"), id);
}

} // namespace

// Returning early because the hold is gone leaves refused at None, so the cancel still counts as
// carried out: the voucher is in the state the user asked for.
Voucher_Action_Result Cancel_Voucher_Edit(db::Connection &conn, qint64 id, const QStringList &lineKeys, const Told_Action &told,
                                          const Voucher_Result_Shown &shown)
{
    const auto result = std::make_shared<Voucher_Action_Result>();
    Voucher_Action_Result &out = *result;
    const Action_Done done = Run_Told_Action(conn, [&] {
        out = Voucher_Action_Result();
        const db::Recordset header = Locked_Header(conn, id);
        if (header.isEmpty()) {
            out.refused = Voucher_Refused::Gone;
            return;
        }
        // Already put back as a dead workstation's: nothing is left to undo.
        if (!Edit_Still_Held(conn, QStringLiteral("mast_tra"), id))
            return;
        Put_Back_Voucher_Edit(conn, header, id, &lineKeys, out);
    }, Shown_With(Told_As(told, Action_Kind::Cancel, [&] { return out.refused == Voucher_Refused::None; }), result, shown));
    out.told = done.told;
    out.unshown = done.unshown;
    return out;
}

// Whether the workstation is really dead is for the caller to know. InEdit is tested again under
// the row lock, because a save or cancel may have ended the edit in the meantime; then nothing is
// posted and the answer is false.
bool Put_Back_Dead_Voucher_Edit(db::Connection &conn, qint64 id)
{
    bool putBack = false;
    Run_Action(conn, [&] {
        const db::Recordset header = Locked_Header(conn, id);
        if (header.isEmpty() || header.value(QStringLiteral("InEdit")).toLongLong() != 1)
            return;
        Voucher_Action_Result out;
        Put_Back_Voucher_Edit(conn, header, id, nullptr, out);
        putBack = true;
    });
    return putBack;
}

// Marks a voucher for deletion without moving its postings. So InEdit 1 alone does not say whether
// the postings are out; the name on the hold, Voucher_Delete_Hold here, tells this state from an
// edit.
bool Take_Voucher_Flag(db::Connection &conn, qint64 id, const Told_Action &told)
{
    bool taken = false;
    Run_Told_Action(conn, [&] {
        // Test and change are one statement, so when two workstations try at once, one changes a
        // row and the other gets 0. A voucher that does not exist also gives false.
        taken = conn.exec(QStringLiteral("UPDATE MAST_TRA SET InEdit = 1 WHERE ID = ") + Id(id)
                          + QStringLiteral(" AND COALESCE(InEdit,0) = 0"))
            > 0;
        // Held like an edit: should this workstation stop before the delete
        // ends, another clears the flag.
        if (taken)
            Hold_Edit(conn, QStringLiteral("mast_tra"), id, Voucher_Delete_Hold);
    }, Told_As(told, Action_Kind::Delete_Start, [&] { return taken; }));
    return taken;
}

// Undoes Take_Voucher_Flag when the delete is not carried through. It posts nothing, so it must
// not be used to end an edit: the flag would be cleared with the postings still out.
void Release_Voucher_Flag(db::Connection &conn, qint64 id)
{
    Run_Action(conn, [&] {
        conn.exec(QStringLiteral("UPDATE MAST_TRA SET InEdit = 0 WHERE ID = ") + Id(id));
        Release_Edit(conn, QStringLiteral("mast_tra"), id);
    });
}

// Clearing the flag is enough, since taking it for a delete moved no balances. The InEdit = 1
// condition makes the return value say whether there was a flag to clear.
bool Put_Back_Dead_Voucher_Delete(db::Connection &conn, qint64 id)
{
    return conn.exec(QStringLiteral("UPDATE MAST_TRA SET InEdit = 0 WHERE ID = ") + Id(id) + QStringLiteral(" AND InEdit = 1")) > 0;
}

// Removes a voucher with its postings, settlements and lines. InEdit 1 is not refused, as
// Take_Voucher_Flag may have set it for this very delete; the postings must still be in the books,
// since they are taken out here.
Voucher_Action_Result Delete_Voucher(db::Connection &conn, qint64 id, const Told_Action &told, const Voucher_Result_Shown &shown)
{
    const auto result = std::make_shared<Voucher_Action_Result>();
    Voucher_Action_Result &out = *result;
    const Action_Done done = Run_Told_Action(conn, [&] {
        out = Voucher_Action_Result();
        const db::Recordset header = Locked_Header(conn, id);
        if (header.isEmpty()) {
            out.refused = Voucher_Refused::Gone;
            return;
        }
        const QString key = Text(header, "autotrno");
        // Both kinds of key are answered as Auto_Journal here, while Begin_Voucher_Edit tells them
        // apart.
        if (Is_Auto_Journal_Key(key, Year_Code) || Is_Profit_Transfer_Key(key, Year_Code)) {
            out.refused = Voucher_Refused::Auto_Journal;
            return;
        }
        if (Voucher_Bills_Settled(conn, key)) {
            out.refused = Voucher_Refused::Bill_Settled;
            return;
        }
        conn.exec(QStringLiteral("UPDATE MAST_TRA SET InEdit = 1 WHERE ID = ") + Id(id));
        // A row with a Null type is a placeholder that was never posted, so there is no header
        // amount to take out.
        if (!header.value(QStringLiteral("typetra")).isNull() && !Is_Journal(header)) {
            out.headerPosted = true;
            out.headerBalance = Main_Bal_Update(conn, Header_Ledger(header), Find_Stg(Text(header, "typetra")),
                                                header.value(QStringLiteral("amount")).toDouble());
        }
        // The journals are noted before the discount and TDS are taken out of them, and then
        // handed over so that those left empty can be removed.
        const QStringList journals = Voucher_Auto_Journal_Keys(conn, key);
        Kapat_Entry_Update(conn, key);
        Tds_Entry_Update(conn, key);
        Remove_Emptied_Auto_Journals(conn, journals);
        QStringList lineKeys;
        // An empty key would match the lines of any other row without a key, so the line steps are
        // left out and the header alone goes.
        if (!key.isEmpty()) {
            const db::Recordset stored =
                conn.execute(QStringLiteral("select mauto from mast_trm where autotrno = ") + Quoted(conn, key));
            for (int row = 0; row < stored.recordCount(); ++row)
                lineKeys << db::Recordset::toText(stored.valueAt(row, 0));
        }
        Bmaster_deletion(conn, lineKeys);
        if (!key.isEmpty()) {
            // The lines are read from the table to take them out of the balances, so this must
            // come before they are deleted.
            Dtl_Ac_Update(conn, Stored_Lines(conn, key));
            conn.exec(QStringLiteral("Delete from mast_trm where AUTOTRNO = ") + Quoted(conn, key));
        }
        conn.exec(QStringLiteral("Delete from mast_tra where id = ") + Id(id));
        Release_Edit(conn, QStringLiteral("mast_tra"), id);
    }, Shown_With(Told_As(told, Action_Kind::Delete, [&] { return out.refused == Voucher_Refused::None; }), result, shown));
    out.told = done.told;
    out.unshown = done.unshown;
    return out;
}
