/*
 * Works out which automatic journal each discount or TDS settlement belongs to, sums settlements
 * per journal, and applies those sums to mast_tra and mast_trm. Journal_Sources reads a voucher's
 * settlements, the gathering functions turn them into Auto_Journal sums in memory, and growing or
 * lowering then meets the stored rows through Lock_Journal. An Auto_Journal_Kind carries all that
 * differs between discount and TDS, so the same code serves both. No function here opens a
 * transaction: callers must run the changing ones inside an action, because the locks and the
 * undoing of a half-finished list depend on it.
 */
#include "vouchers/autojournals.h"

#include "core/keys.h"
#include "core/session.h"
#include "schema/tables.h"
#include "records/vouchernumbers.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

QString Quoted(db::Connection &conn, const QString &text)
{
    return '\'' + conn.escape(text) + '\'';
}

// An invalid date becomes an unquoted Null, which also covers a year end that could not be parsed.
QString Date_Text(const QDate &date)
{
    return date.isValid() ? '\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + '\'' : QStringLiteral("Null");
}

// The time comes from this workstation's clock, not from the server.
QString Now_Text()
{
    return '\'' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + '\'';
}

// Id 0 means "no account" in memory and is stored as Null, so a ledger line made without a ledger
// has a Null code.
QString Id_Or_Null(const QVariant &id)
{
    return id.isNull() || id.toLongLong() == 0 ? QStringLiteral("Null") : QString::number(id.toLongLong());
}

// "+ 12.5" or "- 12.5" added to a column as the server holds it.
QString Moved(const QString &column, double change)
{
    // The server does the sum on the value it holds, so the change is never based on a figure read
    // earlier. COALESCE is needed because Null plus a number is Null in SQL. A change of -12.5 on
    // amount gives "COALESCE(amount,0) - 12.5".
    return QStringLiteral("COALESCE(") + column + QStringLiteral(",0) ") + (change < 0 ? QStringLiteral("- ") : QStringLiteral("+ "))
        + db::Sql_Number(std::abs(change));
}

QString Normal_Style(const QString &style)
{
    if (style == QLatin1String("Y") || style == QLatin1String("M"))
        return style;
    return QStringLiteral("B");
}

// Decides whether a missing "002" may be made: always for discount, for TDS only when the company
// has a ledger set.
bool Has_Ledger_Line(const Auto_Journal_Kind &kind)
{
    return kind.ledgerLineAlways || kind.ledgerId != 0;
}

QString Kind_Name(const Auto_Journal_Kind &kind)
{
    return kind.letter == QLatin1String("T") ? QStringLiteral("TDS") : QStringLiteral("discount");
}

// A journal's rows as committed now.
struct Stored_Journal {
    // The header and each line are tracked apart because a journal can be stored incomplete, and
    // Grow_Auto_Journals then makes just the part that is absent.
    bool header = false;
    QVariant trNo, debitAccount, creditAccount;
    double amount = 0;
    int partyLines = 0, ledgerLines = 0;
    QVariant party; // the code of line "001"; Null without the line
    double partyAmount = 0;
    QDate partyDate;
    QString partySide;
};

