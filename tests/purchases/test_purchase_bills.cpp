// Purchase bills from keying to the books: the GST bill with its key, its
// postings and its bill-wise row, and their undoing by Edit, Cancel and
// Delete; the URD bill that posts only its lines' amount; the VAT-era bill
// with its parts; the sets of bills each window browses.

#include "purchase_fixture.h"

#include "platform/maskdate.h"
#include "purchases/purchasestore.h"

namespace {

class Purchase_Bills : public Purchase_Fixture {
protected:
    // The worked GST bill: one line of 2 CMT at 500, GST 12 % split 6 + 6.
    static void Key_Worked_Gst_Bill(Purchase_Form &w)
    {
        w.CmdAdd_Click();
        Key_Header(w, "INV-9");
        Key_Line(w, "10", "2", "500");
        Leave_Lines(w);
    }
    static db::Recordset Bill_Wise(const QString &key)
    {
        return Year_Conn.execute("SELECT BILL_NO, party, BILL_Amt, REC_AMT, PURCFLAG FROM a_mast WHERE Autotrno='" + key + "'");
    }
};

// A charge keyed by its name takes its head on Enter and posts to the
// head's ledger; a charge that would post without a ledger stops the save.
TEST_F(Purchase_Bills, AChargeResolvesOnEnterAndNeverPostsWithoutItsLedger)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    Key_Worked_Gst_Bill(w);
    w.txt[12]->setText("freight");
    w.Txt_Enter(12);
    EXPECT_EQ(w.TAuto[0]->text(), "1");
    EXPECT_EQ(w.txt[12]->text(), "Freight");
    w.txt[14]->setText("600");
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Number("SELECT T1Auto FROM Pur_Mast"), 1);
    Expect_Balances({{Freight, 600}, {Purchase, 1000}}, "the charge on its own ledger");

    // A name that no head has: the lookup opens, and cancelled it leaves no head.
    const struct {
        const char *typed;
        const char *refusal;
    } cases[] = {{"FRT", "Charge 1 (FRT) has no ledger"}, {"loading", "Charge 1 (Loading) has no ledger"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        w.CmdAdd_Click();
        Key_Header(w, QString("INV-") + c.typed);
        Key_Line(w, "10", "2", "500");
        Leave_Lines(w);
        w.txt[12]->setText(c.typed);
        w.Txt_Enter(12);
        w.txt[14]->setText("600");
        boxes.clear();
        EXPECT_FALSE(w.CmdSave_Click());
        EXPECT_TRUE(boxes.lastPrompt().startsWith(c.refusal)) << boxes.lastPrompt().toStdString();
        EXPECT_EQ(Count("Pur_Mast"), 1);
        ASSERT_TRUE(w.CmdCancel_Click());
    }
    Expect_Balances({{Freight, 600}, {Purchase, 1000}}, "untouched by the refusals");
}

// The save itself, the date box never left, stores no bill without a real
// bill date or dated outside the open year: the refusal names the date, and
// nothing is written (no bill, no bill-wise row, the supplier unmoved).
TEST_F(Purchase_Bills, SaveRefusesABillDateMissingOrOutsideTheYearWritingNothing)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    Key_Worked_Gst_Bill(w);
    const std::pair<const char *, const char *> refused[] = {
        {"__/__/____", "Insert The Date !!! \r\n Blank Date Not Allow ! ! !"},
        {"31/04/2018", "31/04/2018\r\nDate you have enterd is not valid"},
        {"31/03/2018", "31/03/2018\r\nPlease Enter Date In Between\r\n01/04/2018 and 31/03/2019. . ."},
        {"01/04/2019", "01/04/2019\r\nPlease Enter Date In Between\r\n01/04/2018 and 31/03/2019. . ."},
    };
    for (const auto &[date, refusal] : refused) {
        SCOPED_TRACE(date);
        w.MSK[0]->setMaskText(date);
        boxes.clear();
        EXPECT_FALSE(w.CmdSave_Click());
        ASSERT_EQ(boxes.calls().size(), 1) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(boxes.lastPrompt().contains(refusal)) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(w.Is_Adding);
        EXPECT_EQ(Count("Pur_Mast"), 0);
        EXPECT_EQ(Count("a_mast"), 0);
        EXPECT_DOUBLE_EQ(Balance(Supplier), 0);
    }
    w.MSK[0]->setMaskText("30/04/2018");
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("Pur_Mast"), 1);
}

