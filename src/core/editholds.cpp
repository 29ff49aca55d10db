/*
 * Records in edit_holds which workstation has a document, or a voucher line's bill adjustments,
 * open, and reads those rows back for three uses: telling whether an edit still stands and who
 * holds it, finding holds whose workstation has ended, and leaving held documents out of
 * statements. A hold is inserted when an edit starts and deleted when it ends or is put back. For
 * statements, Held_Out gives SQL conditions, built either from lists read beforehand or from
 * subqueries the statement runs itself, while Held_Scope chooses which held documents a notice
 * names. The tables must be there before an edit is held; Put_Back_Dead_Edits_Now readies them for
 * the year's connection and then runs the sweeper it was given.
 */
#include "core/editholds.h"

#include "core/action.h"
#include "core/session.h"
#include "core/sessions.h"
#include "schema/create.h"
#include "schema/tables.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <utility>

// Holds on bill adjustments share the table with document holds: they carry this table name,
// doc_id 0 and the voucher line's key in line_key.
const QString Adjustment_Hold_Table = QStringLiteral("b_mast");
// The doc_kind of a hold that does not take its voucher out of the books. The reads for statements
// and notices skip it, so such a voucher still counts; Dead_Holds does list it.
const QString Voucher_Delete_Hold = QStringLiteral("FrmTransnew delete");

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    // Escaped by the connection, so a quote inside a user name or a line key does not end the SQL
    // text early.
    return '\'' + conn.escape(text) + '\'';
}

// Begins with a blank and the word where, so it follows a table name directly and callers can add
// further " and ..." tests. Inv_Mast and 12 give " where doc_table = 'Inv_Mast' and doc_id = 12".
QString Of_Document(db::Connection &conn, const QString &table, qint64 id)
{
    return QStringLiteral(" where doc_table = ") + Quoted(conn, table) + QStringLiteral(" and doc_id = ") + QString::number(id);
}

// The user and the computer a hold names, as the insert's last two values.
QString Holder_Values(db::Connection &conn)
{
    return Quoted(conn, User_Name) + ',' + Quoted(conn, Workstation_Label());
}

} // namespace

// Replaces whatever hold the document has by one of this workstation. Who held it before is not
// checked, and the document's InEdit flag is not set here: both are the caller's part. Its
// statements belong in one transaction, or a failure between them leaves the document with no
// hold.
void Hold_Edit(db::Connection &conn, const QString &table, qint64 id, const QString &kind)
{
    // Asked for before the row is written, so that other sessions do not find a hold under this
    // key before its lock was requested.
    Hold_Workstation_Lock(conn, Workstation_Key());
    conn.exec(QStringLiteral("delete from edit_holds") + Of_Document(conn, table, id));
    // What ended an earlier edit of the document is told no more.
    try {
        // ended_edits is written with the table name in lower case and so is searched in lower
        // case; edit_holds keeps the caller's spelling.
        conn.exec(QStringLiteral("delete from ended_edits") + Of_Document(conn, table.toLower(), id));
    } catch (const db::DbError &e) {
        // Without the table there is no note to forget. Other errors go on to the caller, whose
        // transaction must not commit half a hold.
        if (e.kind() != db::ErrorKind::NoSuchTable)
            throw;
    }
    // line_key is left empty for a document; a value there belongs to the holds on bill
    // adjustments.
    conn.exec(QStringLiteral("insert into edit_holds (doc_table, doc_id, doc_kind, line_key, ws_key, user_name, ws_name) values (")
              + Quoted(conn, table) + ',' + QString::number(id) + ',' + Quoted(conn, kind) + QStringLiteral(", '', ")
              + Quoted(conn, Workstation_Key()) + ',' + Holder_Values(conn) + ')');
}

// Deletes by document, whoever holds it, so the caller must know that the hold is its own to end.
// Finding no row is not a failure.
void Release_Edit(db::Connection &conn, const QString &table, qint64 id)
{
    conn.exec(QStringLiteral("delete from edit_holds") + Of_Document(conn, table, id));
}

// The edit stands while the stored row still has InEdit = 1 and no other workstation has a hold on
// it. The second test catches a document that was put back and then opened elsewhere: its flag is
// 1 again, but for someone else. A flagged document with no hold row at all passes; Edit_Held_Here
// is the stricter test.
bool Edit_Still_Held(db::Connection &conn, const QString &table, qint64 id)
{
    Hold_Workstation_Lock(conn, Workstation_Key());
    // Vouchers are keyed by id; every other document header by Autotrno.
    const QString key = table.compare(QLatin1String("mast_tra"), Qt::CaseInsensitive) == 0 ? QStringLiteral("id")
                                                                                            : QStringLiteral("Autotrno");
    // The table name goes into the statement as it is, so it must be one of the program's own. A
    // null flag reads as 0, and the edit then counts as ended.
    const QVariant flag = conn.scalar(QStringLiteral("select InEdit from ") + table + QStringLiteral(" where ") + key
                                      + QStringLiteral(" = ") + QString::number(id));
    if (flag.toLongLong() != 1)
        return false;
    return conn.scalar(QStringLiteral("select count(*) from edit_holds") + Of_Document(conn, table, id)
                       + QStringLiteral(" and ws_key <> ") + Quoted(conn, Workstation_Key()))
               .toLongLong()
        == 0;
}

QString Edit_Lost_Message()
{
    return QStringLiteral("This edit was ended while the connection to the server was lost: the document was put back as "
                          "it was stored. Please cancel and edit it again.");
}

