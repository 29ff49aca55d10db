// The statement builder against a plain evaluation of the rules over a
// generated year: the rules followed ledger by ledger, each ledger read on
// its own, each line numbered as it is added. Both must give the same
// rows for the trading account, the profit and loss account and the
// balance sheet.
#include "reports/finals/finalaccounts.h"

#include "core/rounding.h"
#include "records/depreciation.h"
#include "support/bookyear.h"

#include "finals_fixture.h"

#include <cmath>

using namespace finals;

namespace {

// Gives a database value one spelling, so that rows of the reference and rows of the builder can
// be compared as strings: a null or invalid value becomes "-", a number gets six decimals, so that
// an integer 1 and a double 1.0 both read "1.000000", and the rest keeps its own text.
QString Text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("-");
    bool isNumber = false;
    const double d = v.toDouble(&isNumber);
    if (isNumber && v.typeId() != QMetaType::QString)
        return QString::number(d, 'f', 6);
    return v.toString();
}

// One statement as the rules make it, ledger by ledger.
class Reference {
public:
    Reference(Statement_Kind kind, const Final_Accounts_Context &ctx) : m_kind(kind), m_ctx(ctx) {}

    // Lines gather in m_lines and side totals in m_db and m_cr. The order of the steps counts: a
    // line numbered by Next follows on from the lines before it, and the closing profit or loss
    // line needs the finished totals. Nothing is reset, so an object serves for one call.
    QStringList rows()
    {
        db::Recordset para = Year_Conn.execute("select * from para order by fd_type, autono");
        QVector<int> groups;
        // The first of two neighbouring balflag values: 1 and 2 for trading, 3 and 4 for profit
        // and loss, 5 and 6 for the balance sheet.
        const int pair = m_kind == Statement_Kind::Trading ? 1 : m_kind == Statement_Kind::Profit_And_Loss ? 3 : 5;
        db::Recordset cat = Common_Conn.execute(QStringLiteral("select autotrno from category where balflag = %1 or balflag = %2")
                                                    .arg(pair)
                                                    .arg(pair + 1));
        for (cat.moveFirst(); !cat.eof(); cat.moveNext())
            groups << cat.value(0).toInt();
        // The categories of all three statements together. They tell a ledger of another
        // statement, which stays off the balance sheet, from a ledger that no statement takes.
        QVector<int> known;
        db::Recordset all = Common_Conn.execute(QStringLiteral("select autotrno from category where balflag between 1 and 6"));
        for (all.moveFirst(); !all.eof(); all.moveNext())
            known << all.value(0).toInt();
        // A ledger no statement's group takes stands on the balance sheet.
        auto inGroups = [&](const QVariant &g) {
            if (m_kind == Statement_Kind::Balance_Sheet && (g.isNull() || !known.contains(g.toInt())))
                return true;
            // A null converts to 0, so it is ruled out before the lookup.
            return !g.isNull() && groups.contains(g.toInt());
        };
        auto amountOf = [](const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); };