TEST_F(Purchase_Bills, GstBillIsKeyedPostedAndFiledBillWise)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "no bill yet: the empty state";
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    Key_Worked_Gst_Bill(w);
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "1000");
    EXPECT_EQ(w.lblNetAmount->text(), "1120.00");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();

    ASSERT_EQ(w.Current_Bill_Id, 42);
    const db::Recordset h = Year_Conn.execute(
        "SELECT ACAutotrno, EntryMode, BillMode, BillNo, BillType, TotQty, AMOUNT, TaxableAmt, TAXAMT1, TAXAMT2, TAXAMT3, TaxAmt,"
        " GrossAmt, NetAmount, InEdit, AddUser FROM Pur_Mast WHERE Autotrno=42");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("ACAutotrno"), "18P0000042");
    EXPECT_EQ(h.value("EntryMode").toInt(), 2);
    EXPECT_EQ(h.value("BillMode").toInt(), 3);
    EXPECT_EQ(h.text("BillNo"), "INV-9");
    EXPECT_EQ(h.value("BillType").toInt(), 1);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 2) << "the CMT column, not the quantity";
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 60);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 60);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("GrossAmt").toDouble(), 1120);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1120);
    EXPECT_EQ(h.value("InEdit").toInt(), 0);
    EXPECT_EQ(h.value("AddUser").toInt(), 7);
    const db::Recordset line = Year_Conn.execute("SELECT MainAuto, ItemAuto, Qty, CFT, Rate, RatePer, Amount FROM Pur_Sub");
    ASSERT_EQ(line.recordCount(), 1);
    EXPECT_EQ(line.value("MainAuto").toInt(), 42);
    EXPECT_EQ(line.value("ItemAuto").toInt(), Item_Teak);
    EXPECT_DOUBLE_EQ(line.value("CFT").toDouble(), 2);
    EXPECT_DOUBLE_EQ(line.value("Amount").toDouble(), 1000);

    Expect_Balances({{Supplier, -1120}, {Cgst, 60}, {Sgst, 60}, {Igst, 0}, {Purchase, 1000}}, "after the save");
    const db::Recordset a = Bill_Wise("18P0000042");
    ASSERT_EQ(a.recordCount(), 1);
    EXPECT_EQ(a.text("BILL_NO"), "INV-9");
    EXPECT_EQ(a.value("party").toInt(), Supplier);
    EXPECT_DOUBLE_EQ(a.value("BILL_Amt").toDouble(), 1120);
    EXPECT_DOUBLE_EQ(a.value("REC_AMT").toDouble(), 0);
    EXPECT_EQ(a.value("PURCFLAG").toInt(), 1);

    // The window browses what it stored.
    EXPECT_FALSE(w.Is_Adding);
    EXPECT_TRUE(w.CmdEdit->isEnabled());
    EXPECT_FALSE(w.CmdSave->isEnabled());
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    EXPECT_EQ(w.txt[2]->text(), "SUP");
    EXPECT_EQ(w.lblPartyName->text(), "Bhil Wood Suppliers");
    EXPECT_EQ(w.lblAmount->text(), "1000.00");
}

