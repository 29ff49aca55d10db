// The purchase documents rendered from stored rows: the URD purchase with
// its lines, GST, company heading and the amount in words of its stored
// Amount, also written to a PDF and read back; the single-item voucher.

#include "purchase_fixture.h"

#include "masters/unitlines.h"
#include "platform/maskdate.h"
#include "purchases/FrmPurEntry.h"
#include "purchases/prints.h"
#include "records/words.h"
#include "support/paperreading.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <iostream>

using namespace report;

namespace {

// Each test keys a bill through its form, saves it, and renders from the stored rows. The prepare
// call sets the globals Report_Key and, by document, Report_Doc_Id or Report_Sub_Mode, Bind_Report
// turns the key into a Report, and run() gives the Layout whose texts are compared by object name.
// Some tests change rows by SQL between saving and rendering, so a difference on paper then comes
// from the stored data and not from the form.
class Purchase_Prints : public Purchase_Fixture {
protected:
    // The documents are registered after the base fixture is set up, and before any test asks
    // Bind_Report for one of their keys.
    void SetUp() override
    {
        Purchase_Fixture::SetUp();
        Register_Purchase_Documents();
    }
    // A URD bill of 1000.50 (an amount typed on its line) with GST 12 %.
    static qint32 Saved_Urd_Bill(const QString &amount = QStringLiteral("1000.50"))
    {
        // A new form for each call, so a test can save several bills in a row and each gets an id
        // of its own.
        frmPurchaseGST2 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Header(w, QString());
        w.txt[30]->setText("Kota Depot");
        // 3 at 300 would come to 900, so the 1000.50 put in column 9 below can't be mistaken for
        // the worked-out figure.
        Key_Line(w, "3", QString(), "300");
        w.Lines_Array.setValue(0, 4, "sawn planks");
        w.Lines_Array.setValue(0, 9, amount);
        // setValue only fills the array; the commit on column 9 is what hands the form the typed
        // amount, and has to come before the save.
        w.Lines->Cell_Committed(0, 9);
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and can't
        // be used in a function that returns the id.
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Current_Bill_Id;
    }
    static Layout Render(qint32 id)
    {
        // This has to run before the bind: it sets Report_Key, which the next line reads.
        Prepare_Purchase_Print(id);
        Report *rep = Bind_Report(Report_Key);
        if (!rep) {
            // Records the failure and hands back a Layout without pages, so the caller's own
            // comparisons fail too and no null report is run.
            ADD_FAILURE() << "nothing bound";
            return {};
        }
        return rep->run();
    }
    static QStringList Texts(const Layout &l, const QString &object)
    {
        // Gathers the object's texts page by page, in print order. An object that printed blank
        // gives a list with one empty string, which is not the same as an empty list, so comparing
        // with a list of one also proves that it printed once.
        QStringList out;
        for (const Page &p : l.pages)
            out << p.texts(object);
        return out;
    }
    // What the report's ProperCase makes of a text.
    static QString Proper(const QString &s)
    {
        // Lowers everything, then raises the first letter of each run: "PAISA FIFTY" becomes
        // "Paisa Fifty". A digit doesn't open a new word, so "2ND" becomes "2nd", but any other
        // mark does, so "RAM'S" becomes "Ram'S".
        QString out = s.toLower();
        bool start = true;
        for (QChar &c : out) {
            if (c.isLetter()) {
                if (start)
                    c = c.toUpper();
                start = false;
            } else {
                start = !c.isLetterOrNumber();
            }
        }
        return out;
    }
};

// The stored Amount is 1000.50 and GST at 12 % adds 60.03 twice, making a net of 1120.56. The
// words must spell the first figure although the final amount prints the second.
TEST_F(Purchase_Prints, UrdPurchaseSpellsItsStoredAmountNotItsNet)
{
    const qint32 id = Saved_Urd_Bill();
    // The query has no WHERE, so it relies on this being the only bill in PurMast; the second one
    // is saved further down.
    ASSERT_DOUBLE_EQ(Number("SELECT NetAmount FROM PurMast"), 1120.56);
    const Layout l = Render(id);
    EXPECT_EQ(Report_Key, "PurchasePrint");
    EXPECT_EQ(Report_Doc_Id, id);
    ASSERT_EQ(l.pages.size(), 1);
    const QString words = Get_Amount_In_Words(QStringLiteral("1000.5"), 2);
    // Checks the wording itself, since the comparison below uses the same function for its
    // expected text. "1000.5" must read as fifty paise, not five.
    EXPECT_TRUE(words.contains("ONE THOUSAND") && words.contains("PAISA FIFTY")) << words.toStdString();
    EXPECT_EQ(Texts(l, "AmountInWords"), QStringList{Proper(words)});
    EXPECT_EQ(Texts(l, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(l, "CompanyAddress"), QStringList{"Station Road, Kota"});
    EXPECT_EQ(Texts(l, "CompanyGstin"), QStringList{"OUR GSTIN : 08AAACS1234F1Z5"});
    EXPECT_EQ(Texts(l, "Terms1"), QStringList{"Subject to Kota jurisdiction."});
    EXPECT_EQ(Texts(l, "BillNo"), QStringList{"UR012"});
    EXPECT_EQ(Texts(l, "PartyName"), QStringList{"Bhil Wood Suppliers"});
    EXPECT_EQ(Texts(l, "PartyGstin"), QStringList{"08ABCDE1234F1Z1"});
    EXPECT_EQ(Texts(l, "Consignee"), QStringList{"Kota Depot"});
    EXPECT_EQ(Texts(l, "ItemDesc"), QStringList{"Teak Logs"});
    EXPECT_EQ(Texts(l, "LineDesc"), QStringList{"sawn planks"});
    EXPECT_EQ(Texts(l, "HsnNo"), QStringList{"4403"});
    EXPECT_EQ(Texts(l, "UnitName"), QStringList{"Cubic Metre"});
    EXPECT_EQ(Texts(l, "LineAmount"), QStringList{"1,000.50"});
    EXPECT_EQ(Texts(l, "CgstCaption"), QStringList{"CGST @ 6.00 %"});
    EXPECT_EQ(Texts(l, "Cgst"), QStringList{"60.03"});
    EXPECT_EQ(Texts(l, "FinalAmount"), QStringList{"1,120.56"});

    // Printed again for another bill, the words are that bill's.
    const qint32 second = Saved_Urd_Bill(QStringLiteral("250"));
    EXPECT_EQ(Texts(Render(second), "AmountInWords"), QStringList{Proper(Get_Amount_In_Words(QStringLiteral("250"), 2))});

    // A bill without a rate class, of an item saved without a unit, still
    // prints its line and its totals.
    Year_Conn.exec(QString("UPDATE PurMast SET TaxAuto=0 WHERE Autotrno=%1").arg(id));
    // Without a WHERE this clears the unit of every item. Only links are cut here and above, the
    // stored amounts are untouched, so the same totals and words are still expected.
    Year_Conn.exec("UPDATE ItemMaster SET UnitAuto=0");
    const Layout bare = Render(id);
    EXPECT_EQ(Texts(bare, "ItemDesc"), QStringList{"Teak Logs"});
    // One empty string: the line is still printed, with its unit blank.
    EXPECT_EQ(Texts(bare, "UnitName"), QStringList{""});
    EXPECT_EQ(Texts(bare, "LineAmount"), QStringList{"1,000.50"});
    EXPECT_EQ(Texts(bare, "FinalAmount"), QStringList{"1,120.56"});
    EXPECT_EQ(Texts(bare, "AmountInWords"), QStringList{Proper(words)});
}

// The URD purchase is laid out as the invoices are, by what it prints:
// everyday and at a firm's limits every text of its lines table at body
// size and whole in its box, each figure two digits clear of its
// neighbour (the rate "800.00" and its per "1" never read "800.001"), the
// rate and per as keyed, and the totals under the last line.
TEST_F(Purchase_Prints, TheUrdPurchaseIsLaidOutByWhatItPrints)
{
    // The figures are strings because they go into the SQL exactly as written. A rate prints with
    // at least two decimals and keeps up to the four it was stored with: "800" gives "800.00",
    // "99999999.9999" gives "99,999,999.9999".
    const struct {
        const char *name;
        int lines;
        const char *qty, *cmt, *rate, *per, *amount;
        QString printedRate, printedPer;
    } cases[] = {{"everyday", 3, "10", "0", "800", "1", "8000", "800.00", "1"},
                 {"a rate per hundred", 2, "86.75", "0", "9250", "100", "8024", "9,250.00", "100"},
                 {"a firm's limits", 44, "9.9999", "9999.9999", "99999999.9999", "1", "999989999.99", "99,999,999.9999", "1"},
                 {"the largest per", 2, "9999.9999", "9999.9999", "99999999.9999", "99999.99", "9999999.99", "99,999,999.9999",
                  "99999.99"}};
    // The headings, line cells and totals that are checked for being whole and clear of each
    // other.
    const QStringList table = {"HeadSr", "HeadGoods", "HeadHsn", "HeadUnit", "HeadQty", "HeadCmt", "HeadRate", "HeadPer",
                               "HeadAmount", "LineNo", "ItemDesc", "HsnNo", "UnitName", "Qty", "Cmt", "Rate", "LinePer",
                               "LineAmount", "TotalCaption", "TotalQty", "TotalCmt", "BaseAmount"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint32 id = Saved_Urd_Bill();
        // Overwrites the saved line directly, past the form's own arithmetic. The five-argument
        // arg() fills %1 to %5 in one go and leaves %6 for the id.
        Year_Conn.exec(QString("UPDATE PurSub SET Qty=%1, CFT=%2, Rate=%3, RatePer=%4, Amount=%5 WHERE MainAuto=%6")
                           .arg(c.qty, c.cmt, c.rate, c.per, c.amount)
                           .arg(id));
        // Counts from 1 because the bill already has one line, so 44 lines take 43 inserts. LIMIT
        // 1 copies just the first line; without it each pass would double the rows.
        for (int n = 1; n < c.lines; ++n)
            Year_Conn.exec(QString("INSERT INTO PurSub (MainAuto, ItemAuto, Desc1, UnitAuto, Qty, CFT, Rate, RatePer, Amount)"
                                   " SELECT MainAuto, ItemAuto, Desc1, UnitAuto, Qty, CFT, Rate, RatePer, Amount FROM PurSub"
                                   " WHERE MainAuto=%1 ORDER BY Autotrno LIMIT 1")
                               .arg(id));
        // The base total has to follow the copied lines, for example 44 times 999989999.99. Only
        // Amount is summed again; the net stays as the form saved it.
        Year_Conn.exec(QString("UPDATE PurMast SET Amount=(SELECT SUM(Amount) FROM PurSub WHERE MainAuto=%1) WHERE Autotrno=%1").arg(id));
        const Layout l = Render(id);
        EXPECT_EQ(Texts(l, "Rate"), QStringList(c.lines, c.printedRate));
        EXPECT_EQ(Texts(l, "LinePer"), QStringList(c.lines, c.printedPer));
        const test::Paper_Reading read = test::Expect_Reads_Whole(l, table);
        test::Expect_Totals_Under_A_Line(l, "LineAmount", "BaseAmount");
        test::Expect_Totals_Under_A_Line(l, "LineAmount", "FinalAmount");
        // With the variable set, the pages are also kept for viewing and the measurements printed;
        // nothing more is asserted.
        if (qEnvironmentVariableIsSet("VELMORA_SHOTS")) {
            test::Keep_Pages(l, QDir(qEnvironmentVariable("VELMORA_SHOTS")),
                             QStringLiteral("urd-%1").arg(QString::fromLatin1(c.name).replace(' ', '-')));
            std::cout << "URD purchase, " << c.name << ": " << l.pages.size() << " page(s), smallest font " << read.smallestFont
                      << " pt, smallest gap " << read.smallestGap << " pt\n";
        }
    }
}

// Quantities are totalled by the unit each line prints, its item's: cubic
// metres and pieces make no one figure. A bill of one unit totals as before.
TEST_F(Purchase_Prints, TheQuantityTotalAddsOnlyWithinAUnit)
{
    constexpr int Unit_Nos = 7, Item_Door = 12;
    Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'NOS', 'Numbers')").arg(Unit_Nos));
    Year_Conn.exec(QString("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, SaleRate)"
                           " VALUES (%1, 'DR', 'Door Frames', '4418', %2, 1, 0)")
                       .arg(Item_Door)
                       .arg(Unit_Nos));
    frmPurchaseGST2 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Header(w, QString());
    Key_Line(w, "3", "1.5", "300");
    Key_Line(w, "2.5", "1", "300");
    Key_Line(w, "12", "1", "50");
    // Key_Line has put in the fixture's own item, so the third row is switched to the door by id
    // in both item columns, and each column is given the text that belongs to that id.
    for (int column : {2, 3}) {
        w.Lines_Array.setValue(2, column, Item_Door);
        w.TDB1->addValueItem(column, Item_Door, column == 2 ? "DR" : "Door Frames");
    }
    // The commit comes after the switch, so that the form handles the row with its new item before
    // it is saved.
    w.Lines->Cell_Committed(2, 7);
    Leave_Lines(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const qint32 id = w.Current_Bill_Id;
    const Layout mixed = Render(id);
    EXPECT_EQ(Texts(mixed, "UnitName"), (QStringList{"Cubic Metre", "Cubic Metre", "Numbers"}));
    // 3 + 2.5 are cubic metres and 12 are pieces. The total names units by their code, while the
    // lines print the full name.
    EXPECT_EQ(Texts(mixed, "TotalQty"), QStringList{"5.5 CMT + 12 NOS"});

    // Moves every item to one unit without touching the bill. The same lines now add up to 3 + 2.5
    // + 12 = 17.5, and with a single unit no code is printed.
    Year_Conn.exec(QString("UPDATE ItemMaster SET UnitAuto=%1").arg(Unit_Cmt));
    EXPECT_EQ(Texts(Render(id), "TotalQty"), QStringList{"17.5"});
}

// Ten cubic feet of teak bought from an unregistered dealer at 800, its unit
// then moved to cubic metres: the bill reprints as it was keyed, ten cubic
// feet at 800, not ten cubic metres. A bill keyed after the move is in
// cubic metres, its unit named so.
TEST_F(Purchase_Prints, AUrdPurchaseReprintsInTheMeasureItWasKeyedInAfterItsUnitMoves)
{
    constexpr int Unit_Cft = 8;
    Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'CFT', 'Cubic Feet')").arg(Unit_Cft));
    Year_Conn.exec(QString("UPDATE ItemMaster SET UnitAuto=%1 WHERE Autotrno=%2").arg(Unit_Cft).arg(Item_Teak));
    // Opens a new form on each call, so the bill keyed after the move works with the unit as it
    // then stands.
    const auto keyed = [] {
        frmPurchaseGST2 w;
        w.Form_Load();
        w.CmdAdd_Click();
        Key_Header(w, QString());
        Key_Line(w, "10", QString(), "800");
        Leave_Lines(w);
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Current_Bill_Id;
    };
    // Joins the fields that depend on the measure into one string, so two prints can be compared
    // whole.
    const auto printed = [](qint32 id) {
        const Layout l = Render(id);
        QStringList out;
        for (const char *object : {"UnitName", "Qty", "Rate", "LineAmount", "TotalQty"})
            out << QLatin1String(object) + '=' + Texts(l, QLatin1String(object)).join('|');
        return out.join(QStringLiteral(", ")).toStdString();
    };
    const qint32 feet = keyed();
    const std::string before = printed(feet);
    // Pins the first print to literal values, 10 at 800 making 8,000.00; otherwise the later
    // comparison would only show that two prints agree.
    ASSERT_EQ(before, "UnitName=Cubic Feet, Qty=10, Rate=800.00, LineAmount=8,000.00, TotalQty=10");

    {
        // The change is committed inside this block, before the bill is read and printed again.
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, Unit_Cft, Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Lines_Origin::As_Headed);
        tx.commit();
    }
    // The line itself carries the measure it was keyed in, apart from the unit its item now has.
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT KeyedIn FROM PurSub WHERE MainAuto=%1").arg(feet)).toString(), "CFT");
    EXPECT_EQ(printed(feet), before) << "not ten cubic metres";
    const std::string metres = printed(keyed());
    // Compares everything from the quantity onward, which must match; the only part left to differ
    // is the unit name at the front, and the next check requires that it does.
    EXPECT_EQ(metres.substr(metres.find(", Qty=")), before.substr(before.find(", Qty=")));
    EXPECT_NE(metres, before);
}

