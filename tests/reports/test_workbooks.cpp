// The Excel button: its guards and proposed names, the four workbooks read
// back by another program, and saving: a failure leaves nothing, the file
// is offered to open, a twice-cancelled dialog saves in its own folder.

#include "trading_fixture.h"

#include "platform/datepicker.h"
#include "reports/trading/FrmReport.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/workbooks.h"
#include "support/workbookreader.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>

namespace {

// Fixture that lets a test press the Excel button without a real window: the save dialog and the
// file opener are replaced by hooks that note what they were given and answer from the fields
// below. A test keys its documents, puts a path into Answers and button presses into Box_Answers,
// opens a report with Window, clicks, and then checks Proposed, Opened and the workbook read back
// from Folder.
class Workbooks : public Trading_Fixture {
protected:
    QStringList Proposed; // the names the save dialog was opened with
    QStringList Answers;  // what it answers in turn; "" cancels
    // Paths handed to the file opener; stays empty when the user answers No to opening.
    QStringList Opened;
    // What the file opener reports back; false plays a machine that cannot open the workbook.
    bool Open_Works = true;
    // One folder for each test, named after it, so that a listing of its files shows what this
    // test's clicks left behind.
    QString Folder;

    void SetUp() override
    {
        Trading_Fixture::SetUp();
        Folder = QDir(test::Temp_Folder()).filePath(QString("books-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir().mkpath(Folder);
        Program_Folder = Folder;
        // The two checks run whenever a dialog opens, so each test that saves also proves the
        // start folder and the filter. With Answers used up the hook returns an empty string,
        // which is a cancel.
        Set_Save_Dialog([this](QWidget *, const QString &folder, const QString &proposed, const QString &filter) {
            EXPECT_EQ(folder, Folder);
            EXPECT_EQ(filter, "Excel File (*.xlsx)");
            Proposed << proposed;
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        });
        Set_File_Opener([this](const QString &path) {
            Opened << path;
            return Open_Works;
        });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture, so they are taken away before it is
        // destroyed.
        Set_Save_Dialog({});
        Set_File_Opener({});
        Trading_Fixture::TearDown();
    }
    QString Path(const QString &name) const { return QDir(Folder).filePath(name); }

    // Presses Excel in a mode, answering the picker by ticking ids.
    void Excel(FrmReport &w, const QList<qint32> &ticked = {})
    {
        // The list is copied into the hook because the hook stays installed after this call
        // returns.
        Set_Lookup_Window_Opener([ticked] {
            // A tick is a 'B' added to branchstr. It goes to the row with that id in each of the
            // three tables, so one helper serves accounts, tax classes and items. In MySQL concat
            // with a NULL gives NULL, hence the ifnull.
            for (qint32 id : ticked)
                for (const char *table : {"Master", "FormMast", "ItemMaster"})
                    Year_Conn.exec(QString("UPDATE %1 SET branchstr=concat(ifnull(branchstr,''),'B') WHERE Autotrno=%2").arg(table).arg(id));
        });
        w.cmdEXCEL_Click();
    }

    // Opens a report the way the menu would: the two mode globals are set first, then the window
    // is built and Form_Load is called by hand, since the window is never shown. The caller owns
    // the result.
    static FrmReport *Window(const QString &mode, int subMode = 0)
    {
        Report_Mode = mode;
        Report_Sub_Mode = subMode;
        auto *w = new FrmReport;
        w->Form_Load();
        return w;
    }
};

// A macro and not a function, because GTEST_SKIP and ASSERT_TRUE return from the function they
// stand in: inside a helper they would end the helper and the test would run on. It also declares
// the reader in the test's own scope. Without openpyxl whatever follows it is skipped, so checks
// that need no workbook stand before it.
#define READ_BACK(read, file)                                                                   \
    if (!test::Openpyxl_Available())                                                            \
        GTEST_SKIP() << "no openpyxl to read the workbook back";                               \
    const test::Read_Workbook read(file);                                                       \
    ASSERT_TRUE(read.ok()) << read.error().toStdString()

TEST_F(Workbooks, GuardsRefuseBeforeAnythingIsAskedOrWritten)
{
    test::Box_Answers boxes;
    std::unique_ptr<FrmReport> gst(Window("GSTReports"));
    gst->cmdEXCEL_Click(); // B2C Detail is chosen
    EXPECT_EQ(boxes.lastPrompt(), "Only GST B2B Report Generate.....");
    EXPECT_EQ(boxes.calls().last().style, int(vbOKOnly));

    // Another mode with another guard: here the summary option is what the click refuses.
    std::unique_ptr<FrmReport> form(Window("Sale201ARegister"));
    form->OptSummary->setChecked(true);
    bool picked = false;
    // Set before the click to prove the order: the guard must speak before the picker opens.
    Set_Lookup_Window_Opener([&] { picked = true; });
    form->cmdEXCEL_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Only Detail Report Generate.....");
    EXPECT_FALSE(picked);

    // Sub mode 5 is refused, while the tests below export the same register with sub modes 1 and
    // 2.
    std::unique_ptr<FrmReport> reg(Window("PurchaseRegister", 5));
    reg->cmdEXCEL_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Only Purchase Report Generate.....");
    // One box for each of the three refused clicks, so no guard lets the click run on to a second
    // message.
    EXPECT_EQ(boxes.calls().size(), 3);
    EXPECT_TRUE(Proposed.isEmpty());
    // Hidden files are listed too, so a half-written temporary file would also be found.
    EXPECT_TRUE(QDir(Folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A cancelled picker ends the click: nothing is asked, nothing written.
    std::unique_ptr<FrmReport> stock(Window("FORM201C"));
    // Choosing by item group makes the click open the picker, and the hook then plays the Cancel
    // button by setting Entry_Mode.
    stock->OptItemGrpSel->setChecked(true);
    Set_Lookup_Window_Opener([] { Entry_Mode = "Cancel"; });
    stock->cmdEXCEL_Click();
    EXPECT_TRUE(Proposed.isEmpty());
    // The stock summary table is still empty, so the click ended before the form's figures were
    // worked out.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary"), 0.0);
}

TEST_F(Workbooks, SaleRegisterOfThreeDocumentsWithItsTotalRow)
{
    // Two sales accounts, of which the picker will tick the first, so the second one's bill must
    // stay out.
    const qint32 sales = Ledger("SALE", "Sales A/c"), other = Ledger("OTH", "Other Sales");
    const qint32 buyer = Ledger("B1", "Mohan Furniture", {{"GSTNo", "08AAACM0001A1Z5"}});
    // Keys one sale bill with two taxes of 9% and 10 added after tax: 1000 gives 90 + 90 and a net
    // of 1190. The entries in more replace these defaults, but the net is not worked out again
    // from them.
    auto sale = [&](const char *no, const QDate &date, double taxable, const QVariantMap &more = {}) {
        QVariantMap v = {{"AcAuto", sales}, {"TaxableAmt", taxable}, {"TAXAMT1", taxable * 0.09}, {"TAXAMT2", taxable * 0.09},
                         {"TAXAMT3", 0}, {"AfterTaxAmt", 10}, {"NetAmount", taxable * 1.18 + 10}, {"Consignee", ""}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v[it.key()] = it.value();
        Document("Inv_Mast", no, date, buyer, {}, v);
    };
    // The first and last bills fall on the first and the last day of the year, which both belong
    // to the period; 015, one day later, does not.
    sale("012", QDate(2019, 4, 1), 1000);
    // Has a consignee, whose name must appear in place of the buyer's, and a NULL after-tax
    // amount, which must be written as 0.
    sale("013", QDate(2019, 9, 9), 2000, {{"Consignee", "Site Office"}, {"AfterTaxAmt", QVariant()}});
    sale("014", QDate(2020, 3, 31), 500);
    sale("015", QDate(2020, 4, 1), 700);                  // after the period
    sale("016", QDate(2019, 5, 1), 300, {{"AcAuto", other}}); // an account not chosen
    Answers << Path("register.xlsx");
    std::unique_ptr<FrmReport> w(Window("PurchaseRegister", 2));
    // The option that makes the click ask for accounts; Excel then answers by ticking.
    w->OptPartySel->setChecked(true);
    test::Box_Answers boxes;
    // OK closes the "File Created" message and No declines the offer to open, which is why Opened
    // stays empty.
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    Excel(*w, {sales});
    // The proposed name carries the last day of the period.
    EXPECT_EQ(Proposed, QStringList{"Sale 31-03-2020.xlsx"});
    ASSERT_EQ(boxes.calls().size(), 2) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(boxes.calls()[0].prompt, "File Created On Path :" + QDir::toNativeSeparators(Path("register.xlsx")));
    EXPECT_EQ(boxes.calls()[1].prompt, "Do You Want to Open File Here?");
    EXPECT_TRUE(Opened.isEmpty());

    READ_BACK(read, Path("register.xlsx"));
    const QString s = "B2B Register";
    EXPECT_EQ(read.sheets(), QStringList{s});
    EXPECT_EQ(read.cell(s, "A1").text, "Shree Ram's Timber");
    EXPECT_EQ(read.cell(s, "A2").text, "Sale Register From 01/04/2019 To 31/03/2020");
    EXPECT_EQ(read.cell(s, "A3").text, "GSTNO: 08AAACS1234F1Z5");
    // The cell must hold text: as a number 012 would turn into 12.
    EXPECT_EQ(read.cell(s, "A5").type, "s");
    EXPECT_EQ(read.cell(s, "A5").text, "012") << "a bill number keeps its zero";
    EXPECT_EQ(read.cell(s, "B5").text, "01-Apr-2019");
    EXPECT_EQ(read.cell(s, "C5").text, "Mohan Furniture");
    // Bill 013 shows its consignee, while 012 in the row above has an empty one and shows the
    // buyer.
    EXPECT_EQ(read.cell(s, "C6").text, "Site Office");
    EXPECT_EQ(read.cell(s, "D5").text, "08AAACM0001A1Z5");
    EXPECT_EQ(read.cell(s, "E6").number, 2000);
    EXPECT_EQ(read.cell(s, "J6").type, "n") << "a missing amount is 0";
    EXPECT_EQ(read.cell(s, "J6").number, 0);
    // Three bills fill rows 5 to 7, so the total stands in row 8. A bill wrongly let in would push
    // it down.
    EXPECT_EQ(read.cell(s, "B8").text, "Grand Total : ");
    // The seven amount columns; the loop ends at the string's closing zero.
    const char *columns = "EFGHIJK";
    for (int i = 0; columns[i]; ++i) {
        const QString c = QString(QChar(columns[i]));
        const test::Read_Cell total = read.cell(s, c + "8");
        // The formulas are written with small column letters, so the expected text is made the
        // same way: column E gives =SUM(e5:e7).
        EXPECT_EQ(total.text, "=SUM(" + c.toLower() + "5:" + c.toLower() + "7)");
        EXPECT_TRUE(total.bold);
        EXPECT_EQ(total.size, 10);
        EXPECT_EQ(total.fontColour, "0000FF");
        EXPECT_EQ(read.cell(s, c + "5").numberFormat, "###0.00");
        EXPECT_EQ(total.numberFormat, "###0.00");
    }
    // 1000 + 2000 + 500. The sum is stored beside the formula, so a program that reads the file
    // without recalculating still sees a figure.
    EXPECT_EQ(read.cell(s, "E8").number, 3500) << "the cached sum";
    EXPECT_EQ(read.cell(s, "I8").number, 0) << "no cess";
    EXPECT_EQ(read.cell(s, "I6").number, 0);
    EXPECT_TRUE(read.cell(s, "A1").border);
    EXPECT_TRUE(read.cell(s, "K8").border);
    // The border ends with the total row, and so does the sheet, as the last check of this test
    // says.
    EXPECT_FALSE(read.cell(s, "A9").border);
    EXPECT_TRUE(read.cell(s, "A8").bold);
    EXPECT_EQ(read.cell(s, "A1").fontColour, "FF0000");
    // K is the last column, so these fills prove that the heading bands run across the whole
    // width.
    EXPECT_EQ(read.cell(s, "K1").fill, "FFFFC0");
    EXPECT_EQ(read.cell(s, "K3").fill, "FF8000");
    EXPECT_EQ(read.cell(s, "A4").text, "Invoice No");
    EXPECT_EQ(read.cell(s, "K4").fill, "FFFF80");
    EXPECT_EQ(read.cell(s, "K4").size, 10);
    EXPECT_EQ(read.cell(s, "C5").size, 9);
    // Column widths are stored as fractions, hence the tolerance.
    EXPECT_NEAR(read.width(s, "C"), 30.71, 0.01);
    EXPECT_EQ(read.maxRow(s), 8);
}

TEST_F(Workbooks, Gstr1CountsEachInvoiceOnceAndKeepsB2bToItsRows)
{
    const qint32 buyer = Ledger("R1", "Regular Buyer", {{"GSTNo", "08ABCDE1234F1Z5"}});
    const qint32 dealer = Ledger("U1", "Unregistered Dealer", {{"GSTNo", ""}});
    // Unit 2 is given to the sizes, so that the hsn sheet has a unit of its own to show for them.
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "NOS"}, {"Name", "NOS"}});
    const qint32 logs = Item("TK", "Teak Logs", 0, 0, 0, 1, {{"HSNNo", "4403"}});
    const qint32 sizes = Item("SL", "Sal Sizes", 0, 0, 0, 1, {{"HSNNo", "4407"}, {"UnitAuto", 2}});
    // Keys an invoice to the registered buyer, by default taxed at 18% and fit for the b2b sheet;
    // the entries in more turn it into the kinds that must stay out. The blanks around Kota are
    // there to be trimmed.
    auto invoice = [&](const char *no, const QDate &date, const QVector<Line> &lines, const QVariantMap &more) {
        QVariantMap v = {{"EntryMode", 2}, {"BillType", 1}, {"TranMode", 1}, {"TaxPer", 18}, {"TAXAuto", 3}, {"ToStation", " Kota "}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            v[it.key()] = it.value();
        Document("Inv_Mast", no, date, buyer, lines, v);
    };
    // Two lines of two numbers: 100.00 over amounts 1:2 is 33.33 and the rest.
    invoice("001", QDate(2019, 6, 1), {{logs, 1, 10}, {sizes, 2, 20}},
            {{"TaxableAmt", 100}, {"TAXAMT1", 9}, {"TAXAMT2", 9}, {"TAXAMT3", 0}, {"NetAmount", 118}});
    // Two lines of one number: once in the totals, not twice.
    invoice("002", QDate(2019, 6, 2), {{logs, 3, 300}, {logs, 1, 100}},
            {{"TaxableAmt", 400}, {"TAXAMT1", 36}, {"TAXAMT2", 36}, {"TAXAMT3", 0}, {"NetAmount", 472}});
    // Differs in TranMode: it must be missing from b2b but still count in the hsn sheet, where its
    // 50 joins the logs at 18%.
    invoice("B2C", QDate(2019, 6, 3), {{logs, 1, 50}},
            {{"TranMode", 0}, {"TaxableAmt", 50}, {"TAXAMT1", 4.5}, {"TAXAMT2", 4.5}, {"NetAmount", 59}});
    // Left out of b2b on two counts, its bill type and its zero rate. The next invoice keeps the
    // ordinary bill type, so there the zero rate alone has to exclude it.
    invoice("NIL", QDate(2019, 6, 4), {{sizes, 1, 60}}, {{"BillType", 3}, {"TaxPer", 0}, {"TaxableAmt", 60}, {"NetAmount", 60}});
    invoice("ZERO", QDate(2019, 6, 5), {{sizes, 1, 70}}, {{"TaxPer", 0}, {"TaxableAmt", 70}, {"NetAmount", 70}});
    // A reverse-charge purchase of several lines is one row.
    const qint32 rcm = Document("PurMast", "R-7", QDate(2019, 6, 6), dealer, {},
                                {{"TaxPer", 5}, {"BillType", 1}, {"Amount", 800}, {"ToStation", "Bundi"}});
    // Three lines of a third of 800 each. A row for each line would show the purchase three times
    // and raise the b2b total by 1600.
    for (int i = 0; i < 3; ++i)
        Insert("PurSub", {{"MainAuto", rcm}, {"ItemAuto", logs}, {"Qty", 1}, {"Amount", 800 / 3.0}});
    Answers << Path("gstr1.xlsx");
    Company_Name = "Shree Ram's Timber";
    std::unique_ptr<FrmReport> w(Window("GSTReports"));
    w->OptB2B->setChecked(true);
    // Moves the end of the period; the start stays at the first of April, as the sheet titles
    // below show.
    w->DTPicker52->setValue(QDate(2019, 6, 30));
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    // Yes to opening the file, so the saved path must reach the file opener.
    boxes.queue(vbYes);
    w->cmdEXCEL_Click();
    EXPECT_EQ(Proposed, QStringList{"Shree Ram's Timber GST30-06-2019.xlsx"});
    EXPECT_EQ(Opened, QStringList{Path("gstr1.xlsx")});

    READ_BACK(read, Path("gstr1.xlsx"));
    // The hsn sheet comes first and is the one shown on opening.
    EXPECT_EQ(read.sheets(), (QStringList{"hsn", "b2b"}));
    EXPECT_EQ(read.active(), "hsn");
    const QString b = "b2b", h = "hsn";
    EXPECT_EQ(read.cell(b, "A2").text, "B2B From 01/04/2019 To 30/06/2019");
    QStringList numbers;
    // The order of the rows is not what is tested here, so the numbers are collected from rows 5
    // to 7 and sorted before they are compared.
    for (int r = 5; r < 5 + 3; ++r)
        numbers << read.cell(b, QString("B%1").arg(r)).text;
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"001", "002", "R-7"})) << "no B2C, nil-rated or untaxed invoice";
    EXPECT_EQ(read.cell(b, "B8").text, "Grand Total : ");
    // As the order is left open, the purchase is found by its number, and the other two rows are
    // checked as ordinary sales.
    for (int r = 5; r < 8; ++r)
        if (read.cell(b, QString("B%1").arg(r)).text == "R-7") {
            EXPECT_EQ(read.cell(b, QString("F%1").arg(r)).text, "Y");
            EXPECT_EQ(read.cell(b, QString("J%1").arg(r)).number, 800);
            EXPECT_EQ(read.cell(b, QString("E%1").arg(r)).text, "Bundi");
        } else {
            EXPECT_EQ(read.cell(b, QString("F%1").arg(r)).text, "N");
            EXPECT_EQ(read.cell(b, QString("E%1").arg(r)).text, "Kota") << "trimmed";
            // A true date with a format, not a text that looks like one.
            EXPECT_EQ(read.cell(b, QString("C%1").arg(r)).type, "d");
            EXPECT_EQ(read.cell(b, QString("C%1").arg(r)).numberFormat, "dd-mmm-yyyy");
        }
    EXPECT_EQ(read.cell(b, "J8").text, "=SUM(j5:j7)");
    // 100 + 400 from the two invoices and 800 from the purchase.
    EXPECT_EQ(read.cell(b, "J8").number, 1300);
    EXPECT_EQ(read.cell(b, "K8").text, "=SUM(k5:k7)");
    for (const char *none : {"D8", "E8", "I8"})
        EXPECT_EQ(read.cell(b, none).text, "") << none << ": totals only under taxable value and cess";
    EXPECT_EQ(read.cell(b, "A4").text, "GSTIN/UIN of Recipient");
    EXPECT_NEAR(read.width(b, "A"), 18.71, 0.01);

