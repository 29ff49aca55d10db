// The scratch tables of the trading reports: the stock summary and the
// stock ledger of the marked stock items for a period, the inward goods
// register, and each workstation's rows kept apart from another's.

#include "trading_fixture.h"

#include "core/rounding.h"
#include "core/scratch.h"
#include "platform/report/formula.h"
#include "reports/trading/FrmReport.h"
#include "reports/trading/tradingfills.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace {

const QDate From(2019, 5, 1), To(2019, 5, 31);
const QDate Year_From(2019, 4, 1), Year_To(2020, 3, 31);

class Stock_Fills : public Trading_Fixture {
protected:
    qint32 Teak = 0, Nails = 0, Sal = 0, Supplier = 0, Other_Supplier = 0, Buyer = 0;

    void SetUp() override
    {
        Trading_Fixture::SetUp();
        Supplier = Ledger("S1", "Ganesh Saw Mill");
        Other_Supplier = Ledger("S2", "Kota Timbers");
        Buyer = Ledger("B1", "Mohan Furniture");
        Teak = Item("TK01", "Teak Logs", 10, 100, 1000);
        Nails = Item("NL01", "Nails", 50, 2, 100, 0); // not a stock item
        Sal = Item("SL01", "Sal Sizes", 5, 50, 250);

        Document("Pur_Mast", "P-1", From, Supplier, {{Teak, 5, 600}, {Nails, 9, 9}});     // on the From date: in the period
        Document("Pur_Mast", "P-2", To, Supplier, {{Teak, 1, 100}, {Teak, 2, 200}});      // on the To date, two lines
        Document("Inv_Mast", "S-0", QDate(2019, 4, 15), Buyer, {{Teak, 2, 300}});          // before From, at its sale amount
        Document("cr_Mast", "CN-0", QDate(2019, 4, 20), Buyer, {{Teak, 1, 90}});           // before From, coming in
        Document("db_Mast", "DN-1", QDate(2019, 5, 10), Supplier, {{Teak, 1, 80}});
        Document("Inv_Mast", "S-1", QDate(2019, 5, 20), Buyer, {{Teak, 3, 450}});
        Document("cr_Mast", "CN-1", QDate(2019, 5, 21), Buyer, {{Teak, 2, 100}});
        Document("Pur_Mast", "P-3", QDate(2019, 6, 1), Supplier, {{Teak, 40, 4000}});     // after To
        // Two suppliers' bills numbered alike: one receipt row in the ledger.
        Document("Pur_Mast", "77", QDate(2019, 5, 5), Supplier, {{Sal, 4, 200}});
        Document("Pur_Mast", "77", QDate(2019, 5, 6), Other_Supplier, {{Sal, 6, 330}});
    }

    static double Summary(qint32 item, const char *column, const QString &owner = QStringLiteral("ws"))
    {
        return Number(QString("SELECT %1 FROM ItemSummary WHERE Autotrno=%2 AND WsKey='%3'").arg(column).arg(item).arg(owner));
    }
};

TEST_F(Stock_Fills, SummaryTakesTheOpeningAndThePeriodsMovementsOfMarkedStockItems)
{
    Fill_Item_Summary(Year_Conn, "ws", "B", From, To, true);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary"), 2.0) << "an item without stock is never listed";
    const struct {
        const char *column;
        double teak, sal;
    } expected[] = {
        // The opening at the cost before From: the master's 1000 for 10.
        {"OpQty", 10 - 2 + 1, 5},        {"OpValue", 9 * 100, 250},          {"OpRate", 100, 50},
        {"PurQty", 5 + 1 + 2, 10},       {"PurValue", 600 + 100 + 200, 530}, {"sALEQty", 3, 0},
        {"saleValue", 450, 0},           {"crQty", 2, 0},                    {"crValue", 100, 0},
        {"DbQty", 1, 0},                 {"DbValue", 80, 0},
        // The cost of the year up to To, (1000 + 900 - 80) / (10 + 8 - 1)
        // = 107.06, and (250 + 530) / 15 = 52, whatever the From: credit
        // notes come in at it, the closing is valued at it. The issues take
        // the rest: the sale and the debit note, and the two sold net before
        // From costing 7.06 more each at it than at the opening's 100.
        {"CostRate", 1820.0 / 17, 52},   {"ClQty", 9 + 8 + 2 - 3 - 1, 15},   {"ClValue", 1605.88, 15 * 52},
        {"RecQty", 8 + 2, 10},           {"RecValue", 900 + 214.12, 530},    {"IssueQty", 3 + 1, 0},
        {"IssueValue", 900 + 1114.12 - 1605.88, 0},
    };
    for (const auto &e : expected) {
        EXPECT_DOUBLE_EQ(Summary(Teak, e.column), e.teak) << e.column;
        EXPECT_DOUBLE_EQ(Summary(Sal, e.column), e.sal) << e.column;
    }
    EXPECT_EQ(Text(QString("SELECT GroupName FROM ItemSummary WHERE Autotrno=%1").arg(Teak)), "");

    // Every item carries the marker once; a second "All" adds no second mark.
    Year_Conn.exec(QString("UPDATE ItemMaster SET branchstr=NULL WHERE Autotrno=%1").arg(Sal));
    Fill_Item_Summary(Year_Conn, "ws", "B", From, To, true);
    EXPECT_EQ(Text(QString("SELECT branchstr FROM ItemMaster WHERE Autotrno=%1").arg(Sal)), "B") << "a Null mark becomes the marker";
    EXPECT_EQ(Text(QString("SELECT branchstr FROM ItemMaster WHERE Autotrno=%1").arg(Teak)), "B");

    // Only the marked items: another workstation's marks do not count.
    Year_Conn.exec(QString("UPDATE ItemMaster SET branchstr='Q' WHERE Autotrno=%1").arg(Teak));
    Fill_Item_Summary(Year_Conn, "ws", "B", From, To);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary WHERE WsKey='ws'"), 1.0);
    EXPECT_EQ(Summary(Sal, "PurQty"), 10.0);
}

