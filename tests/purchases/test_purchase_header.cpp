// The purchase header and lines as the user keys them: bill-number checks,
// ledger and rate-class codes, the duplicate bill of a party, what an item
// brings into its line, the Form 402 frame and the Print button of each
// window.

#include "purchase_fixture.h"

#include "purchases/purchasestore.h"

namespace {

// Drives the purchase windows by calling their event handlers directly, with no keystrokes: a
// window is loaded, put into Add, given text in its boxes, and then told that a box was entered,
// left or asked for its lookup. Message boxes are recorded and answered through the fixture's
// boxes object, and lookups go through a replaceable opener that fills the shared Help_Value
// texts. Results are read back from labels, the Lines_Array behind the grid, the last Help_Sql and
// the year's database. Both the recorded boxes and the opener carry over from one step to the
// next, so a test clears or replaces them before relying on them.
class Purchase_Header : public Purchase_Fixture {
protected:
    // The opener runs later, inside Txt_F10, when the arguments are gone, so it captures them by
    // copy. It stays installed until the next call replaces it; a value left out is handed over as
    // an empty text.
    static void Answer_Lookup(const QString &v1, const QString &v2 = QString(), const QString &v3 = QString())
    {
        Set_Lookup_Window_Opener([=] {
            Help_Value1 = v1;
            Help_Value2 = v2;
            Help_Value3 = v3;
        });
    }
};

TEST_F(Purchase_Header, BillNumberChecksDependOnTheWindow)
{
    struct Case {
        Purchase_Form *window;
        QString number;
        QString message; // "" passes
        int style;
    };
    frmPurchaseGST1 gst;
    frmPurchaseEntry vat;
    // The handlers are tried in Add mode, so both windows are loaded and set adding before any
    // number is typed. The casts give the braced list a single element type.
    for (Purchase_Form *w : {static_cast<Purchase_Form *>(&gst), static_cast<Purchase_Form *>(&vat)}) {
        w->Form_Load();
        w->CmdAdd_Click();
    }
    // The limits are exclusive and count the trimmed text: " 123456789 " is 11 characters but
    // passes as 9, while 10 is refused. The VAT-era window passes 14 and refuses 15. Blanks alone
    // count as an empty number.
    const Case cases[] = {
        {&gst, " 123456789 ", "", 0},
        {&gst, "1234567890", "Invalid Bill No (Length must be less than 10)", vbInformation},
        {&gst, "  ", "Please fill Invoice No", vbInformation},
        {&vat, "12345678901234", "", 0},
        {&vat, "123456789012345", "Invalid Bill No (Length must be less than 15)", vbOKOnly},
        {&vat, "", "Please fill Purchase Invoice No", vbOKOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        boxes.clear();
        c.window->txt[0]->setText(c.number);
        c.window->Txt_Enter(0);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.calls().isEmpty());
        } else {
            EXPECT_EQ(boxes.lastPrompt(), c.message);
            EXPECT_EQ(boxes.calls().last().style, c.style);
            EXPECT_EQ(boxes.calls().last().title, Application_Title);
        }
    }
    // Leaving the box checks it in the VAT-era window only.
    gst.txt[0]->clear();
    // The same empty box that Txt_Enter refuses is let go here, so in the GST window the check
    // hangs on entering alone.
    EXPECT_TRUE(gst.Txt_Validate(0));
    vat.txt[0]->clear();
    EXPECT_FALSE(vat.Txt_Validate(0));
    // The wording on leaving differs from the one Txt_Enter gives for the same empty box, so the
    // two prompts can't be merged.
    EXPECT_EQ(boxes.lastPrompt(), "Please fill PO No");
    vat.txt[0]->setText("123456789012345");
    EXPECT_FALSE(vat.Txt_Validate(0));
}