// Every change of a journal begins here: its lines and then its header are
// read with their locks, which stay until the action ends (where the journal
// is not there, the place it would take is locked). Workstations that grow,
// lower, remove or check one journal so take turns, and each decides on what
// the others have committed. A plain read would answer as the books stood
// when this action first read anything, before another workstation made or
// grew the journal, and the lines would then be made twice or grown short.
Stored_Journal Lock_Journal(db::Connection &conn, const QString &key)
{
    Stored_Journal j;
    // Ordering by id settles which row speaks for the party if "001" is stored more than once: the
    // earliest.
    const db::Recordset lines = conn.execute(QStringLiteral("select mauto, code, amount, tr_date, crdb from mast_trm where autotrno = ")
                                             + Quoted(conn, key) + QStringLiteral(" order by id for update"));
    const QString partyLine = key + QStringLiteral("001"), ledgerLine = key + QStringLiteral("002");
    for (int row = 0; row < lines.recordCount(); ++row) {
        const QString mauto = db::Recordset::toText(lines.valueAt(row, 0));
        if (mauto.compare(ledgerLine, Qt::CaseInsensitive) == 0) {
            ++j.ledgerLines;
            continue;
        }
        // The count goes up only for a row that is the party line, since the second test runs only
        // then. The first such row passes on to be read; further ones are counted and skipped.
        if (mauto.compare(partyLine, Qt::CaseInsensitive) != 0 || j.partyLines++ > 0)
            continue;
        const QVariant code = lines.valueAt(row, 1);
        // A party line with a Null code is held as party 0, not as Null, because Null here means
        // there is no line at all. Other_Party therefore treats such a journal as belonging to
        // someone else.
        j.party = code.isNull() ? QVariant(qint64(0)) : QVariant(code.toLongLong());
        j.partyAmount = lines.valueAt(row, 2).toDouble();
        j.partyDate = lines.valueAt(row, 3).toDate();
        j.partySide = db::Recordset::toText(lines.valueAt(row, 4));
    }
    const db::Recordset header = conn.execute(QStringLiteral("select tr_no, db_acc, cr_acc, amount from mast_tra where autotrno = ")
                                              + Quoted(conn, key) + QStringLiteral(" for update"));
    if (!header.isEmpty()) {
        j.header = true;
        j.trNo = header.valueAt(0, 0);
        j.debitAccount = header.valueAt(0, 1);
        j.creditAccount = header.valueAt(0, 2);
        j.amount = header.valueAt(0, 3).toDouble();
    }
    return j;
}

// A journal without its "001" line has no owner yet, so any party may join it.
bool Other_Party(const Stored_Journal &stored, qint64 party)
{
    return !stored.party.isNull() && stored.party.toLongLong() != party;
}

QString Grown(db::Connection &conn, const QString &mauto, double amount)
{
    return QStringLiteral("update mast_trm set Amount = ") + Moved(QStringLiteral("Amount"), amount) + QStringLiteral(" where mauto = ")
        + Quoted(conn, mauto);
}

// Both lines repeat the header's accounts and number; what tells them apart is the code, the side
// and the "001" or "002" that ends mauto. The later updates find a line by that mauto alone.
void Insert_Line(db::Connection &conn, const Auto_Journal_Kind &kind, const QString &key, const QString &number,
                 const QVariant &creditAccount, const QVariant &debitAccount, double amount, qint64 code, const QString &side,
                 const QDate &date, const QString &trNo)
{
    conn.exec(QStringLiteral("Insert into mast_trm (cr_acc, db_acc, amount, typetra, entry_code, autotrno, code, tr_date, mtr_no, "
                             "crdb, mauto, tr_des, tr_no, AddUser, AddDateTime) values (")
              + Id_Or_Null(creditAccount) + ',' + Id_Or_Null(debitAccount) + ',' + db::Sql_Number(amount) + QStringLiteral(",'MJ',")
              + Quoted(conn, kind.letter) + ',' + Quoted(conn, key) + ',' + Id_Or_Null(code) + ',' + Date_Text(date) + ','
              + Quoted(conn, trNo) + ',' + Quoted(conn, side) + ',' + Quoted(conn, key + number) + ',' + Quoted(conn, kind.description)
              + ',' + Quoted(conn, trNo) + ',' + QString::number(User_Id) + ',' + Now_Text() + ')');
}

} // namespace

// The session's settings are copied when this is called, so a kind kept across a change of company
// or year would still hold the old ledgers, style and year end.
Auto_Journal_Kind Discount_Journals()
{
    Auto_Journal_Kind k;
    k.letter = QStringLiteral("K");
    k.style = Kapat_Style;
    k.ledgerId = Kapat_Ledger_Id;
    k.headerLedgerId = Jv_Ledger_Id;
    k.description = QStringLiteral("Kapat Auto Entry");
    k.yearEnd = QDate::fromString(Year_End_Date, QStringLiteral("dd/MM/yyyy"));
    k.ledgerLineAlways = true;
    k.stampGrowth = true;
    k.amountColumn = QStringLiteral("kapatamt");
    return k;
}