        // The first "A" row by autono decides, even if its db_acc is null. While this stays null,
        // no ledger is brought in ahead of the others and none is skipped further down.
        QVariant openingLedger;
        for (para.moveFirst(); !para.eof(); para.moveNext())
            if (para.text("fd_type") == "A") {
                openingLedger = para.value("db_acc");
                break;
            }
        // Lines brought from the parameters.
        if (m_kind == Statement_Kind::Trading && !openingLedger.isNull()) {
            db::Recordset l = Ledger(openingLedger.toInt());
            if (!l.isEmpty()) {
                // Balances are signed, debit above zero and credit below: 250.00 gives a debit
                // line of 250.00 and adds that to m_db, -250.00 does the same on the credit side.
                const double cl = amountOf(l.value("cl_bal"));
                if (cl != 0)
                    Cursor(cl > 0, Ledger_Line(l, std::fabs(cl), Next(cl > 0), l.value("sub_gr"), l.value("subsub_gr"), QVariant(), QVariant()));
                (cl > 0 ? m_db : m_cr) += std::fabs(cl);
            }
        }
        if (m_kind == Statement_Kind::Profit_And_Loss)
            for (para.moveFirst(); !para.eof(); para.moveNext()) {
                const double a = amountOf(para.value("amount"));
                if (para.text("fd_type") != "C" || a == 0)
                    continue;
                // The sign works the other way round from a ledger's balance: a positive amount is
                // a profit and goes to the credit side, while -300.00 gives a debit line of 300.00
                // with the code "TradLos".
                Cursor(a < 0, Computed(a > 0 ? "TradPrf" : "TradLos",
                                       a > 0 ? "Gross Profit B/f From Trading A/c." : "Gross Loss B/f. From Trading A/c.", std::fabs(a),
                                       Next(a < 0)));
                (a > 0 ? m_cr : m_db) += std::fabs(a);
            }
        if (m_kind == Statement_Kind::Trading) {
            // Without parameter rows the trading account ends before any ledger is read.
            // openingLedger is null then too, so the result is empty.
            if (para.isEmpty())
                return Result();
            for (para.moveFirst(); !para.eof(); para.moveNext()) {
                const double a = amountOf(para.value("amount"));
                if (para.text("fd_type") != "A" || a == 0)
                    continue;
                m_db += std::fabs(a);
                // An opening line carries number 1 whatever Next would give. Cursor remembers that
                // number, so the next debit line numbered by Next gets 2.
                QStringList line = Computed("Opening", para.text("name").toUpper(), std::fabs(a), 1);
                // A real zero, "0.000000", where Computed leaves the "-" of a null.
                line[12] = Text(0.0);
                m_counter = 1;
                Cursor(true, line);
            }
        }
        // The ledgers, one by one.
        db::Recordset ids = Year_Conn.execute("select autotrno from master order by autotrno");
        for (ids.moveFirst(); !ids.eof(); ids.moveNext()) {
            db::Recordset l = Ledger(ids.value(0).toInt());
            const QVariant group = l.value("ct_code");
            if (!inGroups(group))
                continue;
            // This ledger was brought in above; taken again here it would count twice in the
            // totals.
            if (m_kind == Statement_Kind::Trading && !openingLedger.isNull() && openingLedger.toInt() == l.value("autotrno").toInt())
                continue;
            const QString kind = l.text("flgtype");
            // These ledgers are summed into the two sundry lines further down. One that is here
            // only because no statement takes its group keeps a line of its own, since the sundry
            // loop passes it over.
            if (m_kind == Statement_Kind::Balance_Sheet && (kind == "P" || kind == "R") && groups.contains(group.toInt()))
                continue;
            const double cl = amountOf(l.value("cl_bal"));
            const double op = amountOf(l.value("op_bal"));
            // The rounded balance decides whether there is a line and what it shows, but the
            // totals take the unrounded one: 12.344 shows as 12.34 and adds 12.344, while 0.004
            // counts as no balance at all.
            const double shown = Round_Half_Even(cl, 2);
            if (shown != 0) {
                // This line goes straight into m_lines with number 1, not through Cursor, so it
                // changes neither the numbers Next gives nor the count of "R" rows.
                QStringList line = Ledger_Line(l, std::fabs(shown), 1, 0, 0, 1, op);
                line[0] = shown > 0 ? "D" : "C";
                line[7] = shown > 0 ? "-" : " ";
                m_lines << line.join('|');
                (shown > 0 ? m_db : m_cr) += std::fabs(cl);
                m_counter = 1;
            } else if (m_ctx.previousYear && op != 0) {
                // A ledger with nothing at the close but an opening balance still shows beside the
                // previous year, on the side of its opening and with a null amount. It does pass
                // through Cursor, so it is counted and sets the side's last number back to 1.
                Cursor(op > 0, Ledger_Line(l, QVariant(), 1, l.value("sub_gr"), l.value("subsub_gr"), QVariant(), op));
                m_counter = 1;
            }
        }
        if (m_kind != Statement_Kind::Profit_And_Loss) {
            const double previous = Prev_Closing(Year_Conn, m_ctx);
            for (para.moveFirst(); !para.eof(); para.moveNext()) {
                const double a = amountOf(para.value("amount"));
                if (para.text("fd_type") != "B")
                    continue;
                if (m_kind == Statement_Kind::Trading && a != 0) {
                    m_cr += std::fabs(a);
                    QStringList line = Computed("Closing", para.text("name").toUpper(), std::fabs(a), Next(false));
                    line[12] = Text(previous);
                    Cursor(false, line);
                }
                if (m_kind == Statement_Kind::Balance_Sheet && a > 0) {
                    m_db += a;
                    // The number is kept because the previous year's line below repeats it: if the
                    // closing stock takes 4, both carry 4. Without a positive closing stock, that
                    // line takes what m_counter last held.
                    m_counter = Next(true);
                    QStringList line = Computed("Closing", "As Per Closing Stock", a, m_counter);
                    line[12] = Text(previous);
                    Cursor(true, line);
                }
                if (m_kind == Statement_Kind::Balance_Sheet && previous != 0 && m_ctx.previousYear) {
                    QStringList line = Computed("Closing", "As Per Closing Stock", 0, m_counter);
                    line[5] = "-";
                    line[12] = Text(previous);
                    Cursor(true, line);
                }
            }
        }
        if (m_kind == Statement_Kind::Profit_And_Loss) {
            // The depreciation must be built for this owner before its total is read. The total
            // has to be in m_db before the two sides are compared at the end.
            Build_Depreciation(Year_Conn, m_ctx.owner);
            const double dep = amountOf(Year_Conn.scalar(Depreciation_Total_Sql(m_ctx.owner)));
            m_db += dep;
            if (dep > 0) {
                db::Recordset l = Ledger(m_ctx.depreciationLedger);
                QStringList line = Ledger_Line(l, dep, 1, 0, 0, 1, amountOf(l.value("op_bal")));
                m_lines << line.join('|');
            }
        }
        if (m_kind == Statement_Kind::Balance_Sheet) {
            double cr = 0, db = 0, crOp = 0, dbOp = 0;
            // A second pass for the ledgers held back above. The sign of the balance picks the
            // line, not the kind: 70.00 adds to the debtors and -20.00 adds 20.00 to the
            // creditors, for "P" and "R" alike. Openings are summed with their own sign, and a
            // ledger with a zero balance adds nothing to either.
            for (ids.moveFirst(); !ids.eof(); ids.moveNext()) {
                db::Recordset l = Ledger(ids.value(0).toInt());
                const QString kind = l.text("flgtype");
                if (!groups.contains(l.value("ct_code").toInt()) || l.value("ct_code").isNull() || !(kind == "P" || kind == "R"))
                    continue;
                const double cl = amountOf(l.value("cl_bal"));
                if (cl < 0) {
                    cr += -cl;
                    crOp += amountOf(l.value("op_bal"));
                } else if (cl > 0) {
                    db += cl;
                    dbOp += amountOf(l.value("op_bal"));
                }
            }
            if (cr != 0 || crOp != 0) {
                QStringList line = Computed("SunCrd", "Sundry Craditors", cr, Next(false));
                line[6] = "-";
                line[12] = Text(crOp);
                Cursor(false, line);
            }
            if (db != 0 || dbOp != 0) {
                QStringList line = Computed("SunDbs", "Sundry Debitors", db, Next(true));
                line[6] = "-";
                line[12] = Text(dbOp);
                Cursor(true, line);
            }
            // The books' difference from their openings, on the lighter side.
            const double difference = Round_Half_Even(amountOf(Year_Conn.scalar("select sum(cl_bal) from master"))
                                                          + amountOf(Year_Conn.scalar("select sum(abs(amount)) from para where fd_type = 'A'")),
                                                      2);
            // A positive difference means the debits are heavier, so the line goes to the credit
            // side: 600.00 gives a credit line of 600.00, -600.00 a debit line.
            if (difference != 0)
                Cursor(difference < 0, Computed("OpDiff", "Difference in Opening Balances", std::fabs(difference), Next(difference < 0)));
        } else if (m_cr > m_db) {
            // The excess goes to the smaller side: credits of 900.00 against debits of 650.00 give
            // a debit line of 250.00, the profit. Equal totals give no line.
            const bool trading = m_kind == Statement_Kind::Trading;
            Cursor(true, Computed(trading ? "P&L" : "Bal", trading ? "Gross Profit C/f. To P&L" : "Net Profit C/f. To Balance Sheet",
                                  Round_Half_Even(m_cr - m_db, 2), Next(true)));
        } else if (m_db > m_cr) {
            const bool trading = m_kind == Statement_Kind::Trading;
            Cursor(false, Computed(trading ? "P&L" : "BaL", trading ? "Gross Loss C/f. To P&L " : "Net Loss C/f. To Balance Sheet",
                                   Round_Half_Even(m_db - m_cr, 2), Next(false)));
        }
        return Result();
    }