    // hsn: 4403 takes 33.33 of the first invoice and all 400 of the second,
    // plus the B2C, nil and zero-rated invoices' own groups.
    EXPECT_EQ(read.cell(h, "A4").fontName, "VERDANA");
    EXPECT_EQ(read.cell(h, "A2").text, "Summary For HSN(12)  From 01/04/2019 To 30/06/2019");
    // Maps "HSN@rate" to its row, for example 4403@18, since one HSN has a row for each tax rate.
    // The loop stops short of the last row, which holds the totals.
    QMap<QString, int> rowOf;
    for (int r = 5; r < read.maxRow(h); ++r)
        rowOf[read.cell(h, QString("A%1").arg(r)).text + "@" + QString::number(read.cell(h, QString("F%1").arg(r)).number)] = r;
    ASSERT_TRUE(rowOf.contains("4403@18")) << rowOf.keys().join(' ').toStdString();
    ASSERT_TRUE(rowOf.contains("4407@18"));
    const int logs18 = rowOf["4403@18"], sizes18 = rowOf["4407@18"];
    EXPECT_EQ(read.cell(h, QString("A%1").arg(logs18)).type, "s");
    EXPECT_EQ(read.cell(h, QString("C%1").arg(sizes18)).text, "NOS");
    // The 50 is the B2C invoice, which sells logs at the same 18% and so falls into the same
    // group.
    EXPECT_NEAR(read.cell(h, QString("G%1").arg(logs18)).number, 33.33 + 400 + 50, 1e-6);
    // The second line takes what is left of 100.00 after 33.33, so the two shares add up to the
    // invoice again; two thirds rounded down would lose a paisa.
    EXPECT_NEAR(read.cell(h, QString("G%1").arg(sizes18)).number, 66.67, 1e-6);
    // The net is shared like the taxable value: a third of 118 is 39.33, then come 472 and 59
    // whole.
    EXPECT_NEAR(read.cell(h, QString("E%1").arg(logs18)).number, 39.33 + 472 + 59, 1e-6);
    // A third of the first invoice's tax of 9 is 3; the other two invoices sell nothing but logs
    // and give theirs whole.
    EXPECT_NEAR(read.cell(h, QString("I%1").arg(logs18)).number, 3 + 36 + 4.5, 1e-6);
    // Quantities are added line by line: 1 from invoice 001, 3 and 1 from the two lines of 002,
    // and 1 from the B2C invoice.
    EXPECT_NEAR(read.cell(h, QString("D%1").arg(logs18)).number, 1 + 3 + 1 + 1, 1e-6);
    const int total = read.maxRow(h);
    EXPECT_EQ(read.cell(h, QString("B%1").arg(total)).text, "Grand Total : ");
    // 680 in all. If 002 gave its value once for each of its two lines, 400 more would be counted.
    EXPECT_NEAR(read.cell(h, QString("G%1").arg(total)).number, 100 + 400 + 50 + 60 + 70, 1e-6) << "each invoice once";
    EXPECT_NEAR(read.cell(h, QString("E%1").arg(total)).number, 118 + 472 + 59 + 60 + 70, 1e-6);
    // Quantities in different units and tax rates have no meaningful sum, so these two cells stay
    // blank.
    EXPECT_EQ(read.cell(h, QString("D%1").arg(total)).text, "");
    EXPECT_EQ(read.cell(h, QString("F%1").arg(total)).text, "");
}

// Sawn sizes sold by the piece and priced by volume: the return counts
// their cubic feet under the volume unit and only a counted item's pieces
// under a pieces unit, never the two added up under one UQC.
TEST_F(Workbooks, HsnSheetCountsEachLineInTheUnitItsUqcNames)
{
    const qint32 buyer = Ledger("R1", "Regular Buyer", {{"GSTNo", "08ABCDE1234F1Z5"}});
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "CFT"}, {"Name", "Cubic Feet"}});
    Insert("UnitMast", {{"Autotrno", 3}, {"Code", "PCS"}, {"Name", "Pieces"}});
    // Both items share one HSN and differ in their unit, so a grouping by HSN alone would merge
    // them.
    const qint32 sawn = Item("SL", "Sal Sizes", 0, 0, 0, 1, {{"HSNNo", "4407"}, {"UnitAuto", 2}});
    const qint32 planks = Item("PL", "Planks", 0, 0, 0, 1, {{"HSNNo", "4407"}, {"UnitAuto", 3}});
    // Four invoices of 57 pieces, 40 cubic feet; the last also sells 3 planks (of 2.5 CFT).
    const struct {
        const char *no;
        double pieces, cft;
    } sold[] = {{"001", 20, 14}, {"002", 15, 10}, {"003", 12, 9}, {"004", 10, 7}};
    for (const auto &s : sold) {
        const qint32 id = Document("Inv_Mast", s.no, QDate(2019, 6, 1), buyer, {},
                                   {{"EntryMode", 2}, {"BillType", 1}, {"TranMode", 1}, {"TaxPer", 18}, {"TaxableAmt", s.cft * 100},
                                    {"TAXAMT1", s.cft * 9}, {"TAXAMT2", s.cft * 9}, {"NetAmount", s.cft * 118}});
        // The line carries both measures. Its amount is 100 for each cubic foot, so the four
        // invoices come to 40 cubic feet and 4000.
        Insert("Inv_Sub", {{"MainAuto", id}, {"ItemAuto", sawn}, {"Qty", s.pieces}, {"CFT", s.cft}, {"Amount", s.cft * 100}});
    }
    // The highest number belongs to the invoice inserted last. The planks on it have no amount, so
    // they get none of its taxable value.
    const qint32 last = qint32(Number("SELECT MAX(Autotrno) FROM Inv_Mast"));
    Insert("Inv_Sub", {{"MainAuto", last}, {"ItemAuto", planks}, {"Qty", 3}, {"CFT", 2.5}, {"Amount", 0}});

    // The rows are asked for directly first, so the figures are checked even where no workbook can
    // be read back.
    const QVector<Hsn_Row> rows = Gstr1_Hsn_Rows(Year_Conn, QDate(2019, 4, 1), QDate(2019, 6, 30));
    QStringList got;
    for (const Hsn_Row &r : rows)
        got << QString("%1|%2|%3|%4").arg(r.hsn, r.unit).arg(r.qty).arg(r.taxable);
    // The sawn sizes give 40 and not 57, the planks 3 and not 2.5: each item is counted by its own
    // unit's measure.
    EXPECT_EQ(got, (QStringList{"4407|Cubic Feet|40|4000", "4407|Pieces|3|0"})) << got.join('\n').toStdString();

    Answers << Path("gstr1.xlsx");
    std::unique_ptr<FrmReport> w(Window("GSTReports"));
    w->OptB2B->setChecked(true);
    w->DTPicker52->setValue(QDate(2019, 6, 30));
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    w->cmdEXCEL_Click();
    READ_BACK(read, Path("gstr1.xlsx"));
    // The same two groups, now as the button writes them, in the first two rows under the heading.
    EXPECT_EQ(read.cell("hsn", "C5").text, "Cubic Feet");
    EXPECT_EQ(read.cell("hsn", "D5").number, 40);
    EXPECT_EQ(read.cell("hsn", "C6").text, "Pieces");
    EXPECT_EQ(read.cell("hsn", "D6").number, 3);
}