TEST_F(Purchase_Bills, EditCancelEditSaveAndDeleteUndoExactlyWhatWasPosted)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    Key_Worked_Gst_Bill(w);
    ASSERT_TRUE(w.CmdSave_Click());
    const QString flag = "SELECT InEdit FROM Pur_Mast WHERE Autotrno=42";

    // Edit takes the posting back and holds the bill; Cancel posts the stored bill again.
    w.CmdEdit_Click();
    ASSERT_TRUE(w.Is_Editing);
    EXPECT_EQ(Number(flag), 1);
    EXPECT_TRUE(w.txt[0]->isReadOnly()) << "the bill number stays as stored";
    Expect_Balances({{Supplier, 0}, {Cgst, 0}, {Sgst, 0}, {Purchase, 0}}, "during the edit");
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast"), 1120) << "the bill-wise row waits for the save";
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(Number(flag), 0);
    Expect_Balances({{Supplier, -1120}, {Cgst, 60}, {Sgst, 60}, {Purchase, 1000}}, "after the cancel");

    // A payment of 300 matched against the bill survives a change of its amount.
    Year_Conn.exec("UPDATE a_mast SET REC_AMT=300");
    w.CmdEdit_Click();
    w.Lines_Array.setValue(0, 7, "600");
    w.Lines->Cell_Committed(0, 7);
    ASSERT_TRUE(w.CmdSave_Click());
    Expect_Balances({{Supplier, -1344}, {Cgst, 72}, {Sgst, 72}, {Purchase, 1200}}, "after the edited save");
    const db::Recordset a = Bill_Wise("18P0000042");
    EXPECT_DOUBLE_EQ(a.value("BILL_Amt").toDouble(), 1344);
    EXPECT_DOUBLE_EQ(a.value("REC_AMT").toDouble(), 300);
    EXPECT_EQ(Count("a_mast"), 1);
    EXPECT_EQ(Count("Pur_Sub"), 1) << "the edited line is rewritten, not added";
    EXPECT_EQ(Number(flag), 0);

    // No keeps the bill; Yes removes it with its postings and bill-wise row.
    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(Count("Pur_Mast"), 1);
    EXPECT_EQ(w.Current_Bill_Id, 42);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Count("Pur_Mast") + Count("Pur_Sub") + Count("a_mast"), 0);
    Expect_Balances({{Supplier, 0}, {Cgst, 0}, {Sgst, 0}, {Purchase, 0}}, "after the delete");
    EXPECT_EQ(w.Current_Bill_Id, 0);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "the empty state";
    EXPECT_EQ(w.Lines_Array.rowCount(), 0);
}

TEST_F(Purchase_Bills, UrdBillPostsItsAmountWhileTheBillWiseRowCarriesItsNet)
{
    frmPurchaseGST2 w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "UR012");
    EXPECT_TRUE(w.txt[0]->isReadOnly()) << "numbered by its series";
    EXPECT_EQ(Entry_Mode, "ADD");
    EXPECT_EQ(w.txt[33]->text(), "Timber");
    Key_Header(w, QString());
    Key_Line(w, "4", QString(), "250");
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "1000") << "priced by the quantity";
    EXPECT_EQ(w.lblNetAmount->text(), "1120.00") << "the tax follows the line at once";
    Leave_Lines(w);
    EXPECT_EQ(w.lblTaxAmt->text(), "120.00");
    EXPECT_EQ(w.lblNetAmount->text(), "1120.00");
    ASSERT_TRUE(w.CmdSave_Click());

    const db::Recordset h = Year_Conn.execute("SELECT AcAutotrno, BillNo, EntryMode, BillMode, Amount, NetAmount FROM PurMast");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("AcAutotrno"), "18U0000007") << "a letter of its own: its ids run apart from Pur_Mast's";
    EXPECT_EQ(h.text("BillNo"), "UR012");
    EXPECT_EQ(h.value("EntryMode").toInt(), 2);
    EXPECT_EQ(h.value("BillMode").toInt(), 3);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 1120);
    Expect_Balances({{Supplier, -1000}, {Purchase, 1000}, {Cgst, 0}, {Sgst, 0}}, "only the amount moves");
    EXPECT_DOUBLE_EQ(Number("SELECT BILL_Amt FROM a_mast WHERE Autotrno='18U0000007'"), 1120);
    EXPECT_EQ(Number("SELECT PURCFLAG FROM a_mast"), 1);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='UR'"), 12);

    // An edited bill does not move its series.
    Year_Conn.exec("UPDATE billsrno SET LastNo=5");
    w.CmdEdit_Click();
    Expect_Balances({{Supplier, 0}, {Purchase, 0}}, "during the edit");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='UR'"), 5);
    Expect_Balances({{Supplier, -1000}, {Purchase, 1000}}, "after the edited save");

    // A URD bill and a GST bill never share a bill-wise row.
    frmPurchaseGST1 gst;
    gst.Form_Load();
    gst.CmdAdd_Click();
    Key_Header(gst, "G1");
    Key_Line(gst, "1", "1", "100");
    ASSERT_TRUE(gst.CmdSave_Click());
    EXPECT_EQ(Count("a_mast"), 2);
}