TEST_F(Stock_Fills, APeriodEndingBeforeItStartsKeepsTheOpeningAndNoMovements)
{
    Fill_Item_Summary(Year_Conn, "ws", "B", To, From, true);
    // Every line before the 31st of May counts in the opening.
    EXPECT_DOUBLE_EQ(Summary(Teak, "OpQty"), 10 + 5 - 2 + 1 - 1 - 3 + 2);
    for (const char *column : {"PurQty", "sALEQty", "crQty", "DbQty", "PurValue"})
        EXPECT_EQ(Summary(Teak, column), 0.0) << column;
}

TEST_F(Stock_Fills, LedgerHasAnOpeningRowPerItemAndARowPerKindAndBillNumber)
{
    // A bill whose party has no ledger: in the opening before From, and no
    // ledger line within the period.
    Document("Inv_Mast", "S-X", QDate(2019, 4, 2), 999, {{Teak, 1, 111}});
    Document("Inv_Mast", "S-Y", QDate(2019, 5, 25), 999, {{Teak, 1, 111}});
    Fill_Item_Detail(Year_Conn, "ws", "B", From, To, true);
    const db::Recordset rows = Year_Conn.execute(Item_Detail_Rows_Sql("ws"));
    QStringList got;
    for (int r = 0; r < rows.recordCount(); ++r) {
        auto v = [&](const char *f) { return db::Recordset::toText(rows.valueAt(r, rows.fieldIndex(f))); };
        got << QStringList{v("ITEMAUTO") == QString::number(Teak) ? "Teak" : "Sal", v("TRANSTYPE"), v("BILLNO"), v("PARTYNAME"),
                           v("OpQty"), v("OpVal"), v("RECQTY"), v("RECVAL"), v("ISSUEQTY"), v("ISSUEVAL")}
                   .join('|');
    }
    const QStringList expected = {
        // At the cost of the year up to To, (1000 + 900 - 80) / (10 + 8 - 1)
        // = 107.06: purchases and debit notes at their amounts, sales and
        // credit notes at cost; the two sold net before From (S-0 and S-X
        // less CN-0) cost 2 x 7.06 more at it than at the opening's 100,
        // after the period's last bill.
        // The opening after lines of the year says what it is valued at;
        // an item without them opens at the master's opening.
        "Teak|OP||OPENING AT YEAR'S COST TO 30/04/2019|8|800|0|0|0|0",
        "Teak|PB|P-1|Ganesh Saw Mill|0|0|5|600|0|0",
        "Teak|DN|DN-1|Ganesh Saw Mill|0|0|0|0|1|80",
        "Teak|SB|S-1|Mohan Furniture|0|0|0|0|3|321.18",
        "Teak|CN|CN-1|Mohan Furniture|0|0|2|214.12|0|0",
        "Teak|PB|P-2|Ganesh Saw Mill|0|0|3|300|0|0",
        "Teak|CA||EARLIER ISSUES AT YEAR'S COST|0|0|0|0|0|14.12",
        "Sal|OP||OPENING STOCK|5|250|0|0|0|0",
        "Sal|PB|77|Ganesh Saw Mill|0|0|10|530|0|0",
    };
    ASSERT_LT(Teak, Sal);
    EXPECT_EQ(got, expected) << got.join('\n').toStdString();
    EXPECT_EQ(Text(QString("SELECT OpRate FROM ItemDetail WHERE TRANSTYPE='OP' AND ITEMAUTO=%1").arg(Teak)), "100");
    EXPECT_EQ(Year_Conn.scalar("SELECT BILLDATE FROM ItemDetail WHERE TRANSTYPE='PB' AND BILLNO='77'").toDate(), QDate(2019, 5, 5))
        << "the number's row takes the first bill's date";

    // With the period reversed the ledger is the opening rows alone.
    Fill_Item_Detail(Year_Conn, "ws", "B", To, From);
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(DISTINCT TRANSTYPE) FROM ItemDetail WHERE WsKey='ws'"), "OP");
}