// A UQC's total quantity is in that unit whichever window keyed the line:
// the invoices keyed in cubic metres (BillMode 3) keep metres in the CFT
// column, the others cubic feet.
TEST_F(Workbooks, HsnSheetCountsAVolumeKeyedInTheOtherMeasureInTheItemsUnit)
{
    const qint32 buyer = Ledger("R1", "Regular Buyer", {{"GSTNo", "08ABCDE1234F1Z5"}});
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "CFT"}, {"Name", "Cubic Feet"}});
    Insert("UnitMast", {{"Autotrno", 3}, {"Code", "CMT"}, {"Name", "Cubic Metre"}});
    const qint32 sawn = Item("SL", "Sal Sizes", 0, 0, 0, 1, {{"HSNNo", "4407"}, {"UnitAuto", 2}});
    const qint32 logs = Item("LG", "Sal Logs", 0, 0, 0, 1, {{"HSNNo", "4403"}, {"UnitAuto", 3}});
    const struct {
        const char *no;
        int billMode;
        qint32 item;
        // The figure for the CFT column: cubic metres where billMode is 3, cubic feet where it is
        // 1.
        double cft, amount;
    } sold[] = {{"001", 1, sawn, 10, 8000}, {"002", 3, sawn, 0.5, 13543.5}, {"003", 3, logs, 2, 54174}, {"004", 1, logs, 35.3147, 27087}};
    for (const auto &l : sold) {
        const qint32 id = Document("Inv_Mast", l.no, QDate(2019, 6, 1), buyer, {},
                                   {{"EntryMode", 2}, {"BillType", 1}, {"TranMode", 1}, {"BillMode", l.billMode}, {"TaxPer", 18},
                                    {"TaxableAmt", l.amount}, {"TAXAMT1", l.amount * 0.09}, {"TAXAMT2", l.amount * 0.09},
                                    {"NetAmount", l.amount * 1.18}});
        Insert("Inv_Sub", {{"MainAuto", id}, {"ItemAuto", l.item}, {"Qty", 1}, {"CFT", l.cft}, {"Amount", l.amount}});
    }

    QStringList got;
    for (const Hsn_Row &r : Gstr1_Hsn_Rows(Year_Conn, QDate(2019, 4, 1), QDate(2019, 6, 30)))
        got << QString("%1|%2|%3|%4").arg(r.hsn, r.unit).arg(r.qty, 0, 'f', 3).arg(r.taxable, 0, 'f', 2);
    // Each line is converted to its item's unit before adding. For 4407 the 0.5 cubic metres
    // become 17.657 cubic feet and join the 10; for 4403 the 35.3147 cubic feet become 1 cubic
    // metre and join the 2. The taxable values are plain sums, 54174 + 27087 and 8000 + 13543.50.
    EXPECT_EQ(got, (QStringList{"4403|Cubic Metre|3.000|81261.00", "4407|Cubic Feet|27.657|21543.50"})) << got.join('\n').toStdString();
}

