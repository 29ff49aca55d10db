// The rows the viewer feeds the GST summaries, and the trading documents as
// they lay those rows out: the stock summary's closing figures, the stock
// ledger's running balance, and two documents written to PDF and read back.

#include "trading_fixture.h"

#include "stock_ledger_print.h"

#include "platform/datepicker.h"
#include "platform/report/quantity.h"
#include "platform/report/report.h"
#include "core/rounding.h"
#include "invoices/amounts.h"
#include "reports/trading/FrmReport.h"
#include "reports/trading/tradingfills.h"
#include "viewer/catalogue.h"
#include "reports/trading/tradingqueries.h"

#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <ostream>

using namespace report;

// Texts read in a failure's report.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *os)
{
    *os << "{\"" << texts.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}

namespace {

const QDate From(2019, 4, 1), To(2020, 3, 31);

// A printed figure as an exact decimal: its digits and how many of them
// follow the point.
struct Decimal_Figure {
    __int128 digits = 0;
    int places = 0;
    bool ok = false;
};

Decimal_Figure Figure_Of(const QString &text)
{
    Decimal_Figure f;
    QString t = QString(text).remove(QLatin1Char(',')).trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    const int point = t.indexOf(QLatin1Char('.'));
    f.places = point < 0 ? 0 : int(t.size()) - point - 1;
    t.remove(QLatin1Char('.'));
    if (t.isEmpty())
        return f;
    for (const QChar c : t) {
        if (!c.isDigit())
            return f;
        f.digits = f.digits * 10 + (c.unicode() - '0');
    }
    if (negative)
        f.digits = -f.digits;
    f.ok = true;
    return f;
}

__int128 Power_Of_Ten(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Whether the printed quantity at the printed rate, rounded to the paisa
// (half away from zero), is the printed amount.
bool Reproduces(const QString &quantity, const QString &rate, const QString &amount)
{
    const Decimal_Figure q = Figure_Of(quantity), r = Figure_Of(rate), a = Figure_Of(amount);
    if (!q.ok || !r.ok || !a.ok || a.places > 2)
        return false;
    const __int128 product = q.digits * r.digits, unit = Power_Of_Ten(q.places + r.places - 2);
    const __int128 size = product < 0 ? -product : product;
    __int128 paise = q.places + r.places >= 2 ? (2 * size + unit) / (2 * unit) : size * Power_Of_Ten(2 - q.places - r.places);
    if (product < 0)
        paise = -paise;
    return paise == a.digits * Power_Of_Ten(2 - a.places);
}


class Gst_Rows : public Trading_Fixture {
protected:
    qint32 Regular = 0, Unregistered = 0, Composition = 0;

    void SetUp() override
    {
        Trading_Fixture::SetUp();
        Regular = Ledger("R1", "Regular Buyer", {{"RegistrationType", 0}, {"GSTNo", "08ABCDE1234F1Z5"}});
        Unregistered = Ledger("U1", "Walk-in Buyer", {{"RegistrationType", 3}});
        Composition = Ledger("C1", "Small Trader", {{"RegistrationType", 1}});
    }

    static qint32 Sale(const QString &no, const QDate &date, qint32 party, const QVariantMap &more)
    {
        QVariantMap v = {{"EntryMode", 2}, {"BillType", 1}, {"TranMode", 1}, {"TaxPer", 18}, {"TAXAuto", 3}, {"TaxableAmt", 1000},
                         {"TAXAMT1", 90}, {"TAXAMT2", 90}, {"TAXAMT3", 0}, {"NetAmount", 1180}, {"ToStation", "Kota"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v[it.key()] = it.value();
        return Document("Inv_Mast", no, date, party, {}, v);
    }

    static QStringList Rows(const QString &key, const QDate &from = From, const QDate &to = To)
    {
        const db::Recordset rs = Year_Conn.execute(Gst_Report_Sql(key, from, to));
        QStringList out;
        for (int r = 0; r < rs.recordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < rs.fieldCount(); ++c)
                cells << db::Recordset::toText(rs.valueAt(r, c));
            out << cells.join('|');
        }
        return out;
    }
};

TEST_F(Gst_Rows, Table31KeepsItsThreeSumRowsAndARowPerNonGstInvoice)
{
    EXPECT_EQ(Rows("GSTR3b3_1"),
              (QStringList{"(a) Outward taxable supplies (other than zero rated, nil rated and exempted)|||||0",
                           "(c) Other outward supplies (Nil rated, exempted)||0|0|0|0", "(d) Inward supplies (liable to reverse charge)|||||0"}));

    Sale("N-1", QDate(2019, 6, 1), Regular, {{"EntryMode", 3}});
    Sale("N-2", QDate(2019, 6, 2), Regular, {{"EntryMode", 3}});
    Sale("F-1", QDate(2019, 6, 3), Regular, {{"TaxPer", 0}, {"BillType", 3}, {"TaxableAmt", 700}, {"TAXAMT1", 0}, {"TAXAMT2", 0}});
    Sale("T-1", From, Regular, {});
    Sale("T-2", To, Unregistered, {{"BillType", 2}, {"TAXAMT1", 0}, {"TAXAMT2", 0}, {"TAXAMT3", 180}, {"TranMode", 0}});
    Sale("T-3", To.addDays(1), Regular, {}); // the day after: not counted
    const QStringList rows = Rows("GSTR3b3_1");
    EXPECT_EQ(rows.filter(QRegularExpression("^\\((b|e)\\)")).size(), 4) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.filter("(a)"), QStringList{"(a) Outward taxable supplies (other than zero rated, nil rated and exempted)|2000|180|90|90|0"});
    EXPECT_EQ(rows.filter("(c)"), QStringList{"(c) Other outward supplies (Nil rated, exempted)|700|0|0|0|0"});

    // The nil-rated sale is a free sale of the rate summary, and in neither list.
    EXPECT_TRUE(Rows("GST1").contains("FREE SALE|0|700|0|0|0|0")) << Rows("GST1").join('\n').toStdString();
    EXPECT_TRUE(Rows("B2B").filter("F-1").isEmpty());
    EXPECT_TRUE(Rows("B2CDetail").filter("F-1").isEmpty());
    EXPECT_EQ(Rows("B2B").filter("|T-").size(), 1) << "the B2C invoice and the one after To stay out";
    EXPECT_EQ(Rows("B2CDetail").filter("|T-2|").size(), 1);
}

TEST_F(Gst_Rows, Table32TakesUnregisteredAndCompositionBuyersAndNoRegularOne)
{
    const QVariantMap inter = {{"BillType", 2}, {"TAXAMT1", 0}, {"TAXAMT2", 0}, {"TAXAMT3", 180}};
    Sale("I-1", QDate(2019, 7, 1), Unregistered, inter);
    Sale("I-2", QDate(2019, 7, 2), Unregistered, inter);
    Sale("I-3", QDate(2019, 7, 3), Composition, inter);
    Sale("I-4", QDate(2019, 7, 4), Regular, inter); // a regular buyer is no holder of a unique identity number
    Sale("I-5", QDate(2019, 7, 5), Ledger("X1", "Consumer", {{"RegistrationType", 2}}), inter);
    EXPECT_EQ(Rows("GSTR3b3_2"), (QStringList{"Supplies made to Unregistered Persons|Kota|2000|360",
                                              "Supplies made to Composition Taxable Persons|Kota|1000|180"}));
}

TEST_F(Gst_Rows, B2bListsEveryKindOfB2bInvoiceAndTheReverseChargePurchases)
{
    Sale("V-1", QDate(2019, 8, 1), Regular, {{"EntryMode", 0}}); // a VAT-era invoice with a rate
    Document("PurMast", "R-1", QDate(2019, 8, 2), Unregistered, {},
             {{"TaxPer", 5}, {"BillType", 1}, {"Amount", 400}, {"ToStation", "Bundi"}});
    const QStringList rows = Rows("B2B");
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.filter("|R-1|").first().section('|', 4, 6), "400|Bundi|Y");
}

// ---- documents ---------------------------------------------------------------------

class Trading_Documents : public Trading_Fixture {
protected:
    QStringList Shown;
    void SetUp() override
    {
        Trading_Fixture::SetUp();
        FrmReport::Set_Viewer_Opener([this](QWidget *) { Shown << Report_Key; });
    }
    void TearDown() override
    {
        FrmReport::Set_Viewer_Opener({});
        Trading_Fixture::TearDown();
    }
    // The report of the mode from the year's first day, or from `from`.
    Layout View(const QString &mode, const QDate &from = QDate())
    {
        Report_Mode = mode;
        FrmReport w;
        w.Form_Load();
        if (from.isValid())
            w.DTPicker5->setDate(from);
        w.CmdView_Click();
        if (Shown.isEmpty() || Shown.last() != Report_Key) {
            ADD_FAILURE() << "no report for " << mode.toStdString();
            return {};
        }
        Report *rep = Bind_Report(Report_Key);
        if (!rep) {
            ADD_FAILURE() << "nothing bound for " << Report_Key.toStdString();
            return {};
        }
        return rep->run();
    }
    static QStringList All(const Layout &l, const QString &object)
    {
        QStringList out;
        for (const Page &p : l.pages)
            out << p.texts(object);
        return out;
    }
    static QString Pdf_Text(const Layout &l, const QString &name)
    {
        const QString path = QDir(test::Temp_Folder()).filePath(name);
        Write_Pdf(l, path);
        QProcess p;
        p.start(QStandardPaths::findExecutable("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

TEST_F(Trading_Documents, StockSummaryShowsClosingFiguresAndReadsBackFromPdf)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5, 600}});
    Document("cr_Mast", "C-1", QDate(2019, 5, 2), party, {{teak, 2, 150}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}});
    Document("db_Mast", "D-1", QDate(2019, 5, 4), party, {{teak, 1, 90}});
    Insert("ItemSummary", {{"Autotrno", teak}, {"ItemCode", "AAA"}, {"OpQty", 99}, {"WsKey", "another workstation"}});
    const Layout qty = View("ItemStkSumm");
    EXPECT_EQ(All(qty, "ClQty"), QStringList{"13.000"}) << "10 + 5 + 2 - 3 - 1, and no other workstation's row";
    EXPECT_EQ(All(qty, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(All(qty, "PeriodText"), QStringList{"From 01/04/2019 To 31/03/2020"});

    const Layout value = View("ItemStkSummVal");
    EXPECT_EQ(All(value, "ClValue"), QStringList{"1402.14"}) << "13 at the cost (1000 + 600 - 90) / (10 + 5 - 1)";
    const Layout form = View("FORM201C");
    EXPECT_EQ(All(form, "ClQty"), QStringList{"13.000"}) << "credit and debit notes in and out, as in the summary";
    EXPECT_EQ(All(form, "ClValue"), QStringList{"1402.14"});
    EXPECT_EQ(All(form, "GstNoLine"), QStringList{"Sales Tax No. : RJ-VAT-0077"});

    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    const QString text = Pdf_Text(qty, "stocksummary.pdf");
    for (const char *expected : {"Shree Ram's Timber", "Item Stock Summary", "From 01/04/2019 To 31/03/2020", "TK01", "Teak Logs",
                                 "10.000", "13.000", "Grand Total"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// Items kept in different units are totalled unit by unit, in the stock
// summary, Form 201C and the stock ledger: logs in cubic feet and frames in
// pieces make no one figure.
TEST_F(Trading_Documents, QuantityTotalsOfItemsInDifferentUnitsAreGivenUnitByUnit)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 pcs = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", pcs}, {"Code", "PCS"}, {"Name", "PIECES"}});
    Insert("UnitMast", {{"Autotrno", pcs + 1}, {"Code", "CFT"}, {"Name", "CUBIC FEET"}});
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000, 1, {{"UnitAuto", pcs + 1}});
    const qint32 doors = Item("DR1", "Door Frames", 4, 500, 2000, 1, {{"UnitAuto", pcs}});
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5.5, 600}, {doors, 2, 1000}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}, {doors, 1, 700}});
    struct Case {
        const char *mode, *total;
        QStringList expected;
    };
    for (const Case &c : {Case{"ItemStkSumm", "TotalOpQty", {"10.000 CFT", "4.000 PCS"}},
                          Case{"ItemStkSumm", "TotalPurQty", {"5.500 CFT", "2.000 PCS"}},
                          Case{"ItemStkSumm", "TotalClQty", {"12.500 CFT", "5.000 PCS"}},
                          Case{"FORM201C", "TotalIssueQty", {"3.000 CFT", "1.000 PCS"}},
                          Case{"FORM201C", "TotalClQty", {"12.500 CFT", "5.000 PCS"}},
                          Case{"ItemStkDetail", "TotalRECQTY", {"5.500 CFT", "2.000 PCS"}},
                          Case{"ItemStkDetail", "TotalISSUEQTY", {"3.000 CFT", "1.000 PCS"}}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.total);
        EXPECT_EQ(All(View(QLatin1String(c.mode)), QLatin1String(c.total)), c.expected);
    }
}