// Differs from the discount kind in two rules besides its own settings: no "002" line is made
// while the ledger id is 0, and growing the header leaves the edit user and time untouched.
Auto_Journal_Kind Tds_Journals()
{
    Auto_Journal_Kind k;
    k.letter = QStringLiteral("T");
    k.style = Tds_Style;
    k.ledgerId = Tds_Ledger_Id;
    k.headerLedgerId = Jv_Ledger_Id;
    k.description = QStringLiteral("TDS Auto Entry");
    k.yearEnd = QDate::fromString(Year_End_Date, QStringLiteral("dd/MM/yyyy"));
    k.ledgerLineAlways = false;
    k.stampGrowth = false;
    k.amountColumn = QStringLiteral("tdsamt");
    return k;
}

Journal_Place Auto_Journal_Key(const Auto_Journal_Kind &kind, const QString &billNo, const QDate &date, qint64 party)
{
    Journal_Place place;
    // The empty key is the signal for "no journal"; the callers here test for it and pass the
    // settlement over.
    if (!date.isValid() || party == 0)
        return place;
    const QString digits = QString::number(party);
    const QString style = Normal_Style(kind.style);
    // The year and month as the date's "dd/MM/yyyy" text shows them; a whole
    // year's settlements come through here, so they are not written out and
    // read back.
    if (date.year() < 1 || date.year() > 9999) {
        // Years outside 1 to 9999 do not fit four plain digits, so the parts are cut from the text
        // itself: the month starts at position 3 and the year at position 6.
        const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
        if (style == QLatin1String("Y")) {
            place.key = kind.letter + text.mid(6, 4) + digits;
            place.date = kind.yearEnd;
        } else if (style == QLatin1String("M")) {
            place.key = kind.letter + text.mid(3, 2) + digits;
            place.date = QDate::fromString(Get_Month_End(text), QStringLiteral("dd/MM/yyyy"));
        } else {
            place.key = kind.letter + billNo + digits;
            place.date = date;
        }
        return place;
    }
    if (style == QLatin1String("Y")) {
        // Padding keeps the period part at a fixed width. For 15 July 2024 and party 42 the
        // discount key is "K202442" here, "K0742" by month, and "K" + bill number + "42" by bill.
        place.key = kind.letter + QString::number(date.year()).rightJustified(4, QLatin1Char('0')) + digits;
        place.date = kind.yearEnd;
    } else if (style == QLatin1String("M")) {
        place.key = kind.letter + QString::number(date.month()).rightJustified(2, QLatin1Char('0')) + digits;
        // The month's last day as Get_Month_End gives it (February of every
        // fourth year has 29 days; a day the calendar lacks is no date).
        static const int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        // The month counts from 1 and the table from 0, hence the minus one. February 2023 gives
        // 28 and February 2024 gives 29.
        const int day = date.month() == 2 && date.year() % 4 == 0 ? 29 : Days[date.month() - 1];
        place.date = QDate(date.year(), date.month(), day);
    } else {
        place.key = kind.letter + billNo + digits;
        place.date = date;
    }
    return place;
}

// Only an exact capital "C" or "D" gives a side; anything else gives an empty one. Ledger_Side
// must stay the mirror of this, or the two lines of a journal would no longer oppose each other.
QString Party_Side(const QString &entryType)
{
    if (entryType == QLatin1String("C"))
        return QStringLiteral("C");
    if (entryType == QLatin1String("D"))
        return QStringLiteral("D");
    return QString();
}

QString Ledger_Side(const QString &entryType)
{
    if (entryType == QLatin1String("C"))
        return QStringLiteral("D");
    if (entryType == QLatin1String("D"))
        return QStringLiteral("C");
    return QString();
}

// The three texts are filled in by one arg call, so a bill number that itself contains something
// like "%3" is not replaced in turn.
Auto_Journal_Clash::Auto_Journal_Clash(const Auto_Journal_Kind &kind, const QString &key, const QString &billNo)
    : db::DbError(db::ErrorKind::Refused, 0,
                  QStringLiteral("The %1 of bill %2 cannot go into the automatic journal %3: that journal already belongs to "
                                 "another party. Change the bill number, or the company's grouping of these journals.")
                      .arg(Kind_Name(kind), billNo, key))
{
}