// A unit "CU.FT" (named "Cu.Ft.") moved to cubic metres once its lines were
// keyed: the HSN sheet and Form 201C name its figures, cubic metres now,
// "CMT", never by the spelling that says cubic feet; a unit whose spelling
// agrees with its measure ("Cu.Mtr.", "M3") and one that names no volume
// keep their names as written.
TEST_F(Workbooks, EveryWorkbookNamesAFigureByItsMeasureWhereItsUnitSaysTheOtherVolume)
{
    const qint32 buyer = Ledger("R1", "Regular Buyer", {{"GSTNo", "08ABCDE1234F1Z5"}});
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "CU.FT"}, {"Name", "Cu.Ft."}});
    Insert("UnitMast", {{"Autotrno", 3}, {"Code", "M3"}, {"Name", "Cu.Mtr."}});
    Insert("UnitMast", {{"Autotrno", 4}, {"Code", "NOS"}, {"Name", "Numbers"}});
    const qint32 teak = Item("TK", "Teak Sizes", 0, 0, 0, 1, {{"HSNNo", "4407"}, {"UnitAuto", 2}});
    const qint32 logs = Item("LG", "Sal Logs", 0, 0, 0, 1, {{"HSNNo", "4403"}, {"UnitAuto", 3}});
    const qint32 doors = Item("DR", "Door Frames", 0, 0, 0, 1, {{"HSNNo", "4418"}, {"UnitAuto", 4}});
    // Each invoice keyed in cubic metres (BillMode 3), the doors counted.
    const struct {
        const char *no;
        qint32 item;
        double qty, cft, amount;
    } sold[] = {{"001", teak, 4, 1.7575, 50000}, {"002", logs, 2, 2, 54000}, {"003", doors, 3, 0, 3000}};
    for (const auto &l : sold) {
        const qint32 id = Document("Inv_Mast", l.no, QDate(2019, 6, 1), buyer, {},
                                   {{"EntryMode", 2}, {"BillType", 1}, {"TranMode", 1}, {"BillMode", 3}, {"TaxPer", 18},
                                    {"TaxableAmt", l.amount}, {"TAXAMT1", l.amount * 0.09}, {"TAXAMT2", l.amount * 0.09},
                                    {"NetAmount", l.amount * 1.18}});
        Insert("Inv_Sub", {{"MainAuto", id}, {"ItemAuto", l.item}, {"Qty", l.qty}, {"CFT", l.cft}, {"Amount", l.amount}});
    }
    // Done after the invoices are in, so that lines already keyed have to follow the unit to its
    // new measure.
    Move_Unit(2, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres);

    QStringList hsn;
    for (const Hsn_Row &r : Gstr1_Hsn_Rows(Year_Conn, QDate(2019, 4, 1), QDate(2019, 6, 30)))
        hsn << QString("%1|%2|%3").arg(r.hsn, r.unit).arg(r.qty, 0, 'f', 4);
    // The teak was keyed as 1.7575 cubic metres and its unit now measures in metres, so the figure
    // stands unconverted and only the name changes to CMT.
    EXPECT_EQ(hsn.join(", ").toStdString(), "4403|Cu.Mtr.|2.0000, 4407|CMT|1.7575, 4418|Numbers|3.0000");

    // The sheets as they are written: the UQC beside the HSN's quantity,
    // the unit beside each item's stock.
    xlsx::Workbook gstr1 = Build_Gstr1_Workbook(Year_Conn, {QDate(2019, 4, 1), QDate(2019, 6, 30), Company_Name, Company_Gstin});
    // Form 201C is built from the rows this call stores under the key "ws", so it must run first
    // and with the same key and period.
    Fill_Item_Summary(Year_Conn, "ws", "B", QDate(2019, 4, 1), QDate(2020, 3, 31), true);
    xlsx::Workbook form = Build_Form201_C(Year_Conn, {QDate(2019, 4, 1), QDate(2020, 3, 31), "ws", Company_Name});
    // The hsn sheet prints a unit's name and Form 201C its code, hence "Cu.Mtr." in one list and
    // "M3" in the other. For the moved unit both must say CMT.
    const struct {
        xlsx::Sheet *sheet;
        int first, code, unit; // the first row, the columns of the HSN or item and of its unit
        QStringList named;
    } sheets[] = {{gstr1.sheet("hsn"), 5, 1, 3, {"4403|Cu.Mtr.", "4407|CMT", "4418|Numbers"}},
                  {form.sheet("Form 201 C "), 4, 2, 5, {"DR|NOS", "LG|M3", "TK|CMT"}}};
    for (const auto &s : sheets) {
        // The pointer is used from here on, so a sheet that was not found has to end the test.
        ASSERT_NE(s.sheet, nullptr);
        // Puts the sheet's name into the failure messages of this round of the loop.
        SCOPED_TRACE(s.sheet->name().toStdString());
        QStringList rows;
        for (int r = s.first; r < s.first + 3; ++r)
            rows << s.sheet->cell(r, s.code).text + '|' + s.sheet->cell(r, s.unit).text;
        EXPECT_EQ(rows.join(", ").toStdString(), s.named.join(", ").toStdString());
        // Searches the whole sheet, headings and totals included, for the old spelling. Ignoring
        // capitals catches both the code "CU.FT" and the name "Cu.Ft."; what is found is listed
        // with its cell address.
        QStringList misnamed;
        for (int r = 1; r <= s.sheet->lastRow(); ++r)
            for (int c = 1; c <= s.sheet->lastColumn(); ++c)
                if (s.sheet->cell(r, c).text.contains("CU.FT", Qt::CaseInsensitive))
                    misnamed << xlsx::Column_Letters(c) + QString::number(r) + ' ' + s.sheet->cell(r, c).text;
        EXPECT_TRUE(misnamed.isEmpty()) << misnamed.join(", ").toStdString();
    }
}