QString Edit_Ended_By_Rebuild_Message()
{
    return QStringLiteral("This edit was ended by the posting rebuild, which ran while this workstation was away from the "
                          "server: the document is in the books as it is stored, and nothing of this edit was saved. "
                          "Please cancel and edit it again.");
}

// Chooses the words only and changes nothing: the rebuild is named when a note of it is found, the
// general message is given otherwise.
QString Edit_Lost_Message(db::Connection &conn, const QString &table, qint64 id)
{
    try {
        // The note must be for this workstation's key: one left for another workstation's edit of
        // the same document says nothing about this edit. The word 'rebuild' must match what
        // Note_Edit_Ended_By_Rebuild writes.
        const qint64 byRebuild = conn.scalar(QStringLiteral("select count(*) from ended_edits") + Of_Document(conn, table.toLower(), id)
                                             + QStringLiteral(" and ws_key = ") + Quoted(conn, Workstation_Key())
                                             + QStringLiteral(" and ended_by = 'rebuild'"))
                                     .toLongLong();
        if (byRebuild > 0)
            return Edit_Ended_By_Rebuild_Message();
    } catch (const db::DbError &) {
        // Unread, the edit is told ended as the other way ends it.
    }
    return Edit_Lost_Message();
}

// wsKey is the workstation whose edit was ended, not the one running the rebuild. The note stays
// until Hold_Edit next opens the document and deletes it.
void Note_Edit_Ended_By_Rebuild(db::Connection &conn, const QString &table, qint64 id, const QString &wsKey)
{
    try {
        conn.exec(QStringLiteral("insert into ended_edits (doc_table, doc_id, ws_key, ended_by) values (") + Quoted(conn, table.toLower())
                  + ',' + QString::number(id) + ',' + Quoted(conn, wsKey) + QStringLiteral(", 'rebuild')"));
    } catch (const db::DbError &e) {
        // A year whose tables the program has not brought up to date: the
        // edit is told ended without naming the rebuild.
        if (e.kind() != db::ErrorKind::NoSuchTable)
            throw;
    }
}

// Unlike Hold_Edit, removes no earlier hold on the line, so the caller first finds the line free,
// with Adjustment_Open in the same transaction. The kind is stored empty, which keeps the hold
// among those that statements leave out.
void Hold_Adjustment(db::Connection &conn, const QString &lineKey)
{
    Hold_Workstation_Lock(conn, Workstation_Key());
    conn.exec(QStringLiteral("insert into edit_holds (doc_table, doc_id, doc_kind, line_key, ws_key, user_name, ws_name) values (")
              + Quoted(conn, Adjustment_Hold_Table) + QStringLiteral(", 0, '', ") + Quoted(conn, lineKey) + ','
              + Quoted(conn, Workstation_Key()) + ',' + Holder_Values(conn) + ')');
}

// Deletes the line's hold whichever workstation it names; Take_Own_Adjustment is the form that
// tests the owner.
void Release_Adjustment(db::Connection &conn, const QString &lineKey)
{
    conn.exec(QStringLiteral("delete from edit_holds where doc_table = ") + Quoted(conn, Adjustment_Hold_Table)
              + QStringLiteral(" and line_key = ") + Quoted(conn, lineKey));
}

// Tests and releases in one statement: the number of rows deleted tells whether the hold was still
// this workstation's. A read followed by a delete would leave a gap in which the hold could be put
// back by another session. False means the adjustments are no longer this workstation's to
// confirm.
bool Take_Own_Adjustment(db::Connection &conn, const QString &lineKey)
{
    return conn.exec(QStringLiteral("delete from edit_holds where doc_table = ") + Quoted(conn, Adjustment_Hold_Table)
                     + QStringLiteral(" and line_key = ") + Quoted(conn, lineKey) + QStringLiteral(" and ws_key = ")
                     + Quoted(conn, Workstation_Key()))
        > 0;
}

QString Adjustment_Lost_Message()
{
    return QStringLiteral("These bill adjustments were put back as they were stored while this workstation was away from "
                          "the server, or by the posting rebuild: nothing was changed. Please open them again.");
}

// Counts this workstation's own hold as well as others'. The locking read sees the latest
// committed rows, not an older snapshot, and keeps the rows it finds locked until the transaction
// ends, so the answer holds for the steps after it only inside a transaction.
bool Adjustment_Open(db::Connection &conn, const QString &lineKey)
{
    return conn.scalar(QStringLiteral("select count(*) from edit_holds where doc_table = ") + Quoted(conn, Adjustment_Hold_Table)
                       + QStringLiteral(" and line_key = ") + Quoted(conn, lineKey) + QStringLiteral(" for update"))
               .toLongLong()
        > 0;
}

// holder is the sentence from Adjustment_Holder_Text and may be empty; it then adds neither text
// nor line break.
QString Adjustment_Busy_Message(const QString &holder)
{
    return QStringLiteral("The bill adjustments of this line are open on another workstation: nothing was changed. Please "
                          "try again once they are confirmed or abandoned there.")
        + (holder.isEmpty() ? QString() : '\r' + holder);
}

// Only adds detail to a message, so a failed read gives an empty text instead of a second error.
// With user "clerk1" and computer "PC2" it gives "clerk1 has them open on PC2."; without the user,
// "Another user has them open on PC2.".
QString Adjustment_Holder_Text(db::Connection &conn, const QString &lineKey)
{
    db::Recordset rs;
    try {
        rs = conn.execute(QStringLiteral("select user_name, ws_name from edit_holds where doc_table = ") + Quoted(conn, Adjustment_Hold_Table)
                          + QStringLiteral(" and line_key = ") + Quoted(conn, lineKey) + QStringLiteral(" order by id desc limit 1"));
    } catch (const db::DbError &) {
        return {};
    }
    if (rs.isEmpty())
        return {};
    const QString user = db::Recordset::toText(rs.valueAt(0, 0)).trimmed();
    const QString where = db::Recordset::toText(rs.valueAt(0, 1)).trimmed();
    if (user.isEmpty() && where.isEmpty())
        return {};
    return (user.isEmpty() ? QStringLiteral("Another user") : user) + QStringLiteral(" has them open")
        + (where.isEmpty() ? QString() : QStringLiteral(" on ") + where) + '.';
}

