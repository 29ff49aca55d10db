/*
 * Checks how advances, receipt or payment lines with an amount still to adjust, are set against a
 * bill. Each test stores a bill and some lines, has Advance_Lines list those that fit the request,
 * ticks them and applies them. Applying lowers the line's advamt, raises the bill's received
 * amount and adds a b_mast row. The first two tests call the functions directly, and the last one
 * goes through the window. They share the year database and the lookup opener, which is cleared
 * after each test.
 */
#include "vouchers/FrmParaTrans.h"

#include "lookup/request.h"
#include "settlement_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace {

class Advances : public Settlement_Fixture {
protected:
    void TearDown() override
    {
        // The opener outlives a test, so one left set would answer lookups in the next.
        Set_Lookup_Window_Opener(nullptr);
        Settlement_Fixture::TearDown();
    }

    // A receipt or payment line with an amount still to adjust.
    static void Advance(const QString &lineKey, const QString &type, int party, double offered, const QString &date,
                        int ticked = 0, const QString &cheque = "C-1")
    {
        // Each arg call fills the lowest place numbers still open, so the calls must stay in this
        // order. %4 stands twice: the whole amount starts out as still to adjust. The voucher key
        // is the first ten characters of the line key, so 19A0000502001 belongs to 19A0000502.
        Year_Conn.exec(QStringLiteral("insert into mast_trm (autotrno, mauto, code, amount, crdb, typetra, tr_date, tr_no, cheque, "
                                      "advamt, agbill) values ('%1','%2',%3,%4,'C','%5','%6','7','%7',%4,%8)")
                           .arg(lineKey.left(10), lineKey)
                           .arg(party)
                           .arg(offered)
                           .arg(type, date, cheque)
                           .arg(ticked));
    }
    static double Offered(const QString &lineKey)
    {
        return Year_Value("select advamt from mast_trm where mauto='" + lineKey + "'").toDouble();
    }
    static Advance_Request Sale_Bill(double amount = 1000)
    {
        return {Customer, "S-101", amount, "19S0000001", true};
    }
    // Works on a copy, so the caller's list stays as it was read and can be ticked and applied
    // again.
    static QVector<Advance_Line> Ticked(QVector<Advance_Line> lines)
    {
        for (Advance_Line &l : lines)
            l.ticked = true;
        return lines;
    }
};

TEST_F(Advances, TickedLinesAreAppliedByDateUntilTheAmountIsUsed)
{
    Add_Bill("19S0000001", "S-101", Customer, 5000, 0);
    Advance("19A0000502001", "BR", Customer, 700, "2019-06-10");
    Advance("19C0000501001", "CR", Customer, 600, "2019-05-10", 0, "");
    Advance("19A0000503001", "BR", Customer, 900, "2019-07-10");
    Advance("19B0000504001", "BP", Customer, 400, "2019-05-01"); // a payment: not for a sale bill
    Advance("19A0000505001", "BR", Supplier, 400, "2019-05-01"); // another party's
    const QVector<Advance_Line> listed = Advance_Lines(Year_Conn, Sale_Bill());
    ASSERT_EQ(listed.size(), 3);
    // The order is by date, 10 May before 10 June and 10 July, and neither by key nor by
    // insertion.
    EXPECT_EQ(listed[0].lineKey + " " + listed[1].lineKey + " " + listed[2].lineKey, "19C0000501001 19A0000502001 19A0000503001");

    const QVector<Applied_Advance> applied = Apply_Advances(Year_Conn, Sale_Bill(), Ticked(listed));
    ASSERT_EQ(applied.size(), 2);
    EXPECT_DOUBLE_EQ(applied[0].amount, 600);
    EXPECT_DOUBLE_EQ(applied[1].amount, 400);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
    // Each settlement row carries the advance's own voucher and date. concat_ws skips nulls, so
    // the empty field before the last C shows that a missing cheque is stored as an empty string.
    EXPECT_EQ(Year_Value("select group_concat(concat_ws('|', Autotrno, date(tr_date), party, bautotrno, bill_no, plflag, trsubtrno, "
                         "rec_amt, kapatamt, tdsamt, cheque, EntryType) order by tr_date) from b_mast")
                  .toString(),
              "19C0000501|2019-05-10|127|19S0000001|S-101|P|19C0000501001|600|0|0||C,"
              "19A0000502|2019-06-10|127|19S0000001|S-101|P|19A0000502001|400|0|0|C-1|C");
    // An advance applied is not offered again; what is left of one is.
    EXPECT_DOUBLE_EQ(Offered("19C0000501001"), 0);
    EXPECT_DOUBLE_EQ(Offered("19A0000502001"), 300);
    EXPECT_DOUBLE_EQ(Offered("19A0000503001"), 900);
    const QVector<Advance_Line> after = Advance_Lines(Year_Conn, Sale_Bill());
    ASSERT_EQ(after.size(), 2);
    EXPECT_DOUBLE_EQ(after[0].amount, 300);

    // The list as it stood before, applied a second time, gives only what is still there.
    Year_Conn.exec("update a_mast set bill_amt = 50000");
    // The list still says 600, 700 and 900, but the table now holds 0, 300 and 900. The stored
    // figures count: 1200 is applied, which with the first 1000 makes 2200.
    const QVector<Applied_Advance> again = Apply_Advances(Year_Conn, Sale_Bill(5000), Ticked(listed));
    ASSERT_EQ(again.size(), 2);
    EXPECT_DOUBLE_EQ(again[0].amount, 300);
    EXPECT_DOUBLE_EQ(again[1].amount, 900);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 2200);
}

