// The invoice header: bill-number checks, ledger and rate-class lookups by
// typed code, the duplicate bill of a party, charges from their percents,
// the wood name's way into the pieces, dates, the transport frame and View.

#include "invoice_fixture.h"

#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "platform/maskdate.h"

namespace {

// Drives two invoice windows through their own handlers (entering, leaving and F10 on a box, then
// the buttons) and checks the labels, message boxes, lookup globals and stored rows that result.
// Each test builds its window, then calls Form_Load and CmdAdd_Click before typing. Lookups never
// open a real window here: an opener set beforehand fills the Help_Value globals, which the window
// reads as the user's pick. Answers to message boxes are likewise queued before the call that
// asks.
class Header : public Invoice_Fixture {
protected:
    // Answers the next lookup with one row's fields.
    static void Answer_Lookup(const QString &v1, const QString &v2 = QString(), const QString &v3 = QString())
    {
        // Captured by value because the opener runs later, inside Txt_F10 or CmdView_Click, when
        // the caller's temporary strings are already gone.
        Set_Lookup_Window_Opener([=] {
            Help_Value1 = v1;
            Help_Value2 = v2;
            Help_Value3 = v3;
        });
    }
};

TEST_F(Header, BillNumberLengthDependsOnTheWindow)
{
    frmInvoiceGST14 round;
    round.Form_Load();
    round.CmdAdd_Click();
    // This window takes ten characters and refuses eleven; the one tested below takes nine and
    // refuses ten.
    round.txt[0]->setText("A123456789");
    EXPECT_TRUE(round.Txt_Validate(0)) << "ten characters pass";
    round.txt[0]->setText("A1234567890");
    round.Txt_Enter(0);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Bill No (Length must be less than 10)");
    EXPECT_FALSE(round.Txt_Validate(0));
    // Blanks alone count as an empty number, so the box asks for one instead of complaining of the
    // length.
    round.txt[0]->setText("  ");
    round.Txt_Enter(0);
    EXPECT_EQ(boxes.lastPrompt(), "Please fill Invoice No");
    EXPECT_FALSE(round.Txt_Validate(0));
    EXPECT_EQ(boxes.lastPrompt(), "Please fill Invoice No");

    frmInvoiceGST13 sawn;
    sawn.Form_Load();
    sawn.CmdAdd_Click();
    sawn.txt[0]->setText("A12345678");
    EXPECT_TRUE(sawn.Txt_Validate(0));
    sawn.txt[0]->setText("A123456789");
    EXPECT_FALSE(sawn.Txt_Validate(0));
    sawn.txt[0]->setText("");
    EXPECT_FALSE(sawn.Txt_Validate(0));
    EXPECT_EQ(boxes.lastPrompt(), "Please fill PO No");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
}

TEST_F(Header, TypedCodesFindTheirLedgersAndTheSalesAccountBringsItsRateClass)
{
    // TaxAuto ties the sales ledger to its rate class; without this row the typed account would
    // have no class to bring along.
    Year_Conn.exec(QString("UPDATE Master SET TaxAuto=%1 WHERE Autotrno=%2").arg(Gst18).arg(Sales));
    Year_Conn.exec(QString("UPDATE FormMast SET Tot_Per=18 WHERE Autotrno=%1").arg(Gst18));
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // The spaces around the code must not keep the ledger from being found.
    w.txt[1]->setText(" S1 ");
    w.Txt_Enter(1);
    EXPECT_EQ(w.lblAcAuto->text(), QString::number(Sales));
    EXPECT_EQ(w.lblAcName->text(), "Sales GST");
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Gst18));
    EXPECT_EQ(w.txt[5]->text(), "GST 18%");
    EXPECT_EQ(w.txt[6]->text(), "18");

    // F10 picks without bringing the class.
    w.lblTaxAuto->setText("0");
    Answer_Lookup(QString::number(Party), "P1", "Ganesh Saw Mill");
    w.Txt_F10(1);
    EXPECT_EQ(w.lblAcAuto->text(), QString::number(Party));
    EXPECT_EQ(w.txt[1]->text(), "P1");
    EXPECT_EQ(w.lblTaxAuto->text(), "0");

    // The rate class is found by its name, and by its code, which the box
    // then shows as the name; any other text opens the lookup searched for it.
    w.txt[5]->setText("GST 5%");
    w.Txt_Enter(5);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Gst5));
    // The class box writes its percent with two decimals, whereas the class brought by the sales
    // account above showed a plain 18.
    EXPECT_EQ(w.txt[6]->text(), "5.00");
    int lookups = 0;
    QString searched;
    // The search text is read while the opener runs, and the cleared help values stand for a user
    // who closes the lookup without picking.
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        searched = Help_Search_Text;
        Clear_Help_Values();
    });
    w.txt[5]->setText("G18");
    w.Txt_Enter(5);
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Gst18));
    EXPECT_EQ(w.txt[5]->text(), "GST 18%");
    EXPECT_EQ(w.txt[6]->text(), "18.00");
    w.txt[5]->setText("G7");
    w.Txt_Enter(5);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(searched, "G7");
    // The count is not reset: it stands at 1 after G7, so the party's lookup below must bring it
    // to 2.
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });

    // An unknown party code offers a new ledger; No opens the lookup.
    w.txt[2]->setText("ZZ");
    boxes.queue(vbNo);
    w.Txt_Enter(2);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    EXPECT_EQ(lookups, 2);
    EXPECT_TRUE(w.FrameSaleDtl->isHidden());
}