TEST_F(Purchase_Bills, UrdAddWithoutASeriesStaysEmptyAndNumbersNothing)
{
    Purchase_Form::Set_Series_Picker([] { Bill_Series.clear(); });
    frmPurchaseGST2 w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_FALSE(w.Is_Adding) << "the Add is withdrawn";
    EXPECT_TRUE(w.txt[0]->text().isEmpty());
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_TRUE(w.CmdExit->isEnabled());
    EXPECT_FALSE(w.CmdSave->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "back to the empty state";
    EXPECT_EQ(Count("PurMast"), 0);
}

TEST_F(Purchase_Bills, VatBillWorksOutItsPartsAndPostsThemWithItsDefaults)
{
    Year_Conn.exec(QString("INSERT INTO EntryType (Srno, AcAuto, PartyAuto) VALUES ('2', %1, %2)").arg(Purchase).arg(Supplier));
    frmPurchaseEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.cbobilltype->currentText(), "Taxable");
    EXPECT_EQ(w.txt[1]->text(), "PUR");
    EXPECT_EQ(w.lblPartyName->text(), "Bhil Wood Suppliers");
    EXPECT_EQ(w.txt[33]->text(), "TIMBER");
    w.txt[0]->setText("V-1");
    w.lblTaxAuto->setText(QString::number(Vat4));
    Key_Line(w, "4.05", QString(), "250");
    EXPECT_EQ(Cell(w.Lines_Array, 0, 9), "1012.50") << "amounts in paise";
    Leave_Lines(w);
    EXPECT_EQ(w.txt[6]->text(), "4.4");
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "40.00");
    EXPECT_EQ(w.lblTAXAMT[1]->text(), "4.00");
    EXPECT_EQ(w.lblTaxAmt->text(), "44.00");
    EXPECT_EQ(w.lblNetAmount->text(), "1056.50");
    ASSERT_TRUE(w.CmdSave_Click());

    const db::Recordset h = Year_Conn.execute("SELECT ACAutotrno, EntryMode, BillMode, TotQty, TAXAMT1, TAXAMT2, BillType FROM Pur_Mast");
    EXPECT_EQ(h.text("ACAutotrno"), "18P0000042");
    EXPECT_EQ(h.value("EntryMode").toInt(), 0);
    EXPECT_EQ(h.value("BillMode").toInt(), 0);
    EXPECT_DOUBLE_EQ(h.value("TotQty").toDouble(), 4.05) << "the quantity column";
    EXPECT_EQ(h.value("BillType").toInt(), 2);
    // Part 2 has no ledger in the class: it stays with the purchase.
    Expect_Balances({{Supplier, -1056.50}, {Vat_Ledger, 40}, {Purchase, 1016.50}}, "after the save");
    EXPECT_EQ(Number("SELECT UnitAuto FROM Pur_Sub"), 0);
}