TEST_F(Purchase_Header, APartysBillNumberIsRefusedOnItsOtherBillsOnly)
{
    frmPurchaseGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Header(w, "INV-9");
    Key_Line(w, "1", "1", "100");
    // This stored bill is what the later checks collide with, so the test stops here if the save
    // fails.
    ASSERT_TRUE(w.CmdSave_Click());

    w.CmdAdd_Click();
    w.txt[0]->setText("INV-9");
    w.txt[2]->setText(" SUP ");
    // The handler returns true although the number is a duplicate: the bill number is emptied
    // instead, and the trimmed party stays resolved.
    EXPECT_TRUE(w.Txt_Validate(2)) << "the party box is not refused";
    EXPECT_EQ(boxes.lastPrompt(), "Bill No INV-9 Already Exists...");
    // The style may carry other bits, so only the vbCritical part is compared.
    EXPECT_EQ(boxes.calls().last().style & vbCritical, vbCritical);
    EXPECT_TRUE(w.txt[0]->text().isEmpty());
    EXPECT_EQ(w.txt[2]->text(), "SUP");
    EXPECT_EQ(w.lblPartyAuto->text(), QString::number(Supplier));

    boxes.clear();
    w.txt[0]->setText("INV-9");
    // PUR is the purchase account's code, used here as a party with no bill of its own.
    w.txt[2]->setText("PUR");
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_TRUE(boxes.calls().isEmpty()) << "another party may have the number";
    w.txt[0]->setText("A'1");
    EXPECT_TRUE(w.Txt_Validate(2)) << "a typed quote stays text";
    ASSERT_TRUE(w.CmdCancel_Click());

    w.CmdEdit_Click();
    // The number and party now match the stored bill exactly, so this passes only if the duplicate
    // check skips the bill being edited.
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_TRUE(boxes.calls().isEmpty()) << "the bill itself is left out";
    ASSERT_TRUE(w.CmdCancel_Click());

    // The URD window keeps its own bills.
    EXPECT_FALSE(Duplicate_Bill_No(Urd_Purchase_Settings(), "INV-9", Supplier, 0).has_value());
    EXPECT_EQ(Duplicate_Bill_No(Gst_Purchase_Settings(), "INV-9", Supplier, 0).value_or(""), "INV-9");
}

TEST_F(Purchase_Header, TypedCodesFindLedgersAndRateClassesByTheirOwnRules)
{
    int lookups = 0;
    // Stands for a lookup closed without a pick: it counts the opening and leaves no value behind.
    // The count runs on through the test, so each expected figure includes the earlier openings.
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });
    frmPurchaseGST1 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[1]->setText(" PUR ");
    w.Txt_Enter(1);
    EXPECT_EQ(w.txt[1]->text(), "PUR");
    EXPECT_EQ(w.lblAcAuto->text(), QString::number(Purchase));
    EXPECT_EQ(w.lblAcName->text(), "Purchase GST");
    w.txt[2]->setText("SUP");
    w.Txt_Enter(2);
    EXPECT_EQ(w.lblPartyName->text(), "Bhil Wood Suppliers");
    EXPECT_EQ(w.txt[10]->text(), "Rajasthan") << "the supplier's state is the place of supply";
    w.txt[5]->setText("GST 12%");
    w.Txt_Enter(5);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Gst12));
    EXPECT_EQ(w.txt[6]->text(), "12.00");
    EXPECT_EQ(lookups, 0);
    w.txt[5]->setText("G12");
    w.Txt_Enter(5);
    EXPECT_EQ(lookups, 0) << "a class is typed by its name or its code";
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Gst12));
    EXPECT_EQ(w.txt[5]->text(), "GST 12%");
    w.txt[5]->setText("G7");
    w.Txt_Enter(5);
    EXPECT_EQ(lookups, 1) << "a text that is neither opens the lookup";
    EXPECT_TRUE(boxes.calls().isEmpty());

    // An empty party box opens its lookup; an unknown code offers a new ledger, No opens the lookup.
    w.txt[2]->clear();
    w.Txt_Enter(2);
    EXPECT_EQ(w.lblPartyAuto->text(), "0");
    EXPECT_EQ(lookups, 2);
    w.txt[2]->setText("ZZ");
    boxes.queue(vbNo);
    w.Txt_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    EXPECT_EQ(lookups, 3);
    // The supplier resolved earlier must not linger: its name and its state are both emptied once
    // the code fails.
    EXPECT_TRUE(w.lblPartyName->text().isEmpty());
    EXPECT_TRUE(w.txt[10]->text().isEmpty());
    EXPECT_FALSE(w.FrameSaleDtl->Showing());
    // Leaving an empty account box opens the lookup and keeps the focus.
    w.txt[1]->clear();
    EXPECT_FALSE(w.Txt_Validate(1));
    EXPECT_EQ(lookups, 4);

    // The VAT-era account brings its own VAT class, and its party no place of supply.
    Year_Conn.exec(QString("UPDATE Master SET TaxAuto=%1 WHERE Autotrno=%2").arg(Vat4).arg(Purchase));
    frmPurchaseEntry vat;
    vat.Form_Load();
    vat.CmdAdd_Click();
    vat.txt[1]->setText("PUR");
    vat.Txt_Enter(1);
    EXPECT_EQ(vat.lblTaxAuto->text(), QString::number(Vat4));
    EXPECT_EQ(vat.txt[5]->text(), "VAT 4%");
    EXPECT_EQ(vat.txt[6]->text(), "4.4");
    EXPECT_FALSE(vat.txt.contains(10));
}

