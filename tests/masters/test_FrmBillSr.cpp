// The bill-series window against a real server: ids, the reserved series,
// duplicate texts on Add and on Edit, ledgers, the last number, moves that
// end, deletes, and leaving in the middle of an entry.

#include "trading_fixture.h"

#include "core/settings.h"
#include "masters/FrmBillSr.h"
#include "masters/billseries.h"
#include "records/numbering.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the bill-series window by calling its click handlers directly, then reads billsrno back
// with SQL to see what was stored. Set-up empties the tables, and a test inserts its own rows
// before Form_Load, which shows the series with the highest id. Message boxes take their answers
// from a queue, so an answer must be queued before the click that asks. Entry_Mode, Start_Id and
// Year_Db_Name live outside the window and outlast it, so set-up and tear-down bring them to a
// known state for the next test.
class BillSeries : public Masters_Fixture {
protected:
    void SetUp() override
    {
        Use({"billsrno", "Master", "Inv_Mast"}, {"mycomp"});
        Year_Db_Name = Year_Conn.databaseName();
        // The ledgers get fixed ids, so a test can tell the stored id (60 or 42) from the code
        // shown in the box (SALES or RAVI).
        Year_Conn.exec("insert into Master (Autotrno, AC_CODE, AC_NAME, hide_change) values (60, 'SALES', 'Sales A/c', 0),"
                       " (42, 'RAVI', 'Ravi Timbers', 0)");
        // Set again for every test because adding a series moves it: the first test leaves it at
        // 6.
        Start_Id = 100;
    }
    // A test that stops in the middle of an entry would otherwise leave its mode to the next one.
    void TearDown() override { Entry_Mode.clear(); }

    static double Series_Number(const QString &sql) { return Year_Number(sql); }
    // Sends one key press per character, so the box's own key handling sees each of them. setText
    // raises no key events and would pass that handling by.
    static void Type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        for (const QChar c : text) {
            // The key code is 0 because the line edit inserts the event's text, not its key.
            QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &e);
        }
    }
};

TEST_F(BillSeries, FirstSeriesTakesTheStartIdAndTheNextTheHighestPlusOne)
{
    FrmBillSr w;
    w.Form_Load();
    EXPECT_EQ(w.Label4->text(), "No Record  ");
    for (QPushButton *b : {w.BtnEdit, w.BtnDelete, w.BtnFirst, w.BtnNext, w.BtnSave})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.BtnAdd->isEnabled());

    w.BtnAdd_Click();
    EXPECT_EQ(w.Current_Id, 100);
    EXPECT_EQ(Series_Number("select InEdit from billsrno where id=100"), 1); // born locked
    EXPECT_FALSE(w.BtnExit->isEnabled());
    Type(w.Text1[0], "ab12"); // upper case as typed, four characters at most
    EXPECT_EQ(w.Text1[0]->text(), "AB12");
    ASSERT_TRUE(w.BtnSave_Click());
    const db::Recordset rs = Year_Conn.execute("select srno, ac_code, p_code, InEdit, AddUser from billsrno where id=100");
    EXPECT_EQ(rs.valueAt(0, 0).toString(), "AB12");
    EXPECT_EQ(rs.valueAt(0, 1).toInt(), 0);
    EXPECT_EQ(rs.valueAt(0, 2).toInt(), 0);
    EXPECT_EQ(rs.valueAt(0, 3).toInt(), 0);
    EXPECT_EQ(rs.valueAt(0, 4).toInt(), 7);
    EXPECT_TRUE(w.BtnEdit->isEnabled());

    Year_Conn.exec("delete from billsrno");
    // Ids 3 and 4 are free, but the new series must get 5 + 1 = 6: gaps are not filled, and the
    // old start id of 100 no longer counts once rows exist.
    Year_Conn.exec("insert into billsrno (id, srno) values (1, 'A'), (2, 'B'), (5, 'C')");
    w.Form_Load();
    w.BtnAdd_Click();
    EXPECT_EQ(w.Current_Id, 6);
    EXPECT_EQ(Start_Id, 6);
    w.btnCancel_Click();
}