// Every stock list names each item's unit beside its quantities: logs in
// cubic feet, frames in pieces, nails in kilograms, and an item kept
// without a unit leaves the place empty. The stock ledger names it on each
// of the item's rows, beside the balance.
TEST_F(Trading_Documents, EachItemOfTheStockListsStandsBesideItsUnit)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 pcs = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", pcs}, {"Code", "PCS"}, {"Name", "PIECES"}});
    Insert("UnitMast", {{"Autotrno", pcs + 1}, {"Code", "KGS"}, {"Name", "KILOGRAMS"}});
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    const qint32 doors = Item("DR1", "Door Frames", 4, 500, 2000, 1, {{"UnitAuto", pcs}});
    const qint32 nails = Item("NL1", "Wire Nails", 50, 80, 4000, 1, {{"UnitAuto", pcs + 1}});
    const qint32 loose = Item("LS1", "Loose Planks", 3, 10, 30, 1, {{"UnitAuto", 0}});
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5.5, 600}, {doors, 2, 1000}, {nails, 25, 2100}, {loose, 1, 10}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}, {nails, 10, 1000}});
    struct Case {
        const char *mode, *item;
        QStringList units;
    };
    const QStringList summary = {"CFT", "PCS", "KGS", ""};
    for (const Case &c : {Case{"ItemStkSumm", "ItemCode", summary}, Case{"ItemStkSummVal", "ItemCode", summary},
                          Case{"FORM201C", "ItemCode", summary},
                          Case{"ItemStkDetail", "GroupItemCode", {"CFT", "CFT", "CFT", "PCS", "PCS", "KGS", "KGS", "KGS", "", ""}},
                          Case{"ItemStkDetailVal", "GroupItemCode", {"CFT", "CFT", "CFT", "PCS", "PCS", "KGS", "KGS", "KGS", "", ""}}}) {
        SCOPED_TRACE(c.mode);
        const Layout l = View(QLatin1String(c.mode));
        EXPECT_EQ(All(l, c.item), (QStringList{"TK01", "DR1", "NL1", "LS1"}));
        EXPECT_EQ(All(l, "UnitCode"), c.units);
        for (const Page &page : l.pages)
            EXPECT_TRUE(page.contains("Unit")) << "the column's heading";
    }
}

// A figure as the page prints it, in its smallest unit (paisa or
// thousandths), so sums are exact.
qint64 Units(const QString &printed, int decimals)
{
    bool ok = false;
    const double v = printed.toDouble(&ok);
    EXPECT_TRUE(ok) << printed.toStdString();
    return qRound64(v * std::pow(10.0, decimals));
}

// The valued summary reads across each row in quantity and value, with
// credit and debit notes in its receipts and issues; every total is the sum
// of the printed rows above it, also where the items close at half a paisa;
// Form 201C closes each item as the summary does and names its HSN. The
// stock ledger's every row foots as printed, its rows at cost moving the
// balance by their value to the paisa, and it closes each item at the
// summary's closing.
TEST_F(Trading_Documents, ValuedSummaryReadsAcrossAndItsTotalsAreItsRows)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 doors = Item("DOOR-FR", "Door frames", 10, 1, 60000.01, 1, {{"HSNNo", "4418"}});
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{doors, 8, 53250.38}});
    Document("cr_Mast", "C-1", QDate(2019, 5, 2), party, {{doors, 1, 7500}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{doors, 9, 75600.39}});
    Document("db_Mast", "D-1", QDate(2019, 5, 4), party, {{doors, 2, 13000}});
    // A frame at a time returned and sold again, each at the cost of
    // 6,265.649375: half a paisa and more a row.
    for (int n = 2; n <= 4; ++n) {
        Document("cr_Mast", QString("C-%1").arg(n), QDate(2019, 6, n), party, {{doors, 1, 7500}});
        Document("Inv_Mast", QString("S-%1").arg(n), QDate(2019, 7, n), party, {{doors, 1, 8400}});
    }
    // Three items each closing at 2 x 0.2525: 0.505 printed 0.51.
    for (const char *code : {"H1", "H2", "H3"}) {
        const qint32 half = Item(code, "Half paisa", 4, 1, 1.01);
        Document("Inv_Mast", QString("S-") + code, QDate(2019, 6, 1), party, {{half, 2, 1}});
    }
    const Layout value = View("ItemStkSummVal");
    const QStringList codes = All(value, "ItemCode");
    ASSERT_EQ(codes, (QStringList{"DOOR-FR", "H1", "H2", "H3"}));
    const struct {
        const char *op, *in, *out, *closing;
        int decimals;
    } across[] = {{"OpQty", "RecQty", "IssueQty", "ClQty", 3}, {"OpValue", "RecValue", "IssueValue", "ClValue", 2}};
    for (const auto &a : across) {
        const QStringList op = All(value, a.op), in = All(value, a.in), out = All(value, a.out), closing = All(value, a.closing);
        ASSERT_EQ(closing.size(), codes.size());
        for (int i = 0; i < codes.size(); ++i)
            EXPECT_EQ(Units(op[i], a.decimals) + Units(in[i], a.decimals) - Units(out[i], a.decimals), Units(closing[i], a.decimals))
                << codes[i].toStdString() << ": " << op[i].toStdString() << " + " << in[i].toStdString() << " - "
                << out[i].toStdString() << " = " << closing[i].toStdString();
        if (a.decimals == 3) {
            EXPECT_TRUE(All(value, "TotalClQty").isEmpty()) << "no total over items of different units";
            continue;
        }
        for (const char *column : {a.op, a.in, a.out, a.closing}) {
            qint64 rows = 0;
            for (const QString &printed : All(value, column))
                rows += Units(printed, a.decimals);
            EXPECT_EQ(Units(All(value, QString("Total") + column).value(0), a.decimals), rows) << column;
        }
    }
    EXPECT_EQ(All(value, "ClValue").mid(1), (QStringList{"0.51", "0.51", "0.51"}));
    // The door frames' cost, (60,000.01 + 53,250.38 - 13,000) / (10 + 8 - 2)
    // = 6,265.649375, values the 8 left (50,125.195), the sale and the
    // credit note.
    EXPECT_EQ(All(value, "CostRate").value(0), "6265.65");
    EXPECT_EQ(All(value, "ClValue").value(0), "50125.20");
    EXPECT_EQ(All(value, "TotalClValue"), QStringList{"50126.73"}) << "50,125.20 + 3 x 0.51";

    const Layout form = View("FORM201C");
    EXPECT_EQ(All(form, "ItemCode"), codes);
    EXPECT_EQ(All(form, "HSNNo"), (QStringList{"4418", "", "", ""}));
    EXPECT_EQ(All(form, "ClQty"), All(value, "ClQty"));
    EXPECT_EQ(All(form, "ClValue"), All(value, "ClValue"));
    EXPECT_EQ(All(form, "RecQty"), All(value, "RecQty")) << "incoming: the purchase and the credit note";
    EXPECT_EQ(All(form, "IssueQty"), All(value, "IssueQty")) << "outgoing: the sale and the debit note";
    EXPECT_EQ(All(form, "TotalClValue"), All(value, "TotalClValue"));

    const Stock_Ledger_Print ledger = Read_Stock_Ledger(View("ItemStkDetailVal"));
    EXPECT_TRUE(ledger.faults.isEmpty()) << ledger.faults.join("; ").toStdString();
    EXPECT_EQ(ledger.openings, All(value, "OpValue"));
    QStringList closing;
    for (int i = 0; i < codes.size(); ++i)
        closing << All(value, "ClQty").value(i) + '/' + All(value, "ClValue").value(i);
    EXPECT_EQ(ledger.closings, closing);
}

// At a firm's largest figures, bills of up to 99,999,999,999.99 a line
// making stocks worth thousands of crores, each row of the valued summary
// still reads across and every total is the sum of the rows printed above
// it, to the paisa: 20185502430163.73 was printed .70.
TEST_F(Trading_Documents, TheValuedSummaryFootsAtTheLargestFigures)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    QStringList codes;
    for (int i = 0; i < 8; ++i) {
        codes << QString("IT%1").arg(i);
        const qint32 item = Item(codes.last(), "Teak logs", 3 + i, 1, 33333333333.33 + i * 0.07);
        // The last item alone is worth more than ten thousand crore.
        for (int b = 0; b < (i == 7 ? 125 : 30); ++b)
            Document("Pur_Mast", QString("P-%1-%2").arg(i).arg(b), QDate(2019, 5, 1), party, {{item, 7.0 + b, 99999999999.99 - b * 0.13}});
        Document("Inv_Mast", QString("S-%1").arg(i), QDate(2019, 6, 1), party, {{item, 11.0 + i, 5}});
        Document("cr_Mast", QString("C-%1").arg(i), QDate(2019, 6, 2), party, {{item, 3, 5}});
        Document("db_Mast", QString("D-%1").arg(i), QDate(2019, 6, 3), party, {{item, 2, 99999999999.97}});
    }
    const Layout value = View("ItemStkSummVal");
    ASSERT_EQ(All(value, "ItemCode"), codes);
    EXPECT_GT(Units(All(value, "ClValue").last(), 2), 1000000000000000) << "an item's row past ten thousand crore";
    const QStringList op = All(value, "OpValue"), in = All(value, "RecValue"), out = All(value, "IssueValue"), closing = All(value, "ClValue");
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(Units(op[i], 2) + Units(in[i], 2) - Units(out[i], 2), Units(closing[i], 2))
            << codes[i].toStdString() << ": " << op[i].toStdString() << " + " << in[i].toStdString() << " - " << out[i].toStdString()
            << " = " << closing[i].toStdString();
    for (const char *column : {"OpValue", "RecValue", "IssueValue", "ClValue"}) {
        qint64 rows = 0;
        for (const QString &printed : All(value, column))
            rows += Units(printed, 2);
        EXPECT_EQ(Units(All(value, QString("Total") + column).value(0), 2), rows) << column;
    }
    EXPECT_GT(Units(All(value, "TotalRecValue").value(0), 2), 2000000000000000) << "totals of some twenty thousand crore";
}

TEST_F(Trading_Documents, StockLedgerCarriesTheBalanceFromLineToLineOfEachItem)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    const qint32 sal = Item("SL01", "Sal Sizes", 4, 50, 200);
    // Carried 2 below nothing at 100, then 4 bought at 150.
    const qint32 hole = Item("HL01", "Shisham Logs", -2, 100, -200);
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5, 600}, {sal, 1, 60}, {hole, 4, 600}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}});
    Document("cr_Mast", "C-1", QDate(2019, 5, 4), party, {{teak, 2, 150}});
    const Layout l = View("ItemStkDetailVal");
    EXPECT_EQ(All(l, "Balance"), (QStringList{"10.000", "15.000", "12.000", "14.000", "4.000", "5.000", "-2.000", "2.000", "2.000"}));
    EXPECT_EQ(All(l, "BalanceAmount"),
              (QStringList{"1000.00", "1600.00", "1280.00", "1493.33", "200.00", "260.00", "-200.00", "400.00", "300.00"}))
        << "the sale and the credit note at the cost 1600 / 15, as the summary values the closing; the hole filled at the"
           " purchase's 150, 50 a log more than it was carried at";
    EXPECT_EQ(All(l, "Kind"), (QStringList{"Opening", "Purchase", "Sale", "Credit Note", "Opening", "Purchase", "Opening", "Purchase",
                                           "Cost Adj."}));
    EXPECT_EQ(All(l, "GroupItemDesc"), (QStringList{"Teak Logs", "Sal Sizes", "Shisham Logs"}));
    // From the year's first day the adjustment is the hole at the opening,
    // there being no earlier issues; the item's total says it holds it.
    EXPECT_EQ(All(l, "PARTYNAME").mid(6).join(' ').toStdString(), "OPENING STOCK Ganesh Saw Mill OPENING SHORTFALL AT YEAR'S COST");
    EXPECT_EQ(All(l, "GroupTotalCaption1").value(0), "Item Total (Issue Value with Cost Adj.) :");
    // The ledger of quantities leaves the adjustment of value out.
    const Layout quantities = View("ItemStkDetail");
    EXPECT_EQ(All(quantities, "Kind").filter("Cost Adj.").size(), 0);
    EXPECT_EQ(All(quantities, "GroupTotalCaption1").value(0), "Item Total :");
}