TEST_F(Advances, TheBillTakesNoMoreThanItHasPendingAndGrowsFromItsStoredAmount)
{
    Add_Bill("19P0000001", "P-9", Supplier, 5000, 1, "2019-04-01", 4000);
    Advance("19B0000501001", "BP", Supplier, 700, "2019-05-10");
    Advance("19D0000502001", "CP", Supplier, 700, "2019-05-11");
    const Advance_Request request{Supplier, "P-9", 1000, "19P0000001", false};
    QVector<Advance_Line> lines = Ticked(Advance_Lines(Year_Conn, request));
    ASSERT_EQ(lines.size(), 2);
    // Another workstation settles 500 of the bill after it was chosen.
    auto other = Other_Workstation();
    // The bill had 1000 pending when the request was made; this leaves 500.
    other->exec("update a_mast set rec_amt = rec_amt + 500 where autotrno = '19P0000001'");
    // The first line could give 700 but is held to the 500 pending, and the second gives nothing.
    // Writing a total worked out from the earlier 4000 would lose the other workstation's 500.
    const QVector<Applied_Advance> applied = Apply_Advances(Year_Conn, request, lines);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_DOUBLE_EQ(applied[0].amount, 500);
    EXPECT_DOUBLE_EQ(Received("19P0000001"), 5000);
    EXPECT_EQ(Year_Value("select EntryType from b_mast").toString(), "D");
    // "s" is no sale bill: payments are listed.
    EXPECT_TRUE(Advance_Lines_Sql({Supplier, "", 0, "", false}).contains("typetra = 'BP'"));

    // A bill gone since it was chosen takes nothing.
    Year_Conn.exec("delete from a_mast");
    EXPECT_THROW(Apply_Advances(Year_Conn, request, lines), db::DbError);
    // The one row is from the earlier application; the failed call added none.
    EXPECT_EQ(Count("b_mast"), 1);
    EXPECT_DOUBLE_EQ(Offered("19D0000502001"), 700);
}

TEST_F(Advances, TheWindowKeepsTheTicksAndTransfersThem)
{
    Add_Bill("19S0000001", "S-101", Customer, 5000, 0);
    Advance("19A0000502001", "BR", Customer, 700, "2019-06-10");
    Advance("19C0000501001", "CR", Customer, 600, "2019-05-10");
    Advance("19A0000503001", "BR", Customer, 900, "2019-07-10", 1); // ticked in an earlier opening
    // Stands in for the user's pick by leaving the bill's key where the lookup returns it.
    Set_Lookup_Window_Opener([] { Help_Value1 = "19S0000001"; });
    FrmParaTrans *shown = nullptr;
    // The menu's opener: a pending bill picked, the window filled for it.
    QTimer::singleShot(0, [&] {
        // Runs from the event loop of the modal window, because Show_Advance_Transfer does not
        // return while that is open. If no window came up, the pointer stays null and the
        // assertion after the call fails.
        shown = qobject_cast<FrmParaTrans *>(QApplication::activeModalWidget());
        if (shown) {
            EXPECT_EQ(shown->Label1->text(), "CUST");
            EXPECT_EQ(shown->Label2->text(), "S-101");
            EXPECT_EQ(shown->Label6->text(), "5000.00");
            EXPECT_EQ(shown->Advance_Rows.rowCount(), 3);
            shown->Command2_Click();
        }
    });
    Show_Advance_Transfer(nullptr);
    ASSERT_TRUE(shown);

    FrmParaTrans w;
    w.Text1->setText(QString::number(Customer));
    w.Text2->setText("S-101");
    w.Text3->setText("1000");
    w.Invautotr->setText("19S0000001");
    w.Calling->setText("S");
    w.Form_Load();
    w.Form_Activate();
    ASSERT_EQ(w.Advance_Rows.rowCount(), 3);
    EXPECT_EQ(w.Label6->text(), "1000.00");
    EXPECT_EQ(w.TDBGrid1->cellText(0, Adv_Date), "10/05/2019");
    // Ticking moves the total and is kept in the line; untick moves it back.
    auto tick = [&](int row, bool on) {
        // Goes through the model's check state, as a click in the grid does, so the window's own
        // handling of ticks runs.
        w.TDBGrid1->model()->setData(w.TDBGrid1->model()->index(row, Adv_Tick), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    };
    tick(0, true);
    tick(1, true);
    // 600 and 700. The 900 of the line stored as ticked beforehand is not in the total.
    EXPECT_EQ(w.Text4->text(), "1300.00");
    EXPECT_EQ(Year_Value("select agbill from mast_trm where mauto='19C0000501001'").toInt(), 1);
    tick(1, false);
    tick(1, true);
    EXPECT_EQ(w.Text4->text(), "1300.00");
    // Enter goes to the next line's tick, from the last back to the first.
    w.TDBGrid1->setCurrentCell(2, Adv_Amount);
    // 13 is the key code of Enter.
    w.TDBGrid1_KeyDown(13, 0);
    EXPECT_EQ(w.TDBGrid1->row(), 0);
    EXPECT_EQ(w.TDBGrid1->col(), Adv_Tick);

    // The ticked 1300 exceeds the 1000 to adjust, so the second line gives only 400 and two
    // settlements are written.
    ASSERT_TRUE(w.Command1_Click());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(Received("19S0000001"), 1000);
    EXPECT_EQ(Count("b_mast"), 2);
    EXPECT_DOUBLE_EQ(Offered("19A0000503001"), 900); // the third line was not needed
}

} // namespace
