// The header of the VAT-era one-grid invoices: the order Enter leads
// through its boxes and the charges, the bill number's checks,
// the sales account bringing its VAT class, the class found by name, an
// emptied party, charges from their percents, a party's bill number used
// twice, the dates, the transport frame and a new party made on the spot.

#include "vat_fixture.h"

#include "platform/maskdate.h"

namespace {

// The tests drive the real forms through their handlers (Txt_Enter for Enter, Txt_Validate for
// leaving a box, Txt_F10 for the lookup key) and read back the labels, the boxes and the database.
class Vat_Header : public Vat_Fixture {
protected:
    // Installs an opener that answers in place of the lookup window by filling the Help_Value
    // globals the form reads afterwards. It captures by value because it runs later, when the
    // arguments are gone, and it stays installed until another one is set. Answers left out arrive
    // as null strings, so nothing of an earlier pick survives.
    static void Answer_Lookup(const QString &v1, const QString &v2 = QString(), const QString &v3 = QString())
    {
        Set_Lookup_Window_Opener([=] {
            Help_Value1 = v1;
            Help_Value2 = v2;
            Help_Value3 = v3;
        });
    }
};

TEST_F(Vat_Header, EnterLeadsThroughTheHeaderAndTheChargesAroundTheVatInOrder)
{
    // The transaction type follows the party, the sales job order (general
    // goods only) the buyer's order, and the wood name comes last.
    const QStringList goodsHeader = {"txt_0", "MSK_0", "cbobilltype", "txt_1", "txt_2", "cboTranType", "txt_4", "MSK_2",
                                     "txt_8", "txt_3", "MSK_1",       "txt_9", "txt_32", "txt_34",     "txt_33"};
    QStringList cmtHeader = goodsHeader;
    cmtHeader.removeAll("txt_8");
    // The charges before tax, the VAT class, its rate and amount, then the charges after tax.
    QStringList tax;
    // The full run is txt_12 to txt_20, then txt_5, txt_6 and txt_7, then txt_21 to txt_29: 21
    // boxes, whose numbers do not follow the focus order.
    for (int i = 12; i <= 20; ++i)
        tax << QStringLiteral("txt_%1").arg(i);
    tax << "txt_5" << "txt_6" << "txt_7";
    for (int i = 21; i <= 29; ++i)
        tax << QStringLiteral("txt_%1").arg(i);
    frmInvoice goods;
    EXPECT_EQ(Focus_Order(goods, goodsHeader), goodsHeader);
    EXPECT_EQ(Focus_Order(goods, tax), tax);
    frmInvoiceCMT cmt;
    EXPECT_FALSE(cmt.findChild<QWidget *>("txt_8")) << "no sales job order";
    EXPECT_EQ(Focus_Order(cmt, cmtHeader), cmtHeader);
    EXPECT_EQ(Focus_Order(cmt, tax), tax);
}

TEST_F(Vat_Header, TheBillNumberIsCheckedOnEnterInBothWindowsAndOnLeavingInTheGoodsWindow)
{
    frmInvoice goods;
    goods.Form_Load();
    goods.CmdAdd_Click();
    frmInvoiceCMT cmt;
    cmt.Form_Load();
    cmt.CmdAdd_Click();
    struct Case {
        const char *billNo;
        const char *message; // "" passes
    };
    // The limit lies between these lengths: ten characters pass, eleven are refused. Three blanks
    // count as no number at all.
    for (const Case c : {Case{"A123456789", ""}, Case{"A1234567890", "Invalid Bill No (Length must be less than 10)"},
                         Case{"   ", "Please fill Invoice No"}}) {
        SCOPED_TRACE(c.billNo);
        // The casts give the braced list one element type, so the same steps run on both windows
        // through their common base.
        for (Invoice_Form *w : {static_cast<Invoice_Form *>(&goods), static_cast<Invoice_Form *>(&cmt)}) {
            // Cleared for each window, so that an accepted number shows as an empty last prompt
            // and not as the message of the window before.
            boxes.clear();
            w->txt[0]->setText(c.billNo);
            w->Txt_Enter(0);
            EXPECT_EQ(boxes.lastPrompt(), c.message) << w->objectName().toStdString();
        }
        boxes.clear();
        // An empty message starts with the terminating zero, so !*c.message is true just for the
        // number that passes. The box still holds the text set in the loop above.
        EXPECT_EQ(goods.Txt_Validate(0), !*c.message);
        EXPECT_EQ(boxes.lastPrompt(), c.message);
        if (*c.message)
            EXPECT_EQ(boxes.calls().last().style, vbOKOnly) << "a plain box";
        // Cleared again, so that a box counted below can come only from the CMT window.
        boxes.clear();
        EXPECT_TRUE(cmt.Txt_Validate(0)) << "the CMT window does not check it on leaving";
        EXPECT_TRUE(boxes.calls().isEmpty());
    }
}

TEST_F(Vat_Header, TheSalesAccountBringsItsVatClassOnEnterOnly)
{
    // Gives the sales account the class that Enter on its code has to bring along.
    Year_Conn.exec(QString("UPDATE Master SET TaxAuto=%1 WHERE Autotrno=%2").arg(Vat5).arg(Sales));
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    // The blanks around the code are deliberate: the account must be found without them.
    w.txt[1]->setText(" S1 ");
    w.Txt_Enter(1);
    EXPECT_EQ(w.lblAcAuto->text(), QString::number(Sales));
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Vat5));
    EXPECT_EQ(w.txt[5]->text(), "VAT 5%");
    EXPECT_EQ(w.txt[6]->text(), "5.5");
    EXPECT_EQ(w.txt[7]->text(), "0.00") << "the class's VAT at once, on a bill without lines yet";

    // A ledger without a class empties it; the lookup's pick brings none.
    w.txt[1]->setText("P1");
    w.Txt_Enter(1);
    EXPECT_EQ(w.lblTaxAuto->text(), "0");
    EXPECT_EQ(w.txt[5]->text(), "");
    // The class is already 0 from the Enter on P1, so the account changing while the class stays 0
    // shows that the pick sets the one and not the other.
    Answer_Lookup(QString::number(Sales), "S1", "Sales GST");
    w.Txt_F10(1);
    EXPECT_EQ(w.lblAcAuto->text(), QString::number(Sales));
    EXPECT_EQ(w.lblTaxAuto->text(), "0");
    EXPECT_FALSE(Help_Sql.contains("Cl_Bal")) << "the ledger list, not the party list";
    // Leaving the box resolves the code without the class.
    w.txt[1]->setText("S1");
    EXPECT_TRUE(w.Txt_Validate(1));
    EXPECT_EQ(w.lblTaxAuto->text(), "0");
}

