// The rows the viewer feeds the GST summaries, and the trading documents as
// they lay those rows out: the stock summary's closing figures, the stock
// ledger's running balance, and two documents written to PDF and read back.

#include "trading_fixture.h"

#include "platform/report/report.h"
#include "reports/trading/FrmReport.h"
#include "viewer/catalogue.h"
#include "reports/trading/tradingqueries.h"

#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace report;

namespace {

const QDate From(2019, 4, 1), To(2020, 3, 31);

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
    Layout View(const QString &mode)
    {
        Report_Mode = mode;
        FrmReport w;
        w.Form_Load();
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
    EXPECT_EQ(All(qty, "ClosingQty"), QStringList{"13.000"}) << "10 + 5 + 2 - 3 - 1, and no other workstation's row";
    EXPECT_EQ(All(qty, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(All(qty, "PeriodText"), QStringList{"From 01/04/2019 To 31/03/2020"});

    const Layout value = View("ItemStkSummVal");
    EXPECT_EQ(All(value, "ClosingValue"), QStringList{"1300.00"}) << "valued at the opening rate";
    const Layout form = View("FORM201C");
    EXPECT_EQ(All(form, "ClosingQty"), QStringList{"12.000"}) << "the form's own columns: opening + incoming - outgoing";
    EXPECT_EQ(All(form, "GstNoLine"), QStringList{"Sales Tax No. : RJ-VAT-0077"});

    if (QStandardPaths::findExecutable("gs").isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    const QString text = Pdf_Text(qty, "stocksummary.pdf");
    for (const char *expected : {"Shree Ram's Timber", "Item Stock Summary", "From 01/04/2019 To 31/03/2020", "TK01", "Teak Logs",
                                 "10.000", "13.000", "Grand Total"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(Trading_Documents, StockLedgerCarriesTheBalanceFromLineToLineOfEachItem)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000);
    const qint32 sal = Item("SL01", "Sal Sizes", 4, 50, 200);
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5, 600}, {sal, 1, 60}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}});
    Document("cr_Mast", "C-1", QDate(2019, 5, 4), party, {{teak, 2, 150}});
    const Layout l = View("ItemStkDetailVal");
    EXPECT_EQ(All(l, "Balance"), (QStringList{"10.000", "15.000", "12.000", "14.000", "4.000", "5.000"}));
    EXPECT_EQ(All(l, "BalanceAmount"), (QStringList{"1000.00", "1500.00", "1200.00", "1400.00", "200.00", "250.00"}));
    EXPECT_EQ(All(l, "Kind"), (QStringList{"Opening", "Purchase", "Sale", "Credit Note", "Opening", "Purchase"}));
    EXPECT_EQ(All(l, "GroupItemDesc"), (QStringList{"Teak Logs", "Sal Sizes"}));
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