TEST_F(BillSeries, ASeriesTextIsRefusedWhenAnotherSeriesHasItOnAddAndOnEdit)
{
    Year_Conn.exec("insert into billsrno (id, srno, InEdit) values (1, 'A', 0), (2, 'B', 0)");
    FrmBillSr w;
    w.Form_Load();
    w.BtnAdd_Click();
    w.Text1[0]->setText("A");
    EXPECT_FALSE(w.Chk_Field_Condition(0));
    // The refusal takes two boxes, first the record that has the code and then the reason. The
    // size is asserted first because the next line indexes two back from the end.
    ASSERT_GE(boxes.calls().size(), 2);
    EXPECT_TRUE(boxes.calls()[boxes.calls().size() - 2].prompt.startsWith("Code Already Given To Another Records "));
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Bill Series Not Allowed ");
    // Save makes the check again by itself, so an entry cannot get past it by skipping the field
    // check. The placeholder row stays without the text, and the count of 'A' stays 1.
    EXPECT_FALSE(w.BtnSave_Click());
    EXPECT_EQ(Series_Number("select count(*) from billsrno where srno='A'"), 1);
    w.Text1[0]->clear();
    EXPECT_FALSE(w.BtnSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Must Enter Bill Series");
    w.btnCancel_Click();
    EXPECT_EQ(Series_Number("select count(*) from billsrno"), 2);

    // Editing B into A is refused the same way; keeping B is no duplicate of itself.
    w.Form_Load();
    ASSERT_EQ(w.Text1[0]->text(), "B");
    w.BtnEdit_Click();
    EXPECT_TRUE(w.Text1[0]->isEnabled());
    w.Text1[0]->setText("A");
    // The same prompt was already shown during the Add, so the old calls are dropped to prove that
    // this Save raised it.
    boxes.clear();
    EXPECT_FALSE(w.BtnSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Bill Series Not Allowed ");
    EXPECT_EQ(Year_Conn.scalar("select srno from billsrno where id=2").toString(), "B");
    w.Text1[0]->setText("B");
    EXPECT_TRUE(w.BtnSave_Click());
}

TEST_F(BillSeries, TheReservedSeriesAndSeriesWithBillsKeepTheirText)
{
    Common_Conn.exec("insert into mycomp (AutoTrNo, MaxBillChar) values (1, 4)");
    Company_No = 1;
    Year_Conn.exec("insert into billsrno (id, srno, InEdit) values (1, 'XXXXXX', 0), (2, 'A', 0), (3, 'AB', 0), (4, 'C', 0)");
    // One bill locks two series: AB001 begins with both 'A' and 'AB'. 'C' begins no bill and stays
    // free, while 'XXXXXX' is locked without any bill.
    Year_Conn.exec("insert into Inv_Mast (BillNo) values ('AB001')");
    FrmBillSr w;
    w.Form_Load();
    struct Case { int id; bool locked; };
    for (const Case &c : {Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}}) {
        // The rows, the current id and the boxes are set together, so that Edit starts from a
        // window whose parts all describe the same series.
        w.Rows = Year_Conn.execute("select * from billsrno where id=" + QString::number(c.id));
        w.Current_Id = c.id;
        w.Fill_Entry();
        w.BtnEdit_Click();
        EXPECT_EQ(!w.Text1[0]->isEnabled(), c.locked) << c.id;
        EXPECT_FALSE(w.Text1[3]->isHidden()); // the last number shows from the first Edit on
        w.btnCancel_Click();
    }
    w.Rows = Year_Conn.execute("select * from billsrno where id=1");
    w.Current_Id = 1;
    w.Fill_Entry();
    EXPECT_EQ(w.Text1[0]->text(), "XXXXXX");
    boxes.clear();
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "This Series Not allowed to Delete... ");
    EXPECT_EQ(Series_Number("select count(*) from billsrno"), 4);

    // Saving it asks for the company's longest series prefix.
    w.BtnEdit_Click();
    // Answers the input box that Save opens for the reserved series. MaxBillChar goes from 4 to 5,
    // while the series text is stored unchanged.
    boxes.queueInput("5");
    ASSERT_TRUE(w.BtnSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select MaxBillChar from mycomp").toInt(), 5);
    EXPECT_EQ(Year_Conn.scalar("select srno from billsrno where id=1").toString(), "XXXXXX");
}

TEST_F(BillSeries, LedgersAreLookedUpByCodeAndTheLastNumberIsAWholeNumber)
{
    Year_Conn.exec("insert into billsrno (id, srno, LastNo, InEdit) values (1, 'A', 998, 0)");
    FrmBillSr w;
    w.Form_Load();
    w.BtnEdit_Click();
    w.Text1[1]->setText("NOPE");
    EXPECT_FALSE(w.Chk_Field_Condition(1));
    EXPECT_EQ(boxes.lastPrompt(), "A/c. Code Not Found in Master ");
    w.Text1[2]->setText("NOPE");
    EXPECT_FALSE(w.Chk_Field_Condition(2));
    EXPECT_EQ(boxes.lastPrompt(), "Party Not Found in Master ");
    // Save asks again rather than store an unknown code as no ledger.
    w.Text1[1]->setText("SALES");
    EXPECT_FALSE(w.BtnSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Party Not Found in Master ");
    EXPECT_EQ(Entry_Mode, "EDIT");
    {
        // The braces end this lookup answer before the next one is set up.
        Lookup_Answers cancelled;
        w.Ledger_Lookup(2);
        EXPECT_EQ(Help_Sql, "select AC_code as AC_Code,AC_name as AC_Name from " + Year_Db_Name + ".master Where hide_change = 0");
    }
    EXPECT_EQ(w.Text1[2]->text(), ""); // a cancelled lookup empties the box
    {
        Lookup_Answers picked(Pick("RAVI", "", ""));
        w.Ledger_Lookup(2);
    }
    EXPECT_EQ(w.Text1[2]->text(), "RAVI");
    w.Text1[1]->setText("SALES");
    EXPECT_TRUE(w.Chk_Field_Condition(1));
    // Only digits reach the last number.
    w.Text1[3]->setText("");
    // The x is dropped and the other keys are kept, so 99x9 gives 999.
    Type(w.Text1[3], "99x9");
    EXPECT_EQ(w.Text1[3]->text(), "999");
    ASSERT_TRUE(w.BtnSave_Click());
    const db::Recordset rs = Year_Conn.execute("select ac_code, p_code, LastNo, InEdit, EditUser from billsrno");
    // In the order of the select: SALES as 60, RAVI as 42, the last number, the edit flag
    // released, and the user who edited.
    const int expected[] = {60, 42, 999, 0, 7};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(rs.valueAt(0, c).toInt(), expected[c]) << c;
    // The next number is 999 + 1, and it grows to four digits instead of being cut to three.
    EXPECT_EQ(Get_Next_Bill_No("A"), "A1000");
    EXPECT_EQ(Series_Ac_Code, 60);
    EXPECT_EQ(w.Text1[1]->text(), "SALES");
}

TEST_F(BillSeries, EditOfAFlaggedSeriesIsRefusedAndLeavingGivesEveryEntryBack)
{
    Year_Conn.exec("insert into billsrno (id, srno, InEdit) values (1, 'A', 1), (2, 'B', 0)");
    {
        FrmBillSr w;
        w.Form_Load();
        // Form_Load shows series 2, so the flagged series 1 is put into the window by hand.
        w.Rows = Year_Conn.execute("select * from billsrno where id=1");
        w.Current_Id = 1;
        w.BtnEdit_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Sorry !!, Another User Exists on the Same Entry");
        EXPECT_FALSE(w.In_Entry());
        // The delete question is answered Yes, so only the edit flag can be what keeps the row.
        boxes.queue(vbYes);
        w.BtnDelete_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Sorry !!, Another User Exists on the Same Entry");
        EXPECT_EQ(Series_Number("select count(*) from billsrno"), 2);
    }
    {
        FrmBillSr w;
        w.Form_Load();
        w.BtnEdit_Click();
        ASSERT_EQ(Series_Number("select InEdit from billsrno where id=2"), 1);
        // Leaving through reject must release the flag that Edit set, or the series would stay
        // refused to everyone.
        w.reject();
        EXPECT_EQ(Series_Number("select InEdit from billsrno where id=2"), 0);
        EXPECT_EQ(Entry_Mode, "");
    }
    {
        FrmBillSr w;
        w.Form_Load();
        w.BtnAdd_Click();
        ASSERT_EQ(Series_Number("select count(*) from billsrno"), 3);
        // Closing through done during an Add must remove the placeholder row, which brings the
        // count from 3 back to 2.
        w.done(0);
        EXPECT_EQ(Series_Number("select count(*) from billsrno"), 2);
    }
    // Cancel after Add removes the placeholder and shows the series shown before.
    FrmBillSr w;
    w.Form_Load();
    w.BtnAdd_Click();
    w.btnCancel_Click();
    EXPECT_EQ(Series_Number("select count(*) from billsrno"), 2);
    EXPECT_EQ(w.Current_Id, 2);
    EXPECT_EQ(w.Text1[0]->text(), "B");
    EXPECT_TRUE(w.BtnEdit->isEnabled());
}

TEST_F(BillSeries, MovesStopAtTheEndsAndOnAnEmptyTable)
{
    FrmBillSr w;
    w.Form_Load();
    // An empty table: no walk past it, however often asked.
    w.Current_Id = 3;
    w.BtnNext_Click();
    w.BtnPrev_Click();
    EXPECT_EQ(w.Label4->text(), "No Record  ");
    // 0 means that there is no neighbour.
    EXPECT_EQ(Series_Neighbour(Year_Conn, 3, 3), 0);
    EXPECT_EQ(Series_Neighbour(Year_Conn, 3, 2), 0);

    // The gap between 1 and 4 shows that Next goes to the next existing id, not to the id plus
    // one.
    Year_Conn.exec("insert into billsrno (id, srno) values (1, 'A'), (4, 'D')");
    w.Form_Load();
    w.BtnFirst_Click();
    EXPECT_EQ(w.Current_Id, 1);
    EXPECT_FALSE(w.BtnPrev->isEnabled());
    // The button is disabled, but the direct call still reaches the handler, which has to stop at
    // the end by itself.
    w.BtnPrev_Click();
    EXPECT_EQ(w.Current_Id, 1);
    w.BtnNext_Click();
    EXPECT_EQ(w.Current_Id, 4);
    EXPECT_EQ(w.Text1[0]->text(), "D");
    EXPECT_FALSE(w.BtnNext->isEnabled());
    EXPECT_FALSE(w.BtnLast->isEnabled());
    EXPECT_EQ(w.Label4->text(), "Record : 4");
    w.BtnNext_Click();
    EXPECT_EQ(w.Current_Id, 4);
}

TEST_F(BillSeries, DeleteShowsTheSeriesBeforeAndTheLastDeleteEmptiesTheWindow)
{
    // The window opens on 7. Deleting it shows 3, the next lower id. Deleting 1, which has none
    // below it, shows 3 again.
    Year_Conn.exec("insert into billsrno (id, srno, InEdit) values (1, 'A', 0), (3, 'C', 0), (7, 'G', 0)");
    FrmBillSr w;
    w.Form_Load();
    boxes.queue(vbYes);
    w.BtnDelete_Click();
    EXPECT_EQ(w.Current_Id, 3);
    EXPECT_EQ(w.Text1[0]->text(), "C");
    w.BtnFirst_Click();
    boxes.queue(vbYes);
    w.BtnDelete_Click(); // the lowest: the new lowest is shown
    EXPECT_EQ(w.Current_Id, 3);
    // Answered No, the delete leaves the last row in place, so the count below is 1.
    boxes.queue(vbNo);
    w.BtnDelete_Click();
    EXPECT_EQ(Series_Number("select count(*) from billsrno"), 1);
    boxes.queue(vbYes);
    w.BtnDelete_Click();
    EXPECT_EQ(w.Text1[0]->text(), "");
    EXPECT_FALSE(w.BtnEdit->isEnabled());
    EXPECT_FALSE(w.BtnDelete->isEnabled());
    boxes.clear();
    w.BtnList_Click();
    EXPECT_EQ(boxes.lastPrompt(), "No Record for Print");
}

TEST_F(BillSeries, TextsWithQuotesAreStoredAsTyped)
{
    FrmBillSr w;
    w.Form_Load();
    w.BtnAdd_Click();
    // Four characters once C++ has read the literal: O, a quote, K and one backslash. Both the
    // quote and the backslash would spoil an SQL string that did not escape them.
    w.Text1[0]->setText("O'K\\");
    ASSERT_TRUE(w.BtnSave_Click());
    EXPECT_EQ(Year_Conn.scalar("select srno from billsrno").toString(), "O'K\\");
    {
        // The picked text has to find its row again, so the quote and backslash must survive the
        // search as well as the save.
        Lookup_Answers picked(Pick("O'K\\", "", ""));
        w.btnView_Click();
    }
    EXPECT_EQ(w.Current_Id, Year_Conn.scalar("select id from billsrno").toInt());
    // A series without bills starts at 1, padded to three digits.
    EXPECT_EQ(Get_Next_Bill_No("O'K\\"), "O'K\\001");
}

} // namespace