TEST_F(Purchase_Bills, EachWindowBrowsesItsOwnSetOfBills)
{
    Year_Conn.exec(QString("INSERT INTO Pur_Mast (Autotrno, EntryMode, BillMode, BillNo, PartyAuto) VALUES"
                           " (50, 0, 0, 'OLD1', %1), (51, 2, 3, 'G1', %1), (52, 0, 0, 'OLD2', %1), (53, 2, 3, 'G2', %1)")
                       .arg(Supplier));
    Year_Conn.exec(QString("INSERT INTO Pur_Sub (MainAuto, ItemAuto, Qty, UnitAuto, CFT, Rate, Amount) VALUES (51, %1, 3, %2, 1.5, 10, 15)")
                       .arg(Item_Teak)
                       .arg(Unit_Cmt));
    frmPurchaseGST1 gst;
    gst.Form_Load();
    EXPECT_EQ(gst.Current_Bill_Id, 53);
    EXPECT_EQ(gst.LblREcNo->text(), "Total Records: 2");
    gst.Navigate(2);
    EXPECT_EQ(gst.Current_Bill_Id, 51);
    EXPECT_EQ(gst.txt[0]->text(), "G1");
    EXPECT_EQ(gst.TDB1->cellText(0, 6), "1.5000") << "the GST window shows the CMT";
    gst.Navigate(2);
    EXPECT_EQ(gst.Current_Bill_Id, 51) << "no GST bill before it: it stays";
    EXPECT_FALSE(gst.CmdPrev->isEnabled());

    frmPurchaseEntry vat;
    vat.Form_Load();
    EXPECT_EQ(vat.Current_Bill_Id, 53);
    EXPECT_EQ(vat.LblREcNo->text(), "Total Records: 4");
    vat.Navigate(2);
    EXPECT_EQ(vat.Current_Bill_Id, 52);
    vat.Navigate(2);
    EXPECT_EQ(vat.TDB1->cellText(0, 6), "CMT") << "the VAT-era window shows the unit";

    frmPurchaseGST2 urd;
    urd.Form_Load();
    EXPECT_EQ(urd.Current_Bill_Id, 0);
    EXPECT_EQ(urd.LblREcNo->text(), "Total Records: 0");
}

// The find list of the GST and URD windows is read a page at a time, the
// pages holding their statement's rows in its order; the VAT-era window,
// whose list spans every kind, reads its statement whole.
TEST_F(Purchase_Bills, EachWindowsFindListReadsItsStatementsRowsPageByPage)
{
    for (const char *table : {"Pur_Mast", "PurMast"}) {
        QStringList bills;
        for (int i = 0; i < 2 * Page_Rows + 9; ++i)
            bills << QString("(%1, %2, %3, 'B%4', '2019-%5-01', %6, %7)")
                         .arg(100 + i)
                         .arg(i % 10 == 0 ? 0 : 2)
                         .arg(i % 10 == 0 ? 0 : 3)
                         .arg(i % 30)
                         .arg(4 + i % 9, 2, 10, QChar('0'))
                         .arg(Supplier)
                         .arg(i % 4 * 10);
        Year_Conn.exec(QString("INSERT INTO %1 (Autotrno, EntryMode, BillMode, BillNo, BillDate, PartyAuto, NetAmount) VALUES ").arg(table)
                       + bills.join(','));
    }
    Year_Conn.execute("ANALYZE TABLE Pur_Mast, PurMast");
    Paged_List pages;
    QString whole;
    Set_Lookup_Window_Opener([&] {
        pages = Help_Pages;
        whole = Help_Sql;
        Clear_Help_Values();
    });
    const auto listed = [&](Purchase_Form &w) {
        w.Form_Load();
        pages = Paged_List();
        w.CmdView_Click();
    };
    const auto ids = [](db::Recordset rs) {
        QStringList out;
        for (int i = 0; i < rs.recordCount(); ++i)
            out << db::Recordset::toText(rs.valueAt(i, 0));
        return out;
    };
    frmPurchaseGST1 gst;
    frmPurchaseGST2 urd;
    for (Purchase_Form *w : std::initializer_list<Purchase_Form *>{&gst, &urd}) {
        listed(*w);
        ASSERT_TRUE(pages.isSet()) << whole.toStdString();
        const QStringList expected = ids(Year_Conn.execute(whole));
        QStringList read;
        QVariant after;
        for (;;) {
            const QStringList page = ids(Year_Conn.execute(Paged_Rows_Sql(pages, QString(), after, Page_Rows)));
            read << page;
            if (page.size() < Page_Rows)
                break;
            after = page.last().toInt();
        }
        EXPECT_GT(expected.size(), Page_Rows);
        EXPECT_EQ(read, expected) << whole.toStdString();
        EXPECT_EQ(Year_Conn.scalar(Paged_Count_Sql(pages, QString())).toInt(), expected.size());
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + Paged_Rows_Sql(pages, QString(), 120, Page_Rows));
        for (plan.moveFirst(); !plan.eof(); plan.moveNext())
            EXPECT_FALSE(plan.text("Extra").contains("filesort", Qt::CaseInsensitive)) << whole.toStdString();
    }
    frmPurchaseEntry vat;
    listed(vat);
    EXPECT_FALSE(pages.isSet());
    EXPECT_TRUE(whole.endsWith("order by Billdate")) << whole.toStdString();
    Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
}