// Two suppliers' bills numbered alike, each carrying an item of its own:
// each item's row names the supplier and date of the bill that carried it.
TEST_F(Stock_Fills, LedgerTakesTheBillOfItsOwnItemWhenBillsShareANumber)
{
    Document("Pur_Mast", "78", QDate(2019, 5, 7), Supplier, {{Teak, 1, 100}});
    Document("Pur_Mast", "78", QDate(2019, 5, 8), Other_Supplier, {{Sal, 2, 120}});
    Fill_Item_Detail(Year_Conn, "ws", "B", From, To, true);
    auto row = [](qint32 item) {
        const db::Recordset rs = Year_Conn.execute(
            QString("SELECT PARTYNAME, BILLDATE, RECQTY FROM ItemDetail WHERE TRANSTYPE='PB' AND BILLNO='78' AND ITEMAUTO=%1").arg(item));
        return rs.recordCount() == 1 ? QString("%1|%2|%3").arg(rs.text("PARTYNAME"), rs.value("BILLDATE").toDate().toString("dd/MM/yyyy"),
                                                                rs.text("RECQTY"))
                                     : QString("%1 rows").arg(rs.recordCount());
    };
    EXPECT_EQ(row(Teak), "Ganesh Saw Mill|07/05/2019|1");
    EXPECT_EQ(row(Sal), "Kota Timbers|08/05/2019|2");
}

// A sawn item kept in cubic feet and sold by the piece: its stock moves by
// the lines' volume (a purchase's in cubic metres, 35.3147 cubic feet
// each), the opening and the ledger alike; a counted item moves by its
// pieces, and a line without a volume by its quantity.
TEST_F(Stock_Fills, StockKeepsOneUnitPerItem)
{
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "PCS"}, {"Name", "Pieces"}});
    const qint32 deodar = Item("DD01", "Deodar Sizes", 0, 0, 0);
    const qint32 doors = Item("DR01", "Doors", 0, 0, 0, 1, {{"UnitAuto", 2}});
    auto with_volume = [](const char *headers, const char *no, const QDate &date, qint32 party, qint32 item, double qty, double cft) {
        const qint32 id = Document(headers, no, date, party, {});
        Insert(QString(headers).replace("Mast", "Sub"), {{"MainAuto", id}, {"ItemAuto", item}, {"Qty", qty}, {"CFT", cft}, {"Amount", cft * 10}});
    };
    with_volume("Pur_Mast", "P-8", QDate(2019, 4, 10), Supplier, deodar, 60, 100); // before From: the opening
    with_volume("Inv_Mast", "S-8", QDate(2019, 5, 12), Buyer, deodar, 57, 40);
    with_volume("Pur_Mast", "P-9", QDate(2019, 5, 12), Supplier, doors, 5, 8);
    with_volume("Inv_Mast", "S-9", QDate(2019, 5, 13), Buyer, doors, 2, 3);
    Fill_Item_Summary(Year_Conn, "ws", "B", From, To, true);
    const struct {
        qint32 item;
        double opening, purchased, sold;
    } expected[] = {{deodar, 100 * 35.3147, 0, 40}, {doors, 0, 5, 2}, {Sal, 5, 10, 0}};
    for (const auto &e : expected) {
        EXPECT_DOUBLE_EQ(Summary(e.item, "OpQty"), e.opening) << e.item;
        EXPECT_DOUBLE_EQ(Summary(e.item, "PurQty"), e.purchased) << e.item;
        EXPECT_DOUBLE_EQ(Summary(e.item, "sALEQty"), e.sold) << e.item;
    }
    Fill_Item_Detail(Year_Conn, "ws", "B", From, To);
    EXPECT_DOUBLE_EQ(Number(QString("SELECT OpQty FROM ItemDetail WHERE TRANSTYPE='OP' AND ITEMAUTO=%1").arg(deodar)), 100 * 35.3147);
    EXPECT_DOUBLE_EQ(Number(QString("SELECT ISSUEQTY FROM ItemDetail WHERE TRANSTYPE='SB' AND ITEMAUTO=%1").arg(deodar)), 40);
    EXPECT_DOUBLE_EQ(Number(QString("SELECT ISSUEQTY FROM ItemDetail WHERE TRANSTYPE='SB' AND ITEMAUTO=%1").arg(doors)), 2);
}

TEST_F(Stock_Fills, APeriodFromBeforeEveryBillOpensWithTheMastersOpeningAlone)
{
    const QDate first(2019, 4, 1); // before S-0, the earliest bill
    Fill_Item_Summary(Year_Conn, "ws", "B", first, To, true);
    Fill_Item_Detail(Year_Conn, "ws", "B", first, To);
    for (const qint32 item : {Teak, Sal}) {
        const double qty = item == Teak ? 10 : 5, value = item == Teak ? 1000 : 250;
        EXPECT_DOUBLE_EQ(Summary(item, "OpQty"), qty);
        EXPECT_DOUBLE_EQ(Summary(item, "OpValue"), value);
        const QString op = QString(" FROM ItemDetail WHERE TRANSTYPE='OP' AND ITEMAUTO=%1").arg(item);
        EXPECT_DOUBLE_EQ(Number("SELECT OpQty" + op), qty);
        EXPECT_DOUBLE_EQ(Number("SELECT OpVal" + op), value);
    }
    EXPECT_DOUBLE_EQ(Summary(Teak, "sALEQty"), 2 + 3) << "S-0 now falls in the period";
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemDetail WHERE TRANSTYPE='SB' AND BILLNO='S-0'"), 1.0);
}