QVector<Auto_Journal> Gather_Auto_Journals(const Auto_Journal_Kind &kind, const QVector<Journal_Source> &settlements,
                                           QVector<Refused_Journal_Source> *refused)
{
    // A line's key is the journal's key and three digits more; a key the
    // tables cannot hold would be cut short and meet another journal's.
    const int width = qMin(schema::Declared_Width(QStringLiteral("mast_tra"), QStringLiteral("autotrno")),
                           schema::Declared_Width(QStringLiteral("mast_trm"), QStringLiteral("mauto")) - 3);
    QVector<Auto_Journal> out;
    // A whole year's settlements meet thousands of journals.
    QHash<QString, int> byKey;
    for (int index = 0; index < settlements.size(); ++index) {
        const Journal_Source &s = settlements.at(index);
        // Only an exact zero is skipped; a negative amount still takes part in the sum.
        if (s.amount == 0)
            continue;
        const Journal_Place place = Auto_Journal_Key(kind, s.billNo, s.date, s.party);
        if (place.key.isEmpty())
            continue;
        // A width of 0 or less switches the length check off.
        if (width > 0 && place.key.size() > width) {
            const db::DbError tooLong(db::ErrorKind::Refused, 0,
                                      QStringLiteral("The bill number %1 is too long to name its automatic %2 journal (%3). "
                                                     "Shorten the bill number, or group these journals by month or year.")
                                          .arg(s.billNo, Kind_Name(kind), place.key));
            // Without a list for refusals the first one ends the whole gathering; with a list the
            // settlement is noted by its position and the rest are still summed.
            if (!refused)
                throw tooLong;
            *refused << Refused_Journal_Source{index, place.key, tooLong.text()};
            continue;
        }
        const auto found = byKey.constFind(place.key);
        if (found == byKey.constEnd()) {
            Auto_Journal j;
            j.key = place.key;
            j.date = place.date;
            j.linesDate = place.date;
            j.party = s.party;
            j.partySide = Party_Side(s.entryType);
            j.ledgerSide = Ledger_Side(s.entryType);
            j.amount = s.amount;
            j.billNo = s.billNo;
            j.firstSource = index;
            // The size before the append is the position the new journal is about to take.
            // Positions are kept and not pointers, because the vector may move its elements as it
            // grows.
            byKey.insert(place.key, out.size());
            out << j;
            continue;
        }
        Auto_Journal &journal = out[*found];
        // Under bill grouping, bill 3 of party 15 and bill 31 of party 5 both give "K315". The
        // journal stays with whichever came first, and the other settlement adds nothing to its
        // amount.
        if (journal.party != s.party) {
            const Auto_Journal_Clash clash(kind, place.key, s.billNo);
            if (!refused)
                throw clash;
            *refused << Refused_Journal_Source{index, place.key, clash.text()};
            continue;
        }
        // Only the sum and the header's date move on; the lines' date and the sides stay with the
        // first settlement. For one bill, 100 on 5 July and then 40 on 9 July make 140, with the
        // header dated the 9th and the lines the 5th.
        journal.amount += s.amount;
        journal.date = place.date;
    }
    return out;
}

QVector<Auto_Journal> Gather_Lowered_Auto_Journals(const Auto_Journal_Kind &kind, const QVector<Journal_Source> &settlements)
{
    QVector<Auto_Journal> journals;
    for (const Journal_Source &s : settlements) {
        // Each settlement is gathered alone, so two parties can never clash inside the call. A key
        // that is too long still raises, since no list for refusals is passed.
        const QVector<Auto_Journal> one = Gather_Auto_Journals(kind, {s});
        if (one.isEmpty())
            continue;
        // Key and party must both match, which keeps two parties under one key as separate
        // entries. Lower_Auto_Journals can then tell which of them owns the stored journal.
        auto found = std::find_if(journals.begin(), journals.end(),
                                  [&](const Auto_Journal &j) { return j.key == one.first().key && j.party == one.first().party; });
        if (found == journals.end())
            journals << one.first();
        else
            found->amount += one.first().amount;
    }
    return journals;
}