private:
    static db::Recordset Ledger(int id)
    {
        return Year_Conn.execute(QStringLiteral("select * from master where autotrno = %1").arg(id));
    }

    // side|autotrno|rec_no|code|name|amount|isled|fd_desc|grp|subgrp|subsubgrp|annexure|opening
    static QStringList Ledger_Line(db::Recordset &l, const QVariant &amount, const QVariant &recNo, const QVariant &sub,
                                   const QVariant &subsub, const QVariant &annexure, const QVariant &opening)
    {
        // The side starts as "D" and is overwritten by the caller or by Cursor where needed.
        // Callers change fields by position, so the order above must hold.
        return {"D", Text(l.value("autotrno")), Text(recNo), l.text("ac_code"), l.text("ac_name"), Text(amount), Text(1), "-",
                Text(l.value("ct_code")), Text(sub), Text(subsub), Text(annexure), Text(opening)};
    }

    static QStringList Computed(const QString &code, const QString &name, double amount, int recNo)
    {
        // A line with no ledger behind it: autotrno is null and isled is 0.
        return {"D", "-", Text(recNo), code, name, Text(amount), Text(0), "-", "-", "-", "-", "-", "-"};
    }

    // Follows the number the side's last Cursor line carried, not the count of its lines: after
    // three lines of which the last carried 1, the next is 2. It changes nothing, so it must be
    // asked before Cursor adds the line.
    int Next(bool debit) const { return (debit ? m_debitCursor : m_creditCursor) == 0 ? 1 : (debit ? m_debitLast : m_creditLast) + 1; }

    void Cursor(bool debit, QStringList line)
    {
        // Cursor sets the side, the count and the last number, but not m_db or m_cr; callers add
        // to those themselves.
        line[0] = debit ? "D" : "C";
        (debit ? m_debitCursor : m_creditCursor) += 1;
        (debit ? m_debitLast : m_creditLast) = line[2].toDouble();
        m_lines << line.join('|');
    }

    QStringList Result()
    {
        QStringList out = m_lines;
        // One "R" row for each number up to the longer side's count: 3 debit and 5 credit lines
        // give "R|1" to "R|5".
        for (int i = 1; i <= qMax(m_debitCursor, m_creditCursor); ++i)
            out << "R|" + QString::number(i);
        // Built sorts the same way, so the order in which lines were added does not matter.
        out.sort();
        return out;
    }

    Statement_Kind m_kind;
    // Held by reference, so the context must outlive this object.
    const Final_Accounts_Context &m_ctx;
    QStringList m_lines;
    double m_db = 0, m_cr = 0;
    // The counts of lines passed through Cursor on each side, and the number the latest of them
    // carried.
    int m_debitCursor = 0, m_creditCursor = 0, m_debitLast = 0, m_creditLast = 0;
    int m_counter = 0;
};