// From mid-May: the opening is at the cost of the year up to the day
// before, and the sale before From, gone at that cost, is what the year's
// cost adjusts; every printed row foots, and the total holds the adjustment.
TEST_F(Trading_Documents, AStockLedgerFromMidYearSaysWhatItsOpeningAndItsAdjustmentAre)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5, 600}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}});
    Document("Pur_Mast", "P-2", QDate(2019, 6, 1), party, {{teak, 5, 900}});
    const Layout l = View("ItemStkDetailVal", QDate(2019, 5, 15));
    EXPECT_EQ(All(l, "PARTYNAME").join(' ').toStdString(),
              "OPENING AT YEAR'S COST TO 14/05/2019 Ganesh Saw Mill EARLIER ISSUES AT YEAR'S COST");
    // 12 at 1,600 / 15; 5 bought at 900; 17 at 2,500 / 20 close at 2,125.
    EXPECT_EQ(All(l, "BalanceAmount"), (QStringList{"1280.00", "2180.00", "2125.00"}));
    EXPECT_EQ(All(l, "ISSUEVAL").value(2), "55.00");
    EXPECT_EQ(All(l, "G1ISSUEVAL"), QStringList{"55.00"});
    EXPECT_EQ(All(l, "GroupTotalCaption1").value(0), "Item Total (Issue Value with Cost Adj.) :");
    const Stock_Ledger_Print printed = Read_Stock_Ledger(l);
    EXPECT_TRUE(printed.faults.isEmpty()) << printed.faults.join("; ").toStdString();
}

// The ledger's rows come as the layout reaches them; a later layout of the
// same view (a print after the preview) reads them again, and a view after
// a new fill shows the new rows.
TEST_F(Trading_Documents, StockLedgerReadsItsRowsAgainForEveryLayout)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5, 600}});
    const QStringList first = All(View("ItemStkDetail"), "Balance");
    EXPECT_EQ(first, (QStringList{"10.000", "15.000"}));
    Report *rep = Bind_Report("ItemStkDetail");
    ASSERT_TRUE(rep);
    EXPECT_EQ(All(rep->run(), "Balance"), first) << "the print after the preview";
    EXPECT_EQ(All(rep->run(), "Balance"), first);

    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}});
    EXPECT_EQ(All(View("ItemStkDetail"), "Balance"), (QStringList{"10.000", "15.000", "12.000"}));
}

// The stock ledger as the window shows it: the first items filled on their
// own and shown while the fill of every item is made on a connection of its
// own, the rest read from that. Its pages are those of the whole fill read
// at once, however far the first items reach, for a year and for a period
// whose opening counts earlier lines: bills sharing a number, a purchase and
// a credit note of one number on one day, a bill of no listed party, an
// item without lines and one kept out of stock among them.
TEST_F(Trading_Documents, TheStockLedgerShownWhileItIsFilledHasThePagesOfTheWholeFill)
{
    const qint32 mill = Ledger("P1", "Ganesh Saw Mill"), traders = Ledger("P2", "Shiv Timbers");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    const qint32 sal = Item("SL01", "Sal Sizes", 4, 50, 200);
    Item("NS01", "Nails", 0, 0, 0, 0);
    const qint32 idle = Item("ID01", "Idle Stock", 7, 10, 70);
    const qint32 deodar = Item("DD01", "Deodar Planks", 2, 80, 160);
    // The first item runs over the first page.
    for (int n = 1; n <= 70; ++n)
        Document(n % 3 ? "Inv_Mast" : "Pur_Mast", QStringLiteral("T-%1").arg(n), QDate(2019, 4, 1).addDays(n * 4), n % 2 ? mill : traders,
                 {{teak, double(n % 5 + 1), 100.0 + n}, {sal, 1, 40}});
    Document("Pur_Mast", "X-1", QDate(2019, 7, 1), mill, {{sal, 3, 150}});
    Document("cr_Mast", "X-1", QDate(2019, 7, 1), traders, {{sal, 1, 45}});
    Document("Pur_Mast", "S-9", QDate(2019, 8, 1), mill, {{deodar, 2, 170}});
    Document("Pur_Mast", "S-9", QDate(2019, 8, 2), traders, {{deodar, 4, 330}, {sal, 1, 50}});
    Document("Inv_Mast", "N-1", QDate(2019, 9, 1), 999, {{deodar, 1, 90}});
    Document("db_Mast", "D-1", QDate(2019, 10, 1), traders, {{deodar, 1, 85}});
    Document("Inv_Mast", "E-1", QDate(2019, 5, 5), mill, {{idle, 0, 0}});
    Year_Conn.exec("DELETE FROM Inv_Sub WHERE ItemAuto = " + QString::number(idle));

    auto texts = [](const Layout &l) {
        QStringList out;
        for (int p = 0; p < l.pages.size(); ++p)
            for (const PageItem &item : l.pages[p].items)
                out << QStringLiteral("%1|%2|%3|%4,%5").arg(p).arg(item.object, item.text).arg(item.rect.x()).arg(item.rect.y());
        return out;
    };
    const QString owner = Workstation_Key();
    auto rowsFilled = [&] { return Year_Conn.scalar("SELECT COUNT(*) FROM ItemDetail WHERE WsKey = " + db::Sql_Literal(&Year_Conn, owner)).toInt(); };
    struct Case {
        Ledger_Head reach;
        bool split; // the first items filled on their own, not every item at once
    };
    // The first item alone, the first two, every item looked at.
    const Case cases[] = {{{1, 1}, true}, {{75, 64}, true}, {{1000, 3}, true}, {{1000, 64}, false}};
    for (const QDate &from : {QDate(2019, 4, 1), QDate(2019, 6, 1)}) {
        const QDate to(2020, 3, 31);
        for (const char *key : {"ItemStkDetail", "ItemStkDetailVal"}) {
            Fill_Item_Detail(Year_Conn, owner, Branch_Str, from, to, true);
            const int whole = rowsFilled();
            Keep_Stock_Ledger_Rows(nullptr);
            const Layout wholeLayout = Bind_Report(key)->run();
            ASSERT_GT(wholeLayout.pages.size(), 1) << key;
            const QStringList wholeTexts = texts(wholeLayout);
            for (const Case &c : cases) {
                Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(Year_Conn, owner, Branch_Str, from, to, true, c.reach));
                if (c.split)
                    EXPECT_LT(rowsFilled(), whole) << "every item was filled before the first page";
                else
                    EXPECT_EQ(rowsFilled(), whole);
                const Layout l = Bind_Report(key)->run();
                EXPECT_EQ(l.pages.size(), wholeLayout.pages.size());
                EXPECT_EQ(texts(l), wholeTexts) << key << " " << c.reach.rows << "/" << c.reach.accounts << " from "
                                                << from.toString().toStdString();
            }
        }
    }
    // The window's own request of the year ("All"): its first two items
    // come from a fill of their own.
    for (const char *key : {"ItemStkDetail", "ItemStkDetailVal"}) {
        const QStringList shown = texts(View(key));
        const int filledHere = rowsFilled();
        Fill_Item_Detail(Year_Conn, owner, Branch_Str, QDate(2019, 4, 1), QDate(2020, 3, 31));
        EXPECT_LT(filledHere, rowsFilled()) << key << ": every item was filled before the first page";
        EXPECT_EQ(shown, texts(Bind_Report(key)->run())) << key;
    }
    // No item marked: no row, as the fill of all writes none.
    Year_Conn.exec("UPDATE ItemMaster SET branchstr = NULL");
    Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(Year_Conn, owner, Branch_Str, QDate(2019, 4, 1), QDate(2020, 3, 31)));
    EXPECT_EQ(rowsFilled(), 0);
    Fill_Item_Detail(Year_Conn, owner, Branch_Str, QDate(2019, 4, 1), QDate(2020, 3, 31));
    EXPECT_EQ(rowsFilled(), 0);
}

// Asked for inside a transaction still open on the year's connection, the
// stock ledger shows what that transaction wrote: no other connection
// would see it.
TEST_F(Trading_Documents, TheStockLedgerAskedForInsideATransactionShowsItsRows)
{
    const qint32 mill = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    const qint32 sal = Item("SL01", "Sal Sizes", 4, 50, 200);
    for (int n = 1; n <= 5; ++n)
        Document("Pur_Mast", QStringLiteral("T-%1").arg(n), QDate(2019, 5, n), mill, {{teak, 1, 100}});
    db::Transaction tx(Year_Conn);
    Document("Pur_Mast", "NEW-1", QDate(2019, 6, 1), mill, {{sal, 2, 90}});
    Keep_Stock_Ledger_Rows(Stock_Ledger_Rows(Year_Conn, Workstation_Key(), Branch_Str, QDate(2019, 4, 1), QDate(2020, 3, 31), true,
                                             Ledger_Head{1, 1}));
    EXPECT_EQ(All(Bind_Report("ItemStkDetail")->run(), "Balance"), (QStringList{"10.000", "11.000", "12.000", "13.000", "14.000", "15.000",
                                                                                 "4.000", "6.000"}));
}

// Sawn sizes are priced per CFT and counted in pieces; a GST invoice keeps
// its tax on the header, or (the per-line GST design) on each line.
TEST_F(Trading_Documents, ItemWiseSaleDetailShowsLinesInTheItemsUnitWithTheirShareOfTheBillsTax)
{
    const qint32 buyer = Ledger("C01", "Alpha Furniture");
    const qint32 sales = Ledger("LS", "Local Sale", {{"branchstr", "B"}});
    const qint32 sawn = Item("SGS", "Sagwan Sawn Sizes", 0, 0, 0);
    const qint32 pcs = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", pcs}, {"Code", "PCS"}, {"Name", "PIECES"}});
    const qint32 doors = Item("DR1", "Door Frames", 0, 0, 0, 1, {{"UnitAuto", pcs}});
    struct Sub {
        qint32 item;
        double pieces, cft, rate, amount, ownTax;
    };
    auto bill = [&](const QString &no, const QDate &date, const QVector<Sub> &lines, const QVariantMap &header) {
        QVariantMap h = header;
        h["EntryMode"] = 2;
        h["AcAuto"] = sales;
        const qint32 id = Document("Inv_Mast", no, date, buyer, {}, h);
        for (const Sub &l : lines)
            Insert("Inv_Sub", {{"MainAuto", id}, {"ItemAuto", l.item}, {"Qty", l.pieces}, {"CFT", l.cft}, {"Rate", l.rate},
                               {"Amount", l.amount}, {"TaxAmt", l.ownTax}, {"NetAmount", l.ownTax == 0 ? 0 : l.amount + l.ownTax}});
    };
    // 18% intra-state on the header: 6660 shared 30000 : 7000.
    bill("A001", QDate(2019, 5, 5), {{sawn, 12, 20, 1500, 30000, 0}, {sawn, 18, 5, 1400, 7000, 0}},
         {{"TaxableAmt", 37000}, {"TaxAmt", 6660}, {"TAXAMT1", 3330}, {"TAXAMT2", 3330}, {"NetAmount", 43660}});
    // 10.00 over three equal lines leaves a paisa that one line must carry;
    // door frames are counted, whatever volume their line also keeps.
    bill("A002", QDate(2019, 5, 6), {{sawn, 1, 1, 100, 100, 0}, {sawn, 1, 1, 100, 100, 0}, {doors, 2, 3, 50, 100, 0}},
         {{"TaxableAmt", 300}, {"TaxAmt", 10}, {"TAXAMT3", 10}, {"NetAmount", 310}});
    // Lines with their own GST at 5% and 18%, and 60 of freight after tax.
    bill("A003", QDate(2019, 5, 7), {{sawn, 4, 10, 100, 1000, 50}, {sawn, 8, 20, 100, 2000, 360}},
         {{"TaxableAmt", 3000}, {"TaxAmt", 410}, {"TAXAMT1", 205}, {"TAXAMT2", 205}, {"AfterTaxAmt", 60},
          {"NetAmount", 3470}});
    // Lines worth nothing share the bill's freight line by line.
    bill("A004", QDate(2019, 5, 8), {{doors, 1, 0, 0, 0, 0}, {doors, 3, 0, 0, 0, 0}},
         {{"AfterTaxAmt", 100}, {"NetAmount", 100}});

    const Layout l = View("SaleItemDet");
    EXPECT_EQ(All(l, "BillNo"), (QStringList{"A001", "A001", "A002", "A002", "A003", "A003", "A002", "A004", "A004"}));
    EXPECT_EQ(All(l, "Qty"), (QStringList{"20.000", "5.000", "1.000", "1.000", "10.000", "20.000", "2.000", "1.000", "3.000"}))
        << "a sawn line counts its CFT, the rate's unit; a line of a counted item its pieces";
    EXPECT_EQ(All(l, "TaxAmt"), (QStringList{"5400.00", "1260.00", "3.33", "3.34", "50.00", "360.00", "3.33", "0.00", "0.00"}));
    EXPECT_EQ(All(l, "NetAmount"), (QStringList{"35400.00", "8260.00", "103.33", "103.34", "1070.00", "2400.00", "103.33", "50.00", "50.00"}));
    EXPECT_EQ(All(l, "G1TaxAmt"), (QStringList{"7076.67", "3.33"}));

    // The totals are the sale register's: its taxable value, GST and net.
    EXPECT_EQ(All(l, "TotalAmount"), QStringList{"40300.00"});
    EXPECT_EQ(All(l, "TotalTaxAmt"), QStringList{"7080.00"});
    EXPECT_EQ(All(l, "TotalNetAmount"), QStringList{"47540.00"});
    const QString salesRegister = Purchase_Register_Sql(2, "B", From, To).chopped(1);
    const QString sums = "SELECT SUM(Amount), SUM(IFNULL(TaxAmt1,0) + IFNULL(TaxAmt2,0) + IFNULL(TaxAmt3,0)), SUM(NETAMOUNT) FROM (";
    const db::Recordset reg = Year_Conn.execute(sums + salesRegister + ") r");
    EXPECT_EQ(reg.valueAt(0, 0).toDouble(), 40300);
    EXPECT_EQ(reg.valueAt(0, 1).toDouble(), 7080);
    EXPECT_EQ(reg.valueAt(0, 2).toDouble(), 47540);

    const Layout summary = View("SaleItemSumm");
    EXPECT_EQ(All(summary, "TotalTaxAmt"), QStringList{"7080.00"});
    EXPECT_EQ(All(summary, "TotalNetAmount"), QStringList{"47540.00"});

    // Cubic feet and pieces are never one quantity: an item's total is in
    // its unit, a party's and the report's are given unit by unit.
    EXPECT_EQ(All(l, "G1Qty"), (QStringList{"57.000 CFT", "6.000 PCS"}));
    EXPECT_EQ(All(l, "TotalQty"), (QStringList{"57.000 CFT", "6.000 PCS"}));
    for (const char *mode : {"SalePartyDet", "SalePartySumm"}) {
        SCOPED_TRACE(mode);
        const Layout party = View(QLatin1String(mode));
        EXPECT_EQ(All(party, "G1Qty"), (QStringList{"57.000 CFT", "6.000 PCS"}));
        EXPECT_EQ(All(party, "TotalQty"), (QStringList{"57.000 CFT", "6.000 PCS"}));
    }
}