QVector<Journal_Source> Journal_Sources(db::Connection &conn, const Auto_Journal_Kind &kind, const QString &voucherKey)
{
    // The column name goes into the statement unescaped, so amountColumn must be a fixed name such
    // as the two kinds set. The "> 0" test also leaves out rows where the amount is Null.
    const db::Recordset rs = conn.execute(QStringLiteral("select bill_no, tr_date, party, EntryType, ") + kind.amountColumn
                                          + QStringLiteral(" from b_mast where Autotrno = ") + Quoted(conn, voucherKey)
                                          + QStringLiteral(" and ") + kind.amountColumn + QStringLiteral(" > 0"));
    QVector<Journal_Source> out;
    for (int row = 0; row < rs.recordCount(); ++row) {
        Journal_Source s;
        s.billNo = db::Recordset::toText(rs.valueAt(row, 0));
        s.date = rs.valueAt(row, 1).toDate();
        s.party = rs.valueAt(row, 2).toLongLong();
        s.entryType = db::Recordset::toText(rs.valueAt(row, 3));
        s.amount = rs.valueAt(row, 4).toDouble();
        out << s;
    }
    return out;
}

// The locks taken here stay until the action ends, so the answer still holds if the journals are
// grown in that same action. Two parties in the list that meet in a key not yet stored pass this
// check; Gather_Auto_Journals is what refuses those.
void Check_Auto_Journal_Clash(db::Connection &conn, const Auto_Journal_Kind &kind, const QVector<Journal_Source> &settlements)
{
    for (const Journal_Source &s : settlements) {
        if (s.amount == 0)
            continue;
        const Journal_Place place = Auto_Journal_Key(kind, s.billNo, s.date, s.party);
        if (place.key.isEmpty())
            continue;
        if (Other_Party(Lock_Journal(conn, place.key), s.party))
            throw Auto_Journal_Clash(kind, place.key, s.billNo);
    }
}

void Grow_Auto_Journals(db::Connection &conn, const Auto_Journal_Kind &kind, const QVector<Auto_Journal> &journals)
{
    for (const Auto_Journal &j : journals) {
        if (j.key.isEmpty() || j.amount == 0)
            continue;
        const Stored_Journal stored = Lock_Journal(conn, j.key);
        // Journals earlier in the list may already be written when this is raised, so the caller's
        // action has to undo them.
        if (Other_Party(stored, j.party))
            throw Auto_Journal_Clash(kind, j.key, j.billNo);

        QString trNo;
        QVariant debitAccount, creditAccount;
        // A new number is drawn only when the header is really absent, which the lock has just
        // established. The header starts with the gathered sum, and its credit account stays Null.
        if (!stored.header) {
            trNo = QString::number(Get_Trno(conn));
            debitAccount = kind.headerLedgerId == 0 ? QVariant() : QVariant(kind.headerLedgerId);
            conn.exec(QStringLiteral(" insert into mast_tra (autotrno,db_acc,cr_acc,typetra,entry_code,tr_no,tr_des,tr_date,amount,adduser,"
                                     "adddatetime) values (")
                      + Quoted(conn, j.key) + ',' + Id_Or_Null(debitAccount) + QStringLiteral(",Null,'MJ',") + Quoted(conn, kind.letter)
                      + ',' + trNo + ',' + Quoted(conn, kind.description) + ',' + Date_Text(j.date) + ',' + db::Sql_Number(j.amount)
                      + ',' + QString::number(User_Id) + ',' + Now_Text() + ')');
        } else {
            // An existing journal keeps its number and accounts, and any line made below copies
            // them from here, so header and lines agree.
            trNo = stored.trNo.isNull() ? QString() : QString::number(stored.trNo.toLongLong());
            debitAccount = stored.debitAccount;
            creditAccount = stored.creditAccount;
            // The header's date moves to the latest settlement while its amount grows by the new
            // sum only.
            QString sql = QStringLiteral("Update mast_tra set tr_date = ") + Date_Text(j.date) + QStringLiteral(",amount =")
                + Moved(QStringLiteral("amount"), j.amount);
            if (kind.stampGrowth)
                sql += QStringLiteral(",edituser = ") + QString::number(User_Id) + QStringLiteral(",editdatetime = ") + Now_Text();
            conn.exec(sql + QStringLiteral(" where autotrno = ") + Quoted(conn, j.key));
        }

        if (stored.partyLines == 0)
            Insert_Line(conn, kind, j.key, QStringLiteral("001"), creditAccount, debitAccount, j.amount, j.party, j.partySide,
                        j.linesDate, trNo);
        else
            conn.exec(Grown(conn, j.key + QStringLiteral("001"), j.amount));
        if (stored.ledgerLines > 0) {
            conn.exec(Grown(conn, j.key + QStringLiteral("002"), j.amount));
        } else if (Has_Ledger_Line(kind)) {
            // The party line was also made in this pass, so both lines take the same amount and
            // date and the two sides gathered for them.
            if (stored.partyLines == 0) {
                Insert_Line(conn, kind, j.key, QStringLiteral("002"), creditAccount, debitAccount, j.amount, kind.ledgerId,
                            j.ledgerSide, j.linesDate, trNo);
                continue;
            }
            // A journal that lost its ledger line gets it back for the party's
            // whole amount, so its two sides agree again.
            const QString side = stored.partySide == QLatin1String("C") ? QStringLiteral("D")
                : stored.partySide == QLatin1String("D")                 ? QStringLiteral("C")
                                                                          : QString();
            // stored.partyAmount was read before the party line grew, so the new amount is added
            // to it. With 100 stored and 40 added, "001" now stands at 140 and "002" is made for
            // 140, on the party line's date.
            Insert_Line(conn, kind, j.key, QStringLiteral("002"), creditAccount, debitAccount, stored.partyAmount + j.amount,
                        kind.ledgerId, side, stored.partyDate, trNo);
        }
    }
}