// A year of items, each closing at its quantity times the weighted average
// cost of its opening and purchases net of debit notes over the year up to
// the closing date, worked out here from the documents' own figures in the
// item's own unit: the summary, the year end's closing and the stock
// ledger's last balance all close each item so, whichever day the period
// starts on.
class Stock_At_Cost : public Trading_Fixture {
protected:
    struct Moved {
        double qty, cft, amount; // a line's pieces, its volume (0: none) and its amount
        QDate date = QDate();    // the bill's date; none: the next day from 2 April
        bool metresBill = false; // a sale keyed in cubic metres (BillMode 3)
        bool logs = false;       // a round-wood sale of BillMode 3 measured in cubic feet, each line in its length range
    };
    struct Case {
        const char *code;
        const char *unit; // the code of the item's unit
        double opQty, opValue;
        QVector<Moved> purchases, sales, credits, debits; // the notes keep no volume
    };

    // What a unit is, by the usual spellings of its code whatever the case,
    // the dots and the spaces: pieces, one of the two volumes, or another.
    enum class Unit_Kind { Pieces, Feet, Metres, Other };
    static Unit_Kind Kind_Of(const Case &c)
    {
        const QString unit = QString(c.unit).toUpper().remove('.').remove(' ');
        if (QStringList{"PCS", "NOS"}.contains(unit))
            return Unit_Kind::Pieces;
        if (QStringList{"CFT", "CUFT", "CUBICFEET"}.contains(unit))
            return Unit_Kind::Feet;
        if (QStringList{"CMT", "CBM", "CUMTR", "CUBICMETRE"}.contains(unit))
            return Unit_Kind::Metres;
        return Unit_Kind::Other;
    }

    // A line's quantity in its item's unit: a purchase keys its volume in
    // cubic metres, a sale in cubic feet but on a cubic-metre invoice; a
    // cubic metre is 35.3147 cubic feet, a converted volume taken whole. An
    // item in any other unit takes the volume column as keyed.
    static double In_Unit(const Case &c, const Moved &m, bool sale)
    {
        const Unit_Kind kind = Kind_Of(c);
        if (kind == Unit_Kind::Pieces || m.cft == 0)
            return m.qty;
        const bool metres = !sale || m.metresBill;
        if (kind == Unit_Kind::Other || metres == (kind == Unit_Kind::Metres))
            return m.cft;
        return metres ? m.cft * 35.3147 : m.cft / 35.3147;
    }
    // The lines dated up to `until`: their quantities in the item's unit,
    // or their amounts, each to the paisa as its bill shows it.
    static double Sum(const Case &c, const QVector<Moved> &lines, bool amounts, bool sales, const QDate &until)
    {
        double total = 0;
        for (const Moved &m : lines)
            if (m.date <= until)
                total += amounts ? Round_Half_Away(m.amount, 2) : In_Unit(c, m, sales);
        return amounts ? Round_Half_Away(total, 2) : total;
    }
    // The cost of the year up to `until`: the opening and the purchases net
    // of the debit notes; an opening below nothing is filled by the
    // purchases, which alone make the cost; without them the opening's own
    // cost, or nothing.
    static double Cost(const Case &c, const QDate &until, bool *basis = nullptr)
    {
        const double bought = Sum(c, c.purchases, false, false, until) - Sum(c, c.debits, false, false, until);
        const double paid = Sum(c, c.purchases, true, false, until) - Sum(c, c.debits, true, false, until);
        const double qty = std::max(c.opQty, 0.0) + bought, value = (c.opQty > 0 ? c.opValue : 0) + paid;
        if (basis)
            *basis = qty > 0;
        if (qty > 0)
            return value / qty;
        return c.opQty != 0 ? c.opValue / c.opQty : 0;
    }
    static double Quantity(const Case &c, const QDate &until)
    {
        return c.opQty + Sum(c, c.purchases, false, false, until) + Sum(c, c.credits, false, false, until)
            - Sum(c, c.sales, false, true, until) - Sum(c, c.debits, false, false, until);
    }
    // A value to the paisa: a whole number of paise.
    static bool In_Paise(double value) { return std::fabs(value * 100 - std::round(value * 100)) < 1e-6; }
};