// A line of an invoice keyed in cubic metres (BillMode 3) is shown in its
// item's unit, as the stock counts it, with its rate for that unit: the
// item's total then adds like with like.
TEST_F(Trading_Documents, ASaleKeyedInCubicMetresIsListedInItsItemsUnit)
{
    const qint32 buyer = Ledger("C01", "Alpha Furniture");
    const qint32 sawn = Item("SGS", "Sagwan Sawn Sizes", 0, 0, 0);
    const qint32 cmt = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", cmt}, {"Code", "CMT"}, {"Name", "CUBIC METRE"}});
    const qint32 logs = Item("LOG", "Sagwan Logs", 0, 0, 0, 1, {{"UnitAuto", cmt}});
    auto bill = [&](const QString &no, int billMode, qint32 item, double cft, double rate) {
        const qint32 id = Document("Inv_Mast", no, QDate(2019, 5, 5), buyer, {},
                                   {{"EntryMode", 2}, {"BillMode", billMode}, {"TaxableAmt", cft * rate}, {"NetAmount", cft * rate}});
        Insert("Inv_Sub", {{"MainAuto", id}, {"ItemAuto", item}, {"Qty", 1}, {"CFT", cft}, {"Rate", rate}, {"Amount", cft * rate}});
    };
    bill("M001", 1, sawn, 10, 800);     // cubic feet of a CFT item
    bill("M002", 3, sawn, 0.5, 27087);  // cubic metres of a CFT item: 17.657 CFT at 767.03
    bill("M003", 3, logs, 2, 27000);    // cubic metres of a CMT item
    bill("M004", 1, logs, 70.6294, 1000); // cubic feet of a CMT item: 2.000 CMT at 35,314.70
    bill("M005", 3, sawn, 0.5, 27087);  // 17.657 CFT again

    const Layout l = View("SaleItemDet");
    EXPECT_EQ(All(l, "BillNo"), (QStringList{"M001", "M002", "M005", "M003", "M004"}));
    EXPECT_EQ(All(l, "Qty"), (QStringList{"10.000", "17.657", "17.657", "2.000", "2.000"}));
    EXPECT_EQ(All(l, "Rate"), (QStringList{"800.00", "767.033", "767.033", "27000.00", "35314.70"}))
        << "17.657 CFT at 767.033 are 13,543.50";
    EXPECT_EQ(All(l, "Amount"), (QStringList{"8000.00", "13543.50", "13543.50", "54000.00", "70629.40"}));
    // The item's total is the sum of its printed rows, not 45.315.
    EXPECT_EQ(All(l, "G1Qty"), (QStringList{"45.314 CFT", "4.000 CMT"}));
    EXPECT_EQ(All(l, "TotalQty"), (QStringList{"45.314 CFT", "4.000 CMT"}));
}

// The GST purchase window keeps a line's pieces in Qty and its cubic
// metres, which make its amount, in CFT. The purchase registers count the
// line in its item's unit, as the stock ledger and Form 201C do: pieces of
// an item counted in pieces, else the cubic metres put into the item's
// unit, with the rate for that unit; the registers to the three decimals
// they print, the stock whole (119.0105 cubic feet, printed to its fourth
// decimal). A party's and the report's totals are given unit by unit, and
// each total is the sum of the rows it prints.
TEST_F(Trading_Documents, APurchaseInCubicMetresReadsInTheItemsUnitInTheRegistersAsInTheStock)
{
    const qint32 mill = Ledger("P1", "Ganesh Saw Mill");
    const qint32 cmt = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", cmt}, {"Code", "CMT"}, {"Name", "CUBIC METRE"}});
    Insert("UnitMast", {{"Autotrno", cmt + 1}, {"Code", "PCS"}, {"Name", "PIECES"}});
    const qint32 logs = Item("LOG", "Sagwan Logs", 0, 0, 0);                      // cubic feet
    const qint32 teak = Item("TK", "Teak Squares", 0, 0, 0, 1, {{"UnitAuto", cmt}}); // cubic metres
    const qint32 doors = Item("DR", "Door Frames", 0, 0, 0, 1, {{"UnitAuto", cmt + 1}});
    const qint32 sawn = Item("SW", "Sal Sizes", 0, 0, 0);
    struct Sub {
        qint32 item;
        double pieces, metres, rate;
    };
    auto bill = [&](const QString &no, const QDate &date, const QVector<Sub> &lines) {
        double total = 0;
        for (const Sub &l : lines)
            total += l.metres * l.rate;
        const qint32 id = Document("Pur_Mast", no, date, mill, {}, {{"EntryMode", 2}, {"BillMode", 3}, {"TaxableAmt", total}, {"NetAmount", total}});
        for (const Sub &l : lines)
            Insert("Pur_Sub", {{"MainAuto", id}, {"ItemAuto", l.item}, {"Qty", l.pieces}, {"CFT", l.metres}, {"Rate", l.rate},
                               {"Amount", l.metres * l.rate}, {"TaxAmt", 0}, {"NetAmount", l.metres * l.rate}});
    };
    // 3.37 m3 are 119.011 cubic feet; 48 is the count of logs.
    bill("P-1", QDate(2019, 5, 1), {{logs, 48, 3.37, 27000}, {teak, 12, 2.5, 30000}, {doors, 20, 1.25, 4000}});
    // Three lines of 0.0142 m3, 0.501468.. cubic feet each: 0.501 printed
    // three times is 1.503, where their sum unrounded prints 1.504.
    bill("P-2", QDate(2019, 5, 2), {{sawn, 1, 0.0142, 30000}, {sawn, 1, 0.0142, 30000}, {sawn, 1, 0.0142, 30000}});

    const Layout detail = View("PurItemDet");
    EXPECT_EQ(All(detail, "BillNo"), (QStringList{"P-1", "P-1", "P-1", "P-2", "P-2", "P-2"}));
    EXPECT_EQ(All(detail, "Qty"), (QStringList{"119.011", "2.500", "20.000", "0.501", "0.501", "0.501"}));
    // The rate is the line's amount over its printed quantity, as the sale
    // registers give it, so that a row's quantity times its rate is its amount.
    EXPECT_EQ(All(detail, "Rate"), (QStringList{"764.5512", "30000.00", "250.00", "850.30", "850.30", "850.30"}))
        << "the rate for the item's unit: 20 doors for 5,000.00";
    EXPECT_EQ(All(detail, "Amount"), (QStringList{"90990.00", "75000.00", "5000.00", "426.00", "426.00", "426.00"}));
    EXPECT_EQ(All(detail, "G1Qty"), (QStringList{"119.011 CFT", "2.500 CMT", "20.000 PCS", "1.503 CFT"})) << "each item's rows as printed";
    EXPECT_EQ(All(detail, "TotalQty"), (QStringList{"120.514 CFT", "2.500 CMT", "20.000 PCS"}));

    // The bill of logs reads the same in the stock ledger and Form 201C.
    const Layout ledger = View("ItemStkDetail");
    const QStringList billNos = All(ledger, "BILLNO"), received = All(ledger, "RECQTY");
    ASSERT_EQ(billNos.size(), received.size());
    QStringList firstBill;
    for (int r = 0; r < billNos.size(); ++r)
        if (billNos[r] == "P-1")
            firstBill << received[r];
    EXPECT_EQ(firstBill, (QStringList{"119.0105", "2.500", "20.000"}));
    const Layout form = View("FORM201C");
    EXPECT_EQ(All(form, "ItemCode").mid(0, 3), (QStringList{"LOG", "TK", "DR"}));
    EXPECT_EQ(All(form, "RecQty").mid(0, 3), (QStringList{"119.0105", "2.500", "20.000"}));

    // The summary's, and the party's, totals unit by unit.
    const Layout summary = View("PurItemSumm");
    EXPECT_EQ(All(summary, "G1Qty"), (QStringList{"119.011 CFT", "2.500 CMT", "20.000 PCS", "1.503 CFT"}));
    EXPECT_EQ(All(summary, "TotalQty"), (QStringList{"120.514 CFT", "2.500 CMT", "20.000 PCS"}));
    for (const char *mode : {"PurPartyDet", "PurPartySumm"}) {
        SCOPED_TRACE(mode);
        const Layout party = View(QLatin1String(mode));
        EXPECT_EQ(All(party, "G1Qty"), (QStringList{"120.514 CFT", "2.500 CMT", "20.000 PCS"}));
        EXPECT_EQ(All(party, "TotalQty"), (QStringList{"120.514 CFT", "2.500 CMT", "20.000 PCS"}));
    }
}

// A volume converted between the measures is kept whole, and the stock
// ledger prints its rows to the fourth decimal: each row prints the step
// between the balances printed above and beside it, so that an accountant
// adding the rows as printed reaches every printed balance and the item's
// total, and the last balance is the summary's closing as printed. Two
// purchases of 0.0142 m3 of logs are 0.501468.. cubic feet each, both
// 0.5015 printed alone, where the two together are 1.0029; two sales of 10
// cubic feet of teak kept in cubic metres are 0.283168.. each, 0.2832
// printed alone, where a cubic metre less both is 0.4337.
TEST_F(Trading_Documents, TheStockLedgerFootsAsPrintedWhereItsRowsAreConvertedBetweenTheVolumes)
{
    const qint32 mill = Ledger("P1", "Ganesh Saw Mill");
    const qint32 buyer = Ledger("C01", "Alpha Furniture");
    const qint32 cmt = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", cmt}, {"Code", "CMT"}, {"Name", "CUBIC METRE"}});
    const qint32 logs = Item("LOG", "Sagwan Logs", 0, 0, 0);                                    // cubic feet
    const qint32 teak = Item("TK", "Teak Squares", 1, 30000, 30000, 1, {{"UnitAuto", cmt}}); // cubic metres
    for (const char *no : {"P-1", "P-2"}) {
        const qint32 id = Document("Pur_Mast", no, QDate(2019, 5, 1), mill, {},
                                   {{"EntryMode", 2}, {"BillMode", 3}, {"TaxableAmt", 426}, {"NetAmount", 426}});
        Insert("Pur_Sub", {{"MainAuto", id}, {"ItemAuto", logs}, {"Qty", 1}, {"CFT", 0.0142}, {"Rate", 30000}, {"Amount", 426},
                           {"TaxAmt", 0}, {"NetAmount", 426}});
    }
    for (const char *no : {"S-1", "S-2"}) {
        const qint32 id = Document("Inv_Mast", no, QDate(2019, 5, 5), buyer, {},
                                   {{"EntryMode", 2}, {"BillMode", 1}, {"TaxableAmt", 8000}, {"NetAmount", 8000}});
        Insert("Inv_Sub", {{"MainAuto", id}, {"ItemAuto", teak}, {"Qty", 1}, {"CFT", 10}, {"Rate", 800}, {"Amount", 8000}});
    }

    for (const char *mode : {"ItemStkDetail", "ItemStkDetailVal"}) {
        SCOPED_TRACE(mode);
        const Layout l = View(QLatin1String(mode));
        EXPECT_EQ(All(l, "BILLNO"), (QStringList{"", "P-1", "P-2", "", "S-1", "S-2"}));
        EXPECT_EQ(All(l, "RECQTY").mid(1, 2), (QStringList{"0.5015", "0.5014"}));
        EXPECT_EQ(All(l, "ISSUEQTY").mid(4), (QStringList{"0.2832", "0.2831"}));
        EXPECT_EQ(All(l, "Balance"), (QStringList{"0.000", "0.5015", "1.0029", "1.000", "0.7168", "0.4337"}));
        EXPECT_EQ(All(l, "G1RECQTY").value(0), "1.0029");
        EXPECT_EQ(All(l, "G1ISSUEQTY").value(1), "0.5663");
    }
    const Layout summary = View("ItemStkSummVal");
    EXPECT_EQ(All(summary, "ClQty"), (QStringList{"1.0029", "0.4337"}));
    const Stock_Ledger_Print ledger = Read_Stock_Ledger(View("ItemStkDetailVal"));
    EXPECT_TRUE(ledger.faults.isEmpty()) << ledger.faults.join("; ").toStdString();
    QStringList closing;
    for (int i = 0; i < 2; ++i)
        closing << All(summary, "ClQty").value(i) + '/' + All(summary, "ClValue").value(i);
    EXPECT_EQ(ledger.closings, closing);
}

