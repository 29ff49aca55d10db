// The tax-class master: the total percentage, the flags, new classes of the
// VAT era, the ledgers and the delete rule, against a real server.

#include "trading_fixture.h"

#include "masters/frmFormMaster.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks the percentage arithmetic on its own, then drives the tax-class window and compares its
// boxes with the FormMast rows it writes. The window tests call Form_Load first, then the handlers
// directly: Flag_Left, Basic_Left and Field_Enter stand for leaving a box or pressing Return. Text
// set in a box is therefore not the same as text accepted, and several tests depend on that
// difference.
TEST(TaxClassTotal, OnTheBasicOrOnThePartBefore)
{
    struct Case { double p, q, r; const char *basic; bool cascade; const char *total; };
    // With 4, 5 and 2.5, basis Y adds the parts: 11.5. Basis N takes the later parts on the first:
    // 4 + 0.2 + 0.1 = 4.3. The cascade takes each part on the one before: 4, then 5% of 4 = 0.2,
    // then 10% of 0.2 = 0.02, giving 4.22. Y counts in either case.
    const Case cases[] = {
        {4, 5, 2.5, "Y", false, "11.5"}, {4, 5, 2.5, "y", false, "11.5"}, {4, 5, 2.5, "N", false, "4.3"},
        {4, 5, 10, "N", false, "4.6"},   {4, 5, 10, "", true, "4.22"},    {12.5, 0, 0, "Y", false, "12.5"},
        {0, 0, 0, "N", false, "0"},
        // Halves go to the even digit: 4 + 4 x 3.125 / 100 = 4.125.
        {4, 3.125, 0, "N", false, "4.12"}, {4, 3.375, 0, "N", false, "4.14"},
    };
    for (const Case &c : cases) {
        const double total = c.cascade ? Cascade_Tot_Per(c.p, c.q, c.r) : Calc_Tot_Per(c.p, c.q, c.r, c.basic);
        // The comparison is on text, so it also fixes the rounding to two decimals and the dropped
        // trailing zeros.
        EXPECT_EQ(Tot_Per_Text(total), c.total) << c.p << " " << c.q << " " << c.r << " " << c.basic;
    }
}

class TaxClass : public Masters_Fixture {
protected:
    void SetUp() override { Use({"FormMast", "Master", "Inv_Mast", "Pur_Mast", "ItemMaster", "Inv_Sub"}); }
};

TEST_F(TaxClass, ANewClassTakesTheDefaultFlagsAndStaysOutOfTheGstLists)
{
    frmFormMaster w;
    w.Form_Load();
    // An empty table still gives one list row, so the count alone cannot tell it from a single
    // class; the disabled Edit does.
    EXPECT_EQ(w.List_Array.rowCount(), 1);
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    w.CmdAdd_Click();
    for (int i : {0, 4, 5})
        EXPECT_EQ(w.cbo[i]->currentText(), "Y") << i;
    for (int i : {1, 2})
        EXPECT_EQ(w.cbo[i]->currentText(), "N") << i;
    w.txt[0]->setText("V4");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Fill Form Desc . . . ");
    w.txt[1]->setText("Vat 4%");
    w.txt[2]->setText("4");
    EXPECT_EQ(w.Tot_Per->text(), "4");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Year_Conn.execute("select TFlag1, TFlag2, TFlag3, ExciseFlg, Flat_CalcReq, TPer1, Tot_Per from FormMast");
    // The values follow the column order of the select: Y is stored as 1 and N as 0.
    const double expected[] = {1, 0, 0, 1, 1, 4, 4};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(rs.valueAt(0, c).toDouble(), expected[c]) << c;
    // ExciseFlg 0 marks a GST row, so a new class saved with 0 would turn up among the GST rates.
    EXPECT_EQ(Year_Number("select count(*) from FormMast Where ExciseFlg=0"), 0);
    EXPECT_EQ(w.LblREcNo->text(), " Records : - 1 / 1");
}

TEST_F(TaxClass, TheTotalFollowsThePercentagesAndTheBasis)
{
    frmFormMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[0]->setText("V1");
    w.txt[1]->setText("Three parts");
    // The second and third flags start on N in a new class, so they are switched on before their
    // percentages are entered.
    w.cbo[1]->setCurrentText("Y");
    w.cbo[2]->setCurrentText("Y");
    w.txt[2]->setText("4");
    w.txt[3]->setText("5");
    w.txt[4]->setText("2.5");
    EXPECT_EQ(w.Tot_Per->text(), "11.5");
    w.cbo[5]->setCurrentText("N");
    w.Basic_Left();
    EXPECT_EQ(w.Tot_Per->text(), "4.3");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select Tot_Per from FormMast"), 4.3);

    // A row of excise "N" totals each part on the one before it; leaving the
    // basis totals on the rule of the basis.
    Year_Conn.exec("insert into FormMast (Code, Name, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Tot_Per, ExciseFlg,"
                   " Flat_CalcReq) values ('X', 'Excise', 1, 4, 1, 5, 1, 10, 99, 0, 0)");
    w.Navigate(4);
    EXPECT_EQ(w.txt[0]->text(), "X");
    EXPECT_EQ(w.Tot_Per->text(), "99"); // the stored total, whatever the parts say
    w.CmdEdit_Click();
    w.txt[4]->setText("10");
    // Typing a part recalculates by the cascade here: 4 + 0.2 + 0.02.
    EXPECT_EQ(w.Tot_Per->text(), "4.22");
    w.Basic_Left();
    // Basis N now takes 10% of the first part instead of the second: 4 + 0.2 + 0.4.
    EXPECT_EQ(w.Tot_Per->text(), "4.6");
    w.CmdCancel_Click();
}