// Lists the holds whose workstation has no live session. The list is only what was true when it
// was read, so each hold must be claimed with Take_Dead_Hold before anything is put back for it.
QVector<Dead_Hold> Dead_Holds(db::Connection &conn)
{
    QVector<Dead_Hold> out;
    // The comparison yields 1 for adjustment holds and 0 for the others, so descending order puts
    // adjustments before documents, each group in the order the holds were made.
    const db::Recordset rs = conn.execute(
        QStringLiteral("select id, doc_table, doc_id, doc_kind, line_key, ws_key from edit_holds order by doc_table = ")
        + Quoted(conn, Adjustment_Hold_Table) + QStringLiteral(" desc, id"));
    // Each workstation is asked about once, however many holds it has, so its holds are all judged
    // alike within one run.
    QHash<QString, bool> live;
    for (int r = 0; r < rs.recordCount(); ++r) {
        Dead_Hold h;
        h.id = rs.valueAt(r, 0).toLongLong();
        h.table = db::Recordset::toText(rs.valueAt(r, 1));
        h.docId = rs.valueAt(r, 2).toLongLong();
        h.kind = db::Recordset::toText(rs.valueAt(r, 3));
        h.lineKey = db::Recordset::toText(rs.valueAt(r, 4));
        h.workstation = db::Recordset::toText(rs.valueAt(r, 5));
        if (!live.contains(h.workstation))
            live.insert(h.workstation, Workstation_Session_Live(conn, h.workstation));
        if (!live.value(h.workstation))
            out << h;
    }
    return out;
}

// Deletes by the hold's own row id, not by document. If the document was opened again since the
// list was read, its hold is a new row with another id and is left alone. Of two sessions claiming
// the same hold, one gets true and the other false. Claim it in the transaction that puts the
// document back, so that a failure restores the hold too.
bool Take_Dead_Hold(db::Connection &conn, const Dead_Hold &hold)
{
    return conn.exec(QStringLiteral("delete from edit_holds where id = ") + QString::number(hold.id)) > 0;
}

namespace {

// The calendar day of a date or date-and-time the server gave; null for
// none (or the zero date older rows keep).
QDate Day_Of(const QVariant &value)
{
    const QDate day = value.toDate();
    return day.isValid() && day.year() > 1 ? day : QDate();
}

// How a held document is named: its kind and the number its window shows,
// and its date.
void Name_Held_Document(db::Connection &conn, const QString &table, qint64 id, const QString &lineKey, Held_Document &held)
{
    if (table.compare(Adjustment_Hold_Table, Qt::CaseInsensitive) == 0) {
        held.document = QStringLiteral("the bill adjustments of voucher line ") + lineKey;
        // min() returns a row even when the line has no settlements left; the date is then null
        // and is left out of the notice.
        held.date = Day_Of(conn.scalar(QStringLiteral("select min(tr_date) from b_mast where TrSubTrNo = ") + Quoted(conn, lineKey)));
        return;
    }
    struct Kind {
        const char *table;
        const char *name;
        const char *number;
        const char *date;
        const char *key;
    };
    // number and date are SQL expressions on the stored row, and key is the column that doc_id
    // refers to. A voucher with typetra BR and tr_no 12 is named "voucher BR 12". Where concat
    // meets a null it gives null, and the id is shown instead. A new kind of held document needs
    // an entry here and one in Held_Tables.
    static const Kind kinds[] = {
        {"mast_tra", "voucher", "concat(typetra, ' ', tr_no)", "tr_date", "id"},
        {"Inv_Mast", "invoice", "BillNo", "BillDate", "Autotrno"},
        {"Pur_Mast", "purchase", "BillNo", "BillDate", "Autotrno"},
        {"PurMast", "purchase", "BillNo", "BillDate", "Autotrno"},
        {"PurchaseEntry", "purchase", "VoucherNo", "VoucherDate", "Autotrno"},
    };
    for (const Kind &k : kinds) {
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) != 0)
            continue;
        const db::Recordset rs = conn.execute(QStringLiteral("select ") + QLatin1String(k.number) + ',' + QLatin1String(k.date)
                                              + QStringLiteral(" from ") + QLatin1String(k.table) + QStringLiteral(" where ")
                                              + QLatin1String(k.key) + QStringLiteral(" = ") + QString::number(id));
        // A stored row that is gone, or that has a blank number, still gets a name from its id,
        // such as "invoice 57".
        const QString number = rs.isEmpty() ? QString() : db::Recordset::toText(rs.valueAt(0, 0)).trimmed();
        held.document = QLatin1String(k.name) + ' ' + (number.isEmpty() ? QString::number(id) : number);
        held.date = rs.isEmpty() ? QDate() : Day_Of(rs.valueAt(0, 1));
        return;
    }
    // A table not listed above is named by the table and id alone, without a date.
    held.document = table + ' ' + QString::number(id);
}

// Held_From reads these columns by position, so their order must match it. The text ends at the
// table name, so that a caller can add an alias or a where clause.
const QString Held_Columns = QStringLiteral("select doc_table, doc_id, line_key, user_name, ws_name from edit_holds");