// A GST purchase bill keeps its lines' measure (cubic metres, or the
// kilograms of nails) in its CMT column and its GST and charges on the bill
// alone. The item-wise purchase register prints each line at a rate for the
// quantity it prints, so that quantity times rate is the amount: the doors
// counted in pieces at 1,100.00 a door, not at the 13,200.00 their cubic
// metre cost; the nails at their rate per 100 kg put per kilogram. Each
// line's tax and net amount is its share of the bill's, and the bill's lines
// add up to the bill's tax and net as the purchase register shows them.
TEST_F(Trading_Documents, TheItemWisePurchaseRegisterPricesEachLineInItsPrintedUnitWithItsShareOfTheBillsTax)
{
    const qint32 mill = Ledger("P1", "Ganesh Saw Mill");
    const qint32 account = Ledger("PUR", "Purchase GST", {{"branchstr", "B"}});
    const qint32 pcs = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", pcs}, {"Code", "PCS"}, {"Name", "PIECES"}});
    Insert("UnitMast", {{"Autotrno", pcs + 1}, {"Code", "KGS"}, {"Name", "KILOGRAMS"}});
    const qint32 logs = Item("LOG", "Sagwan Logs", 0, 0, 0); // cubic feet
    const qint32 door = Item("DOOR", "Flush Door", 0, 0, 0, 1, {{"UnitAuto", pcs}});
    const qint32 nails = Item("NAIL", "Wire Nails", 0, 0, 0, 1, {{"UnitAuto", pcs + 1}});
    // 62,600 of goods, 400 of freight before the tax, GST 12% on 63,000 and
    // 100 of loading after it.
    const qint32 bill = Document("Pur_Mast", "Z-10", QDate(2019, 5, 1), mill, {},
                                 {{"EntryMode", 2}, {"BillMode", 3}, {"BillType", 1}, {"AcAuto", account}, {"AMOUNT", 62600},
                                  {"BeforeTaxAmt", 400}, {"TaxableAmt", 63000}, {"TaxPer", 12}, {"TAXAmt1", 3780}, {"TAXAmt2", 3780},
                                  {"TAXAmt3", 0}, {"TaxAmt", 7560}, {"AfterTaxAmt", 100}, {"NetAmount", 70660}});
    struct Sub {
        qint32 item;
        double pieces, measure, rate, per, amount;
    };
    for (const Sub &l : {Sub{logs, 12, 2, 27000, 1, 54000}, Sub{door, 6, 0.5, 13200, 1, 6600}, Sub{nails, 1, 25, 8000, 100, 2000}})
        Insert("Pur_Sub", {{"MainAuto", bill}, {"ItemAuto", l.item}, {"Qty", l.pieces}, {"CFT", l.measure}, {"Rate", l.rate},
                           {"RatePer", l.per}, {"Amount", l.amount}});

    const Layout l = View("PurItemDet");
    EXPECT_EQ(All(l, "Qty"), (QStringList{"70.629", "6.000", "25.000"})) << "2 m3 in cubic feet, the doors, the kilograms";
    EXPECT_EQ(All(l, "Rate"), (QStringList{"764.5585", "1100.00", "80.00"}));
    EXPECT_EQ(All(l, "Amount"), (QStringList{"54000.00", "6600.00", "2000.00"}));
    const QStringList qty = All(l, "Qty"), rate = All(l, "Rate"), amount = All(l, "Amount");
    for (int i = 0; i < qty.size(); ++i)
        EXPECT_TRUE(Reproduces(qty[i], rate[i], amount[i])) << qty[i].toStdString() << " x " << rate[i].toStdString();
    EXPECT_EQ(All(l, "TaxAmt"), (QStringList{"6521.41", "797.06", "241.53"}));
    EXPECT_EQ(All(l, "NetAmount"), (QStringList{"60952.72", "7449.78", "2257.50"}));
    EXPECT_EQ(All(l, "TotalTaxAmt"), QStringList{"7560.00"});
    EXPECT_EQ(All(l, "TotalNetAmount"), QStringList{"70660.00"});
    EXPECT_EQ(All(l, "TotalQty"), (QStringList{"70.629 CFT", "25.000 KGS", "6.000 PCS"}));

    // The purchase register's GST and net of the same bill.
    const db::Recordset reg = Year_Conn.execute("SELECT SUM(IFNULL(TaxAmt1,0) + IFNULL(TaxAmt2,0) + IFNULL(TaxAmt3,0)), SUM(NETAMOUNT) FROM ("
                                                + Purchase_Register_Sql(1, "B", From, To).chopped(1) + ") r");
    EXPECT_EQ(reg.valueAt(0, 0).toDouble(), 7560);
    EXPECT_EQ(reg.valueAt(0, 1).toDouble(), 70660);
    for (const char *mode : {"PurItemSumm", "PurPartyDet", "PurPartySumm"}) {
        SCOPED_TRACE(mode);
        const Layout other = View(QLatin1String(mode));
        EXPECT_EQ(All(other, "TotalTaxAmt"), QStringList{"7560.00"});
        EXPECT_EQ(All(other, "TotalNetAmount"), QStringList{"70660.00"});
    }
}