TEST_F(Purchase_Header, LookupsOfferEachWindowsOwnRows)
{
    frmPurchaseGST1 gst;
    gst.Form_Load();
    gst.CmdAdd_Click();
    Key_Line(gst, "1", "1", "1000");
    // The line amounts are summed first because the bill totals build on that sum: 1 x 1 x 1000
    // gives 1000.
    gst.Sum_Line_Amounts();
    gst.Compute_Bill_Totals();
    Answer_Lookup(QString::number(Gst12), "GST 12%", "12");
    gst.Txt_F10(5);
    EXPECT_TRUE(Help_Sql.contains("Where ExciseFlg=0")) << Help_Sql.toStdString();
    EXPECT_EQ(Help_Search_Col, 1);
    EXPECT_EQ(gst.txt[5]->text(), "GST 12%");
    // No total is recomputed by the test after the pick, so Txt_F10 itself must reach 12 % of
    // 1000.
    EXPECT_EQ(gst.lblTaxAmt->text(), "120.00") << "a picked class works the tax out at once";
    // A charge takes its id from the first value and its name from the third; the second stays
    // empty.
    Answer_Lookup("1", QString(), "Freight");
    gst.Txt_F10(12);
    EXPECT_EQ(gst.TAuto[0]->text(), "1");
    EXPECT_EQ(gst.txt[12]->text(), "Freight");
    Answer_Lookup(QString::number(Supplier), "SUP", "Bhil Wood Suppliers");
    gst.Txt_F10(2);
    EXPECT_EQ(Help_Search_Col, 2);
    EXPECT_TRUE(Help_Sql.contains("Closing Balance"));
    EXPECT_EQ(gst.lblPartyAuto->text(), QString::number(Supplier));

    frmPurchaseEntry vat;
    vat.Form_Load();
    vat.CmdAdd_Click();
    Answer_Lookup(QString::number(Vat4), "VAT 4%", "4.4");
    vat.Txt_F10(5);
    EXPECT_FALSE(Help_Sql.contains("ExciseFlg")) << "every class";
    EXPECT_TRUE(Help_Sql.contains("Tot_Per as `Total Vat%`"));
    Answer_Lookup(QString::number(Purchase), "PUR", "Purchase GST");
    vat.Txt_F10(1);
    EXPECT_EQ(Help_Search_Col, 1);
}