// Naming the document takes a query of its own for the kinds known above, so a long list of holds
// costs about one read for each.
Held_Document Held_From(db::Connection &conn, const db::Recordset &rs, int r)
{
    Held_Document held;
    Name_Held_Document(conn, db::Recordset::toText(rs.valueAt(r, 0)), rs.valueAt(r, 1).toLongLong(), db::Recordset::toText(rs.valueAt(r, 2)),
                       held);
    held.user = db::Recordset::toText(rs.valueAt(r, 3)).trimmed();
    held.workstation = db::Recordset::toText(rs.valueAt(r, 4)).trimmed();
    return held;
}

// The hold of one document (the table and id Hold_Edit was given), none
// when nobody holds it open.
std::optional<Held_Document> Edit_Holder(db::Connection &conn, const QString &table, qint64 id)
{
    // Should a document have several holds, the newest is the one named.
    const db::Recordset rs = conn.execute(Held_Columns + Of_Document(conn, table, id) + QStringLiteral(" order by id desc limit 1"));
    if (rs.isEmpty())
        return std::nullopt;
    return Held_From(conn, rs, 0);
}

} // namespace

// Switches all kinds off before switching on those listed, so the result does not depend on the
// struct's defaults. An empty list gives a scope that holds nothing.
Held_Scope Held_Scope::Of(std::initializer_list<Held_Kind> shown)
{
    Held_Scope scope;
    for (Kind &k : scope.kinds)
        k.shown = false;
    for (Held_Kind kind : shown)
        scope[kind].shown = true;
    return scope;
}

// Adds a condition to those the kind already has; both must then be true. Each side is bracketed
// because conditions contain "or": "a or b" narrowed by "c" becomes "(a or b) and (c)", where
// without brackets c would bind to b alone. A kind not shown, or an empty condition, is left as it
// is.
Held_Scope &Held_Scope::narrow(Held_Kind kind, const QString &where)
{
    Kind &k = (*this)[kind];
    if (k.shown && !where.isEmpty())
        k.where = k.where.isEmpty() ? where : QLatin1Char('(') + k.where + QStringLiteral(") and (") + where + QLatin1Char(')');
    return *this;
}

// Returns a narrowed copy and leaves this scope as it was. accounts is a list of ids separated by
// commas, placed in the SQL as it stands; it must not be empty, since "in ()" is not valid. The
// conditions call the stored row `d`, the alias Held_Tables gives it. A ledger of 0 means there is
// no such journal to look for.
Held_Scope Held_Scope::within(const QString &accounts, qint64 discountLedger, qint64 tdsLedger) const
{
    const QString in = QStringLiteral(" in (") + accounts + QLatin1Char(')');
    // With accounts "3,7", the columns d.PartyAuto and d.AcAuto give "d.PartyAuto in (3,7) or
    // d.AcAuto in (3,7)". The result has no brackets of its own, so it is bracketed wherever an
    // "and" stands beside it.
    const auto any = [&in](const QStringList &columns) {
        QStringList posts;
        for (const QString &c : columns)
            posts << c + in;
        return posts.join(QStringLiteral(" or "));
    };
    // The automatic journal of a settlement's discount or TDS posts to its
    // ledger while the settlement stands.
    const auto journals = [&](const QString &settlements) {
        // Each part begins with " or ", so the text can only follow another condition. With
        // discountLedger 9 and accounts "3,7" the part reads "9 in (3,7) and exists (...)": false
        // whatever the settlements are, because that ledger is not among the accounts asked for.
        QString posts;
        for (const auto &[ledger, amount] : {std::pair{discountLedger, "kapatamt"}, std::pair{tdsLedger, "tdsamt"}})
            if (ledger != 0)
                posts += QStringLiteral(" or (") + QString::number(ledger) + in + QStringLiteral(" and exists (select 1 from b_mast b where ")
                    + settlements + QStringLiteral(" and b.") + QLatin1String(amount) + QStringLiteral(" <> 0))");
        return posts;
    };
    // A bill's party and account, its rate class's tax accounts and its
    // charges' accounts.
    QStringList charges;
    for (int n = 1; n <= 6; ++n)
        charges << QStringLiteral("d.T%1Auto").arg(n);
    // One text serves sales and purchases, since both stored rows are called `d` and are read by
    // the same column names.
    const QString bill = any({QStringLiteral("d.PartyAuto"), QStringLiteral("d.AcAuto")})
        + QStringLiteral(" or exists (select 1 from FormMast f where f.Autotrno = d.TaxAuto and (")
        + any({QStringLiteral("f.Party_Autotrno"), QStringLiteral("f.Party_Autotrno1"), QStringLiteral("f.Party_Autotrno2")})
        + QStringLiteral(")) or exists (select 1 from INVTAX c where c.Autotrno in (") + charges.join(QLatin1Char(','))
        + QStringLiteral(") and c.Party_Autotrno") + in + QLatin1Char(')');
    Held_Scope out = *this;
    out.narrow(Held_Kind::Sales, bill).narrow(Held_Kind::Purchases, bill);
    // Reverse-charge and unregistered purchases post their own amount alone.
    const QString twoAccounts = any({QStringLiteral("d.PartyAuto"), QStringLiteral("d.AcAuto")});
    out.narrow(Held_Kind::Reverse_Charge, twoAccounts).narrow(Held_Kind::Unregistered, twoAccounts);
    // A voucher matches by the accounts of its lines, or by the journals of any of its
    // settlements.
    out.narrow(Held_Kind::Vouchers, QStringLiteral("exists (select 1 from mast_trm l where l.autotrno = d.autotrno and (")
                                        + any({QStringLiteral("l.code"), QStringLiteral("l.db_acc"), QStringLiteral("l.cr_acc")})
                                        + QStringLiteral("))") + journals(QStringLiteral("b.Autotrno = d.autotrno")));
    // Here `d` is a settlement row itself, so the journals are tested for that one settlement, not
    // for the whole voucher.
    out.narrow(Held_Kind::Adjustments, QStringLiteral("d.party") + in + journals(QStringLiteral("b.id = d.id")));
    return out;
}