// A register's row is its bill's line: a volume kept in its item's own
// measure prints with its own decimals and the rate keyed for it, whatever
// its amount was rounded to (4 doors at 987.6543 make 3,951 in whole
// rupees); only a volume put into the other measure is taken to the
// thousandth, named by that measure. Each item's total is the sum of its
// printed lines and the stock's own figure for them, in the party-wise and
// item-wise registers and in the goods registers alike.
TEST_F(Trading_Documents, ARegisterPrintsEachLineAsItsBillKeepsIt)
{
    const qint32 mill = Ledger("P1", "Ganesh Saw Mill"), buyer = Ledger("C01", "Alpha Furniture");
    const qint32 cmt = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", cmt}, {"Code", "CMT"}, {"Name", "CUBIC METRE"}});
    Insert("UnitMast", {{"Autotrno", cmt + 1}, {"Code", "NOS"}, {"Name", "NUMBERS"}});
    const qint32 teak = Item("TK", "Teak Logs", 0, 0, 0, 1, {{"UnitAuto", cmt}});         // cubic metres
    const qint32 sal = Item("SL", "Sal Sizes", 0, 0, 0);                                   // cubic feet
    const qint32 doors = Item("DR", "Flush Doors", 10, 900, 9000, 1, {{"UnitAuto", cmt + 1}}); // counted
    struct Line {
        const char *table, *no;
        int billMode;
        qint32 item;
        double pieces, measure, rate, amount;
    };
    // The GST purchase window and the cubic-metre invoice keep a line's
    // cubic metres in CFT; a goods line its count in Qty.
    const Line lines[] = {
        {"Pur_Mast", "P-1", 3, teak, 6, 1.8375, 32150.75, 59077},
        {"Pur_Mast", "P-2", 3, teak, 3, 0.9125, 30000, 27375},
        {"Pur_Mast", "P-2", 3, sal, 1, 0.0142, 30000, 426}, // 0.50146.. cubic feet
        {"Inv_Mast", "S-1", 3, teak, 4, 1.2345, 38500, 47528},
        {"Inv_Mast", "S-2", 2, doors, 4, 0, 987.6543, 3951},
    };
    QMap<QString, qint32> bills;
    for (const Line &l : lines) {
        const bool sale = QLatin1String(l.table) == QLatin1String("Inv_Mast");
        if (!bills.contains(l.no))
            bills[l.no] = Document(QLatin1String(l.table), l.no, QDate(2019, 5, 1 + int(bills.size())), sale ? buyer : mill, {},
                                   {{"EntryMode", 2}, {"BillMode", l.billMode}, {"NetAmount", 0}, {"ItemName", "Timber"}});
        Insert(sale ? "Inv_Sub" : "Pur_Sub", {{"MainAuto", bills[l.no]}, {"ItemAuto", l.item}, {"Qty", l.pieces}, {"CFT", l.measure},
                                               {"Rate", l.rate}, {"RatePer", 1}, {"Amount", l.amount}});
    }

    for (const char *mode : {"PurItemDet", "PurPartyDet"}) {
        SCOPED_TRACE(mode);
        const Layout l = View(QLatin1String(mode));
        EXPECT_EQ(All(l, "BillNo"), (QStringList{"P-1", "P-2", "P-2"}));
        EXPECT_EQ(All(l, "Qty"), (QStringList{"1.8375", "0.9125", "0.501"}));
        EXPECT_EQ(All(l, "UnitCode"), (QStringList{"CMT", "CMT", "CFT"}));
        EXPECT_EQ(All(l, "Rate"), (QStringList{"32150.75", "30000.00", "850.30"})) << "the converted line at a rate that gives its amount";
        EXPECT_EQ(All(l, "Amount"), (QStringList{"59077.00", "27375.00", "426.00"}));
        EXPECT_EQ(All(l, "TotalQty"), (QStringList{"0.501 CFT", "2.750 CMT"}));
    }
    EXPECT_EQ(All(View("PurItemDet"), "G1Qty"), (QStringList{"2.750 CMT", "0.501 CFT"})) << "1.8375 + 0.9125";
    for (const char *mode : {"SaleItemDet", "SalePartyDet"}) {
        SCOPED_TRACE(mode);
        const Layout l = View(QLatin1String(mode));
        EXPECT_EQ(All(l, "Qty"), (QStringList{"1.2345", "4.000"}));
        EXPECT_EQ(All(l, "Rate"), (QStringList{"38500.00", "987.6543"}));
        EXPECT_EQ(All(l, "Amount"), (QStringList{"47528.00", "3951.00"}));
    }
    for (const char *mode : {"PurItemSumm", "PurPartySumm"})
        EXPECT_EQ(All(View(QLatin1String(mode)), "TotalQty"), (QStringList{"0.501 CFT", "2.750 CMT"})) << mode;
    EXPECT_EQ(All(View("InwardRegister"), "G1CMT"), (QStringList{"1.8375 CMT", "0.501 CFT", "0.9125 CMT"}));
    EXPECT_EQ(All(View("InwardRegister"), "TotalCMT"), (QStringList{"0.501 CFT", "2.750 CMT"}));
    EXPECT_EQ(All(View("OutwardRegister"), "G1Qty"), (QStringList{"1.2345 CMT", "4.000 NOS"}));

    // The stock reads the same lines the same: the teak bought and sold.
    const Layout ledger = View("ItemStkDetail");
    QStringList teakRows;
    const QStringList billNos = All(ledger, "BILLNO"), received = All(ledger, "RECQTY"), issued = All(ledger, "ISSUEQTY");
    for (int r = 0; r < billNos.size(); ++r)
        if (billNos[r] == "P-1" || billNos[r] == "P-2" || billNos[r] == "S-1")
            teakRows << billNos[r] + ' ' + received.value(r) + '/' + issued.value(r);
    EXPECT_TRUE(teakRows.contains("P-1 1.8375/0.000") && teakRows.contains("P-2 0.9125/0.000") && teakRows.contains("S-1 0.000/1.2345"))
        << teakRows.join(", ").toStdString();
    const Layout form = View("FORM201C");
    const int at = int(All(form, "ItemCode").indexOf("TK"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(All(form, "RecQty").value(at), "2.750");
    EXPECT_EQ(All(form, "IssueQty").value(at), "1.2345");
}

// ---- every printed rate reproduces its amount ---------------------------------------


// The rate a register prints on a line: a line printed as its bill keeps
// it, its own rate as kept, with its own decimals; any other the line's own
// where its printed quantity at it gives the printed amount, else the
// amount over the quantity to the fewest decimals that do.
TEST(Printed_Line_Rate, GivesTheKeyedRateOfABillsOwnLineElseTheAmountAtThePrintedQuantity)
{
    const struct {
        double amount, quantity, rate;
        bool kept;
        const char *printed;
    } cases[] = {
        {8971, 184, 48.755, false, "48.75543"},    // 184 SFT at 4,875.50 per 100, the amount in whole rupees
        {10329, 7, 1475.5, false, "1475.571"},     // 7 NOS counted from a line priced otherwise, whole rupees
        {2000, 25, 80, false, "80.00"},            // the line's own rate where it gives the amount
        {1100.5, 2, 550.25, false, "550.25"},
        {8000, 10, 800, false, "800.00"},
        {13543.5, 17.657, 767.0333, false, "767.033"}, // 0.5 m3 at 27,087 put into cubic feet
        {90990, 119.011, 764.551, false, "764.5512"},
        {0, 0, 1250.5, false, "1250.50"},          // nothing at nothing: the line's rate
        {500, 0, 1250.5, false, ""},               // no rate gives an amount for no quantity
        {0, 12.5, 40, false, "0.00"},
        {-1400, 2, 700, false, "-700.00"},         // a credit
        {99999999999.99, 1, 99999999999.99, false, "99999999999.99"},
        {99999999995, 999999.999, 100000, false, "100000.000095"},
        {99999926988, 1234.567, 80999999.99, false, "80999999.99028"},
        {1, 0.001, 0, false, "1000.00"},
        // A quantity keyed to four decimals prints them all: 1.2345 cubic
        // metres at 38,500 make 47,528 in whole rupees.
        {47528, 1.2345, 38500, false, "38499.80"},
        {1, 0.0001, 0, false, "10000.00"},
        // The bill's own line: its rate as keyed, whatever its amount was
        // rounded to.
        {47528, 1.2345, 38500, true, "38500.00"},
        {3951, 4, 987.6543, true, "987.6543"},     // 3,950.6172 in whole rupees
        {59077, 1.8375, 32150.75, true, "32150.75"},
        {10329, 7, 1475.5, true, "1475.50"},
        {8000, 10, 800.00000000001, true, "800.00"}, // a rate worked out in doubles
        {0, 0, 1250.5, true, "1250.50"},
        {-1400, 2, 700, true, "700.00"},           // a credit: the rate stays the bill's
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed);
        const QString printed = trading::Printed_Line_Rate(c.amount, c.quantity, c.rate, c.kept);
        EXPECT_EQ(printed, QLatin1String(c.printed));
        if (c.quantity != 0 && !c.kept)
            EXPECT_TRUE(Reproduces(report::Kept_Quantity_Text(c.quantity, 3), printed, QString::number(c.amount, 'f', 2)));
    }
}

// A year of every kind of sale and purchase line, written as each window
// saves it: the two-grid windows' sizes and logs priced a cubic foot, goods
// keyed per unit, per 10, per 100, per 1,000 or with no per, lines keyed in
// cubic metres of items kept in cubic feet, cubic metres or pieces, the
// first GST design's lines with their own GST, the VAT era's, amounts made
// from the rate in whole rupees or typed with paise and the rate worked
// back, and the largest figures. On every line of the four detail
// registers that prints a line's own quantity at a rate for one of it, the
// rate printed is the bill's, as kept; on every other the printed quantity
// at the printed rate is the printed amount, to the paisa.
TEST_F(Trading_Documents, EveryLineOfTheDetailRegistersPrintsItsBillsRateOrOneThatGivesItsAmount)
{
    const qint32 cmt = qint32(Next_Id("UnitMast"));
    const QStringList units = {"CMT", "NOS", "KGS", "SFT", "RFT"};
    for (int u = 0; u < units.size(); ++u)
        Insert("UnitMast", {{"Autotrno", cmt + u}, {"Code", units[u]}, {"Name", units[u]}});
    const QVector<qint32> unitOf = {1, cmt, cmt + 1, cmt + 2, cmt + 3, cmt + 4};
    QVector<qint32> items;
    for (int i = 0; i < unitOf.size(); ++i)
        items << Item(QStringLiteral("I%1").arg(i), QStringLiteral("Item %1").arg(i), 0, 0, 0, 1, {{"UnitAuto", unitOf[i]}});
    const qint32 buyer = Ledger("C1", "Alpha Furniture"), mill = Ledger("P1", "Ganesh Saw Mill");
    const qint32 range = 1;
    Year_Conn.exec("DELETE FROM lengthrangemaster");
    Insert("lengthrangemaster", {{"Autotrno", range}, {"ItemAuto", items[0]}, {"StartRange", 6}, {"EndRange", 16}, {"Code", "S"},
                                 {"Name", "6-16"}});

    quint32 seed = 20190401;
    const auto next = [&seed](int below) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(below));
    };
    const double pers[] = {1, 1, 10, 100, 1000, 0};
    struct Kind {
        const char *table;
        int entryMode, billMode;
        enum { Sizes, Goods, Cubic_Metres } lines;
        bool ownGst = false;
    };
    const Kind kinds[] = {
        {"Inv_Mast", 2, 1, Kind::Sizes},        {"Inv_Mast", 2, 2, Kind::Goods},       {"Inv_Mast", 2, 3, Kind::Cubic_Metres},
        {"Inv_Mast", 1, 2, Kind::Goods, true},  {"Inv_Mast", 0, 1, Kind::Sizes},       {"Inv_Mast", 0, 2, Kind::Goods},
        {"Inv_Mast", 0, 3, Kind::Cubic_Metres}, {"Pur_Mast", 2, 3, Kind::Cubic_Metres}, {"Pur_Mast", 0, 2, Kind::Goods},
    };
    int lines[2] = {0, 0}; // purchase, sale
    // Each bill's lines priced for one of their own measure: that measure
    // as printed, and the rate as the bill prints it.
    QMap<QString, QMultiMap<QString, QString>> own;
    const auto bill = [&](const Kind &k, const QString &no, const QDate &date, const QVector<QVariantMap> &subs) {
        const bool sale = QLatin1String(k.table) == QLatin1String("Inv_Mast");
        const qint32 id = Document(QLatin1String(k.table), no, date, sale ? buyer : mill, {},
                                   {{"EntryMode", k.entryMode}, {"BillMode", k.billMode}, {"NetAmount", 0}});
        for (QVariantMap sub : subs) {
            sub["MainAuto"] = id;
            Insert(sale ? "Inv_Sub" : "Pur_Sub", sub);
            ++lines[sale ? 1 : 0];
            const double per = sale && sub.contains("lrAuto") ? 1 : sub.value("RatePer").toDouble();
            const double measure = sub.value("CFT").toDouble() != 0 ? sub.value("CFT").toDouble() : sub.value("Qty").toDouble();
            if (per == 0 || per == 1)
                own[no].insert(report::Kept_Quantity_Text(measure, 3), report::Kept_Quantity_Text(sub.value("Rate").toDouble(), 2));
        }
    };
    int number = 0;
    for (int month = 0; month < 12; ++month)
        for (const Kind &k : kinds) {
            QVector<QVariantMap> subs;
            for (int l = 0; l < 4; ++l) {
                const double rate = (1 + next(5000000)) / 100.0;
                const double per = pers[next(6)];
                const qint32 item = items[next(items.size())];
                QVariantMap sub{{"ItemAuto", item}, {"Rate", rate}, {"RatePer", per}};
                if (k.lines == Kind::Sizes) {
                    // A size's pieces and their cubic feet, priced a cubic foot.
                    const double cft = (1 + next(40000)) / 100.0;
                    sub["lrAuto"] = range;
                    sub["Qty"] = 1 + next(60);
                    sub["CFT"] = cft;
                    sub["UnitAuto"] = 1;
                    sub["Amount"] = Amount_From_Rate(rate, cft);
                } else if (k.lines == Kind::Cubic_Metres) {
                    const double metres = (1 + next(99999)) / 10000.0;
                    sub["Qty"] = 1 + next(90);
                    sub["CFT"] = metres;
                    sub["Amount"] = Quantity_Amount(metres, rate, per);
                } else {
                    const double quantity = (1 + next(999999)) / 1000.0;
                    sub["Qty"] = quantity;
                    sub["UnitAuto"] = unitOf[items.indexOf(item)];
                    if (l == 3) {
                        // An amount typed with its paise; the rate worked back to four decimals.
                        const double amount = (1 + next(90000000)) / 100.0;
                        sub["Amount"] = amount;
                        sub["Rate"] = Round_Half_Away(amount / quantity * (per == 0 ? 1 : per), 4);
                    } else {
                        sub["Amount"] = Quantity_Amount(quantity, rate, per);
                    }
                    if (k.ownGst)
                        sub["TaxAmt"] = Round_Half_Away(sub["Amount"].toDouble() * 0.18, 2);
                }
                subs << sub;
            }
            bill(k, QStringLiteral("K%1").arg(++number), From.addMonths(month).addDays(next(28)), subs);
        }
    // The issue's own lines, and the largest figures.
    const QDate last = To;
    bill(kinds[1], "ISSUE", last,
         {{{"ItemAuto", items[4]}, {"Qty", 184}, {"UnitAuto", unitOf[4]}, {"Rate", 4875.5}, {"RatePer", 100}, {"Amount", Quantity_Amount(184, 4875.5, 100)}},
          {{"ItemAuto", items[2]}, {"Qty", 7}, {"UnitAuto", unitOf[2]}, {"Rate", 1475.5}, {"RatePer", 1}, {"Amount", Quantity_Amount(7, 1475.5, 1)}}});
    // Goods keyed to four decimals, printed as kept.
    bill(kinds[1], "KEPT", last,
         {{{"ItemAuto", items[1]}, {"Qty", 1.2345}, {"UnitAuto", unitOf[1]}, {"Rate", 38500}, {"RatePer", 1},
           {"Amount", Quantity_Amount(1.2345, 38500, 1)}},
          {{"ItemAuto", items[2]}, {"Qty", 86.7525}, {"UnitAuto", unitOf[2]}, {"Rate", 9250}, {"RatePer", 100},
           {"Amount", Quantity_Amount(86.7525, 9250, 100)}}});
    const auto largest = [&](const Kind &k, const QString &no) {
        bill(k, no, last,
             {{{"ItemAuto", items[3]}, {"Qty", 999999.999}, {"UnitAuto", unitOf[3]}, {"Rate", 99999.99}, {"RatePer", 1},
               {"Amount", Quantity_Amount(999999.999, 99999.99, 1)}},
              {{"ItemAuto", items[3]}, {"Qty", 1234.567}, {"UnitAuto", unitOf[3]}, {"Rate", 80999999.99}, {"RatePer", 1},
               {"Amount", Quantity_Amount(1234.567, 80999999.99, 1)}},
              {{"ItemAuto", items[2]}, {"Qty", 7}, {"UnitAuto", unitOf[2]}, {"Rate", 14285714285.0}, {"RatePer", 1},
               {"Amount", Quantity_Amount(7, 14285714285.0, 1)}},
              {{"ItemAuto", items[4]}, {"Qty", 0.001}, {"UnitAuto", unitOf[4]}, {"Rate", 99999.99}, {"RatePer", 1000},
               {"Amount", Quantity_Amount(0.001, 99999.99, 1000)}}});
    };
    largest(kinds[1], "LARGE-S");
    largest(kinds[8], "LARGE-P");

    bool issueSeen = false;
    for (const char *mode : {"PurItemDet", "PurPartyDet", "SaleItemDet", "SalePartyDet"}) {
        SCOPED_TRACE(mode);
        const Layout l = View(QLatin1String(mode));
        if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
            Write_Pdf(l, folder + "/rates-" + mode + ".pdf");
        int rows = 0, ownRows = 0;
        QStringList wrong, kept;
        for (int p = 0; p < l.pages.size(); ++p) {
            const Page &page = l.pages[p];
            // The cells of each line by where it stands.
            QMap<double, QMap<QString, QString>> line;
            for (const PageItem &it : page.items)
                if (QStringList{"Qty", "Rate", "Amount", "BillNo"}.contains(it.object))
                    line[it.rect.top()][it.object] += it.text;
            for (const QMap<QString, QString> &cells : std::as_const(line)) {
                ++rows;
                if (cells.value("BillNo") == QLatin1String("ISSUE"))
                    issueSeen = true;
                if (cells.value("BillNo") == QLatin1String("KEPT"))
                    kept << cells.value("Qty");
                // A row of a line's own quantity prints that line's rate.
                const QStringList ownRates = own.value(cells.value("BillNo")).values(QString(cells.value("Qty")).remove(','));
                if (cells.size() != 4
                    || (ownRates.isEmpty() ? !Reproduces(cells.value("Qty"), cells.value("Rate"), cells.value("Amount"))
                                           : !ownRates.contains(cells.value("Rate"))))
                    wrong << QStringLiteral("%1 %2 x %3 = %4").arg(cells.value("BillNo"), cells.value("Qty"), cells.value("Rate"),
                                                                   cells.value("Amount"));
                else if (!ownRates.isEmpty())
                    ++ownRows;
            }
        }
        EXPECT_EQ(rows, lines[QLatin1String(mode).startsWith(QLatin1String("Sale")) ? 1 : 0]) << "every line printed";
        if (QLatin1String(mode).startsWith(QLatin1String("Sale"))) {
            kept.sort();
            EXPECT_EQ(kept, (QStringList{"1.2345", "86.7525"}));
        }
        EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " lines whose rate is neither the bill's nor gives the amount:\n"
                                     << wrong.mid(0, 12).join('\n').toStdString();
        EXPECT_GT(ownRows, rows / 4) << "lines printed as their bills keep them";
        const QStringList billNos = All(l, "BillNo"), rates = All(l, "Rate");
        if (const int at = billNos.indexOf("ISSUE"); at >= 0 && QLatin1String(mode) == QLatin1String("SaleItemDet"))
            EXPECT_TRUE(rates.contains("48.75543") && rates.contains("1475.50")) << rates.join(' ').toStdString();
        // Every rate at the size of its line, within its column.
        for (const Page &page : l.pages)
            for (const PageItem &it : page.items)
                if (it.object == QLatin1String("Rate")) {
                    EXPECT_EQ(it.fontSize, 8) << it.text.toStdString();
                    EXPECT_LE(Text_Width(it.text, it.fontSize, it.bold), it.rect.width() + 0.01) << it.text.toStdString();
                }
    }
    EXPECT_TRUE(issueSeen);
}