TEST_F(Stock_At_Cost, EachItemClosesAtItsQuantityTimesItsWeightedAverageCost)
{
    const QDate mid(2019, 10, 1);
    QVector<Case> cases = {
        // Doors counted by the piece though their lines carry a volume.
        {"DOOR", "PCS", 10, 5000, {{6, 9.5, 3300}}, {{12, 20, 9000}}, {{1, 0, 700}}, {{2, 0, 1100, QDate(2019, 11, 2)}}},
        // Sawn wood kept in cubic feet, bought by the cubic metre, its notes
        // in cubic feet.
        {"SAWN", "CFT", 100, 200000, {{4, 20.5, 41205.5}}, {{30, 115.25, 300000}}, {{2.5, 0, 6000}}, {{1.25, 0, 2500}}},
        // Bought at 2,000, all sold at 2,500: nothing left, worth nothing.
        {"SOLDOUT", "CFT", 100, 200000, {}, {{20, 100, 250000}}, {}, {}},
        // Sold beyond its stock: below nothing at the same cost.
        {"BELOW", "PCS", 2, 200, {{3, 0, 360}}, {{8, 0, 1000}}, {}, {}},
        // Closings of exactly half a paisa, 2 x 0.2525 and 2 x 12.5025.
        {"HALF1", "PCS", 4, 1.01, {}, {{2, 0, 1}}, {}, {}},
        {"HALF2", "PCS", 8, 100.02, {}, {{6, 0, 90}}, {}, {}},
        // A purchase of a half paisa, taken as its printed 1,234.57.
        {"HALFBUY", "CFT", 0, 0, {{2, 3.5, 1234.565}}, {{1, 1, 500}}, {}, {}},
        // Sold without ever being bought or opened: no cost to value it at.
        {"NOCOST", "PCS", 0, 0, {}, {{5, 0, 50}}, {}, {}},
        // Logs kept in cubic metres, opened and bought in metres, sold once
        // by the cubic foot (70.629 CFT, 2 CMT) and once on a bill in metres.
        {"CMTLOG", "CMT", 10, 300000, {{4, 5, 160000}}, {{30, 70.629, 100000}, {2, 1.5, 60000, QDate(2019, 12, 5), true}}, {}, {}},
        // Logs kept in cubic feet bought by the cubic metre at about 767 a
        // cubic foot (27,087 a metre) and sold by the foot after October.
        {"LOGCFT", "CFT", 0, 0, {{1, 2.5, 67717.5}}, {{6, 30, 40000, QDate(2019, 11, 15)}}, {}, {}},
        // Kept in cubic feet, half a cubic metre sold on a metre invoice.
        {"METRESALE", "CFT", 100, 50000, {}, {{1, 0.5, 9000, QDate(2019, 11, 20), true}}, {}, {}},
        // Round logs of BillMode 3 measured in cubic feet, line by line in
        // their length ranges.
        {"ROUNDLOG", "CFT", 50, 25000, {}, {{4, 12.5, 9000, QDate(2019, 6, 3), false, true}}, {}, {}},
        // 10 opened at 1,000, 10 bought at 2,000 and 15 sold before October,
        // 10 bought at 3,000 on its first day: 15 close at 200 from April and
        // from October alike.
        {"SPLIT", "PCS", 10, 1000, {{10, 0, 2000, QDate(2019, 5, 15)}, {10, 0, 3000, mid}}, {{15, 0, 4000, QDate(2019, 6, 20)}}, {}, {}},
        // Carried 6.875 below nothing at about 900, then 7 bought at 1,000:
        // the purchase fills the hole, and the 0.125 left is worth 125.
        {"HOLE", "CFT", -6.875, -6187.81, {{7, 0, 7000}}, {}, {}, {}},
        // Below nothing and never bought: its last cost, 900.
        {"HOLESOLD", "CFT", -2, -1800, {}, {{1, 0, 950, QDate(2019, 12, 1)}}, {}, {}},
        // Units that are neither pieces nor a volume: each line as keyed,
        // the GST purchase's volume column its quantity. Nails: 10 kg opened
        // at 1,000, 50 kg bought at 100, 10 kg sold and 5 kg on a metre
        // invoice: 45 kg at 4,500.
        {"NAILS", "KGS", 10, 1000, {{1, 50, 5000}}, {{10, 0, 1500}, {1, 5, 750, QDate(2019, 12, 7), true}}, {}, {}},
        {"PLY", "SFT", 0, 0, {{10, 320, 16000}}, {{4, 100, 7000}}, {{10, 0, 700}}, {{20, 0, 1000, QDate(2019, 11, 3)}}},
        {"BEAD", "R.F.T.", 100, 800, {{1, 400, 4000}}, {{2, 50, 1000, QDate(2019, 8, 1), true}}, {}, {}},
        {"HINGE", "SET", 0, 0, {{24, 24, 2400}}, {{5, 0, 750}}, {}, {{2, 0, 200}}},
        {"GADDI", "GADDI", 5, 500, {{2, 12, 1440}}, {{1, 3, 600, QDate(2019, 9, 9), true}}, {{1, 0, 0}}, {}},
        // The two volumes by other spellings of theirs.
        {"CUFT", "Cu. Ft.", 0, 0, {{1, 2.5, 67717.5}}, {{6, 30, 40000}, {1, 0.5, 9000, QDate(2019, 11, 21), true}}, {}, {}},
        {"TEAK", "CU.MTR", 1, 40000, {{2, 4, 160000}}, {{10, 10, 9000}, {3, 1.5, 60000, QDate(2019, 12, 6), true}}, {}, {}},
    };
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    int bill = 0;
    for (Case &c : cases)
        for (QVector<Moved> *lines : {&c.purchases, &c.sales, &c.credits, &c.debits})
            for (Moved &m : *lines)
                if (!m.date.isValid())
                    m.date = QDate(2019, 4, 1).addDays(++bill);
    const auto document = [&](const char *headers, qint32 item, const Moved &m, bool volume) {
        const qint32 id = Document(headers, QString("B-%1").arg(++bill), m.date, party, {},
                                   m.metresBill || m.logs ? QVariantMap{{"BillMode", 3}} : QVariantMap{});
        QVariantMap line = {{"MainAuto", id}, {"ItemAuto", item}, {"Qty", m.qty}, {"Amount", m.amount}};
        if (volume)
            line["CFT"] = m.cft;
        if (m.logs)
            line["lrAuto"] = 1;
        Insert(QString(headers).replace("Mast", "Sub"), line);
    };
    QMap<QString, qint32> ids, units = {{"CFT", 1}};
    for (const Case &c : cases) {
        if (!units.contains(c.unit)) {
            const qint32 unit = qint32(Next_Id("UnitMast"));
            Insert("UnitMast", {{"Autotrno", unit}, {"Code", c.unit}, {"Name", c.unit}});
            units[c.unit] = unit;
        }
        const qint32 item = Item(c.code, QString(c.code).toLower(), c.opQty, 1, c.opValue, 1, {{"UnitAuto", units[c.unit]}});
        ids[c.code] = item;
        for (const Moved &m : c.purchases)
            document("Pur_Mast", item, m, true);
        for (const Moved &m : c.sales)
            document("Inv_Mast", item, m, true);
        for (const Moved &m : c.credits)
            document("cr_Mast", item, m, false);
        for (const Moved &m : c.debits)
            document("db_Mast", item, m, false);
    }
    QMap<qint64, Stock_Closing_Row> carried;
    for (const Stock_Closing_Row &r : Stock_Closing(Year_Conn, QString(), Year_From, Year_To))
        carried[r.item] = r;
    for (const QDate &from : {Year_From, mid}) {
        Fill_Item_Summary(Year_Conn, "ws", "B", from, Year_To, true);
        Fill_Item_Detail(Year_Conn, "ws", "B", from, Year_To);
        for (const Case &c : cases) {
            SCOPED_TRACE(QString("%1 from %2").arg(c.code, from.toString("dd/MM")).toStdString());
            const qint32 item = ids[c.code];
            bool basis = false;
            const double cost = Cost(c, Year_To, &basis);
            const double quantity = Quantity(c, Year_To), value = Round_Half_Away(quantity * cost, 2);
            const double opening = Quantity(c, from.addDays(-1));
            const QString row = QString(" FROM ItemSummary WHERE WsKey='ws' AND Autotrno=%1").arg(item);
            EXPECT_NEAR(Number("SELECT ClQty" + row), quantity, 1e-9);
            EXPECT_NEAR(Number("SELECT ClValue" + row), value, 1e-9);
            EXPECT_NEAR(Number("SELECT CostRate" + row), cost, 1e-6);
            EXPECT_NEAR(Number("SELECT OpQty" + row), opening, 1e-9);
            EXPECT_NEAR(Number("SELECT OpValue" + row), Round_Half_Away(opening * Cost(c, from.addDays(-1)), 2), 1e-9);
            EXPECT_EQ(Number("SELECT NoCostBasis" + row), basis ? 0 : 1);
            // The year end carries the same closing.
            EXPECT_NEAR(carried.value(item).quantity, quantity, 1e-9);
            EXPECT_NEAR(carried.value(item).value, value, 1e-9);
            // The stock ledger's balance closes there, every row's value to the paisa.
            const db::Recordset rows = Year_Conn.execute(
                QString("SELECT OpQty + RECQTY - ISSUEQTY, OpVal, RECVAL, ISSUEVAL FROM ItemDetail WHERE WsKey='ws' AND ITEMAUTO=%1").arg(item));
            double balanceQty = 0, balance = 0;
            for (int r = 0; r < rows.recordCount(); ++r) {
                balanceQty += rows.valueAt(r, 0).toDouble();
                for (int col = 1; col < 4; ++col)
                    EXPECT_TRUE(In_Paise(rows.valueAt(r, col).toDouble())) << rows.valueAt(r, col).toDouble();
                balance += rows.valueAt(r, 1).toDouble() + rows.valueAt(r, 2).toDouble() - rows.valueAt(r, 3).toDouble();
            }
            EXPECT_NEAR(balanceQty, quantity, 1e-9);
            EXPECT_EQ(qRound64(balance * 100), qRound64(value * 100));
        }
        EXPECT_EQ(Number("SELECT ClValue FROM ItemSummary WHERE ItemCode='SOLDOUT'"), 0.0) << "not 200,000 - 250,000";
        EXPECT_EQ(Number("SELECT ClValue FROM ItemSummary WHERE ItemCode='HALF1'"), 0.51);
        EXPECT_EQ(Number("SELECT ClValue FROM ItemSummary WHERE ItemCode='HALF2'"), 25.01);
        EXPECT_EQ(Number("SELECT ClValue FROM ItemSummary WHERE ItemCode='SPLIT'"), 3000.0) << "not 3,750 from October";
        EXPECT_EQ(Number("SELECT ClValue FROM ItemSummary WHERE ItemCode='HOLE'"), 125.0) << "not 812.19";
        EXPECT_NEAR(Number("SELECT ClQty FROM ItemSummary WHERE ItemCode='METRESALE'"), 100 - 0.5 * 35.3147, 1e-9) << "not 99.5";
        EXPECT_EQ(Number("SELECT ClQty FROM ItemSummary WHERE ItemCode='NAILS'"), 45.0) << "not 1,589.16";
        EXPECT_EQ(Number("SELECT ClValue FROM ItemSummary WHERE ItemCode='NAILS'"), 4500.0) << "not 5,369.59";
        EXPECT_NEAR(Number("SELECT ClQty FROM ItemSummary WHERE ItemCode='TEAK'"), 1 + 4 - 10 / 35.3147 - 1.5, 1e-9)
            << "10 CFT is 0.28317 CMT";
    }
}

