// The GST rate master against a real server: the entry aid, new rates
// that are GST rows, ledgers, codes shared with the VAT-era classes, the
// list and the delete rule.

#include "trading_fixture.h"

#include "masters/frmFormMasterNew.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class GstRate : public Masters_Fixture {
protected:
    void SetUp() override { Use({"FormMast", "Master", "Pur_Sub", "Inv_Sub", "Cr_Sub", "Db_Sub", "ItemMaster"}); }

    static void Fill(frmFormMasterNew &w, const QString &code, const QString &c, const QString &s, const QString &i)
    {
        w.txt[0]->setText(code);
        w.txt[1]->setText("GST " + code);
        w.txt[2]->setText(c);
        w.txt[3]->setText(s);
        w.txt[4]->setText(i);
    }
    static qint64 Id_Of(const QString &code)
    {
        return Year_Conn.scalar("select autotrno from FormMast where Code='" + code + "'").toLongLong();
    }
};

TEST_F(GstRate, CgstProposesSgstAndTheirSumProposesIgst)
{
    frmFormMasterNew w;
    w.Form_Load();
    w.CmdAdd_Click();
    struct Case { const char *cgst, *sgstBefore, *sgstAfter, *igstAfter; };
    const Case cases[] = {
        {"9", "", "9", "18"},
        {"2.50", "", "2.5", "5"},
        {"0", "6", "6", "6"},   // 0 leaves SGST alone; SGST 6 alone gives IGST 6
        {"14", "3", "14", "28"},
    };
    for (const Case &c : cases) {
        w.txt[2]->setText(c.cgst);
        w.txt[3]->setText(c.sgstBefore);
        w.txt[4]->clear();
        w.Field_Enter(2);
        EXPECT_EQ(w.txt[3]->text(), c.sgstAfter) << c.cgst;
        w.Field_Enter(3);
        EXPECT_EQ(w.txt[4]->text(), c.igstAfter) << c.cgst;
    }
}

TEST_F(GstRate, ANewRateIsAGstRowWithNoCessAndNoLedgers)
{
    frmFormMasterNew w;
    w.Form_Load();
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    EXPECT_EQ(w.List_Array.rowCount(), 1); // one empty row
    w.CmdAdd_Click();
    EXPECT_FALSE(w.TDB1->isEnabled());

    // The checks in order; a blank passes (it is not empty) and is stored as 0.
    struct Step { int box; const char *value, *refusal; };
    const Step steps[] = {{0, "G18", "Please Fill Form Code . . . "}, {1, "GST 18", "Please Fill Form Desc . . . "},
                          {2, " ", "Please Fill CGST Value . . . "},  {3, "9", "Please Fill SGST Value . . . "},
                          {4, "20", "Please Fill IGST Value . . . "}};
    for (const Step &s : steps) {
        EXPECT_FALSE(w.CmdSave_Click());
        EXPECT_EQ(boxes.lastPrompt(), s.refusal);
        EXPECT_EQ(boxes.calls().last().style, vbInformation);
        w.txt[s.box]->setText(s.value);
    }
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Year_Conn.execute("select ExciseFlg, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno3,"
                                               " InEdit from FormMast");
    ASSERT_EQ(rs.recordCount(), 1);
    const double expected[] = {0, 0, 9, 20, 0, 0, 0, 0}; // IGST need not be the sum
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(rs.valueAt(0, c).toDouble(), expected[c]) << c;
    EXPECT_TRUE(w.TDB1->isEnabled());
    ASSERT_EQ(w.List_Array.rowCount(), 1);
    EXPECT_EQ(w.List_Array.value(0, 1).toString(), "G18");
    EXPECT_EQ(w.LblREcNo->text(), " Records : - 1 / 1");
}

TEST_F(GstRate, LedgersComeFromTheLookupAndAZeroRemovesThem)
{
    Year_Conn.exec("insert into Master (Autotrno, AC_CODE, AC_NAME, CT_CODE) values (41, 'CESS', 'Cess Payable', 18)");
    frmFormMasterNew w;
    w.Form_Load();
    w.CmdAdd_Click();
    Fill(w, "G28", "14", "14", "28");
    {
        Lookup_Answers lookups(Pick("41", "CESS", "Cess Payable"));
        w.Field_F10(13);
        EXPECT_EQ(Help_Sql, "Select autotrno,AC_CODE,AC_NAME From Master Where Ct_Code=18");
        EXPECT_EQ(Help_Search_Col, 2);
    }
    EXPECT_EQ(w.AC_Auto[3]->text(), "41");
    EXPECT_EQ(w.ACName[3]->text(), "CESS");
    EXPECT_EQ(w.txt[13]->text(), "Cess Payable");
    // A name no tax ledger has opens the list; left without a pick, the box
    // shows the ledger still held, not the text that named none.
    {
        Lookup_Answers lookups;
        w.txt[13]->setText("Something else");
        w.Field_Enter(13);
        EXPECT_EQ(lookups.opened, 1);
    }
    EXPECT_EQ(w.AC_Auto[3]->text(), "41");
    EXPECT_EQ(w.txt[13]->text(), "Cess Payable");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select Party_Autotrno3 from FormMast"), 41);
    EXPECT_EQ(w.txt[13]->text(), "Cess Payable"); // loaded back by the ledger's id

    w.CmdEdit_Click();
    w.txt[13]->setText("0");
    w.Field_Enter(13);
    EXPECT_EQ(w.txt[13]->text(), "");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select Party_Autotrno3 from FormMast"), 0);
}