// ---- every quantity total beside its unit ------------------------------------------

// The figures a document prints under an object, each with where it stands
// and its quantities unit by unit, in thousandths: a text of lines "12.500
// CFT", or a plain figure whose unit stands on its line under unitObject.
// The lines of one text (a total given unit by unit) are one figure.
struct Printed_Quantity {
    int page = 0;
    double top = 0, bottom = 0;
    QMap<QString, qint64> perUnit;
    QString text;
};

QVector<Printed_Quantity> Printed_Quantities(const Layout &l, const QString &object, const QString &unitObject = QString())
{
    QVector<Printed_Quantity> out;
    for (int p = 0; p < l.pages.size(); ++p) {
        const Page &page = l.pages[p];
        for (const PageItem &it : page.items) {
            if (it.object != object || it.text.trimmed().isEmpty())
                continue;
            QString unit;
            QString figure = it.text.trimmed();
            if (!unitObject.isEmpty()) {
                for (const PageItem &u : page.items)
                    if (u.object == unitObject && std::abs(u.rect.top() - it.rect.top()) < 1)
                        unit = u.text.trimmed();
            } else if (const int blank = figure.indexOf(QLatin1Char(' ')); blank > 0) {
                unit = figure.mid(blank + 1).trimmed();
                figure = figure.left(blank);
            }
            bool ok = false;
            const qint64 thousandths = qRound64(QString(figure).remove(QLatin1Char(',')).toDouble(&ok) * 1000);
            EXPECT_TRUE(ok) << object.toStdString() << ": \"" << it.text.toStdString() << "\" is no quantity";
            // The next line of the same text, right under the last.
            if (!out.isEmpty() && out.last().page == p && std::abs(it.rect.top() - out.last().bottom) < 0.5
                && !out.last().perUnit.contains(unit)) {
                out.last().perUnit[unit] = thousandths;
                out.last().bottom = it.rect.bottom();
                out.last().text += QLatin1Char('\n') + it.text;
                continue;
            }
            out << Printed_Quantity{p, it.rect.top(), it.rect.bottom(), {{unit, thousandths}}, it.text};
        }
    }
    return out;
}

// The units of a figure that come to something.
QMap<QString, qint64> Not_Nothing(QMap<QString, qint64> perUnit)
{
    for (auto it = perUnit.begin(); it != perUnit.end();)
        it = it.value() == 0 ? perUnit.erase(it) : std::next(it);
    return perUnit;
}

QString Describe(const QMap<QString, qint64> &perUnit)
{
    QStringList d;
    for (auto it = perUnit.cbegin(); it != perUnit.cend(); ++it)
        d << QString::number(it.value() / 1000.0, 'f', 3) + QLatin1Char(' ') + it.key();
    return d.join(QStringLiteral(" / "));
}

// One firm's goods in four units: logs kept in cubic feet, squares in cubic
// metres, doors counted in pieces and nails in kilograms, bought on a GST
// bill keyed in cubic metres (the nails in kilograms under their own unit),
// on a VAT-era bill keyed in each line's quantity and on a voucher, sold on
// a sawn-size invoice and on one keyed in cubic metres, returned on a
// credit note and a debit note.
class Quantity_Totals : public Trading_Documents {
protected:
    qint32 Logs = 0, Squares = 0, Doors = 0, Nails = 0;
    void SetUp() override
    {
        Trading_Documents::SetUp();
        const qint32 cmt = qint32(Next_Id("UnitMast"));
        Insert("UnitMast", {{"Autotrno", cmt}, {"Code", "CMT"}, {"Name", "CUBIC METRE"}});
        Insert("UnitMast", {{"Autotrno", cmt + 1}, {"Code", "PCS"}, {"Name", "PIECES"}});
        Insert("UnitMast", {{"Autotrno", cmt + 2}, {"Code", "KGS"}, {"Name", "KILOGRAMS"}});
        const qint32 mill = Ledger("P1", "Ganesh Saw Mill"), buyer = Ledger("C1", "Alpha Furniture");
        Logs = Item("LOG", "Sagwan Logs", 40, 700, 28000);
        Squares = Item("SQ", "Teak Squares", 1.5, 30000, 45000, 1, {{"UnitAuto", cmt}});
        Doors = Item("DR", "Door Frames", 5, 1000, 5000, 1, {{"UnitAuto", cmt + 1}});
        Nails = Item("NL", "Wire Nails", 50, 80, 4000, 1, {{"UnitAuto", cmt + 2}});
        Insert("PurchaseEntry", {{"Autotrno", 1}, {"VoucherNo", "0001"}, {"VoucherDate", QDate(2019, 4, 20)}, {"PartyName", "Ramesh"},
                                 {"ItemDesc", "Babul Firewood"}, {"Qty", 12}, {"Amount", 600}});
        // The window's TotQty adds the measure column: 3.37 + 2.5 + 1.25 + 25.
        Bill("Pur_Mast", "G-1", QDate(2019, 5, 1), mill,
             {{"EntryMode", 2}, {"BillMode", 3}, {"TotQty", 32.12}, {"NetAmount", 169990}, {"ItemName", "Sagwan Logs"}},
             {{Logs, 48, 3.37, 90990}, {Squares, 12, 2.5, 75000}, {Doors, 20, 1.25, 5000}, {Nails, 1, 25, 2000}});
        Bill("Pur_Mast", "V-1", QDate(2019, 5, 2), mill, {{"TotQty", 30}, {"NetAmount", 7300}, {"ItemName", "Sagwan Logs"}},
             {{Logs, 10, 0, 7000}, {Nails, 20, 0, 300}});
        Bill("Inv_Mast", "S-1", QDate(2019, 6, 1), buyer, {{"BillMode", 2}, {"TotQty", 20}, {"NetAmount", 17000}},
             {{Logs, 12, 20.125, 16100}, {Doors, 2, 0, 900}});
        Bill("Inv_Mast", "S-2", QDate(2019, 6, 2), buyer, {{"BillMode", 3}, {"TotQty", 3}, {"NetAmount", 16000}},
             {{Squares, 1, 0.5, 15000}, {Nails, 1, 10, 1000}});
        Document("cr_Mast", "C-1", QDate(2019, 7, 1), buyer, {{Logs, 2, 1400}, {Doors, 1, 450}});
        Document("db_Mast", "D-1", QDate(2019, 7, 2), mill, {{Nails, 5, 400}, {Squares, 0.25, 7500}});
    }
    struct Sub {
        qint32 item;
        double qty, measure, amount;
    };
    qint32 Bill(const QString &table, const QString &no, const QDate &date, qint32 party, const QVariantMap &header,
                const QVector<Sub> &lines)
    {
        const qint32 id = Document(table, no, date, party, {}, header);
        for (const Sub &l : lines)
            Insert(table.left(table.indexOf('_')) + "_Sub", {{"MainAuto", id}, {"ItemAuto", l.item}, {"Qty", l.qty},
                                                             {"CFT", l.measure}, {"RatePer", 1}, {"Amount", l.amount}});
        return id;
    }
};

// Every document that totals quantities of items kept in units of their
// own: each total stands beside its unit, one line a unit, and adds the
// quantities the document prints of that unit, in its group and in the
// whole document; no figure adds two units. A table of the documents: the
// quantities summed, where a row names its unit (its own column, or beside
// the figure), and the totals of its groups.
TEST_F(Quantity_Totals, EveryQuantityTotalStandsBesideItsUnitAndAddsThePrintedQuantitiesOfThatUnit)
{
    struct Case {
        const char *mode;
        QStringList columns;
        const char *rows, *rowUnit; // the rows' objects ("%1" the column) and their unit's, "" beside the figure
        const char *group, *groupUnit; // a group's totals and their unit's; "" for none
    };
    const QStringList stock = {"OpQty", "PurQty", "crQty", "sALEQty", "DbQty", "ClQty"};
    const QStringList form = {"OpQty", "RecQty", "IssueQty", "ClQty"};
    const QStringList ledger = {"RECQTY", "ISSUEQTY"};
    const Case cases[] = {
        {"ItemStkSumm", stock, "%1", "UnitCode", "", ""},
        {"FORM201C", form, "%1", "UnitCode", "", ""},
        {"ItemStkDetail", ledger, "%1", "UnitCode", "G1%1", "GroupUnitCode"},
        {"ItemStkDetailVal", ledger, "%1", "UnitCode", "G1%1", "GroupUnitCode"},
        {"PurItemDet", {"Qty"}, "%1", "UnitCode", "G1%1", ""},
        {"PurPartyDet", {"Qty"}, "%1", "UnitCode", "G1%1", ""},
        {"SaleItemDet", {"Qty"}, "%1", "UnitCode", "G1%1", ""},
        {"SalePartyDet", {"Qty"}, "%1", "UnitCode", "G1%1", ""},
        {"PurItemSumm", {"Qty"}, "G1%1", "", "", ""},
        {"PurPartySumm", {"Qty"}, "G1%1", "", "", ""},
        {"SaleItemSumm", {"Qty"}, "G1%1", "", "", ""},
        {"SalePartySumm", {"Qty"}, "G1%1", "", "", ""},
        {"InwardRegister", {"CMT"}, "G1%1", "", "", ""},
        {"OutwardRegister", {"Qty"}, "G1%1", "", "", ""},
    };
    for (const Case &c : cases) {
        const Layout l = View(QLatin1String(c.mode));
        // To look at the pages: VELMORA_DOCUMENT_PDFS names a folder for them.
        if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
            Write_Pdf(l, folder + "/units-" + c.mode + ".pdf");
        for (const QString &column : c.columns) {
            SCOPED_TRACE(std::string(c.mode) + " " + column.toStdString());
            const QVector<Printed_Quantity> rows = Printed_Quantities(l, QString(c.rows).arg(column), QLatin1String(c.rowUnit));
            ASSERT_FALSE(rows.isEmpty());
            QMap<QString, qint64> all;
            for (const Printed_Quantity &r : rows)
                for (auto it = r.perUnit.cbegin(); it != r.perUnit.cend(); ++it)
                    all[it.key()] += it.value();
            // No quantity of this firm's is of no unit; the goods are in
            // several units.
            all = Not_Nothing(all);
            EXPECT_FALSE(all.contains(QString())) << Describe(all).toStdString();
            EXPECT_GE(all.size(), 2) << Describe(all).toStdString();
            const QVector<Printed_Quantity> total = Printed_Quantities(l, "Total" + column);
            ASSERT_EQ(total.size(), 1) << [&] {
                std::string d;
                for (const Printed_Quantity &t : total)
                    d += t.text.toStdString() + " at " + std::to_string(t.top) + "-" + std::to_string(t.bottom) + "; ";
                return d;
            }();
            EXPECT_EQ(Describe(Not_Nothing(total.first().perUnit)), Describe(all)) << total.first().text.toStdString();
            if (QLatin1String(c.group).isEmpty())
                continue;
            // Each group's total adds the rows printed since the last.
            const QVector<Printed_Quantity> groups = Printed_Quantities(l, QString(c.group).arg(column), QLatin1String(c.groupUnit));
            ASSERT_FALSE(groups.isEmpty());
            int next = 0;
            for (const Printed_Quantity &g : groups) {
                QMap<QString, qint64> added;
                for (; next < rows.size() && std::make_pair(rows[next].page, rows[next].top) < std::make_pair(g.page, g.top); ++next)
                    for (auto it = rows[next].perUnit.cbegin(); it != rows[next].perUnit.cend(); ++it)
                        added[it.key()] += it.value();
                EXPECT_FALSE(Not_Nothing(g.perUnit).contains(QString())) << "a group's total without its unit: " << g.text.toStdString();
                EXPECT_EQ(Describe(Not_Nothing(g.perUnit)), Describe(Not_Nothing(added))) << g.text.toStdString();
            }
            EXPECT_EQ(next, rows.size());
        }
    }
}