TEST_F(Workbooks, ASheetWithoutRowsTotalsZeroNotItsOwnCells)
{
    Answers << Path("empty.xlsx");
    std::unique_ptr<FrmReport> w(Window("GSTReports"));
    w->OptB2B->setChecked(true);
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    w->cmdEXCEL_Click();
    READ_BACK(read, Path("empty.xlsx"));
    // With no rows the total moves up to row 5, just under the heading. A sum over the rows would
    // then be j5:j4, a range that takes in the total's own cell, so a plain 0 is expected and no
    // formula.
    for (const char *sheet : {"b2b", "hsn"}) {
        EXPECT_EQ(read.cell(sheet, "B5").text, "Grand Total : ") << sheet;
        EXPECT_EQ(read.cell(sheet, "J5").type, "n") << sheet;
        EXPECT_EQ(read.cell(sheet, "J5").number, 0) << sheet;
        EXPECT_FALSE(read.cell(sheet, "K5").text.startsWith("=")) << sheet;
    }
}

TEST_F(Workbooks, FormWiseRegisterListsEachChosenClassWithItsBills)
{
    // The blank after "VAT 4%" must be gone in the sheet. The numbers are fixed here because the
    // picker ticks by them.
    Insert("FormMast", {{"Autotrno", 1}, {"Code", "V4"}, {"Name", "VAT 4% "}, {"branchstr", ""}});
    Insert("FormMast", {{"Autotrno", 2}, {"Code", "V12"}, {"Name", "VAT 12.5%"}, {"branchstr", ""}});
    Insert("FormMast", {{"Autotrno", 3}, {"Code", "V1"}, {"Name", "VAT 1%"}, {"branchstr", ""}});
    const qint32 supplier = Ledger("S1", "Ganesh Saw Mill", {{"VAT_NO", "08123456789"}});
    // Keys a purchase bill of a tax class with 4% tax. Type 1 is the retail kind, as the second
    // export of this test shows.
    auto bill = [&](const char *no, const QDate &date, int cls, int type, double amount) {
        Document("Pur_Mast", no, date, supplier, {},
                 {{"TaxAuto", cls}, {"BillType", type}, {"TaxableAmt", amount}, {"TAXAmt1", amount * 0.04}, {"TAXAmt2", 0},
                  {"NetAmount", amount * 1.04}});
    };
    // Keyed before B-1 but dated after it, so the sheet has to sort by date and not by order of
    // entry.
    bill("B-2", QDate(2019, 4, 20), 1, 2, 200);
    bill("B-1", QDate(2019, 4, 10), 1, 1, 100);
    bill("B-9", QDate(2019, 4, 5), 2, 2, 500);
    bill("B-3", QDate(2019, 4, 6), 3, 2, 900); // a class not chosen
    bill("B-4", QDate(2020, 4, 1), 1, 2, 50);  // after the period
    Answers << Path("formwise.xlsx");
    std::unique_ptr<FrmReport> w(Window("Purchase201ARegister"));
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    Excel(*w, {1, 2});
    // This report proposes the first day of the period, with a two-digit year.
    EXPECT_EQ(Proposed, QStringList{"FormWise01-04-19.xlsx"});
    READ_BACK(read, Path("formwise.xlsx"));
    const QString s = "FormWise Register";
    EXPECT_EQ(read.sheets(), QStringList{s});
    EXPECT_EQ(read.cell(s, "A2").text, "FORM 201B (Purchase) From 01/04/2019 To 31/03/2020");
    EXPECT_EQ(read.cell(s, "D3").text, "R.C.No (Tin No.)");
    EXPECT_EQ(read.cell(s, "A3").fontColour, "C00000");
    QStringList column;
    // Rows 4 to 9: a class heading, its bills, the next class and its bill, and the total row,
    // whose column A is empty.
    for (int r = 4; r <= 9; ++r)
        column << read.cell(s, QString("A%1").arg(r)).text;
    EXPECT_EQ(column, (QStringList{"VAT 4%", "B-1", "B-2", "VAT 12.5%", "B-9", ""}));
    EXPECT_EQ(read.cell(s, "B9").text, "Grand Total : ");
    EXPECT_EQ(read.cell(s, "B5").type, "d");
    EXPECT_EQ(read.cell(s, "B5").text, "2019-04-10");
    EXPECT_EQ(read.cell(s, "D5").text, "08123456789");
    EXPECT_EQ(read.cell(s, "F5").type, "n");
    EXPECT_EQ(read.cell(s, "I5").number, 0);
    // The range runs across the class headings in rows 4 and 7, which add nothing: 100 + 200 + 500
    // = 800.
    EXPECT_EQ(read.cell(s, "F9").text, "=SUM(f4:f8)");
    EXPECT_NEAR(read.cell(s, "F9").number, 800, 1e-6);
    EXPECT_EQ(read.cell(s, "J9").text, "=SUM(j4:j8)");
    EXPECT_TRUE(read.cell(s, "J9").bold);
    EXPECT_EQ(read.cell(s, "A4").size, 9);
    EXPECT_TRUE(read.cell(s, "J9").border);

    // Retail bills only, and a class chosen without bills: no class row.
    Year_Conn.exec("UPDATE FormMast SET branchstr=''");
    Answers << Path("retail.xlsx");
    w->OptRetail->setChecked(true);
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    // The hook adds its 'B' to what branchstr already holds, so the marks of the first export were
    // emptied before ticking the same classes again.
    Excel(*w, {1, 2});
    // Read without the macro, since the test would have been skipped above if openpyxl were not
    // there.
    const test::Read_Workbook retail(Path("retail.xlsx"));
    ASSERT_TRUE(retail.ok());
    // B-1 is the one retail bill in the chosen classes. The 12.5% class has none left, so its
    // heading is dropped and the total follows in row 6.
    EXPECT_EQ(retail.cell(s, "A4").text, "VAT 4%");
    EXPECT_EQ(retail.cell(s, "A5").text, "B-1");
    EXPECT_EQ(retail.cell(s, "B6").text, "Grand Total : ");
}