// Looks only at which kinds are shown: a kind narrowed until nothing matches still counts as
// shown.
bool Held_Scope::holdsNothing() const
{
    for (const Kind &k : kinds)
        if (k.shown)
            return false;
    return true;
}

namespace {

// How each kind is held: its table in the holds (lower case), its stored
// row `d` as a select of one hold `h`, and the date that row carries, as
// Name_Held_Document reads it.
struct Held_Table {
    Held_Kind kind;
    const char *table;
    const char *row;
    const char *date;
};
// The table names are in lower case because In_Scope compares them with lower(doc_table).
// Adjustments are matched by line_key, since their doc_id is 0; one line may have several b_mast
// rows, and one that meets the conditions is enough. The date column must belong to the row
// aliased `d`.
constexpr Held_Table Held_Tables[] = {
    {Held_Kind::Sales, "inv_mast", "Inv_Mast d where d.Autotrno = h.doc_id", "d.BillDate"},
    {Held_Kind::Purchases, "pur_mast", "Pur_Mast d where d.Autotrno = h.doc_id", "d.BillDate"},
    {Held_Kind::Reverse_Charge, "purmast", "PurMast d where d.Autotrno = h.doc_id", "d.BillDate"},
    {Held_Kind::Unregistered, "purchaseentry", "PurchaseEntry d where d.Autotrno = h.doc_id", "d.VoucherDate"},
    {Held_Kind::Vouchers, "mast_tra", "mast_tra d where d.id = h.doc_id", "d.tr_date"},
    {Held_Kind::Adjustments, "b_mast", "b_mast d where d.TrSubTrNo = h.line_key", "d.tr_date"},
};

} // namespace

// Both days are included, and an invalid date leaves that end open. With the 31st as the last day
// the test is "earlier than the 1st", so times during the 31st still match.
Held_Scope &Held_Scope::dated(const QDate &from, const QDate &to)
{
    const auto day = [](const QDate &d) { return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''); };
    for (const Held_Table &t : Held_Tables) {
        const QLatin1String column(t.date);
        QStringList within;
        // By the calendar day: a bill saved at 15:30 on the last day is of the period.
        if (from.isValid())
            within << column + QStringLiteral(" >= ") + day(from);
        if (to.isValid())
            within << column + QStringLiteral(" < ") + day(to.addDays(1));
        // A document without a date is kept, so the notice names it and does not silently drop it.
        // The period's two tests are bracketed as the other side of that "or".
        if (!within.isEmpty())
            narrow(t.kind, column + QStringLiteral(" is null or (") + within.join(QStringLiteral(" and ")) + QLatin1Char(')'));
    }
    return *this;
}