TEST_F(GstRate, CodesAreSharedWithTheTaxClassesAndARateMayKeepItsOwn)
{
    Year_Conn.exec("insert into FormMast (Code, Name, ExciseFlg) values ('V4', 'Vat four', 1)");
    frmFormMasterNew w;
    w.Form_Load();
    EXPECT_EQ(w.Record_Id, 0); // the VAT-era class is not this window's
    w.CmdAdd_Click();
    Fill(w, "V4", "2", "2", "4");
    EXPECT_FALSE(w.Code_Check());
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Code...");
    EXPECT_EQ(w.txt[0]->text(), "V4"); // kept for the user to change
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select count(*) from FormMast"), 1);

    w.txt[0]->setText("G4");
    ASSERT_TRUE(w.CmdSave_Click());
    // In an edit the code may change, and the rate does not collide with itself.
    w.CmdEdit_Click();
    EXPECT_TRUE(w.txt[0]->isEnabled());
    EXPECT_TRUE(w.Code_Check());
    w.txt[0]->setText("G04");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Id_Of("G04"), w.Record_Id);
}

TEST_F(GstRate, DeleteIsRefusedBeforeTheQuestionWhileALineOrAnItemNamesTheRate)
{
    struct Case { const char *use, *usedIn; };
    const Case cases[] = {
        {"insert into Pur_Sub (TaxAuto) values (%1)", "PURCHASE"}, {"insert into Inv_Sub (TaxAuto) values (%1)", "SALE"},
        {"insert into Cr_Sub (TaxAuto) values (%1)", "CREDIT"},    {"insert into Db_Sub (TaxAuto) values (%1)", "DEBIT"},
        {"insert into ItemMaster (TaxAuto) values (%1)", "ITEMMASTER"},
        {"insert into ItemMaster (GSTAuto) values (%1)", nullptr}, // the item's GST rate does not hold it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.use);
        for (const char *t : {"FormMast", "Pur_Sub", "Inv_Sub", "Cr_Sub", "Db_Sub", "ItemMaster"})
            Year_Conn.exec(QString("delete from ") + t);
        Year_Conn.exec("insert into FormMast (Code, Name, ExciseFlg) values ('G5', 'Five', 0)");
        Year_Conn.exec(QString(c.use).arg(Id_Of("G5")));
        frmFormMasterNew w;
        w.Form_Load();
        boxes.clear();
        boxes.queue(vbYes);
        w.CmdDelete_Click();
        if (c.usedIn) {
            ASSERT_EQ(boxes.calls().size(), 1); // no question asked
            EXPECT_EQ(boxes.lastPrompt(), QString("Record exist in %1 You Can't Delete Here.....").arg(c.usedIn));
            EXPECT_EQ(Year_Number("select count(*) from FormMast"), 1);
        } else {
            EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
            EXPECT_EQ(Year_Number("select count(*) from FormMast"), 0);
            EXPECT_FALSE(w.CmdEdit->isEnabled());
            EXPECT_EQ(w.List_Array.rowCount(), 1);
        }
    }
}

TEST_F(GstRate, TheListAndTheMovesWalkOnlyGstRates)
{
    Year_Conn.exec("insert into FormMast (Autotrno, Code, Name, TPer3, ExciseFlg) values (1, 'G5', 'Five', 5, 0),"
                   " (2, 'V4', 'Vat', 4, 1), (3, 'G12', 'Twelve', 12, 0), (4, 'G18', 'Eighteen', 18, 0)");
    frmFormMasterNew w;
    w.Form_Load();
    EXPECT_EQ(w.Record_Id, 4);
    EXPECT_EQ(w.List_Array.rowCount(), 3);
    EXPECT_EQ(w.LblREcNo->text(), " Records : - 3 / 3");
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 3);
    EXPECT_EQ(w.LblREcNo->text(), " Records : - 2 / 3");
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 1);
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 1);
    // Choosing a row of the list shows that rate.
    w.TDB1->setCurrentCell(2, 1);
    EXPECT_EQ(w.Record_Id, 4);
    EXPECT_EQ(w.txt[0]->text(), "G18");
    EXPECT_EQ(w.txt[4]->text(), "18.00");
    // After View, the rate picked is the list's current row.
    {
        Lookup_Answers view(Pick("3", "", ""));
        w.CmdView_Click();
    }
    EXPECT_EQ(w.TDB1->row(), 1);
    EXPECT_EQ(w.txt[0]->text(), "G12");
}

} // namespace