// Uses only the key, party and amount of each entry; the dates in the books stay as they are. If
// the journal is not stored, Other_Party lets it through and the updates match no row. Unlike
// growing, lowering stamps the edit user and time for both kinds.
void Lower_Auto_Journals(db::Connection &conn, const Auto_Journal_Kind &kind, const QVector<Auto_Journal> &journals)
{
    for (const Auto_Journal &j : journals) {
        if (j.key.isEmpty() || j.amount == 0)
            continue;
        // A journal of another party never took this party's amounts.
        if (Other_Party(Lock_Journal(conn, j.key), j.party))
            continue;
        // The amount is negated for Moved, so lowering by 40 is written as "- 40" on the stored
        // value.
        conn.exec(QStringLiteral("Update mast_tra set amount = ") + Moved(QStringLiteral("amount"), -j.amount)
                  + QStringLiteral(",edituser = ") + QString::number(User_Id) + QStringLiteral(",editdatetime = ") + Now_Text()
                  + QStringLiteral(" where autotrno = ") + Quoted(conn, j.key));
        conn.exec(QStringLiteral("Update mast_trm set amount = ") + Moved(QStringLiteral("amount"), -j.amount)
                  + QStringLiteral(" where mauto = ") + Quoted(conn, j.key + QStringLiteral("001")));
        if (Has_Ledger_Line(kind))
            conn.exec(QStringLiteral("Update mast_trm set amount = ") + Moved(QStringLiteral("amount"), -j.amount)
                      + QStringLiteral(" where mauto = ") + Quoted(conn, j.key + QStringLiteral("002")));
    }
}

void Remove_Emptied_Auto_Journal(db::Connection &conn, const QString &key)
{
    const Stored_Journal stored = Lock_Journal(conn, key);
    // The test is in whole hundredths, so a leftover of 0.004 from adding and subtracting counts
    // as nothing, while 0.01 keeps the journal. A negative amount of a hundredth or more keeps it
    // too.
    if (!stored.header || qRound64(stored.amount * 100) != 0)
        return;
    // Lines are deleted by the journal's key and not by mauto, so every row stored under it goes,
    // whatever its number.
    conn.exec(QStringLiteral("Delete from mast_trm where autotrno = ") + Quoted(conn, key));
    conn.exec(QStringLiteral("Delete from mast_tra where autotrno = ") + Quoted(conn, key));
}