namespace {

// The holds (edit_holds as `h`) of the documents the scope keeps.
QString In_Scope(db::Connection &conn, const Held_Scope &scope)
{
    QStringList kinds;
    for (const Held_Table &t : Held_Tables) {
        const Held_Scope::Kind &k = scope[t.kind];
        if (!k.shown)
            continue;
        QString held = QStringLiteral("lower(h.doc_table) = ") + Quoted(conn, QLatin1String(t.table));
        // Only a narrowed kind needs its stored row; a kind without conditions keeps its holds
        // even when the document's row is gone.
        if (!k.where.isEmpty())
            held += QStringLiteral(" and exists (select 1 from ") + QLatin1String(t.row) + QStringLiteral(" and (") + k.where + QStringLiteral("))");
        kinds << QLatin1Char('(') + held + QLatin1Char(')');
    }
    // With no kind shown the condition is the constant 0, which matches no hold; an empty text
    // would break the statement after its "and".
    return kinds.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + kinds.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

QVector<Held_Document> Documents_In_Edit(db::Connection &conn, const Held_Scope &scope)
{
    QVector<Held_Document> out;
    if (scope.holdsNothing())
        return out;
    // <=> treats null as a value. With a plain "=", a null doc_kind would make the whole test null
    // and drop the hold; this way it counts as an ordinary edit.
    const db::Recordset rs = conn.execute(Held_Columns + QStringLiteral(" h where not (h.doc_kind <=> ") + Quoted(conn, Voucher_Delete_Hold)
                                          + QStringLiteral(") and ") + In_Scope(conn, scope) + QStringLiteral(" order by h.id"));
    for (int r = 0; r < rs.recordCount(); ++r)
        out << Held_From(conn, rs, r);
    return out;
}

// Empty when nobody holds the document, when the hold names neither user nor computer, and when
// the read fails, so a caller can add it to its own message without handling an error.
QString Edit_Holder_Text(db::Connection &conn, const QString &table, qint64 id)
{
    std::optional<Held_Document> holder;
    try {
        holder = Edit_Holder(conn, table, id);
    } catch (const db::DbError &) {
        return {};
    }
    if (!holder || (holder->user.isEmpty() && holder->workstation.isEmpty()))
        return {};
    return (holder->user.isEmpty() ? QStringLiteral("Another user") : holder->user) + QStringLiteral(" has it open in Edit")
        + (holder->workstation.isEmpty() ? QString() : QStringLiteral(" on ") + holder->workstation) + '.';
}

// One hold reads "1 document is open in Edit ...", two read "2 documents are open in Edit ...",
// each then named with its date and user where these are known. No holds give an empty text.
QString Documents_In_Edit_Notice(const QVector<Held_Document> &held)
{
    if (held.isEmpty())
        return {};
    QStringList named;
    for (const Held_Document &h : held)
        named << h.document + (h.date.isValid() ? QStringLiteral(" dated ") + h.date.toString(QStringLiteral("dd/MM/yyyy")) : QString())
                + (h.user.isEmpty() ? QString() : QStringLiteral(" (by ") + h.user + ')');
    const QString count = held.size() == 1 ? QStringLiteral("1 document is") : QString::number(held.size()) + QStringLiteral(" documents are");
    return count + QStringLiteral(" open in Edit and left out of this statement until saved: ") + named.join(QStringLiteral(", "))
        + '.';
}

namespace {

// An empty database name leaves the table to the connection's current database.
QString Quoted_Table(const QString &database, const QString &table)
{
    return database.isEmpty() ? table : '`' + database + QStringLiteral("`.") + table;
}

// Gives a piece to append to a where clause, such as " AND x NOT IN (4,9)". No values give no text
// at all: there is nothing to leave out, and "NOT IN ()" is not valid SQL. The values must already
// be numbers or quoted texts.
QString Not_In(const QString &column, const QStringList &values)
{
    return values.isEmpty() ? QString() : QStringLiteral(" AND ") + column + QStringLiteral(" NOT IN (") + values.join(',') + ')';
}

// The texts of a one-column read, quoted.
QStringList Quoted_Texts(db::Connection &conn, const QString &sql)
{
    QStringList out;
    const db::Recordset rs = conn.execute(sql);
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString text = db::Recordset::toText(rs.valueAt(r, 0));
        // A held document with an empty key would otherwise leave out every row whose key is empty
        // too.
        if (!text.isEmpty())
            out << Quoted(conn, text);
    }
    return out;
}

} // namespace

// Reads the holds into lists, with several queries one after another, so a document opened or
// saved afterwards is not reflected. Use it where the lists may be fixed beforehand; In_Statement
// serves a statement that must see holds and documents at the same moment.
Held_Out Held_Out::Read(db::Connection &conn, const QString &database)
{
    Held_Out out;
    out.m_database = database;
    db::Recordset rs;
    try {
        rs = conn.execute(QStringLiteral("select doc_table, doc_id, line_key from ") + Quoted_Table(database, QStringLiteral("edit_holds"))
                          + QStringLiteral(" where not (doc_kind <=> ") + Quoted(conn, Voucher_Delete_Hold) + QStringLiteral(")"));
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return out; // a database no edit was ever held in
        throw;
    }
    // The ids are gathered by table first, so each table's keys are looked up in one query, not
    // one for each hold.
    QMap<QString, QStringList> ids;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString table = db::Recordset::toText(rs.valueAt(r, 0)).toLower();
        if (table == Adjustment_Hold_Table.toLower())
            out.m_adjustedLines << Quoted(conn, db::Recordset::toText(rs.valueAt(r, 2)));
        else
            ids[table] << QString::number(rs.valueAt(r, 1).toLongLong());
    }
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        const QString in = QStringLiteral(" in (") + it.value().join(',') + ')';
        if (it.key() == QLatin1String("mast_tra")) {
            // A voucher's lines, settlements and line bills carry its key.
            const QStringList keys = Quoted_Texts(conn, QStringLiteral("select autotrno from ")
                                                            + Quoted_Table(database, QStringLiteral("mast_tra")) + QStringLiteral(" where id") + in);
            // For vouchers the list holds the autotrno keys and not the ids, so a column tested
            // against it must carry that key. When no key is found the next lookup is skipped, as
            // its "in ()" would not be valid.
            out.m_ids.insert(it.key(), keys);
            if (!keys.isEmpty())
                out.m_billKeys << Quoted_Texts(conn, QStringLiteral("select mauto from ") + Quoted_Table(database, QStringLiteral("mast_trm"))
                                                         + QStringLiteral(" where autotrno in (") + keys.join(',') + ')');
            continue;
        }
        // The other documents are listed by their own Autotrno, as the hold has it. PurchaseEntry
        // adds no bill key below.
        out.m_ids.insert(it.key(), it.value());
        // A sale or purchase bill's row of the bill-wise file is under its bill key.
        if (it.key() == QLatin1String("inv_mast") || it.key() == QLatin1String("pur_mast") || it.key() == QLatin1String("purmast"))
            out.m_billKeys << Quoted_Texts(conn, QStringLiteral("select ACAutotrno from ") + Quoted_Table(database, it.key())
                                                     + QStringLiteral(" where Autotrno") + in);
    }
    return out;
}

// Reads no holds itself: it only sets the form of the conditions, which then carry subqueries on
// edit_holds. The statement that contains them thus finds the held documents as part of its own
// read.
Held_Out Held_Out::In_Statement(db::Connection &conn, const QString &database)
{
    Held_Out out;
    out.m_database = database;
    try {
        // Returns no rows and serves only to find out whether the table exists. If it does not,
        // the object stays in list form with empty lists, so its conditions come out empty and the
        // statement does not name the missing table.
        conn.execute(QStringLiteral("select 1 from ") + Quoted_Table(database, QStringLiteral("edit_holds")) + QStringLiteral(" limit 0"));
    } catch (const db::DbError &e) {
        if (e.kind() == db::ErrorKind::NoSuchTable)
            return out;
        throw;
    }
    out.m_inStatement = true;
    return out;
}