// What a GST purchase line's CMT column holds, named by its item as the
// stock counts it: cubic metres (the window's own heading) for an item kept
// in a volume or counted in pieces, or without a unit; the item's own unit
// where the stock takes the figure as keyed.
TEST_F(Purchase_Bills, EachItemsMeasureIsNamedAsTheStockCountsIt)
{
    struct Case {
        const char *code, *name; // the item's unit; none without a code
        const char *measure;
    };
    const Case cases[] = {
        {"CMT", "Cubic Metre", "CMT"}, {"CFT", "Cubic Feet", "CMT"}, {"PCS", "Pieces", "CMT"},
        {"KGS", "Kilograms", "KGS"},   {"SFT", "Square Feet", "SFT"}, {"BUNDLE", "Bundle", "BUNDLE"},
        {nullptr, nullptr, "CMT"},
    };
    QList<qint64> items;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int unit = 20 + i, item = 30 + i;
        if (cases[i].code)
            Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, '%2', '%3')").arg(unit).arg(cases[i].code, cases[i].name));
        Year_Conn.exec(QString("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto) VALUES (%1, 'I%1', 'Item %1', %2)")
                           .arg(item)
                           .arg(cases[i].code ? unit : 0));
        items << item;
    }
    const QHash<qint64, QString> names = Line_Measure_Names(Year_Conn, items + QList<qint64>{999, 0});
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(names.value(items[i]).toStdString(), cases[i].measure) << (cases[i].code ? cases[i].code : "no unit");
    EXPECT_FALSE(names.contains(999)) << "no such item";
    EXPECT_EQ(names.size(), int(std::size(cases)));
}

// The lines' grid asks each line's measure for every figure of the column
// it paints: the server is asked once for the lines' items, and not again
// at each paint, an item it does not hold (a line of a deleted item) too.
TEST_F(Purchase_Bills, PaintingTheLinesAsksTheServerOnceForTheirMeasures)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Header(w, "INV-P");
    Key_Line(w, "10", "2", "500");
    for (int column : {2, 3})
        w.Lines_Array.setValue(0, column, 999);
    const auto selects = [] {
        return Year_Conn.execute("SHOW SESSION STATUS LIKE 'Com_select'").value(1).toLongLong();
    };
    const qint64 before = selects();
    const QModelIndex figure = w.TDB1->model()->index(0, 6);
    for (int paint = 0; paint < 20; ++paint)
        EXPECT_EQ(w.TDB1->model()->data(figure, Qt::DisplayRole).toString(), "2.0000");
    EXPECT_LE(selects() - before, 1) << "one read for the lines' items, none per paint";
}

} // namespace