// A line that gives an item counted in pieces a volume and no pieces cannot
// be counted: the fills and the year end's closing name the item and the
// bill instead of counting it as nothing.
TEST_F(Stock_At_Cost, ALineThatCannotBeCountedInItsItemsUnitIsNamed)
{
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "PCS"}, {"Name", "Pieces"}});
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 doors = Item("DOOR", "Flush doors", 10, 1, 5000, 1, {{"UnitAuto", 2}});
    Item("SAL", "Sal sizes", 10, 1, 5000);
    const qint32 bill = Document("Pur_Mast", "P-77", QDate(2019, 5, 4), party, {});
    Insert("Pur_Sub", {{"MainAuto", bill}, {"ItemAuto", doors}, {"Qty", 0}, {"CFT", 2.5}, {"Amount", 50000}});
    const std::string named = "DOOR Flush doors is counted in pieces, but purchase bill P-77 of 04/05/2019 gives it a volume without a number "
                          "of pieces: its stock cannot be added up. Please key the pieces on that bill.";
    const auto refused = [&](const std::function<void()> &fill) {
        try {
            fill();
        } catch (const std::runtime_error &e) {
            return std::string(e.what());
        }
        return std::string("nothing refused");
    };
    EXPECT_EQ(refused([] { Fill_Item_Summary(Year_Conn, "ws", "B", Year_From, Year_To, true); }), named);
    EXPECT_EQ(refused([] { Fill_Item_Detail(Year_Conn, "ws", "B", Year_From, Year_To, true); }), named);
    EXPECT_EQ(refused([] { Stock_Closing(Year_Conn, QString(), Year_From, Year_To); }), named);
    // Before the period it still counts in the opening.
    EXPECT_EQ(refused([] { Fill_Item_Summary(Year_Conn, "ws", "B", QDate(2019, 6, 1), Year_To, true); }), named);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary WHERE WsKey='ws'"), 0.0) << "nothing half-written";

    // With its pieces keyed the stock adds up.
    Year_Conn.exec(QString("UPDATE Pur_Sub SET Qty=4 WHERE MainAuto=%1").arg(bill));
    Fill_Item_Summary(Year_Conn, "ws", "B", Year_From, Year_To, true);
    EXPECT_EQ(Number(QString("SELECT ClQty FROM ItemSummary WHERE Autotrno=%1").arg(doors)), 14.0);
}