TEST_F(Vat_Header, AClassTypedByItsNameIsTakenAndComputedAtOnce)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    // 4 at the item's rate of 250.
    Key_Line(w, Item_B, "4"); // 1,000
    w.Show_Invoice_Totals();
    w.txt[5]->setText("VAT 5%");
    w.Txt_Enter(5);
    EXPECT_EQ(w.lblTaxAuto->text(), QString::number(Vat5));
    EXPECT_EQ(w.txt[6]->text(), "5.5");
    // The rate of 5.5 splits into two parts: on 1,000 they are 50.00 and 5.00, together the 55.00
    // in txt_7, which makes the net amount 1,055.00.
    EXPECT_EQ(w.lblTAXAMT[0]->text(), "50.00");
    EXPECT_EQ(w.lblTAXAMT[1]->text(), "5.00");
    EXPECT_EQ(w.txt[7]->text(), "55.00");
    EXPECT_EQ(w.lblNetAmount->text(), "1055.00");

    // A name no class has opens the class list, which offers the total VAT.
    Answer_Lookup(QString::number(Vat5), "VAT 5%", "5.5");
    w.txt[5]->setText("V5");
    w.Txt_Enter(5);
    EXPECT_EQ(Help_Sql, "Select Autotrno,Code,Name,Tot_Per as `Total Vat%` From FormMast");
    EXPECT_EQ(w.txt[5]->text(), "VAT 5%");
    EXPECT_EQ(w.txt[7]->text(), "55.00");
}

TEST_F(Vat_Header, EnterOnAnEmptyPartyForgetsThePartyBeforeTheList)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    // A new entry already carries a party here, so the 0 expected below can only come from
    // emptying the box.
    ASSERT_EQ(w.lblPartyAuto->text(), QString::number(Party));
    w.txt[2]->setText("");
    w.Txt_Enter(2); // the list is cancelled
    EXPECT_EQ(w.lblPartyAuto->text(), "0");
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill") << "the name stays as it was";
    EXPECT_TRUE(Help_Sql.contains("Cl_Bal as `Closing Balance`"));
    // A priced line and a VAT class are filled in so that the missing party is what the save stops
    // at.
    Key_Line(w, Item_B, "4");
    Choose_Vat(w);
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Select Party...") << "no invoice goes out without its party";
}

