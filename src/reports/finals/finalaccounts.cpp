/*
 * Builds the trading account, the profit and loss account and the balance sheet as debit and
 * credit rows in scratch tables kept per workstation. Run_Final_Statement empties those rows, lets
 * a Builder gather both sides in memory and write them, and for profit and loss takes the year
 * journals off before and puts them back after. The statements hand figures on through PARA:
 * trading stores the gross result that profit and loss reads, so it has to be run first for that
 * figure to be current. Balances are signed throughout, debit above zero and credit below.
 * Year_Result works out the year's result afresh from ledgers and PARA for the balance sheet.
 */
#include "reports/finals/finalaccounts.h"

#include "company/years.h"
#include "core/rounding.h"
#include "core/session.h"
#include "core/scratch.h"
#include "core/settings.h"
#include "core/sqlhelpers.h"
#include "records/depreciation.h"
#include "reports/finals/yearjournals.h"
#include "core/action.h"

#include <QHash>

#include <cmath>

namespace {

// Kept inside a function so that it exists on first use, whatever the order in which files set up
// their statics. The reference lets Set_Final_Run_Hook replace it.
Final_Run_Hook &Run_Hook()
{
    static Final_Run_Hook hook;
    return hook;
}

// Does nothing without a hook. The steps are "cleared" and "built" for each statement, with
// "undone", "written" and "posted" added for profit and loss. A run repeated after a deadlock
// reports its steps again.
void Step_Done(const QString &step)
{
    if (Run_Hook())
        Run_Hook()(step);
}

// Blank text counts as empty, but 0 does not, so code that takes 0 for "no ledger" has to test
// that as well.
bool Is_Empty(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

double Number_Of(const QVariant &v)
{
    return Is_Empty(v) ? 0.0 : v.toDouble();
}

// Every delete on the shared scratch tables needs this condition, as other workstations keep rows
// in them too.
QString Owner_Is(const Final_Accounts_Context &ctx)
{
    return QStringLiteral("WsKey = '") + db::Escape_Text(ctx.owner) + '\'';
}

// The type letter decides the use: A is opening stock, B closing stock, C the gross result from
// trading, D the net result and E a capital row with its percentage. Percentage, amount and ledger
// stay variants so that Null can be told from 0.
struct Para_Row {
    QString type;
    QString name;
    QVariant capPer;
    QVariant amount;
    QVariant dbAcc;
    qint64 autono = 0;
};

// Sorted by type and then by autono, so the first row found of a type is the one with the lowest
// autono.
QVector<Para_Row> Read_Para(db::Connection &conn)
{
    QVector<Para_Row> rows;
    db::Recordset rs = conn.execute(QStringLiteral("select * from para order by fd_type, autono"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Para_Row r;
        r.type = rs.text(QStringLiteral("fd_type"));
        r.name = rs.text(QStringLiteral("name"));
        r.capPer = rs.value(QStringLiteral("cap_per"));
        r.amount = rs.value(QStringLiteral("amount"));
        r.dbAcc = rs.value(QStringLiteral("db_acc"));
        r.autono = rs.value(QStringLiteral("autono")).toLongLong();
        rows << r;
    }
    return rows;
}

// The pointer leads into the given vector and is no longer valid once that vector is read again,
// as paraRowOfType does. Null when the type has no row.
const Para_Row *First_Of_Type(const QVector<Para_Row> &rows, const QString &type)
{
    for (const Para_Row &r : rows)
        if (r.type == type)
            return &r;
    return nullptr;
}

// Opening and closing are signed, debit positive. Kinds P and R are the parties that the balance
// sheet gathers into its sundry lines; group is the category that places the ledger on a
// statement.
struct Ledger {
    qint64 id = 0;
    QString code;
    QString name;
    QVariant group;
    QVariant subGroup;
    QVariant subSubGroup;
    QString kind;
    double opening = 0;
    double closing = 0;
};

QVector<Ledger> Read_Ledgers(db::Connection &conn)
{
    // Some columns are read by position below, so the order of the select list must not change
    // without them.
    QVector<Ledger> out;
    db::Recordset rs = conn.execute(QStringLiteral(
        "select autotrno, ac_code, ac_name, ct_code, sub_gr, subsub_gr, flgtype, op_bal, cl_bal from master order by autotrno"));
    out.reserve(rs.recordCount());
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        Ledger l;
        l.id = rs.value(0).toLongLong();
        l.code = rs.text(QStringLiteral("ac_code"));
        l.name = rs.text(QStringLiteral("ac_name"));
        l.group = rs.value(3);
        l.subGroup = rs.value(4);
        l.subSubGroup = rs.value(5);
        l.kind = rs.text(QStringLiteral("flgtype"));
        l.opening = Number_Of(rs.value(7));
        l.closing = Number_Of(rs.value(8));
        out << l;
    }
    return out;
}

// One line of a side, its columns as they are written (an invalid value is Null).
struct Line {
    // isLed is 1 for a ledger's line, 0 for a computed one and Null for the two sundry lines.
    // Opening carries the comparison figure and amount this year's, which stays Null on a line
    // that has just the former.
    QVariant autotrno, recNo, code, name, amount, fdDesc, isLed, grp, subgrp, subsubgrp, annexure, opening;
};

// The lines of one side. Lines added "through the side's cursor" are the
// ones that number the side: the next number is one more than the last of
// them; ledger lines are written with number 1 and do not count.
struct Side {
    QVector<Line> lines;
    int cursorRows = 0;
    int lastCursorRecNo = 0;

    // Follows the last number given, not the count: after a line numbered 1 the next is 2, even if
    // several lines came before it.
    int Get_RecNo() const { return cursorRows == 0 ? 1 : lastCursorRecNo + 1; }
    void addThroughCursor(const Line &l)
    {
        lines << l;
        ++cursorRows;
        lastCursorRecNo = l.recNo.toInt();
    }
};

// Serves for one run: lines and totals pile up in the members and are never reset. It keeps
// references to the connection and the context, so both must outlive it.
class Builder {
public:
    Builder(db::Connection &conn, Statement_Kind kind, const Final_Accounts_Context &ctx)
        : m_conn(conn), m_kind(kind), m_ctx(ctx)
    {
    }

    Statement_Result run();

private:
    QString groupsSql() const;
    void Insert_Bal_From_Para();
    bool In_Category(const Ledger &l) const;
    bool Ungrouped(const Ledger &l) const;
    double Closing_Of(const Ledger &l) const;
    void differenceLine();
    bool Chk_CatAndFlg(const Ledger &l) const;
    void walk();
    void stockAndResultLines();
    void depreciation();
    void carryLine();
    void Para_Update();
    void SubMaster_Calculation();
    void write();
    const Ledger *find(const QVariant &id) const;
    qint64 paraRowOfType(const QString &type);

    db::Connection &m_conn;
    Statement_Kind m_kind;
    const Final_Accounts_Context &m_ctx;
    QVector<Para_Row> m_para;
    QVector<Ledger> m_ledgers;
    QHash<qint64, int> m_byId;
    // Used as a set: the groups that belong to the statement being built.
    QHash<qint64, bool> m_groups;
    QHash<qint64, bool> m_known; // every group of one of the statements
    // Filled for the balance sheet alone; the other two statements must not rely on it.
    Year_Result_Figures m_figures;
    QVariant m_excluded; // the opening-stock ledger, listed on its own in the trading account
    Side m_debit, m_credit;
    int m_counter = 0;
    double m_prevStock = 0;
    Statement_Result m_result;
};

QString Builder::groupsSql() const
{
    // Each statement owns two neighbouring balflag values. The pair is the whole where clause; a
    // further condition would need brackets round the "or".
    const char *pair = m_kind == Statement_Kind::Trading ? "balflag = 1 or balflag = 2"
                     : m_kind == Statement_Kind::Profit_And_Loss ? "balflag = 3 or balflag = 4"
                     : "balflag = 5 or balflag = 6";
    return QStringLiteral("select autotrno from ") + Scratch_Table(m_ctx, QStringLiteral("category")) + QStringLiteral(" where ")
        + QLatin1String(pair);
}

// Null for a blank or unknown id. The pointer holds for the rest of the run, because m_ledgers
// isn't changed once run() has indexed it.
const Ledger *Builder::find(const QVariant &id) const
{
    if (Is_Empty(id))
        return nullptr;
    auto it = m_byId.constFind(id.toLongLong());
    return it == m_byId.constEnd() ? nullptr : &m_ledgers[*it];
}

bool Builder::In_Category(const Ledger &l) const
{
    if (!m_groups.contains(l.group.toLongLong()))
        return false;
    // Insert_Bal_From_Para has already listed this ledger, so taking it again in walk() would
    // count its balance twice.
    if (m_kind == Statement_Kind::Trading && !Is_Empty(m_excluded) && m_excluded.toLongLong() == l.id)
        return false;
    // Parties go into the sundry lines; a common account ("O": capital,
    // loans, duties) is listed like any other ledger.
    if (m_kind == Statement_Kind::Balance_Sheet && (l.kind == QLatin1String("P") || l.kind == QLatin1String("R")))
        return false;
    return true;
}

// True for a blank group and for one whose balflag lies outside 1 to 6. A ledger of the trading or
// profit and loss groups is known, so it isn't pulled onto the sheet. m_known is filled just for
// the balance sheet, so the answer means something only there.
bool Builder::Ungrouped(const Ledger &l) const
{
    return Is_Empty(l.group) || !m_known.contains(l.group.toLongLong());
}

// A profit and loss ledger whose sole entry is a transfer of 1000 closes at 1000; less the
// transfer it is 0, and walk() shows no amount for it.
double Builder::Closing_Of(const Ledger &l) const
{
    // The transfer journal's line on the profit and loss ledger stands
    // against the capital lines; the sheet shows what is left of the
    // result as "As Per P&L" instead.
    if (m_kind == Statement_Kind::Balance_Sheet && l.id == m_ctx.plLedger && !m_figures.plInStatements)
        return l.closing - m_figures.plTransferLine;
    return l.closing;
}

// The other half of In_Category's party test: on the balance sheet a ledger of its groups passes
// exactly one of the two. Change both together, or a ledger is counted twice or lost.
bool Builder::Chk_CatAndFlg(const Ledger &l) const
{
    if (!m_groups.contains(l.group.toLongLong()))
        return false;
    return l.kind == QLatin1String("P") || l.kind == QLatin1String("R");
}

// Amount, number and opening are left to the caller; whatever isn't set is written as Null.
Line Ledger_Line(const Ledger &l)
{
    Line line;
    line.autotrno = l.id;
    line.code = l.code;
    line.name = l.name;
    line.isLed = 1;
    line.grp = l.group;
    return line;
}

// Has neither ledger id nor group, since the line stands for a figure and not for an account.
Line Computed_Line(const QString &code, const QString &name, const QVariant &amount, int recNo)
{
    Line line;
    line.code = code;
    line.name = name;
    line.amount = amount;
    line.recNo = recNo;
    line.isLed = 0;
    return line;
}

// Puts in the figures that come before the ledgers: for trading the ledger linked to the first A
// row, for profit and loss the gross result from the C rows. The balance sheet has none.
void Builder::Insert_Bal_From_Para()
{
    if (m_kind == Statement_Kind::Trading) {
        const Para_Row *opening = First_Of_Type(m_para, QStringLiteral("A"));
        if (!opening || Is_Empty(opening->dbAcc))
            return;
        // Set before the balance is looked at, so walk() passes over this ledger even when it is
        // nil and gets no line here.
        m_excluded = opening->dbAcc;
        const Ledger *l = find(opening->dbAcc);
        if (!l)
            return;
        Line line = Ledger_Line(*l);
        line.subgrp = l->subGroup;
        line.subsubgrp = l->subSubGroup;
        if (l->closing > 0) {
            m_result.dbAmt += l->closing;
            line.amount = l->closing;
            line.recNo = m_debit.Get_RecNo();
            m_debit.addThroughCursor(line);
        } else if (l->closing < 0) {
            m_result.crAmt += std::fabs(l->closing);
            line.amount = std::fabs(l->closing);
            line.recNo = m_credit.Get_RecNo();
            m_credit.addThroughCursor(line);
        }
    } else if (m_kind == Statement_Kind::Profit_And_Loss) {
        for (const Para_Row &r : m_para) {
            if (r.type != QLatin1String("C"))
                continue;
            // The sign tells profit from loss: 5000 becomes a credit line of 5000, while -1200
            // becomes a debit line of 1200.
            const double amount = Number_Of(r.amount);
            if (amount > 0) {
                m_result.crAmt += amount;
                m_credit.addThroughCursor(Computed_Line(QStringLiteral("TradPrf"), QStringLiteral("Gross Profit B/f From Trading A/c."),
                                                        amount, m_credit.Get_RecNo()));
            } else if (amount < 0) {
                m_result.dbAmt += std::fabs(amount);
                m_debit.addThroughCursor(Computed_Line(QStringLiteral("TradLos"), QStringLiteral("Gross Loss B/f. From Trading A/c."),
                                                       std::fabs(amount), m_debit.Get_RecNo()));
            }
        }
    }
}

// Gives each ledger of the statement a line on the side of its balance and adds the balance to
// that side's total, from which carryLine later finds the result.
void Builder::walk()
{
    for (const Ledger &l : m_ledgers) {
        // A ledger that no statement's group takes stands on the balance
        // sheet under a heading of its own, so its balance is not lost.
        const bool ungrouped = m_kind == Statement_Kind::Balance_Sheet && Ungrouped(l);
        // An ungrouped ledger skips In_Category, so even a party is listed here by name.
        // SubMaster_Calculation passes it over, as its group isn't one of the sheet's, and it is
        // counted once.
        if (!ungrouped && (Is_Empty(l.group) || !In_Category(l)))
            continue;
        const double closing = Closing_Of(l);
        // Rounding comes before the side is chosen: a leftover of 0.004 becomes 0.00 and gets no
        // amount line.
        const double shown = Round_Half_Even(closing, 2);
        if (shown > 0 || shown < 0) {
            Line line = Ledger_Line(l);
            if (ungrouped)
                line.grp = 0;
            line.recNo = 1;
            line.amount = std::fabs(shown);
            line.subgrp = 0;
            line.subsubgrp = 0;
            line.annexure = 1;
            line.opening = l.opening;
            m_counter = 1;
            if (shown > 0) {
                m_result.dbAmt += std::fabs(closing);
                m_debit.lines << line;
            } else {
                m_result.crAmt += std::fabs(closing);
                // Only the credit table has an fd_desc column, so the debit branch sets none.
                line.fdDesc = QStringLiteral(" ");
                m_credit.lines << line;
            }
        } else if (m_ctx.previousYear && l.opening != 0) {
            // Only the previous year's figure: the ledger is nil this year.
            Line line = Ledger_Line(l);
            if (ungrouped)
                line.grp = 0;
            line.recNo = 1;
            line.subgrp = l.subGroup;
            line.subsubgrp = l.subSubGroup;
            line.opening = l.opening;
            m_counter = 1;
            if (l.opening > 0)
                m_debit.addThroughCursor(line);
            else
                m_credit.addThroughCursor(line);
        }
    }
}

// Closing stock is a credit in the trading account and an asset on the balance sheet's debit side.
// Profit and loss gets no lines here.
void Builder::stockAndResultLines()
{
    if (m_kind == Statement_Kind::Trading) {
        m_prevStock = Prev_Closing(m_conn, m_ctx);
        for (const Para_Row &r : m_para) {
            const double amount = Number_Of(r.amount);
            if (r.type != QLatin1String("B") || amount == 0)
                continue;
            m_result.crAmt += std::fabs(amount);
            m_counter = m_credit.Get_RecNo();
            Line line = Computed_Line(QStringLiteral("Closing"), r.name.toUpper(), std::fabs(amount), m_counter);
            line.opening = m_prevStock;
            m_credit.addThroughCursor(line);
        }
    } else if (m_kind == Statement_Kind::Balance_Sheet) {
        m_prevStock = Prev_Closing(m_conn, m_ctx);
        for (const Para_Row &r : m_para) {
            if (r.type != QLatin1String("B"))
                continue;
            const double amount = Number_Of(r.amount);
            if (amount > 0) {
                m_result.dbAmt += amount;
                m_counter = m_debit.Get_RecNo();
                Line line = Computed_Line(QStringLiteral("Closing"), QStringLiteral("As Per Closing Stock"), amount, m_counter);
                line.opening = m_prevStock;
                m_debit.addThroughCursor(line);
            }
            if (m_prevStock != 0 && m_ctx.previousYear) {
                Line line = Computed_Line(QStringLiteral("Closing"), QStringLiteral("As Per Closing Stock"), QVariant(), m_counter);
                line.opening = m_prevStock;
                m_debit.addThroughCursor(line);
            }
        }
        // The year's result as the books stand, less what the transfer
        // journal has put on the capital ledgers: with capital ledgers and a
        // current profit and loss run nothing is left; otherwise a profit
        // stands with the liabilities, a loss with the assets, whatever the
        // constitution.
        const double amount = m_figures.unallocated;
        if (amount > 0) {
            m_result.crAmt += amount;
            m_counter = m_credit.Get_RecNo();
            m_credit.addThroughCursor(Computed_Line(QStringLiteral("Closing"), QStringLiteral("As Per P&L"), amount, m_counter));
        } else if (amount < 0) {
            m_result.dbAmt += std::fabs(amount);
            m_counter = m_debit.Get_RecNo();
            m_debit.addThroughCursor(Computed_Line(QStringLiteral("Closing"), QStringLiteral("As Per P&L"), std::fabs(amount), m_counter));
        }
    }
}

// Openings keyed out of balance leave the books out by that much: the line
// names it on the lighter side, so the sides agree and the clerk sees why.
void Builder::differenceLine()
{
    // Above zero the debits are heavier, so 50 goes to the credits. The line isn't added to crAmt
    // or dbAmt, which hold the sundry totals on the balance sheet.
    const double difference = m_figures.closingDifference;
    if (difference > 0)
        m_credit.addThroughCursor(Computed_Line(QStringLiteral("OpDiff"), Opening_Difference_Caption, difference, m_credit.Get_RecNo()));
    else if (difference < 0)
        m_debit.addThroughCursor(
            Computed_Line(QStringLiteral("OpDiff"), Opening_Difference_Caption, std::fabs(difference), m_debit.Get_RecNo()));
}

void Builder::depreciation()
{
    // Has to come first: the total read next is taken from what this builds for the same
    // workstation.
    Build_Depreciation(m_conn, m_ctx.owner);
    const double amount = Number_Of(m_conn.scalar(Depreciation_Total_Sql(m_ctx.owner)));
    m_result.dbAmt += amount;
    m_counter = 1;
    // Without a charge there is no line to show.
    if (amount <= 0)
        return;
    Line line;
    // The line carries the charge just worked out, not the ledger's closing balance.
    if (const Ledger *l = find(m_ctx.depreciationLedger)) {
        line = Ledger_Line(*l);
        line.opening = l->opening;
    } else {
        // The year has lost its depreciation ledger: the charge still stands.
        line.autotrno = m_ctx.depreciationLedger ? QVariant(m_ctx.depreciationLedger) : QVariant();
        line.code = QString();
        line.name = QStringLiteral("DEPRECIATION A/C");
        line.isLed = 1;
        line.opening = 0;
    }
    line.recNo = 1;
    line.amount = amount;
    line.subgrp = 0;
    line.subsubgrp = 0;
    line.annexure = 1;
    m_debit.lines << line;
}

// Puts the difference on the lighter side so that both agree: with credits of 12000 and debits of
// 9000, a debit line of 3000 carries the profit. diffAmt itself is never negative; Para_Update
// finds the sign again from the two totals. The narration is set for profit and loss alone and
// travels in the result to the journal.
void Builder::carryLine()
{
    const bool trading = m_kind == Statement_Kind::Trading;
    m_result.diffAmt = 0;
    if (m_result.crAmt > m_result.dbAmt) {
        m_result.diffAmt = Round_Half_Even(m_result.crAmt - m_result.dbAmt, 2);
        m_counter = m_debit.Get_RecNo();
        m_debit.addThroughCursor(trading ? Computed_Line(QStringLiteral("P&L"), QStringLiteral("Gross Profit C/f. To P&L"),
                                                         std::fabs(m_result.diffAmt), m_counter)
                                         : Computed_Line(QStringLiteral("Bal"), QStringLiteral("Net Profit C/f. To Balance Sheet"),
                                                         std::fabs(m_result.diffAmt), m_counter));
        if (!trading)
            m_result.narration = QStringLiteral("NET PROFIT B/F. FROM PROFIT & LOSS A/C");
    } else if (m_result.dbAmt > m_result.crAmt) {
        m_result.diffAmt = Round_Half_Even(m_result.dbAmt - m_result.crAmt, 2);
        m_counter = m_credit.Get_RecNo();
        m_credit.addThroughCursor(trading ? Computed_Line(QStringLiteral("P&L"), QStringLiteral("Gross Loss C/f. To P&L "),
                                                          std::fabs(m_result.diffAmt), m_counter)
                                          : Computed_Line(QStringLiteral("BaL"), QStringLiteral("Net Loss C/f. To Balance Sheet"),
                                                          std::fabs(m_result.diffAmt), m_counter));
        if (!trading)
            m_result.narration = QStringLiteral("NET LOSS B/F. FROM PROFIT & LOSS A/C");
    } else if (!trading) {
        // A result of exactly nothing is still carried, as a profit of 0.
        m_result.narration = QStringLiteral("NET PROFIT B/F. FROM PROFIT & LOSS A/C");
    }
}

// The first row of the type; a standard row lost since the year was opened
// is made again the way opening the year makes it.
qint64 Builder::paraRowOfType(const QString &type)
{
    if (const Para_Row *r = First_Of_Type(m_para, type))
        return r->autono;
    // Reading PARA again replaces m_para, so this method must not be called from inside a loop
    // over it. If the row is still not there, the answer is 0.
    Ensure_Para_Rows(m_conn, m_ctx.plLedger);
    m_para = Read_Para(m_conn);
    const Para_Row *r = First_Of_Type(m_para, type);
    return r ? r->autono : 0;
}

// Stores the result with its sign, profit above zero: debits of 9000 against credits of 8000 give
// -1000. Trading leaves it in the C row, where the profit and loss account finds it. Profit and
// loss leaves it in the D row and splits it over the E rows. Needs carryLine to have set diffAmt.
void Builder::Para_Update()
{
    const double result = m_result.dbAmt > m_result.crAmt ? -m_result.diffAmt : m_result.diffAmt;
    if (m_kind == Statement_Kind::Trading) {
        m_conn.exec(QStringLiteral("update para set amount=") + db::Sql_Number(result) + QStringLiteral(" where autono =")
                    + QString::number(paraRowOfType(QStringLiteral("C"))));
        return;
    }
    m_conn.exec(QStringLiteral("UPDATE PARA SET AMOUNT =") + db::Sql_Number(result) + QStringLiteral(" WHERE AUTONO=")
                + QString::number(paraRowOfType(QStringLiteral("D"))));
    m_result.plAmt = result;
    // Both lists grow together, so the share at i belongs to the PARA row at ids[i].
    QVector<Capital_Row> capital;
    QVector<qint64> ids;
    for (const Para_Row &r : m_para) {
        if (r.type != QLatin1String("E"))
            continue;
        // A blank ledger and a ledger of 0 both mean that the row has none.
        capital << Capital_Row{r.capPer, !Is_Empty(r.dbAcc) && r.dbAcc.toLongLong() != 0};
        ids << r.autono;
    }
    const QVector<double> shares = Capital_Shares(capital, result);
    for (int i = 0; i < shares.size(); ++i)
        m_conn.exec(QStringLiteral("UPDATE PARA SET AMOUNT =") + db::Sql_Number(shares[i]) + QStringLiteral(" WHERE AUTONO=")
                    + QString::number(ids[i]));
}

// Adds the parties up by the side of their closing balance into one creditors' and one debtors'
// line. A party's opening goes with its closing side, whatever its own sign: closing -200 and
// opening 50 add 50 to the creditors' opening. Parties that close at nil are left out.
void Builder::SubMaster_Calculation()
{
    double cr = 0, db = 0, crOpening = 0, dbOpening = 0;
    for (const Ledger &l : m_ledgers) {
        if (Is_Empty(l.group) || !Chk_CatAndFlg(l))
            continue;
        if (l.closing < 0) {
            cr += std::fabs(l.closing);
            crOpening += l.opening;
        } else if (l.closing > 0) {
            db += l.closing;
            dbOpening += l.opening;
        }
    }
    // Replaces the totals that walk() and the stock lines have added up, because on the balance
    // sheet these two fields report the sundry totals.
    m_result.crAmt = cr;
    m_result.dbAmt = db;
    if (cr != 0 || crOpening != 0) {
        Line line = Computed_Line(QStringLiteral("SunCrd"), QStringLiteral("Sundry Craditors"), cr, m_credit.Get_RecNo());
        line.isLed = QVariant();
        line.opening = crOpening;
        m_credit.addThroughCursor(line);
    }
    if (db != 0 || dbOpening != 0) {
        Line line = Computed_Line(QStringLiteral("SunDbs"), QStringLiteral("Sundry Debitors"), db, m_debit.Get_RecNo());
        line.isLed = QVariant();
        line.opening = dbOpening;
        m_debit.addThroughCursor(line);
    }
}

// The values must stand in the order of the column lists in Write_Lines. The two sides differ:
// credit begins with the record number and has fdDesc, debit begins with the ledger id and has
// not.
QString Values_Of(db::Connection &conn, const Line &l, bool credit, const QString &owner)
{
    const QVector<QVariant> values = credit
        ? QVector<QVariant>{l.recNo, l.autotrno, l.code, l.name, l.amount, l.fdDesc, l.isLed, l.grp, l.subgrp, l.subsubgrp,
                            l.annexure, l.opening, owner}
        : QVector<QVariant>{l.autotrno, l.recNo, l.code, l.name, l.amount, l.isLed, l.grp, l.subgrp, l.subsubgrp, l.annexure,
                            l.opening, owner};
    QStringList parts;
    for (const QVariant &v : values)
        parts << db::Sql_Literal(&conn, v);
    return '(' + parts.join(',') + ')';
}

void Write_Lines(db::Connection &conn, const Final_Accounts_Context &ctx, const QVector<Line> &lines, bool credit)
{
    const QString head = credit
        ? QStringLiteral("Insert into ") + Scratch_Table(ctx, QStringLiteral("tempcredit"))
              + QStringLiteral(" (rec_no, autotrno, ac_code, ac_name, credit, fd_desc, IsLed , grp, subgrp, subsubgrp, Annexure, Opening, WsKey) values ")
        : QStringLiteral("Insert into ") + Scratch_Table(ctx, QStringLiteral("tempdebit"))
              + QStringLiteral(" (autotrno, rec_no , ac_code, ac_name, Debit, IsLed, grp, subgrp, subsubgrp, Annexure, Opening, WsKey) values ");
    // Keeps a single insert from growing without limit: 1200 lines go out as 500, 500 and 200. An
    // empty side sends nothing.
    constexpr int Batch = 500;
    for (int start = 0; start < lines.size(); start += Batch) {
        QStringList rows;
        for (int i = start; i < qMin(lines.size(), start + Batch); ++i)
            rows << Values_Of(conn, lines[i], credit, ctx.owner);
        conn.exec(head + rows.join(','));
    }
}

void Builder::write()
{
    Write_Lines(m_conn, m_ctx, m_debit.lines, false);
    Write_Lines(m_conn, m_ctx, m_credit.lines, true);
}

// Reads everything first, then adds lines in the order that gives them their numbers, and writes
// last. Nothing is cleared here; the scratch rows must already be empty.
Statement_Result Builder::run()
{
    m_para = Read_Para(m_conn);
    m_ledgers = Read_Ledgers(m_conn);
    // Maps a ledger id to its position in m_ledgers for find().
    for (int i = 0; i < m_ledgers.size(); ++i)
        m_byId.insert(m_ledgers[i].id, i);
    db::Recordset groups = m_conn.execute(groupsSql());
    for (groups.moveFirst(); !groups.eof(); groups.moveNext())
        m_groups.insert(groups.value(0).toLongLong(), true);
    if (m_kind == Statement_Kind::Balance_Sheet) {
        db::Recordset known = m_conn.execute(QStringLiteral("select autotrno from ") + Scratch_Table(m_ctx, QStringLiteral("category"))
                                             + QStringLiteral(" where balflag between 1 and 6"));
        for (known.moveFirst(); !known.eof(); known.moveNext())
            m_known.insert(known.value(0).toLongLong(), true);
        // Must be known before walk(), since Closing_Of takes the transfer line off the profit and
        // loss ledger.
        m_figures = Year_Result(m_conn, m_ctx);
    }

    Insert_Bal_From_Para();
    if (m_kind == Statement_Kind::Trading) {
        // Without PARA rows a trading account has no lines yet, so nothing is written and the
        // result goes back without built being set here.
        if (m_para.isEmpty()) {
            write();
            return m_result;
        }
        for (const Para_Row &r : m_para) {
            const double amount = Number_Of(r.amount);
            if (r.type != QLatin1String("A") || amount == 0)
                continue;
            // Opening stock is a cost of the year and goes to the debits, ahead of the ledgers.
            m_result.dbAmt += std::fabs(amount);
            m_counter = 1;
            Line line = Computed_Line(QStringLiteral("Opening"), r.name.toUpper(), std::fabs(amount), 1);
            line.opening = 0;
            m_debit.addThroughCursor(line);
        }
    }
    walk();
    stockAndResultLines();
    // Has to come before carryLine, or the net result would leave out the charge.
    if (m_kind == Statement_Kind::Profit_And_Loss)
        depreciation();
    if (m_kind == Statement_Kind::Balance_Sheet) {
        SubMaster_Calculation();
        differenceLine();
    } else {
        // Para_Update stores what carryLine has just worked out, so the two can't change places.
        carryLine();
        Para_Update();
    }
    write();
    // Writes the record numbers 1 to n, n being the longer side's count of numbered lines: 3
    // debits and 5 credits give 1 to 5. Ledger lines put straight into the side don't count.
    const int n = qMax(m_debit.cursorRows, m_credit.cursorRows);
    if (n > 0) {
        QStringList rows;
        for (int i = 1; i <= n; ++i)
            rows << '(' + QString::number(i) + QStringLiteral(",'") + db::Escape_Text(m_ctx.owner) + QStringLiteral("')");
        m_conn.exec(QStringLiteral("insert into ") + Scratch_Table(m_ctx, QStringLiteral("TempRec")) + QStringLiteral(" (rec_no, WsKey) values ")
                    + rows.join(','));
    }
    m_result.built = true;
    return m_result;
}

} // namespace

// The match is exact, and an unknown mode leaves *kind untouched, so the caller must look at the
// return value first.
bool Statement_Kind_Of(const QString &reportMode, Statement_Kind *kind)
{
    if (reportMode == QLatin1String("TradSim"))
        *kind = Statement_Kind::Trading;
    else if (reportMode == QLatin1String("P&LSim"))
        *kind = Statement_Kind::Profit_And_Loss;
    else if (reportMode == QLatin1String("BalSim"))
        *kind = Statement_Kind::Balance_Sheet;
    else
        return false;
    return true;
}

// Compares with the exact texts, spelling included: altering a letter here would turn capital
// accounts off for companies stored with that text. Other types, or a blank one, give false.
bool Uses_Capital_Accounts(const QString &companyType)
{
    return companyType == QLatin1String("Partnership Firm") || companyType == QLatin1String("Propritorship Firm")
        || companyType == QLatin1String("Personal A/c.") || companyType == QLatin1String("Personal A/c");
}

// Copies the session's values once, so a run works with one fixed set. previousYear isn't set
// here; a caller that wants the comparison column sets it.
Final_Accounts_Context Final_Accounts_Context::From_Session()
{
    Final_Accounts_Context c;
    c.owner = Workstation_Key();
    c.commonDb = Common_Db_Name;
    c.companyNo = Company_No;
    c.dbSuffix = Db_Suffix;
    c.yearCode = Year_Code;
    c.yearStartDate = Year_Start_Date;
    c.yearEndDate = Year_End_Date;
    c.jvLedger = Jv_Ledger_Id;
    c.plLedger = Pl_Ledger_Id;
    c.depreciationLedger = Depreciation_Ledger_Id;
    c.discountLedger = Kapat_Ledger_Id;
    c.tdsLedger = Tds_Ledger_Id;
    return c;
}

Held_Scope Statement_Holds(Statement_Kind kind, const Final_Accounts_Context &ctx)
{
    if (kind == Statement_Kind::Balance_Sheet)
        return Held_Scope::Everything();
    // Every bill: its stock and its sales or purchase account.
    Held_Scope scope = Held_Scope::Everything();
    // Trading takes the accounts of groups 1 and 2. Profit and loss takes 1 to 4, because its
    // gross figure rests on the trading accounts.
    const QString accounts = QStringLiteral("select m.Autotrno from Master m join ") + Scratch_Table(ctx, QStringLiteral("category"))
        + QStringLiteral(" c on c.autotrno = m.ct_code where c.balflag between 1 and ")
        + (kind == Statement_Kind::Trading ? QStringLiteral("2") : QStringLiteral("4"));
    scope[Held_Kind::Vouchers] = Held_Scope::Vouchers_Only().within(accounts, ctx.discountLedger, ctx.tdsLedger)[Held_Kind::Vouchers];
    // A line's open adjustments take its discount out of the automatic
    // journal, which only the profit and loss account shows.
    scope[Held_Kind::Adjustments].shown = kind == Statement_Kind::Profit_And_Loss;
    return scope;
}

// Without a common database name the plain table name is used, which means the connection's own
// database.
QString Scratch_Table(const Final_Accounts_Context &ctx, const QString &table)
{
    return ctx.commonDb.isEmpty() ? table : '`' + ctx.commonDb + QStringLiteral("`.") + table;
}

void Clear_Statement_Rows(db::Connection &conn, const Final_Accounts_Context &ctx)
{
    for (const char *table : {"TempCredit", "TempDebit", "TempRec"})
        conn.exec(QStringLiteral("Delete from ") + Scratch_Table(ctx, QLatin1String(table)) + QStringLiteral(" where ")
                  + Owner_Is(ctx));
}

// Adds to whatever the scratch tables hold and leaves the journals' own postings alone;
// Run_Final_Statement does the clearing and undoing round it.
Statement_Result Insert_Record(db::Connection &conn, Statement_Kind kind, const Final_Accounts_Context &ctx)
{
    return Builder(conn, kind, ctx).run();
}

Statement_Result Run_Final_Statement(db::Connection &conn, Statement_Kind kind, const Final_Accounts_Context &ctx)
{
    // Noted before the work starts: if the caller already holds a transaction, the clean-up after
    // a failure isn't done here.
    const bool own = conn.transactionDepth() == 0;
    Statement_Result result;
    try {
        // Lives outside the repeated part, so one object serves every try.
        Scratch_Build scratch(conn, ctx.commonDb,
                              {QStringLiteral("TempCredit"), QStringLiteral("TempDebit"), QStringLiteral("TempRec")}, ctx.owner);
        // The run also writes the year's journals and balances: one the
        // server gives up to break a deadlock runs again.
        Run_Action(conn, [&] {
            // Inside the repeated part, so a second try doesn't add its rows to those of the
            // first.
            scratch.empty();
            Step_Done(QStringLiteral("cleared"));
            const bool profitAndLoss = kind == Statement_Kind::Profit_And_Loss;
            if (profitAndLoss) {
                // The last run's postings come off before the ledgers are read, or the new result
                // would be worked out on top of the old one. Balances are undone ahead of the
                // journals here; further down the journals are written ahead of the balances.
                Account_Update_Jv(conn, ctx, QStringLiteral("Delete"));
                JV_Entry_Update(conn, ctx, QStringLiteral("Delete"), Statement_Result());
                Account_Depreciation(conn, ctx, QStringLiteral("Delete"));
                JV_Depreciation(conn, ctx, QStringLiteral("Delete"));
                Step_Done(QStringLiteral("undone"));
            }
            // Assigned anew on each try, so a repeated run leaves no figures from the one that was
            // given up.
            result = Insert_Record(conn, kind, ctx);
            Step_Done(QStringLiteral("built"));
            if (profitAndLoss) {
                JV_Entry_Update(conn, ctx, QStringLiteral("ADD"), result);
                JV_Depreciation(conn, ctx, QStringLiteral("ADD"));
                Step_Done(QStringLiteral("written"));
                Account_Update_Jv(conn, ctx, QStringLiteral("ADD"));
                Account_Depreciation(conn, ctx, QStringLiteral("ADD"));
                Step_Done(QStringLiteral("posted"));
            }
        });
        // Reached only when the whole run has gone through; an exception skips it.
        scratch.keep();
        return result;
    } catch (...) {
        // The rolled-back run put the last run's rows back; they no longer
        // stand for the books, so none of this workstation's are left.
        if (own && conn.transactionDepth() == 0) {
            // An error in the clean-up is swallowed so that the caller gets the one that stopped
            // the run.
            try {
                Clear_Statement_Rows(conn, ctx);
            } catch (const db::DbError &) {
            }
        }
        throw;
    }
}

const QString Opening_Difference_Caption = QStringLiteral("Difference in Opening Balances");

// Gives the year's result without needing a fresh profit and loss run, from the ledger balances,
// the stock in PARA and the transfer already posted.
Year_Result_Figures Year_Result(db::Connection &conn, const Final_Accounts_Context &ctx)
{
    Year_Result_Figures f;
    const QString category = Scratch_Table(ctx, QStringLiteral("category"));
    // One pass gives the balance of the trading and profit and loss groups, the balance of all
    // ledgers, and whether the profit and loss ledger sits in one of those groups. The left join
    // keeps ledgers without a group in the second sum, where an imbalance would otherwise go
    // unseen.
    db::Recordset sums = conn.execute(
        QStringLiteral("select coalesce(sum(if(c.balflag between 1 and 4, m.cl_bal, 0)),0), "
                       "coalesce(sum(m.cl_bal),0), coalesce(max(if(m.autotrno = ")
        + QString::number(ctx.plLedger) + QStringLiteral(" and c.balflag between 1 and 4, 1, 0)),0) from master m left join ") + category
        + QStringLiteral(" c on c.autotrno = m.ct_code"));
    sums.moveFirst();
    const double statementLedgers = sums.value(0).toDouble();
    f.plInStatements = sums.value(2).toInt() != 0;
    for (const Para_Row &r : Read_Para(conn)) {
        const double amount = Number_Of(r.amount);
        if (r.type == QLatin1String("A"))
            f.openingStock += std::fabs(amount);
        else if (r.type == QLatin1String("B") && amount > 0)
            f.closingStock += amount;
    }
    f.plTransferLine = ctx.plLedger ? Transfer_Posted_On(conn, ctx, ctx.plLedger) : 0.0;
    // If the profit and loss ledger is among the summed groups, its transfer line is in the sum
    // too and must come out, or the result would be reduced by its own transfer.
    const double closed = statementLedgers - (f.plInStatements ? f.plTransferLine : 0.0);
    // Income is credit and so negative, hence the minus: ledgers at -1500, closing stock 800 and
    // opening stock 300 give 1500 + 800 - 300, a profit of 2000.
    f.result = Round_Half_Even(-closed + f.closingStock - f.openingStock, 2);
    f.unallocated = Round_Half_Even(f.result - f.plTransferLine, 2);
    // Opening stock is held in PARA and not in the ledger sum, so it is added: ledgers summing to
    // -300 with 300 of stock give 0, books that agree. What remains is the amount by which the
    // sheet's debits exceed its credits.
    f.closingDifference = Round_Half_Even(sums.value(1).toDouble() + f.openingStock, 2);
    return f;
}

// The closing stock of the year before, for the comparison column; 0 when there is none to be had.
double Prev_Closing(db::Connection &conn, const Final_Accounts_Context &ctx)
{
    // Years are named by the one they start in: a start in April 2024 looks for 2023.
    const int year = To_Date_Time(ctx.yearStartDate).date().year() - 1;
    db::Recordset years = conn.execute(QStringLiteral("select cauto, myear from ") + Scratch_Table(ctx, QStringLiteral("myyear"))
                                       + QStringLiteral(" where cAuto = ") + QString::number(ctx.companyNo)
                                       + QStringLiteral(" and myear = ") + QString::number(year));
    if (years.isEmpty())
        return 0;
    years.moveFirst();
    // Each year has a database of its own, named D, then the company number, the year and the
    // suffix.
    const QString name = QStringLiteral("D") + Company_Number_Text(years.value(0).toLongLong()) + QString::number(year)
        + ctx.dbSuffix;
    try {
        const QVariant amount = conn.scalar(QStringLiteral("select amount from `") + name
                                            + QStringLiteral("`.para where fd_type = 'B' order by fd_type, autono limit 1"));
        return Number_Of(amount);
    } catch (const db::DbError &) {
        // A year listed but gone from the server, or not readable: no
        // figure to compare with, and the statement goes on without one.
        return 0;
    }
}

// Returns one share for each row, in the same order, 0 where there is no percentage. Para_Update
// depends on that to match shares with rows.
QVector<double> Capital_Shares(const QVector<Capital_Row> &rows, double plAmt)
{
    QVector<double> shares;
    double total = 0;
    int last = -1;
    for (int i = 0; i < rows.size(); ++i) {
        const double per = Number_Of(rows[i].capPer);
        total += per;
        shares << (per > 0 ? Round_Half_Even(per * plAmt / 100, 2) : 0.0);
        // The rounding remainder goes to the last row that has a ledger, so that it lands on an
        // account.
        if (rows[i].hasLedger)
            last = i;
    }
    // Only a full 100 per cent must add up to the result exactly. With 33.33, 33.33 and 33.34 of
    // 1000.01, the first two get 333.30 each and the last 1000.01 - 666.60 = 333.41, where plain
    // rounding would give 333.40 and lose a hundredth.
    if (last >= 0 && Round_Half_Even(total, 2) == 100) {
        double others = 0;
        for (int i = 0; i < shares.size(); ++i)
            if (i != last)
                others += shares[i];
        shares[last] = Round_Half_Even(plAmt - others, 2);
    }
    return shares;
}

// Takes the place of any earlier hook; an empty one turns the step reports off.
void Set_Final_Run_Hook(Final_Run_Hook hook)
{
    Run_Hook() = std::move(hook);
}