TEST_F(Stock_Fills, MarkersThatMeanSomethingToSqlAreTakenLiterally)
{
    for (const char *marker : {"'", "%", "_", "\\"}) {
        SCOPED_TRACE(marker);
        Year_Conn.exec(QString("UPDATE ItemMaster SET branchstr='Q' WHERE Autotrno=%1").arg(Sal));
        Year_Conn.exec(QString("UPDATE ItemMaster SET branchstr='' WHERE Autotrno<>%1").arg(Sal));
        Fill_Item_Summary(Year_Conn, "ws", marker, From, To);
        EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary WHERE WsKey='ws'"), 0.0) << "no item carries this marker";
        Mark_Every_Row(Year_Conn, Marked_Table::Items, marker);
        EXPECT_EQ(Text(QString("SELECT branchstr FROM ItemMaster WHERE Autotrno=%1").arg(Sal)), QString("Q") + marker);
        Fill_Item_Detail(Year_Conn, "ws", marker, From, To);
        EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemDetail WHERE WsKey='ws' AND TRANSTYPE='OP'"), 2.0);
        Year_Conn.exec(Strip_Marker_Sql(Marked_Table::Items, marker));
        EXPECT_EQ(Text(QString("SELECT branchstr FROM ItemMaster WHERE Autotrno=%1").arg(Sal)), "Q");

        // The selection formula's clause reads the marker as one text.
        Branch_Str = marker;
        const QString clause = FrmReport::Marker_Clause("Branchstr");
        EXPECT_NO_THROW(report::Parse_Formula("true" + clause)) << clause.toStdString();
    }
}