// Each read names its tables with aliases of its own, so that it may stand
// inside any statement, and leaves out empty keys as Read does; a null
// would make every NOT IN unknown.
QString Held_Out::Held_Ids(const QString &table) const
{
    // Escaped without a connection, as this method is not given one. Holds of the delete kind are
    // skipped, as in Read.
    return QStringLiteral("select held_h.doc_id from ") + Quoted_Table(m_database, QStringLiteral("edit_holds"))
        + QStringLiteral(" held_h where lower(held_h.doc_table) = '") + db::Escape_Text(table.toLower())
        + QStringLiteral("' and held_h.doc_id is not null and not (held_h.doc_kind <=> '") + db::Escape_Text(Voucher_Delete_Hold)
        + QStringLiteral("')");
}

// Turns the held ids into the keys that lines and settlements carry: the subquery form of what
// Read lists for mast_tra.
QString Held_Out::Held_Voucher_Keys() const
{
    return QStringLiteral("select held_v.autotrno from ") + Quoted_Table(m_database, QStringLiteral("mast_tra"))
        + QStringLiteral(" held_v where held_v.id in (") + Held_Ids(QStringLiteral("mast_tra"))
        + QStringLiteral(") and held_v.autotrno is not null and held_v.autotrno <> ''");
}

// Joins the bill keys of held sales and purchases with those of held vouchers' lines. The outer
// select drops null and empty keys once for all four parts; the first part's alias k names the
// column for the others. Repeated keys do no harm in a NOT IN, so union all spares the server
// removing them.
QString Held_Out::Held_Bill_Keys() const
{
    QStringList keys;
    for (const char *table : {"inv_mast", "pur_mast", "purmast"})
        keys << QStringLiteral("select held_d.ACAutotrno as k from ") + Quoted_Table(m_database, QLatin1String(table))
                    + QStringLiteral(" held_d where held_d.Autotrno in (") + Held_Ids(QLatin1String(table)) + ')';
    keys << QStringLiteral("select held_l.mauto from ") + Quoted_Table(m_database, QStringLiteral("mast_trm"))
            + QStringLiteral(" held_l where held_l.autotrno in (") + Held_Voucher_Keys() + ')';
    return QStringLiteral("select held_b.k from (") + keys.join(QStringLiteral(" union all "))
        + QStringLiteral(") held_b where held_b.k is not null and held_b.k <> ''");
}

// The line keys come straight from the holds, with no document to look up.
QString Held_Out::Adjusted_Lines() const
{
    return QStringLiteral("select held_a.line_key from ") + Quoted_Table(m_database, QStringLiteral("edit_holds"))
        + QStringLiteral(" held_a where lower(held_a.doc_table) = '") + db::Escape_Text(Adjustment_Hold_Table.toLower())
        + QStringLiteral("' and held_a.line_key is not null and not (held_a.doc_kind <=> '") + db::Escape_Text(Voucher_Delete_Hold)
        + QStringLiteral("')");
}

// The result begins with " AND " and is appended to a where clause that already has a condition.
// For mast_tra the column must hold the voucher's autotrno key; for the other tables, the
// document's id.
QString Held_Out::Not_Held(const QString &table, const QString &column) const
{
    if (m_inStatement)
        return QStringLiteral(" AND ") + column + QStringLiteral(" NOT IN (")
            + (table.toLower() == QLatin1String("mast_tra") ? Held_Voucher_Keys() : Held_Ids(table)) + ')';
    return Not_In(column, m_ids.value(table.toLower()));
}

// The column must hold the bill key, that is a bill's ACAutotrno or a voucher line's mauto, not
// the document's id.
QString Held_Out::Not_Held_Bill(const QString &column) const
{
    if (m_inStatement)
        return QStringLiteral(" AND ") + column + QStringLiteral(" NOT IN (") + Held_Bill_Keys() + ')';
    return Not_In(column, m_billKeys);
}

// alias is the b_mast table in the caller's statement. A settlement is left out for either of two
// reasons: its voucher is in Edit, or the adjustments of its line are open.
QString Held_Out::Not_Held_Settlement(const QString &alias) const
{
    if (m_inStatement)
        return Not_Held(QStringLiteral("mast_tra"), alias + QStringLiteral(".Autotrno")) + QStringLiteral(" AND ") + alias
            + QStringLiteral(".trsubtrno NOT IN (") + Adjusted_Lines() + ')';
    return Not_Held(QStringLiteral("mast_tra"), alias + QStringLiteral(".Autotrno"))
        + Not_In(alias + QStringLiteral(".trsubtrno"), m_adjustedLines);
}