TEST_F(Header, APartysBillNumberIsRefusedOnAnyOtherInvoiceOfAnyKind)
{
    // BillMode 1 makes this another kind of invoice than the window's own, whose View lists
    // BillMode 4. The series row is left alone, so Add still proposes A013 and the two collide.
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, PartyAuto, EntryMode, BillMode) VALUES (90, 'A013', %1, 2, 1)").arg(Party));
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    ASSERT_EQ(w.txt[0]->text(), "A013");
    w.txt[2]->setText("P1");
    // Validate returns true even for a duplicate: the refusal is the critical box and the emptied
    // bill number, not a held focus.
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_EQ(boxes.lastPrompt(), "Bill No A013 Already Exists...");
    // The style is a set of bits, so only the critical one is compared.
    EXPECT_EQ(boxes.calls().last().style & vbCritical, vbCritical);
    EXPECT_TRUE(w.txt[0]->text().isEmpty());
    // Another party may have the same number.
    boxes.clear();
    w.txt[0]->setText("A013");
    w.txt[2]->setText("S1");
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(w.txt[0]->text(), "A013");
}

TEST_F(Header, SawnPartyCodeFillsThePlaceOfSupplyAndOnlyThePartyOffersANewLedger)
{
    frmInvoiceGST13 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[2]->setText("P1");
    w.Txt_Enter(2);
    EXPECT_EQ(w.txt[10]->text(), "Rajasthan");
    int lookups = 0;
    Set_Lookup_Window_Opener([&] {
        ++lookups;
        Clear_Help_Values();
    });
    w.txt[1]->setText("ZZ");
    w.Txt_Enter(1);
    EXPECT_EQ(lookups, 1) << "an unknown sales account only opens the lookup";
    EXPECT_TRUE(boxes.calls().isEmpty());

    // The quick ledger opened from the party box; its Cancel reopens the party lookup.
    w.txt[2]->setText("NEW1");
    boxes.queue(vbYes);
    w.Txt_Enter(2);
    ASSERT_FALSE(w.FrameSaleDtl->isHidden());
    w.Cmd_Cancel_Click();
    EXPECT_TRUE(w.FrameSaleDtl->isHidden());
    EXPECT_EQ(lookups, 2);
    // The SQL left by the last lookup tells which one opened: the closing balance column marks the
    // party's.
    EXPECT_EQ(Help_Sql.contains("Cl_Bal as `Closing Balance`"), true);
}