// Every stock summary foots as it is printed: on every row the opening and
// what came in less what went out is the closing, each figure as printed.
// A volume put into the other measure is kept whole, and the summaries
// print it to the fourth decimal: 50 cubic feet of teak, its unit moved to
// cubic metres, open at 1.41584.., 1 cubic metre bought and 5 cubic feet
// sold (0.14158..) close at 2.27425..; printed 1.4158 + 1.000 - 0.1415 =
// 2.2743, where each figure rounded alone gave an issue of 0.1416. The
// firm's logs move with it, their bills in both volumes.
TEST_F(Quantity_Totals, EveryStockSummaryFootsAsPrintedOnEveryRow)
{
    const qint32 feet = qint32(Next_Id("UnitMast"));
    Insert("UnitMast", {{"Autotrno", feet}, {"Code", "CFT"}, {"Name", "CUBIC FEET"}});
    const qint32 teak = Item("TK", "Teak Logs", 50, 700, 35000, 1, {{"UnitAuto", feet}});
    const qint32 bought = Document("Pur_Mast", "G-2", QDate(2019, 8, 1), Ledger("P2", "Kota Timber"), {},
                                   {{"EntryMode", 2}, {"BillMode", 3}, {"NetAmount", 26000}, {"ItemName", "Teak Logs"}});
    Insert("Pur_Sub", {{"MainAuto", bought}, {"ItemAuto", teak}, {"Qty", 4}, {"CFT", 1}, {"Rate", 26000}, {"RatePer", 1}, {"Amount", 26000}});
    const qint32 sold = Document("Inv_Mast", "S-9", QDate(2019, 8, 2), Ledger("C2", "Jain Furniture"), {},
                                 {{"EntryMode", 2}, {"BillMode", 1}, {"NetAmount", 4500}});
    Insert("Inv_Sub", {{"MainAuto", sold}, {"ItemAuto", teak}, {"Qty", 2}, {"CFT", 5}, {"Rate", 900}, {"RatePer", 1}, {"Amount", 4500}});
    Move_Unit(feet, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres);
    Move_Unit(1, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres);

    // A printed figure in ten-thousandths (paise for a value).
    const auto figure = [](const QString &text, int places) {
        bool ok = false;
        const double v = QString(text).remove(',').toDouble(&ok);
        EXPECT_TRUE(ok) << text.toStdString();
        return qRound64(v * std::pow(10, places));
    };
    struct Case {
        const char *mode;
        QStringList in, out; // added to the opening, taken from it
        const char *opening, *closing;
        int places;
    };
    const Case cases[] = {
        {"ItemStkSumm", {"PurQty", "crQty"}, {"sALEQty", "DbQty"}, "OpQty", "ClQty", 4},
        {"ItemStkSummVal", {"RecQty"}, {"IssueQty"}, "OpQty", "ClQty", 4},
        {"ItemStkSummVal", {"RecValue"}, {"IssueValue"}, "OpValue", "ClValue", 2},
        {"FORM201C", {"RecQty"}, {"IssueQty"}, "OpQty", "ClQty", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.closing);
        const Layout l = View(QLatin1String(c.mode));
        int rows = 0;
        for (const Page &page : l.pages) {
            // The figures of each row by where it stands.
            QMap<double, QMap<QString, QString>> line;
            for (const PageItem &it : page.items)
                line[it.rect.top()][it.object] = it.text;
            for (const QMap<QString, QString> &cells : std::as_const(line)) {
                if (!cells.contains(QLatin1String(c.closing)) || !cells.contains("ItemCode"))
                    continue;
                ++rows;
                qint64 reached = figure(cells.value(c.opening), c.places);
                QString sum = cells.value(c.opening);
                for (const QString &in : c.in) {
                    reached += figure(cells.value(in), c.places);
                    sum += " + " + cells.value(in);
                }
                for (const QString &out : c.out) {
                    reached -= figure(cells.value(out), c.places);
                    sum += " - " + cells.value(out);
                }
                EXPECT_EQ(reached, figure(cells.value(c.closing), c.places))
                    << cells.value("ItemCode").toStdString() << ": " << sum.toStdString() << " printed as " << cells.value(c.closing).toStdString();
            }
        }
        EXPECT_EQ(rows, 5) << "every item";
    }
    const Layout valued = View("ItemStkSummVal");
    const int at = int(All(valued, "ItemCode").indexOf("TK"));
    ASSERT_GE(at, 0);
    EXPECT_EQ((QStringList{All(valued, "OpQty").value(at), All(valued, "RecQty").value(at), All(valued, "IssueQty").value(at),
                           All(valued, "ClQty").value(at)}),
              (QStringList{"1.4158", "1.000", "0.1415", "2.2743"}));
}

// The goods registers list each voucher and bill on its line with its goods
// unit by unit, from its lines as the stock counts them: never the bill's
// TotQty, which adds whatever its window's quantity column holds (32.12 of
// cubic metres, pieces' cubic metres and kilograms). The vouchers' own
// quantities, of no unit, stand apart under their own heading; a bill's
// net amount counts once however many units its goods are in.
TEST_F(Quantity_Totals, TheGoodsRegistersGiveEachBillsGoodsUnitByUnit)
{
    const Layout in = View("InwardRegister");
    EXPECT_EQ(All(in, "VoucherNo"), (QStringList{"0001", "G-1", "V-1"}));
    EXPECT_EQ(All(in, "G1Qty"), (QStringList{"12.000", "0.000", "0.000"}));
    EXPECT_EQ(All(in, "G1CMT"), (QStringList{"0.000", "119.011 CFT", "2.500 CMT", "25.000 KGS", "20.000 PCS", "10.000 CFT", "20.000 KGS"}));
    EXPECT_EQ(All(in, "TotalQty"), QStringList{"12.000"});
    EXPECT_EQ(All(in, "TotalCMT"), (QStringList{"129.011 CFT", "2.500 CMT", "45.000 KGS", "20.000 PCS"}));
    for (const Page &p : in.pages) {
        EXPECT_TRUE(p.contains("Bill Qty")) << "the heading says what it holds, not CMT";
        EXPECT_FALSE(p.contains("CMT")) << "no column of kilograms headed in cubic metres";
        EXPECT_FALSE(p.contains("32.120"));
    }

    const Layout out = View("OutwardRegister");
    EXPECT_EQ(All(out, "BillNo"), (QStringList{"S-1", "S-2"}));
    EXPECT_EQ(All(out, "G1Qty"), (QStringList{"20.125 CFT", "2.000 PCS", "0.500 CMT", "10.000 KGS"}));
    EXPECT_EQ(All(out, "G1NetAmount"), (QStringList{"17000.00", "16000.00"}));
    EXPECT_EQ(All(out, "TotalNetAmount"), QStringList{"33000.00"});
    EXPECT_EQ(All(out, "TotalQty"), (QStringList{"20.125 CFT", "0.500 CMT", "10.000 KGS", "2.000 PCS"}));

    // A bill without lines has its line, of no goods.
    Document("Inv_Mast", "S-3", QDate(2019, 6, 3), Ledger("C2", "Cash Buyer"), {}, {{"TotQty", 7}, {"NetAmount", 50}});
    const Layout more = View("OutwardRegister");
    EXPECT_EQ(All(more, "BillNo"), (QStringList{"S-1", "S-2", "S-3"}));
    EXPECT_EQ(All(more, "G1Qty").last(), "0.000");
    EXPECT_EQ(All(more, "TotalNetAmount"), QStringList{"33050.00"});
    EXPECT_EQ(All(more, "TotalQty"), (QStringList{"20.125 CFT", "0.500 CMT", "10.000 KGS", "2.000 PCS"}));
}

// The firm's logs are kept in a unit it spells "CU.FT" (named "Cu.Ft."),
// moved to cubic metres once their lines were keyed, and its squares in one
// spelt "M3": every document that names a quantity's unit names the logs'
// figures, cubic metres now, by their measure ("CMT"), never by the code
// that says cubic feet; the squares', doors' and nails' units keep their
// names as written. The sale of 20.125 cubic feet of logs reads 0.570 CMT.
TEST_F(Quantity_Totals, AFigureIsNamedByItsMeasureWhereItsUnitsCodeSaysTheOtherVolume)
{
    Year_Conn.exec("UPDATE UnitMast SET Code = 'CU.FT', Name = 'Cu.Ft.' WHERE Autotrno = 1");
    Year_Conn.exec("UPDATE UnitMast SET Code = 'M3', Name = 'Cu.Mtr.' WHERE Code = 'CMT'");
    Move_Unit(1, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres);
    struct Case {
        const char *mode, *rows, *rowUnit; // a quantity's objects and its unit's, "" beside the figure
    };
    const Case cases[] = {
        {"ItemStkSumm", "ClQty", "UnitCode"},      {"ItemStkSummVal", "ClQty", "UnitCode"},
        {"FORM201C", "RecQty", "UnitCode"},        {"ItemStkDetail", "ISSUEQTY", "UnitCode"},
        {"ItemStkDetailVal", "RECQTY", "UnitCode"}, {"PurItemDet", "Qty", "UnitCode"},
        {"PurPartyDet", "Qty", "UnitCode"},        {"SaleItemDet", "Qty", "UnitCode"},
        {"SalePartyDet", "Qty", "UnitCode"},       {"PurItemSumm", "G1Qty", ""},
        {"SaleItemSumm", "G1Qty", ""},             {"SalePartySumm", "G1Qty", ""},
        {"InwardRegister", "G1CMT", ""},           {"OutwardRegister", "G1Qty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const Layout l = View(QLatin1String(c.mode));
        if (const QString folder = qEnvironmentVariable("VELMORA_DOCUMENT_PDFS"); !folder.isEmpty())
            Write_Pdf(l, folder + "/named-" + c.mode + ".pdf");
        QStringList misnamed;
        for (const Page &page : l.pages)
            for (const PageItem &it : page.items)
                if (it.text.contains("CU.FT", Qt::CaseInsensitive))
                    misnamed << it.object + ": " + it.text;
        EXPECT_TRUE(misnamed.isEmpty()) << misnamed.join('\n').toStdString();
        QStringList units;
        for (const Printed_Quantity &q : Printed_Quantities(l, QLatin1String(c.rows), QLatin1String(c.rowUnit)))
            for (auto it = q.perUnit.cbegin(); it != q.perUnit.cend(); ++it)
                if (!it.key().isEmpty() && !units.contains(it.key()))
                    units << it.key();
        units.sort();
        EXPECT_EQ(units.join(", ").toStdString(), "CMT, KGS, M3, PCS");
    }

    // The sale of 20.125 cubic feet of logs, in cubic metres and so named.
    const Layout sale = View("SaleItemDet");
    QStringList logs;
    const QStringList items = All(sale, "Qty"), named = All(sale, "UnitCode");
    ASSERT_EQ(items.size(), named.size());
    for (int r = 0; r < items.size(); ++r)
        logs << items[r] + ' ' + named[r];
    EXPECT_TRUE(logs.contains("0.570 CMT")) << logs.join(", ").toStdString();
    EXPECT_TRUE(All(View("OutwardRegister"), "G1Qty").contains("0.570 CMT"));
}

TEST_F(Trading_Documents, RateSummaryReadsBackFromPdf)
{
    const qint32 buyer = Ledger("R1", "Regular Buyer");
    Document("Inv_Mast", "S-1", QDate(2019, 6, 1), buyer, {},
             {{"EntryMode", 2}, {"BillType", 1}, {"TaxPer", 18}, {"TAXAuto", 3}, {"TaxableAmt", 1000}, {"TAXAMT1", 90}, {"TAXAMT2", 90},
              {"TAXAMT3", 0}});
    Report_Mode = "GSTReports";
    FrmReport w;
    w.Form_Load();
    w.OptGST1->setChecked(true);
    w.CmdView_Click();
    ASSERT_EQ(Shown, QStringList{"GST1"});
    const Layout l = Bind_Report("GST1")->run();
    EXPECT_EQ(All(l, "ENTRYTYPE"), QStringList{"INTRA SALE"});
    EXPECT_EQ(All(l, "CompanyAddress"), QStringList{"12 Timber Market, Kota"});
    // The grand total line carries its figures.
    EXPECT_EQ(All(l, "TotalTAXABLEAMT"), QStringList{"1000.00"});
    EXPECT_EQ(All(l, "TotalTAXAMT1"), QStringList{"90.00"});
    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    const QString text = Pdf_Text(l, "gst1.pdf");
    for (const char *expected : {"GST Rate Summary", "GSTIN: 08AAACS1234F1Z5", "INTRA SALE", "18.00", "1000.00", "90.00"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