TEST_F(Vat_Header, ChargePercentsBecomeAmountsOfTheGoodsBeforeTaxAndOfTheGrossAfter)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Line(w, Item_B, "4"); // 1,000
    w.txt[14]->setText("25");
    w.Show_Invoice_Totals();
    Choose_Vat(w);
    // The tax on 1,025 is 51.25, taken as 51; the second part is a tenth of that, 5.10. The gross
    // is therefore 1,081.10, the base for the percents after tax.
    w.Show_Invoice_Totals(); // gross 1,025 + 51 + 5.10
    ASSERT_EQ(w.lblGrossAmt->text(), "1081.10");
    struct Case {
        int box;
        const char *percent;
        const char *amount; // of the box after it
    };
    // Box 13 takes 2.5% of the goods' 1,000, not of 1,025, which gives 25.00. Box 22 takes 1% of
    // 1,081.10, which is 10.811 and shows as 10.81; a negative percent gives a deduction. Zero or
    // text leaves the amount alone.
    for (const Case c : {Case{13, "2.5", "25.00"}, Case{22, "1", "10.81"}, Case{22, "-1", "-10.81"}, Case{25, "0", "7.00"},
                         Case{28, "abc", "7.00"}}) {
        SCOPED_TRACE(c.box);
        // A known amount goes in first, so that a box left untouched (7.00) can be told from one
        // overwritten with zero.
        w.txt[c.box + 1]->setText("7.00");
        w.txt[c.box]->setText(c.percent);
        EXPECT_TRUE(w.Txt_Validate(c.box));
        EXPECT_EQ(w.txt[c.box + 1]->text(), c.amount);
    }
}

TEST_F(Vat_Header, ABillNumberThePartyHasOnAnotherInvoiceOfAnyKindIsEmptied)
{
    frmInvoice w;
    const qint32 id = Saved_Worked_Invoice(w);
    // The invoice being edited is never its own duplicate.
    w.CmdEdit_Click();
    w.txt[2]->setText("P1");
    boxes.clear();
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_TRUE(boxes.calls().isEmpty());
    // Ends the edit, so that the next entry starts as a new invoice.
    ASSERT_TRUE(w.CmdCancel_Click());

    // A round-wood GST invoice of the party already has A014.
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, BillNo, PartyAuto) VALUES (%1, 2, 4, 'A014', %2)")
                       .arg(id + 10)
                       .arg(Party));
    w.CmdAdd_Click();
    // The clash depends on the new entry being offered the very number inserted above, so the test
    // stops here if the numbering gives another.
    ASSERT_EQ(w.txt[0]->text(), "A014");
    w.txt[2]->setText("P1");
    // The party is accepted even though the number clashes: the box may be left, and the bill
    // number is what gets emptied.
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_EQ(boxes.lastPrompt(), "Bill No A014 Already Exists...");
    EXPECT_EQ(boxes.calls().last().style, vbCritical);
    EXPECT_EQ(w.txt[0]->text(), "");
}

TEST_F(Vat_Header, DatesLieInTheOpenYearAndOnlyTheBillDateMustBeGiven)
{
    frmInvoice w;
    w.Form_Load();
    w.CmdAdd_Click();
    struct Case {
        int box;
        const char *typed;
        bool accepted;
        const char *shown;
    };
    // A two-digit year is completed to 2018 and a one-digit year is refused. The empty mask is
    // refused in box 0 but passes in boxes 1 and 2. 05/04/2019 lies outside the open year, and
    // 31/02/2019 is no date at all.
    for (const Case c : {Case{0, "05/06/18", true, "05/06/2018"}, Case{0, "05/06/5", false, ""}, Case{0, "__/__/____", false, ""},
                         Case{1, "__/__/____", true, "__/__/____"}, Case{2, "__/__/____", true, "__/__/____"},
                         Case{1, "05/04/2019", false, ""}, Case{2, "31/02/2019", false, ""}}) {
        SCOPED_TRACE(std::to_string(c.box) + " " + c.typed);
        w.MSK[c.box]->setMaskText(c.typed);
        EXPECT_EQ(w.Date_Validate(c.box), c.accepted);
        // The shown text is compared for accepted dates only; the empty string in the refused
        // cases is just a filler.
        if (c.accepted)
            EXPECT_EQ(w.MSK[c.box]->maskText(), c.shown);
    }
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
}