TEST_F(Purchase_Prints, UrdPurchaseWrittenToPdfReadsBackWithItsWords)
{
    const Layout l = Render(Saved_Urd_Bill());
    const QString path = QDir(test::Temp_Folder()).filePath("purchase.pdf");
    Write_Pdf(l, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_TRUE(f.readAll().startsWith("%PDF"));
    const QString gs = QStandardPaths::findExecutable("gs");
    // The file and its "%PDF" header have been checked by now; only reading the text back needs
    // Ghostscript.
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    // txtwrite extracts the text, "-" sends it to standard output, and -q keeps Ghostscript's own
    // messages from mixing with it.
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Runs of spaces and line breaks collapse to one space, so column gaps and wrapped words don't
    // break the searches. The expected words below are simplified the same way.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char *expected : {"PURCHASE INVOICE (UNREGISTERED DEALER)", "Shree Ram's Timber", "UR012", "Bhil Wood Suppliers", "4403",
                                 "1,000.50", "60.03", "1,120.56"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.left(1500).toStdString();
    EXPECT_TRUE(text.contains(Proper(Get_Amount_In_Words(QStringLiteral("1000.5"), 2)).simplified())) << text.toStdString();
}

// No amount is keyed here: the 188 that is printed and spelled comes from the form, out of the 125
// and 30 typed in.
TEST_F(Purchase_Prints, VoucherPrintsItsStoredRowWithItsAmountInWords)
{
    FrmPurEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.MSK0->setMaskText("15/06/2018");
    w.txt[2]->setText("Ramesh Bhil");
    w.txt[9]->setText("125");
    w.txt[10]->setText("30");
    w.cboTranType->setCurrentText("Credit");
    // The account and party ids are written straight into the labels that hold them, in place of
    // picking them on the form.
    w.lblAcAuto->setText(QString::number(Purchase));
    w.lblPartyAuto->setText(QString::number(Supplier));
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();

    Prepare_Purchase_Voucher_Print(w.Current_Id);
    EXPECT_EQ(Report_Key, "rptPurchaseEntry");
    // The sub-mode is set along with the key, and the voucher needs both to bind, as the last
    // check shows.
    EXPECT_EQ(Report_Sub_Mode, 9);
    Report *rep = Bind_Report(Report_Key);
    ASSERT_NE(rep, nullptr);
    const Layout l = rep->run();
    // The voucher prints the words just as the function returns them, so Proper is not applied
    // here as it is for the URD purchase.
    EXPECT_EQ(Texts(l, "AmountInWords"), QStringList{Get_Amount_In_Words(QStringLiteral("188"), 2)});
    EXPECT_EQ(Texts(l, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(l, "CompanyPhone"), QStringList{"Phone : 0744-2400000"});
    EXPECT_EQ(Texts(l, "PartyName"), QStringList{"Ramesh Bhil"});
    EXPECT_EQ(Texts(l, "TranKind"), QStringList{"Credit"});
    EXPECT_EQ(Texts(l, "Amount"), QStringList{"188.00"});

    // Another sub-mode has no query of its own.
    Report_Sub_Mode = 1;
    // The key is the one that bound above, so the null result comes from the sub-mode alone.
    EXPECT_EQ(Bind_Report(QStringLiteral("rptPurchaseEntry")), nullptr);
}

} // namespace