TEST_F(Header, ChargesFromTheirPercentAndTotalsFollowTypedAmounts)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // Two logs of 20 by 40 give 2 x 20 x 40 x 40 / 2304 = 27.78, which at 1250 comes to 34725.
    Key_Log(w, Item_A, 20, 40, 2);
    ASSERT_TRUE(w.CmdOk_Click());
    Price_Line(w, 0, "1250");
    w.txt[13]->setText("2");
    w.Txt_Validate(13);
    // 2% of 34725 is 694.50, and the taxable amount becomes 34725 + 694.50 = 35419.50.
    EXPECT_EQ(w.txt[14]->text(), "694.50");
    EXPECT_EQ(w.lblBeforeTax->text(), "694.50");
    EXPECT_EQ(w.lblTaxableAmt->text(), "35419.50");
    // A percent of 0 keeps an amount typed by hand.
    w.txt[16]->setText("0");
    w.txt[17]->setText("10");
    w.Txt_Validate(16);
    EXPECT_EQ(w.txt[17]->text(), "10");
    EXPECT_EQ(w.lblBeforeTax->text(), "704.50");
    Choose_Tax(w, Gst18, "GST");
    // The gross must include the tax just chosen before a percent is taken of it.
    w.Show_Invoice_Totals();
    w.txt[22]->setText("1");
    w.Txt_Validate(22);
    // The after-tax charge is worked on the gross, not on the goods, and rounded half away from
    // zero to two decimals.
    EXPECT_EQ(w.txt[23]->text(), Format_Number(Round_Half_Away(Number_Of(w.lblGrossAmt->text()) / 100, 2), "0.00"));
    EXPECT_EQ(w.lblAfterTax->text(), w.txt[23]->text());
}

TEST_F(Header, WoodNameLeadsIntoThePiecesOnlyWhileAdding)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // Entering the wood name box while adding moves the cursor to the pieces grid and disables the
    // other one.
    w.Txt_Enter(33);
    EXPECT_FALSE(w.TDB1->isEnabled());
    EXPECT_EQ(w.TDB2->col(), 2);
    Answer_Lookup("SHISHAM");
    w.Txt_F10(33);
    EXPECT_EQ(w.txt[33]->text(), "SHISHAM");
    EXPECT_EQ(Help_Conn, "Conn");
}

TEST_F(Header, DatesStayInsideTheOpenYearAndOnlyTheBillDateIsRequired)
{
    Year_Start_Date = "01/04/2018";
    Year_End_Date = "31/03/2019";
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    // An untouched mask is an empty date: box 0 refuses it, box 1 lets it pass.
    w.MSK[0]->setMaskText("__/__/____");
    EXPECT_FALSE(w.Date_Validate(0));
    w.MSK[1]->setMaskText("__/__/____");
    EXPECT_TRUE(w.Date_Validate(1));
    w.MSK[0]->setMaskText("15/05/2018");
    EXPECT_TRUE(w.Date_Validate(0));
    // The same day a year later falls after 31/03/2019, so it is outside the open year.
    w.MSK[2]->setMaskText("15/05/2019");
    EXPECT_FALSE(w.Date_Validate(2));
}

TEST_F(Header, TransportFrameAndViewPickAnInvoice)
{
    frmInvoiceGST14 w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.cmd402_Click();
    EXPECT_FALSE(w.Frame402->isHidden());
    Answer_Lookup("Kota Roadways", "R. Singh", "Transport Nagar");
    w.Txt_F10(43);
    // The pick's second and third values land in boxes 42 and 41. Closing the frame only hides
    // them, since the save below still stores the owner.
    EXPECT_EQ(w.txt[42]->text(), "R. Singh");
    EXPECT_EQ(w.txt[41]->text(), "Transport Nagar");
    w.btnClose_Click();
    EXPECT_TRUE(w.Frame402->isHidden());
    w.txt[38]->setText("Mohan Lal");
    Key_Log(w, Item_A, 20, 40, 2);
    ASSERT_TRUE(w.CmdOk_Click());
    Price_Line(w, 0, "1250");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Conn.scalar("SELECT TransportOwner FROM Inv_Mast WHERE Autotrno=125").toString(), "R. Singh");
    EXPECT_EQ(Year_Conn.scalar("SELECT DriverName FROM Inv_Mast WHERE Autotrno=125").toString(), "Mohan Lal");

    w.CmdAdd_Click();
    // Cancelling an Add brings back the invoice shown before it.
    EXPECT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(w.Record_Id, 125);
    Answer_Lookup("125");
    // Zeroed so that the 125 checked next can only come from View's pick.
    w.Record_Id = 0;
    w.CmdView_Click();
    EXPECT_EQ(w.Record_Id, 125);
    EXPECT_EQ(Help_Sql, "select Inv_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Inv_Mast inner join"
                        " MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno Where  EntryMode=2 And BillMode = 4 order by Billdate");
    EXPECT_EQ(w.txt[0]->text(), "A013");
    EXPECT_EQ(w.txt[38]->text(), "Mohan Lal");
}

} // namespace