// The form closes each item as the stock summary does: credit and debit
// notes in its incoming and outgoing, the closing at cost.
TEST_F(Workbooks, Form201cClosesEachItemAtCostWithItsHsnAndUnit)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    // Opening stock of 10 at 100, worth 1000. With 5 bought, 3 sold and 1 back on a credit note it
    // closes at 13. The cost is (1000 + 600) / (10 + 5), so the credit note changes the quantity
    // but not the cost.
    const qint32 teak = Item("TK01", "Teak Logs", 10, 100, 1000, 1, {{"HSNNo", "4403"}});
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "PCS"}, {"Name", "PIECES"}});
    // Opens with 2 worth 100, sells 4 and returns 1 by debit note, so it closes at -3. The debit
    // note does enter the cost, which becomes 60.
    const qint32 sal = Item("SL01", "Sal Sizes", 2, 50, 100, 1, {{"UnitAuto", 2}});
    // Not kept as stock, so it must have no row; the total row directly under the two stock items
    // proves it.
    Item("NS", "Not Stock", 1, 1, 1, 0);
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{teak, 5, 600}});
    Document("Inv_Mast", "S-1", QDate(2019, 5, 3), party, {{teak, 3, 450}, {sal, 4, 220}});
    Document("cr_Mast", "C-1", QDate(2019, 5, 4), party, {{teak, 1, 130}});
    Document("db_Mast", "D-1", QDate(2019, 5, 5), party, {{sal, 1, 40}});
    // Another workstation's stock summary in the same table.
    Insert("ItemSummary", {{"Autotrno", teak}, {"ItemCode", "AAA"}, {"ItemDesc", "Theirs"}, {"OpQty", 99}, {"WsKey", "other"}});
    // The row just inserted has another WsKey; were the form to read the table without its own
    // key, "AAA" would sort first and take row 4.
    Answers << Path("201c.xlsx");
    std::unique_ptr<FrmReport> w(Window("FORM201C"));
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    w->cmdEXCEL_Click();
    EXPECT_EQ(Proposed, QStringList{"FORM 201C .xlsx"});
    READ_BACK(read, Path("201c.xlsx"));
    const QString s = "Form 201 C ";
    EXPECT_EQ(read.sheets(), QStringList{s});
    EXPECT_EQ(read.cell(s, "A2").text, "FORM 201C From 01/04/2019 To 31/03/2020");
    EXPECT_EQ(read.cell(s, "G3").text, "Incomming Qty");
    // Sorted by item code: SL01 then TK01.
    EXPECT_EQ(read.cell(s, "B4").text, "SL01");
    EXPECT_EQ(read.cell(s, "A4").number, 1);
    EXPECT_EQ(read.cell(s, "H4").number, 5) << "the sale and the debit note";
    EXPECT_EQ(read.cell(s, "I4").number, -3) << "a negative closing is written as it is";
    EXPECT_EQ(read.cell(s, "J4").number, -180) << "at the cost (100 - 40) / (2 - 1)";
    EXPECT_EQ(read.cell(s, "D4").text, "");
    EXPECT_EQ(read.cell(s, "E3").text, "Unit");
    EXPECT_EQ(read.cell(s, "E4").text, "PCS") << "each item's unit beside its quantities";
    EXPECT_EQ(read.cell(s, "E5").text, "CFT");
    EXPECT_EQ(read.cell(s, "B5").text, "TK01");
    EXPECT_EQ(read.cell(s, "A5").number, 2);
    EXPECT_EQ(read.cell(s, "D5").text, "4403");
    EXPECT_EQ(read.cell(s, "F5").number, 10);
    EXPECT_EQ(read.cell(s, "G5").number, 6) << "the purchase and the credit note";
    EXPECT_EQ(read.cell(s, "H5").number, 3);
    EXPECT_EQ(read.cell(s, "I5").number, 13);
    // 13 times 106.6667 is 1386.6667, so the value is written rounded to two decimals.
    EXPECT_DOUBLE_EQ(read.cell(s, "J5").number, 1386.67) << "13 at the cost 1600 / 15";
    EXPECT_EQ(read.cell(s, "B6").text, "Grand Total : ");
    EXPECT_EQ(read.cell(s, "J6").text, "=SUM(j4:j5)");
    // 1386.67 - 180. Money adds up across units, so this column has a single total for the whole
    // sheet.
    EXPECT_DOUBLE_EQ(read.cell(s, "J6").number, 1206.67);
    EXPECT_EQ(read.cell(s, "F5").numberFormat, "###0.00");
    EXPECT_EQ(read.cell(s, "A1").fill, "FFFFC0");
    EXPECT_EQ(read.cell(s, "J2").fill, "FF8000");
    // Cubic feet and pieces are never one sum: a total row for each unit,
    // named beside its totals, in the order of their names.
    EXPECT_EQ(read.cell(s, "E6").text, "CFT");
    // The condition looks at column E, so the opening total counts the 10 of the teak and leaves
    // out the 2 pieces in row 4.
    EXPECT_EQ(read.cell(s, "F6").text, "=SUMIF($e$4:$e$5,\"=CFT\",f4:f5)");
    EXPECT_EQ(read.cell(s, "F6").number, 10);
    EXPECT_EQ(read.cell(s, "I6").number, 13);
    EXPECT_EQ(read.cell(s, "E7").text, "PCS");
    EXPECT_EQ(read.cell(s, "I7").text, "=SUMIF($e$4:$e$5,\"=PCS\",i4:i5)");
    EXPECT_EQ(read.cell(s, "I7").number, -3);
    EXPECT_EQ(read.cell(s, "B7").text, "") << "one grand total";
    EXPECT_EQ(read.cell(s, "J7").type, "") << "the closing value totalled once";
    EXPECT_TRUE(read.cell(s, "F7").bold);
    EXPECT_TRUE(read.cell(s, "I7").border);
    EXPECT_EQ(read.cell(s, "I7").numberFormat, "###0.00");
    EXPECT_EQ(read.cell(s, "A8").text, "") << "nothing under the totals";
}