TEST_F(Stock_Fills, TwoWorkstationsFillingAtOnceEachReadOnlyTheirOwnRows)
{
    Year_Conn.exec(QString("UPDATE ItemMaster SET branchstr='B' WHERE Autotrno=%1").arg(Teak));
    Year_Conn.exec(QString("UPDATE ItemMaster SET branchstr='Q' WHERE Autotrno=%1").arg(Sal));
    db::Connection first, second;
    first.open(test::Server_Params(Year_Conn.databaseName()));
    second.open(test::Server_Params(Year_Conn.databaseName()));
    struct Workstation {
        db::Connection *conn;
        QString key, marker;
        qint32 item;
    } const ws[2] = {{&first, "ws-first", "B", Teak}, {&second, "ws-second", "Q", Sal}};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> ready{0};
        QString failures[2];
        auto run = [&](int w) {
            ++ready;
            while (ready.load() < 2) {
            }
            try {
                if (round % 2)
                    Fill_Item_Detail(*ws[w].conn, ws[w].key, ws[w].marker, From, To);
                else
                    Fill_Item_Summary(*ws[w].conn, ws[w].key, ws[w].marker, From, To);
            } catch (const db::DbError &e) {
                failures[w] = e.text();
            }
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        for (int w = 0; w < 2; ++w) {
            EXPECT_EQ(failures[w], QString()) << w;
            const QString sql = round % 2 ? Item_Detail_Rows_Sql(ws[w].key) : Item_Summary_Rows_Sql(ws[w].key);
            // Each fill is read on the session that made it.
            const db::Recordset rows = ws[w].conn->execute(sql);
            ASSERT_GT(rows.recordCount(), 0) << w;
            const QString itemColumn = round % 2 ? "ITEMAUTO" : "Autotrno";
            for (int r = 0; r < rows.recordCount(); ++r)
                EXPECT_EQ(rows.valueAt(r, rows.fieldIndex(itemColumn)).toInt(), ws[w].item) << w;
        }
    }
}

using Inward_Fill = Trading_Fixture;

TEST_F(Inward_Fill, RegisterHoldsVouchersAndBillsOfTheLastPeriodOnly)
{
    const qint32 Supplier = Ledger("S1", "Ganesh Saw Mill");
    Insert("PurchaseEntry", {{"Autotrno", 1}, {"VoucherNo", "V-1"}, {"VoucherDate", QDate(2019, 5, 3)}, {"PartyName", "Ramesh"},
                             {"City", "Bundi"}, {"ItemDesc", "Teak Logs"}, {"Qty", 12}, {"Vehicle", "RJ20 1"}});
    Insert("PurchaseEntry", {{"Autotrno", 2}, {"VoucherNo", "V-2"}, {"VoucherDate", QDate(2019, 5, 4)}, {"PartyName", "Suresh"},
                             {"ItemDesc", "Nails"}, {"Qty", 3}});
    Insert("PurchaseEntry", {{"Autotrno", 3}, {"VoucherNo", "V-3"}, {"VoucherDate", QDate(2019, 7, 4)}, {"PartyName", "Suresh"},
                             {"ItemDesc", "Sal"}, {"Qty", 4}});
    // A bill's goods are its lines', a row for each unit: not its TotQty,
    // which adds the logs' cubic feet and the nails' kilograms.
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "KGS"}, {"Name", "KILOGRAMS"}});
    const qint32 teak = Item("TK", "Teak Logs", 0, 0, 0), nails = Item("NL", "Wire Nails", 0, 0, 0, 1, {{"UnitAuto", 2}});
    Document("Pur_Mast", "B-9", QDate(2019, 5, 31), Supplier, {{teak, 2.5, 100}, {nails, 4, 20}, {teak, 0.25, 10}},
             {{"TotQty", 6.75}, {"ItemName", "Teak Logs"}, {"VehicleNo", "RJ20 9"}});
    Year_Conn.exec(QString("UPDATE Master SET F_City='Kota' WHERE Autotrno=%1").arg(Supplier));
    // Rows of another owner in the session's table stay as they are.
    Make_Scratch_Copy(Year_Conn, QString(), "InwardRegister");
    Insert("InwardRegister", {{"VoucherNo", "theirs"}, {"ItemDesc", "x"}, {"WsKey", "other"}});

    Fill_Inward_Register(Year_Conn, "ws", QDate(2019, 7, 1), QDate(2019, 7, 31));
    Fill_Inward_Register(Year_Conn, "ws", QDate(2019, 5, 1), QDate(2019, 5, 31));
    const db::Recordset rows = Year_Conn.execute(Inward_Register_Rows_Sql("ws") + " ORDER BY VoucherNo, UnitCode");
    QStringList got;
    for (int r = 0; r < rows.recordCount(); ++r)
        got << QStringList{rows.valueAt(r, rows.fieldIndex("VoucherNo")).toString(), rows.valueAt(r, rows.fieldIndex("PartyName")).toString(),
                           rows.valueAt(r, rows.fieldIndex("City")).toString(), rows.valueAt(r, rows.fieldIndex("Qty")).toString(),
                           rows.valueAt(r, rows.fieldIndex("CMT")).toString(), rows.valueAt(r, rows.fieldIndex("UnitCode")).toString()}
                   .join('|');
    EXPECT_EQ(got, (QStringList{"B-9|Ganesh Saw Mill|Kota|0|2.75|CFT", "B-9|Ganesh Saw Mill|Kota|0|4|KGS", "V-1|Ramesh|Bundi|12|0|"}))
        << got.join('\n').toStdString();
    EXPECT_EQ(Number("SELECT COUNT(*) FROM InwardRegister WHERE WsKey='ws'"), 4.0) << "the Nails voucher is kept, only not shown";
    EXPECT_EQ(Number("SELECT COUNT(*) FROM InwardRegister WHERE WsKey='other'"), 1.0);
}

} // namespace