TEST_F(Purchase_Header, AnItemBringsWhatEachWindowTakesFromIt)
{
    // A factory gives each case a fresh window. The unit is compared for the VAT-era window only,
    // so the empty units of the other two are never checked.
    struct Case {
        const char *what;
        std::function<Purchase_Form *()> make;
        const char *unit, *ratePer;
    } cases[] = {
        {"GST: nothing more", [] { return new frmPurchaseGST1; }, "", ""},
        {"VAT-era: its unit, a rate for 1", [] { return new frmPurchaseEntry; }, "3", "1"},
        {"URD: its rate basis", [] { return new frmPurchaseGST2; }, "", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Purchase_Form> w(c.make());
        w->Form_Load();
        w->CmdAdd_Click();
        w->Lines_Array.setValue(0, 2, "TK");
        w->TDB1->setCurrentCell(0, 2);
        w->Lines->Key_Down(13);
        // Return replaces the typed code in the array with the item's id, while the grid goes on
        // showing readable text.
        EXPECT_EQ(Cell(w->Lines_Array, 0, 2), QString::number(Item_Teak));
        EXPECT_EQ(w->TDB1->cellText(0, 3), "Teak Logs");
        if (w->Settings.kind == Purchase_Kind::Vat) {
            EXPECT_EQ(Cell(w->Lines_Array, 0, 6), c.unit);
            EXPECT_EQ(w->TDB1->cellText(0, 6), "CMT");
        }
        EXPECT_EQ(Cell(w->Lines_Array, 0, 8), c.ratePer);
        // Insert adds a line for 1 of its measure, with the cursor on its item.
        w->Lines->Key_Down(45);
        EXPECT_EQ(w->Lines_Array.rowCount(), 2);
        EXPECT_EQ(Cell(w->Lines_Array, 1, 8), "1");
        EXPECT_EQ(w->TDB1->col(), 2);
        // Leaving an empty measure is refused with the window's own words.
        boxes.clear();
        // The measure's column differs between windows, so it comes from the window's line
        // settings rather than a fixed number.
        w->TDB1->setCurrentCell(1, w->Settings.lines->priced);
        EXPECT_FALSE(w->Lines->Leave_Cell(1, w->Settings.lines->priced));
        EXPECT_EQ(boxes.lastPrompt(), w->Settings.lines->emptyQuantityMessage);
        // A line never saved goes at once, without a removed id.
        boxes.queue(vbYes);
        w->Lines->Key_Down(46);
        EXPECT_EQ(w->Lines_Array.rowCount(), 1);
        EXPECT_TRUE(w->Lines->Removed_Ids.isEmpty());
        w->CmdCancel_Click();
    }
    // The loop compares the prompt with the setting it comes from and would accept any wording, so
    // the URD text is pinned here.
    EXPECT_EQ(Urd_Purchase_Settings().lines->emptyQuantityMessage, "QTy Cannot Be Empty...Please Enter");
}

TEST_F(Purchase_Header, Form402FrameAndPrintButtonsOfEachWindow)
{
    frmPurchaseGST1 gst;
    gst.Form_Load();
    EXPECT_FALSE(gst.cmd402->isEnabled());
    gst.CmdAdd_Click();
    EXPECT_TRUE(gst.cmd402->isEnabled());
    gst.show();
    // Qt reports a focus widget only for the active window, so the window is shown and activated
    // before the frame is opened.
    QApplication::setActiveWindow(&gst);
    gst.cmd402_Click();
    EXPECT_TRUE(gst.Frame402->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), gst.txt[30]);
    Key_Header(gst, "B1");
    Key_Line(gst, "1", "1", "100");
    gst.txt[30]->setText("Kota Depot");
    ASSERT_TRUE(gst.CmdSave_Click());
    EXPECT_FALSE(gst.Frame402->isVisible());
    EXPECT_FALSE(gst.cmd402->isEnabled());
    // The query names no bill and relies on the one just saved being the only row.
    EXPECT_EQ(Year_Conn.scalar("SELECT Consignee FROM Pur_Mast").toString(), "Kota Depot");
    boxes.clear();
    gst.CmdPrint_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << "the GST purchase has no print";

    frmPurchaseEntry vat;
    vat.Form_Load();
    // This window has no such button at all, so shared code must test the pointer before using it.
    EXPECT_EQ(vat.cmd402, nullptr);
    vat.CmdPrint_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Work In Progress...");
    EXPECT_EQ(boxes.calls().last().style, vbOKOnly);
}

} // namespace