class Statement_Reference : public Finals_Fixture {
protected:
    // Reads what the builder stored for this owner and spells it in the reference's thirteen
    // fields, so a change to the fields must be made in both places.
    static QStringList Built(const QString &owner)
    {
        QStringList out;
        for (const char *side : {"TempDebit", "TempCredit"}) {
            const bool debit = QLatin1String(side) == QLatin1String("TempDebit");
            db::Recordset rs = Year_Conn.execute(QStringLiteral("select * from %1 where WsKey = '%2'").arg(Scratch(QLatin1String(side)), owner));
            for (rs.moveFirst(); !rs.eof(); rs.moveNext())
                out << QStringList{debit ? "D" : "C", Text(rs.value("autotrno")), Text(rs.value("rec_no")), rs.text("ac_code"),
                                   rs.text("ac_name"), Text(rs.value(debit ? "Debit" : "credit")), Text(rs.value("IsLed")),
                                   debit ? "-" : (rs.value("fd_desc").isNull() ? "-" : rs.text("fd_desc")), Text(rs.value("grp")),
                                   Text(rs.value("subgrp")), Text(rs.value("subsubgrp")), Text(rs.value("Annexure")),
                                   Text(rs.value("Opening"))}
                           .join('|');
        }
        db::Recordset rec = Year_Conn.execute(QStringLiteral("select rec_no from %1 where WsKey = '%2'").arg(Scratch("TempRec"), owner));
        // Plain text here, not Text, to match the reference's "R|1" without decimals.
        for (rec.moveFirst(); !rec.eof(); rec.moveNext())
            out << "R|" + rec.text("rec_no");
        out.sort();
        return out;
    }
};

TEST_F(Statement_Reference, TheBuilderGivesTheRowsOfTheRulesOverAGeneratedYear)
{
    test::Book_Year_Size size;
    size.ledgers = 400;
    size.documents = 1500;
    size.bills = 600;
    size.assets = 6;
    test::Generate_Book_Year(Year_Conn, Common_Db_Name, size, "#");
    Jv_Ledger_Id = test::Book_Jv;
    Pl_Ledger_Id = test::Book_Pl;
    Depreciation_Ledger_Id = test::Book_Depreciation;
    Final_Accounts_Context ctx = Context();
    ctx.owner = "reference";
    for (Statement_Kind kind : {Statement_Kind::Trading, Statement_Kind::Profit_And_Loss, Statement_Kind::Balance_Sheet}) {
        for (bool previous : {false, true}) {
            // Only the balance sheet is also compared with the previous year, which makes four
            // comparisons in all.
            if (previous && kind != Statement_Kind::Balance_Sheet)
                continue;
            ctx.previousYear = previous;
            // The expected rows are worked out before the builder runs for this statement, so they
            // cannot lean on anything that run writes.
            const QStringList expected = Reference(kind, ctx).rows();
            Run_Final_Statement(Year_Conn, kind, ctx);
            const QStringList built = Built(ctx.owner);
            // Keeps two nearly empty results from passing as a match.
            EXPECT_GT(built.size(), 20);
            EXPECT_EQ(built, expected) << int(kind);
        }
    }
}

} // namespace