// Items of one unit keep the sheet's one total row of sums, with the unit
// named; a unit spelt in other capitals is the same unit to the sheet's
// SUMIF and has its one total row, and a unit's name that reads as a
// pattern or a comparison ("<20*") is matched as it stands.
TEST_F(Workbooks, Form201cTotalsEachUnitOnceWhateverItsCapitals)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    // Both items are left with the default unit, the case in which one plain sum is enough.
    Item("TK01", "Teak Logs", 10, 100, 1000);
    Item("TK02", "Sal Logs", 4.5, 100, 450);
    Answers << Path("one.xlsx");
    std::unique_ptr<FrmReport> w(Window("FORM201C"));
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    w->cmdEXCEL_Click();
    READ_BACK(one, Path("one.xlsx"));
    const QString s = "Form 201 C ";
    EXPECT_EQ(one.cell(s, "B6").text, "Grand Total : ");
    EXPECT_EQ(one.cell(s, "E6").text, "CFT");
    EXPECT_EQ(one.cell(s, "F6").text, "=SUM(f4:f5)");
    // 10 + 4.5.
    EXPECT_EQ(one.cell(s, "F6").number, 14.5);
    EXPECT_EQ(one.cell(s, "B7").text, "");

    // Two units that differ in capitals alone, and one whose code SUMIF would read as "less than"
    // and a wildcard.
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "Kgs"}, {"Name", "KILOGRAMS"}});
    Insert("UnitMast", {{"Autotrno", 3}, {"Code", "KGS"}, {"Name", "KILOGRAMS"}});
    Insert("UnitMast", {{"Autotrno", 4}, {"Code", "<20*"}, {"Name", "BUNDLES"}});
    Item("NL1", "Wire Nails", 7, 80, 560, 1, {{"UnitAuto", 2}});
    Item("NL2", "Screws", 3, 80, 240, 1, {{"UnitAuto", 3}});
    Item("BD1", "Bundles of laths", 2, 50, 100, 1, {{"UnitAuto", 4}});
    // The last item number given out, which is that of the bundles; one is bought, so that their
    // incoming total is not zero.
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), party, {{qint32(Next_Id("ItemMaster")) - 1, 1, 50}});
    Answers << Path("three.xlsx");
    boxes.queue(vbOK);
    boxes.queue(vbNo);
    // The same window exports again, and the new items must be in the second workbook.
    w->cmdEXCEL_Click();
    READ_BACK(three, Path("three.xlsx"));
    // Rows 4 to 8: BD1, NL1, NL2, TK01, TK02.
    EXPECT_EQ(three.cell(s, "B9").text, "Grand Total : ");
    EXPECT_EQ(three.cell(s, "E9").text, "<20*");
    // The "=" in front makes SUMIF compare for equality instead of reading "<" as an operator, and
    // the "~" makes the star an ordinary character.
    EXPECT_EQ(three.cell(s, "F9").text, "=SUMIF($e$4:$e$8,\"=<20~*\",f4:f8)");
    EXPECT_EQ(three.cell(s, "G9").number, 1);
    EXPECT_EQ(three.cell(s, "E10").text, "CFT");
    EXPECT_EQ(three.cell(s, "F10").number, 14.5);
    EXPECT_EQ(three.cell(s, "E11").text, "Kgs") << "named as its first row spells it";
    // NL1 sorts before NL2, so its spelling is the one shown. SUMIF ignores capitals, so this one
    // row adds both, 7 + 3; a second row for KGS would count them again.
    EXPECT_EQ(three.cell(s, "F11").text, "=SUMIF($e$4:$e$8,\"=Kgs\",f4:f8)");
    EXPECT_EQ(three.cell(s, "F11").number, 10);
    EXPECT_EQ(three.cell(s, "E12").text, "");
    // The closing value is totalled in the first total row and over all five items, whatever their
    // units.
    EXPECT_EQ(three.cell(s, "J9").text, "=SUM(j4:j8)");
}