TEST_F(TaxClass, LeavingAFlagOnNoEmptiesThePartsAfterIt)
{
    frmFormMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[2]->setText("4");
    w.txt[3]->setText("5");
    w.txt[4]->setText("1");
    w.cbo[0]->setCurrentText("N");
    // The first flag governs all three parts: N empties and shuts their boxes and forces the
    // second flag to N as well.
    w.Flag_Left(0);
    for (int i : {2, 3, 4}) {
        EXPECT_EQ(w.txt[i]->text(), "") << i;
        EXPECT_FALSE(w.txt[i]->isEnabled()) << i;
    }
    EXPECT_EQ(w.cbo[1]->currentText(), "N");
    EXPECT_FALSE(w.cbo[2]->isEnabled());
    EXPECT_EQ(w.Tot_Per->text(), "0");
    w.cbo[0]->setCurrentText("Y");
    w.Flag_Left(0);
    EXPECT_EQ(w.cbo[1]->currentText(), "Y");
    EXPECT_TRUE(w.txt[3]->isEnabled());
    w.txt[3]->setText("5");
    w.cbo[1]->setCurrentText("N");
    // The second flag reaches only the parts after the first, so txt[2] stays open.
    w.Flag_Left(1);
    EXPECT_EQ(w.txt[3]->text(), "");
    EXPECT_TRUE(w.txt[2]->isEnabled());
}

TEST_F(TaxClass, ALedgerComesFromTheLookupOrReturnOnItsCodeAndAnEmptyBoxRemovesIt)
{
    Year_Conn.exec("insert into Master (Autotrno, AC_CODE, AC_NAME) values (31, 'VATP', 'Vat Payable'), (32, 'SUR', 'Surcharge')");
    frmFormMaster w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[0]->setText("V5");
    w.txt[1]->setText("Vat 5");
    {
        // The pick carries id, code and name; the class stores the id, while the boxes show the
        // other two.
        Lookup_Answers lookups(Pick("31", "VATP", "Vat Payable"));
        w.Field_F10(8);
        EXPECT_EQ(Help_Sql, "Select autotrno,AC_CODE,AC_NAME From Master");
    }
    EXPECT_EQ(w.txt[8]->text(), "VATP");
    EXPECT_EQ(w.ACName[0]->text(), "Vat Payable");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select Party_Autotrno from FormMast"), 31);

    w.CmdEdit_Click();
    w.txt[8]->setText("SUR"); // typed without Return: the ledger stays
    // Save writes the ledger held, not the text in the box, and the reload then puts VATP back.
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select Party_Autotrno from FormMast"), 31);
    EXPECT_EQ(w.txt[8]->text(), "VATP");
    w.CmdEdit_Click();
    // The match ignores case, and the box takes the code as the ledger spells it.
    w.txt[8]->setText("sur"); // Return on a code takes its ledger
    w.Field_Enter(8);
    EXPECT_EQ(w.txt[8]->text(), "SUR");
    EXPECT_EQ(w.ACName[0]->text(), "Surcharge");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select Party_Autotrno from FormMast"), 32);
    w.CmdEdit_Click();
    w.txt[8]->clear();
    // Return on the emptied box drops the ledger, which is stored as 0.
    w.Field_Enter(8);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select Party_Autotrno from FormMast"), 0);
}

TEST_F(TaxClass, ClassesNamedByABillHeaderOrAnItemStayAndGstRowsAreKeptHereToo)
{
    // The ids are given outright so that the rows below can refer to them.
    Year_Conn.exec("insert into FormMast (Autotrno, Code, Name, ExciseFlg) values (1, 'V4', 'Vat', 1), (2, 'G5', 'Gst', 0),"
                   " (3, 'V9', 'Used by item', 1)");
    Year_Conn.exec("insert into Inv_Mast (TAXAuto) values (1)");
    Year_Conn.exec("insert into ItemMaster (TaxAuto) values (3)");
    Year_Conn.exec("insert into Inv_Sub (TaxAuto) values (2)"); // a GST line does not hold a class here
    frmFormMaster w;
    w.Form_Load();
    EXPECT_EQ(w.List_Array.rowCount(), 3);
    struct Case { int id; const char *refusal; };
    for (const Case &c : {Case{1, "Record exist in SALE You Can't Delete Here....."},
                          Case{3, "Record exist in ITEMMASTER You Can't Delete Here....."}}) {
        // Setting Record_Id chooses the class to delete without moving to it. No answer is queued,
        // and the single box counted below shows that the refusal comes before any question.
        w.Record_Id = c.id;
        boxes.clear();
        w.CmdDelete_Click();
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.lastPrompt(), c.refusal);
    }
    // A GST row is reached by the moves and goes when asked.
    w.Navigate(1);
    // From the first class, 3 moves on by one, to id 2.
    w.Navigate(3);
    EXPECT_EQ(w.txt[0]->text(), "G5");
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Year_Number("select count(*) from FormMast"), 2);
    EXPECT_EQ(w.List_Array.rowCount(), 2);
    // Classes 1 and 3 remain, and the window shows 3.
    EXPECT_EQ(w.Record_Id, 3);
}

} // namespace