// Gives a derived table with one weight for each bill, summing what the settlements of held
// vouchers come to. A row flagged 'P' with 900 received, 50 discount and 50 TDS weighs +1000; a
// row with another flag and 200 received weighs -200; together the bill's weight is 800. In list
// form the text is empty when no voucher is held, so the caller must be ready to leave the join
// out.
QString Held_Out::Held_Settlement_Weights() const
{
    // binary makes the flag's test case-sensitive, so 'p' is not 'P'. Each amount has its own
    // ifnull, because a single null would make the row's whole sum null and lose its other
    // amounts. The formula must stay the same as in the list form below.
    if (m_inStatement)
        return QStringLiteral("(select hb.BAutotrno, sum(if(binary hb.plflag = 'P', 1, -1) * (ifnull(hb.rec_amt, 0) + ifnull(hb.kapatamt, 0) "
                              "+ ifnull(hb.tdsamt, 0))) as weight from ")
            + Quoted_Table(m_database, QStringLiteral("b_mast")) + QStringLiteral(" hb where hb.Autotrno in (") + Held_Voucher_Keys()
            + QStringLiteral(") and hb.trsubtrno not in (") + Adjusted_Lines() + QStringLiteral(") group by hb.BAutotrno)");
    const QStringList vouchers = m_ids.value(QStringLiteral("mast_tra"));
    if (vouchers.isEmpty())
        return {};
    // As the bill-wise posting weighs a settlement: its money, discount and
    // TDS, received under "P" and taken back under any other flag. Those of
    // an open adjustment are out of their bills already.
    return QStringLiteral("(select hb.BAutotrno, sum(if(binary hb.plflag = 'P', 1, -1) * (ifnull(hb.rec_amt, 0) + ifnull(hb.kapatamt, 0) "
                          "+ ifnull(hb.tdsamt, 0))) as weight from ")
        + Quoted_Table(m_database, QStringLiteral("b_mast")) + QStringLiteral(" hb where hb.Autotrno in (")
        + vouchers.join(',') + ')' + Not_In(QStringLiteral("hb.trsubtrno"), m_adjustedLines) + QStringLiteral(" group by hb.BAutotrno)");
}

// Lets a statement pass its rows on one test when edit_holds is empty: the NOT IN tests would all
// be true then anyway, so the result is the same. Any row there, even of the delete kind, brings
// the full tests into play.
QString Held_Out::If_Any_Held(const QString &conditions) const
{
    // A list read beforehand is tested as it stands.
    if (!m_inStatement || conditions.isEmpty())
        return conditions;
    // The conditions arrive with a leading " AND ", which cannot stand just inside a bracket. "
    // AND a NOT IN (...)" becomes " AND (not exists (...) or (a NOT IN (...)))".
    const QString and_ = QStringLiteral(" AND ");
    const QString tests = conditions.startsWith(and_) ? conditions.mid(and_.size()) : conditions;
    return and_ + QStringLiteral("(not exists (select 1 from ") + Quoted_Table(m_database, QStringLiteral("edit_holds"))
        + QStringLiteral(" held_any) or (") + tests + QStringLiteral("))");
}

namespace {

// Empty until one is set, and Put_Back_Dead_Edits_Now then sweeps nothing.
std::function<QString(db::Connection &)> &Sweeper()
{
    static std::function<QString(db::Connection &)> sweeper;
    return sweeper;
}

std::function<void(const QString &)> &Status_Shower()
{
    static std::function<void(const QString &)> show;
    return show;
}

} // namespace

// The sweeper is handed in from outside, so this code need not know how each kind of document is
// put back. The text it returns is shown on the status line.
void Set_Dead_Edit_Sweeper(std::function<QString(db::Connection &)> sweeper)
{
    Sweeper() = std::move(sweeper);
}

void Set_Status_Line(std::function<void(const QString &)> show)
{
    Status_Shower() = std::move(show);
}

// Without a shower the text is dropped, so code that runs with no window may call this too.
void Show_Status_Line(const QString &text)
{
    if (Status_Shower())
        Status_Shower()(text);
}

// Call it outside a transaction: on MySQL and MariaDB, creating or altering a table commits
// whatever is open.
void Ensure_Edit_Holds_Table(db::Connection &conn)
{
    schema::Create_Missing_Table(conn, QStringLiteral("ended_edits"));
    const schema::Table_Def *holds = schema::Create_Missing_Table(conn, QStringLiteral("edit_holds"));
    if (!holds)
        return;
    // A table made before the holders were named gets their columns, as declared.
    schema::Add_Missing_Columns(conn, *holds);
}

// Readies the year's tables once for each database and runs the sweeper at every call. The tables
// come first, since holds and marks are kept in them. Failures end as a text on the status line.
void Put_Back_Dead_Edits_Now()
{
    if (!Year_Conn.isOpen())
        return;
    // A year made before edits were held, or before actions were marked,
    // gets the tables the first time it is opened, before anyone edits in it.
    static QSet<QString> ready;
    if (!ready.contains(Year_Conn.databaseName())) {
        try {
            Ensure_Edit_Holds_Table(Year_Conn);
            Ready_Action_Marks(Year_Conn);
            // Recorded only after both steps succeed, so a year that failed is tried again at the
            // next call. The sweeper runs even after such a failure.
            ready.insert(Year_Conn.databaseName());
        } catch (const db::DbError &e) {
            Show_Status_Line(e.text());
        }
    }
    if (!Sweeper())
        return;
    QString said;
    try {
        said = Sweeper()(Year_Conn);
    } catch (const std::exception &e) {
        said = QStringLiteral("The edits of ended workstations could not be put back: ") + QString::fromUtf8(e.what());
    }
    if (!said.isEmpty())
        Show_Status_Line(said);
}

// Stricter than Edit_Still_Held: a hold row must exist with this workstation's key, its present
// label and the same kind. A voucher held for a delete therefore does not pass as one open for
// editing. The looser test runs first and, when it fails, the second query is not sent.
bool Edit_Held_Here(db::Connection &conn, const QString &table, qint64 id, const QString &kind)
{
    return Edit_Still_Held(conn, table, id)
        && conn.scalar(QStringLiteral("select count(*) from edit_holds") + Of_Document(conn, table, id)
                       + QStringLiteral(" and ws_key = ") + Quoted(conn, Workstation_Key()) + QStringLiteral(" and ws_name = ")
                       + Quoted(conn, Workstation_Label()) + QStringLiteral(" and doc_kind = ") + Quoted(conn, kind))
                   .toLongLong()
            > 0;
}