TEST_F(Workbooks, AFailedExportShowsItsTextAndLeavesNoFile)
{
    Answers << Path("never.xlsx");
    std::unique_ptr<FrmReport> w(Window("GSTReports"));
    w->OptB2B->setChecked(true);
    // Takes away a table the export reads, so that its query fails in the middle of the work.
    Year_Conn.exec("RENAME TABLE UnitMast TO UnitMast_away");
    test::Box_Answers boxes;
    w->cmdEXCEL_Click();
    // Put back before the first ASSERT, which would leave the test at once and keep the table away
    // from whatever runs next.
    Year_Conn.exec("RENAME TABLE UnitMast_away TO UnitMast");
    // One box with the error text: neither "File Created" nor the offer to open may follow.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.lastPrompt().contains("UnitMast", Qt::CaseInsensitive)) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(QFile::exists(Path("never.xlsx")));
    EXPECT_TRUE(QDir(Folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A file that cannot be written: its text, no "File Created".
    EXPECT_TRUE(Proposed.isEmpty()) << "the dialog never opened";
    // Replaces the list, because the first path is still in it: the failed export never got as far
    // as the dialog. The folder named here does not exist, so this time the saving itself fails.
    Answers = QStringList{QDir(Folder).filePath("missing-folder/book.xlsx")};
    // Forgets the first click's message, so that the count below is that of the second click.
    boxes.clear();
    w->cmdEXCEL_Click();
    ASSERT_EQ(boxes.calls().size(), 1) << boxes.calls().first().prompt.toStdString();
    EXPECT_FALSE(boxes.lastPrompt().startsWith("File Created")) << boxes.lastPrompt().toStdString();
}

TEST_F(Workbooks, CancellingTheDialogTwiceSavesTheProposedNameInItsFolder)
{
    // Two empty answers are two cancels: the first brings the dialog up again and the second makes
    // the program choose the path itself.
    Answers << QString() << QString();
    std::unique_ptr<FrmReport> w(Window("PurchaseRegister", 1));
    w->DTPicker2->setValue(QDate(2020, 3, 31));
    test::Box_Answers boxes;
    boxes.queue(vbOK);
    boxes.queue(vbYes);
    // The user says Yes to opening, but the opener reports failure, which has to bring a third
    // box.
    Open_Works = false;
    w->cmdEXCEL_Click();
    // Both dialogs were opened with the same name, so the first cancel did not change the
    // proposal.
    EXPECT_EQ(Proposed, (QStringList{"Purchase 31-03-2020.xlsx", "Purchase 31-03-2020.xlsx"}));
    // Saved without a path from the user: the proposed name in Program_Folder, which the set-up
    // points at this test's folder.
    EXPECT_TRUE(QFile::exists(Path("Purchase 31-03-2020.xlsx")));
    ASSERT_EQ(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.calls()[2].prompt, "ShellExecute was unsuccessful.");
    EXPECT_EQ(boxes.calls()[2].style, int(vbOKOnly));
}

} // namespace