TEST_F(Vat_Header, TheTransportFrameIsKeyedDuringAnEntryAndSavedWithIt)
{
    frmInvoice w;
    w.Form_Load();
    // Qt reports a child as visible only when its window is shown, so the frame checks below need
    // this.
    w.show();
    Add_Worked_Invoice(w);
    // click() does nothing on a disabled button, so this is checked first.
    ASSERT_TRUE(w.cmd402->isEnabled());
    w.cmd402->click();
    EXPECT_TRUE(w.Frame402->isVisible());
    EXPECT_EQ(w.focusWidget(), w.txt[43]);
    // The three answers are the name, the owner and the address; the address is checked further
    // down, in the saved row.
    Answer_Lookup("Kota Roadways", "Mohan Lal", "Transport Nagar, Kota");
    w.Txt_F10(43);
    EXPECT_EQ(Help_Sql, "SELECT Autotrno,Name,Owner,Address From TransportMast");
    EXPECT_EQ(w.txt[42]->text(), "Mohan Lal");
    w.txt[38]->setText("Ramesh");
    w.txt[39]->setText("RJ20 2011 0001234");
    w.txt[30]->setText("C");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_FALSE(w.Frame402->isVisible()) << "Save closes the frame";
    const db::Recordset h = Year_Conn.execute("SELECT TransportName, TransportOwner, TransportAdd, DriverName, LicenseNo, AgainstForm"
                                              " FROM Inv_Mast");
    EXPECT_EQ(h.text("TransportName"), "Kota Roadways");
    EXPECT_EQ(h.text("TransportAdd"), "Transport Nagar, Kota");
    EXPECT_EQ(h.text("DriverName"), "Ramesh");
    EXPECT_EQ(h.text("LicenseNo"), "RJ20 2011 0001234");
    EXPECT_EQ(h.text("AgainstForm"), "C");
}

TEST_F(Vat_Header, ANewLedgerIsMadeFromTheAccountOrPartyBoxAndLandsInTheInvoice)
{
    frmInvoice w;
    w.Form_Load();
    w.show();
    w.CmdAdd_Click();
    // From the account box: a common ledger.
    w.txt[1]->setText("SALES2");
    // The reply is queued beforehand because the question is asked within Txt_Enter.
    boxes.queue(vbYes);
    w.Txt_Enter(1);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to Create New Ledger...");
    ASSERT_TRUE(w.FrameSaleDtl->isVisible());
    EXPECT_EQ(w.Text1[2]->text(), "O");
    // The header and the grid are locked while the ledger frame is open, and Cancel has to release
    // them again.
    EXPECT_FALSE(w.Frame4->isEnabled());
    EXPECT_FALSE(w.TDB1->isEnabled());
    w.Cmd_Cancel_Click();
    EXPECT_FALSE(w.FrameSaleDtl->isVisible());
    EXPECT_TRUE(w.Frame4->isEnabled());
    EXPECT_EQ(Count("Master", "AC_Code='SALES2'"), 0);

    // From the party box: a receivable ledger with its TIN.
    w.txt[2]->setText("NEWP");
    boxes.queue(vbYes);
    w.Txt_Enter(2);
    ASSERT_TRUE(w.FrameSaleDtl->isVisible());
    EXPECT_EQ(w.Text1[0]->text(), "NEWP");
    EXPECT_EQ(w.Text1[2]->text(), "R");
    EXPECT_TRUE(w.Txt_Validate(2)) << "leaving the code box for the frame is not refused";
    // A refused OK must leave the frame and its entries in place, since the test goes on filling
    // in the same ledger.
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Name...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    w.Text1[1]->setText("Nagar Furniture");
    w.Text1[4]->setText("Bundi");
    w.Text1[5]->setText("08111222333");
    // The group picked from its list keeps the TIN already typed.
    Answer_Lookup("SD", "9", "Sundry Debtors");
    w.Show_Group_Help();
    EXPECT_EQ(Help_Sql, "select ct_code as Code,ct_name as Name,AUTOTRNO from category order by ct_code");
    EXPECT_EQ(w.LblGrpDesc->text(), "Sundry Debtors");
    EXPECT_EQ(w.Text1[5]->text(), "08111222333");
    ASSERT_TRUE(w.Cmd_OK_Click());
    const db::Recordset rs = Year_Conn.execute("SELECT Autotrno, AC_NAME, FLGTYPE, CT_CODE, Firm_Status, F_City, VAT_NO FROM Master"
                                               " WHERE AC_Code='NEWP'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("FLGTYPE"), "R");
    EXPECT_EQ(rs.value("CT_CODE").toInt(), 9);
    // Nothing was keyed for the firm status, so this is the value the frame supplies by itself.
    EXPECT_EQ(rs.text("Firm_Status"), "Company");
    EXPECT_EQ(rs.text("F_City"), "Bundi");
    EXPECT_EQ(rs.text("VAT_NO"), "08111222333");
    // The invoice must point at the row just inserted, so its id is compared with the one read
    // back from Master.
    EXPECT_EQ(w.lblPartyAuto->text(), rs.text("Autotrno"));
    EXPECT_EQ(w.lblPartyName->text(), "Nagar Furniture");
    EXPECT_EQ(w.txt[2]->text(), "NEWP");
    EXPECT_EQ(w.focusWidget(), w.txt[4]) << "on to the order number";
}

} // namespace
