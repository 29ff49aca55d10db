// The sales job order window against a real year: its numbers, its states,
// the header checks, the line grid (numbering, item defaults, removal), the
// edit flag between workstations, and the save that writes all or nothing.

#include "orders_fixture.h"

#include "masters/editlock.h"
#include "orders/frmSJOEntry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>

namespace {

class Orders : public Orders_Fixture {
protected:
    // An order keyed as a user would: the header, then each line's item by
    // its typed code and Enter, its quantity and rate.
    void Key_Order(frmSJOEntry &w, const QString &partyPo, const QVector<std::pair<QString, double>> &lines)
    {
        w.CmdAdd_Click();
        w.txt[1]->setText(partyPo);
        w.txt[2]->setText("P1");
        ASSERT_TRUE(w.Txt_Validate(2));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                w.Lines->Key_Down(45);
            const int row = w.Line_Array.rowCount() - 1;
            w.TDB1->setCurrentCell(row, 3);
            w.Line_Array.setValue(row, 3, lines[i].first);
            w.Lines->Key_Down(13);
            w.Line_Array.setValue(row, 6, QString::number(lines[i].second));
        }
    }
    static QString Text(const XArray &a, int row, int column) { return db::Recordset::toText(a.value(row, column)); }
};

TEST_F(Orders, AnEmptyYearOffersOnlyAddAndACancelledAddWritesNothing)
{
    frmSJOEntry w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 0");
    EXPECT_EQ(w.LblTitle->text(), "SALES JOB ORDER");
    for (QPushButton *b : {w.CmdAdd, w.CmdExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton *b : {w.CmdEdit, w.CmdSave, w.CmdCancel, w.CmdDelete, w.CmdView, w.CmdPrint, w.CmdFirst, w.CmdLast})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "SJO/00001");
    EXPECT_FALSE(w.txt[0]->isEnabled()) << "the number is proposed, not typed";
    EXPECT_EQ(Text(w.Line_Array, 0, 2), "1");
    EXPECT_TRUE(w.CmdSave->isEnabled() && w.CmdCancel->isEnabled() && !w.CmdAdd->isEnabled() && !w.CmdExit->isEnabled());
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(Count("PO_Main") + Count("PO_Sub"), 0);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled());
}

TEST_F(Orders, NumbersContinueFromTheHighestOrderNumber)
{
    EXPECT_EQ(Next_Job_Order_No(), "SJO/00001");
    Year_Conn.exec("INSERT INTO PO_Main (Autotrno, PONo) VALUES (1, 'SJO/00007'), (2, 'SJO/00041'), (3, 'SJO/00012')");
    EXPECT_EQ(Next_Job_Order_No(), "SJO/00042");
    Year_Conn.exec("DELETE FROM PO_Main WHERE Autotrno <> 2");
    frmSJOEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "SJO/00042") << "lower numbers deleted change nothing";

    // Beyond five digits there is no number; the order can still be keyed.
    Year_Conn.exec("INSERT INTO PO_Main (Autotrno, PONo) VALUES (9, 'SJO/99999')");
    EXPECT_EQ(Next_Job_Order_No(), "");
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Cannot Generate No (")) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(boxes.calls().last().title, "Number Generate Error");
}

TEST_F(Orders, SavedOrderKeepsItsHeaderAndNumberedLines)
{
    frmSJOEntry w;
    w.Form_Load();
    Key_Order(w, "PO/778", {{"B", 10}, {"A", 4}, {"B", 2}});
    w.txt[4]->setText("Kota Depot");
    w.txt[3]->setText("Deliver by rail");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");
    EXPECT_TRUE(w.CmdEdit->isEnabled());
    const db::Recordset h = Year_Conn.execute("SELECT PONo, PartyPONO, PartyAuto, Station, Remark, InEdit, AddUser, "
                                              "DATE_FORMAT(PODate, '%Y-%m-%d %H:%i:%s') FROM PO_Main");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("PONo"), "SJO/00001");
    EXPECT_EQ(h.text("PartyPONO"), "PO/778");
    EXPECT_EQ(h.value("PartyAuto").toInt(), Party);
    EXPECT_EQ(h.text("Station"), "Kota Depot");
    EXPECT_EQ(h.value("InEdit").toInt(), 0);
    EXPECT_EQ(h.value("AddUser").toInt(), 7);
    EXPECT_EQ(db::Recordset::toText(h.valueAt(0, 7)), "2019-03-31 00:00:00") << "the last day of the year gone by, as proposed";
    EXPECT_EQ(Column("SELECT CONCAT(SrNO,':',ItemAuto,':',UnitAuto,':',Qty,':',Rate,':',SaleQty) FROM PO_Sub ORDER BY Autotrno"),
              (QStringList{QString("1:%1:%2:10:275.5:0").arg(Item_B).arg(Unit_Cft), QString("2:%1:%2:4:90:0").arg(Item_A).arg(Unit_Cft),
                           QString("3:%1:%2:2:275.5:0").arg(Item_B).arg(Unit_Cft)}));
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");
    EXPECT_EQ(w.TDB1->cellText(0, 3), "B");
    EXPECT_EQ(w.TDB1->cellText(1, 4), "Teak Logs");
    EXPECT_EQ(w.TDB1->cellText(0, 5), "CFT");

    // Quotes and backslashes set into a box never break the statement; an
    // apostrophe is stored as a double quote, as every text of the system is.
    // What invoices took of a line stays: the order's own save never writes it.
    Year_Conn.exec("UPDATE PO_Sub SET SaleQty = 4 WHERE SrNO = 1");
    w.CmdEdit_Click();
    w.txt[3]->setText("Ram's yard\\'); DELETE FROM PO_Sub; --");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Conn.scalar("SELECT Remark FROM PO_Main").toString(), "Ram\"s yard\\\"); DELETE FROM PO_Sub; --");
    EXPECT_EQ(Count("PO_Sub"), 3);
    EXPECT_EQ(Number("SELECT SaleQty FROM PO_Sub WHERE SrNO = 1"), 4);
}

// The save itself, the date box never left, stores no order without a real
// date: the refusal names the date and nothing is written. A date of another
// year is the order's to keep, as its box takes it.
TEST_F(Orders, SaveRefusesAnOrderDateMissingOrNoDateWritingNothing)
{
    frmSJOEntry w;
    w.Form_Load();
    Key_Order(w, "PO/779", {{"B", 10}});
    const std::pair<const char *, const char *> refused[] = {
        {"__/__/____", "Order Date\r\nInsert The Date !!! \r\n Blank Date Not Allow ! ! !"},
        {"31/04/2018", "Order Date 31/04/2018\r\nDate you have enterd is not valid"},
    };
    for (const auto &[date, refusal] : refused) {
        SCOPED_TRACE(date);
        w.MSK[0]->setMaskText(date);
        EXPECT_FALSE(w.CmdSave_Click());
        EXPECT_TRUE(boxes.lastPrompt().startsWith(refusal)) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(w.Is_Adding);
        EXPECT_EQ(Count("PO_Main"), 0);
        EXPECT_EQ(Count("PO_Sub"), 0);
    }
    w.MSK[0]->setMaskText("01/04/2020");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Conn.scalar("SELECT DATE_FORMAT(PODate, '%d/%m/%Y') FROM PO_Main").toString(), "01/04/2020");
}

TEST_F(Orders, LinesAreNumberedFromTheLastLineAndRemovedWithoutAsking)
{
    frmSJOEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.Lines->Key_Down(45);
    w.Lines->Key_Down(45);
    ASSERT_EQ(w.Line_Array.rowCount(), 3);
    EXPECT_EQ(Text(w.Line_Array, 2, 2), "3");
    EXPECT_EQ(w.TDB1->col(), 2) << "an inserted line starts on its Sr No";
    const int asked = boxes.calls().size();
    w.TDB1->setCurrentCell(1, 6);
    w.Lines->Key_Down(46);
    EXPECT_EQ(boxes.calls().size(), asked) << "no question";
    ASSERT_EQ(w.Line_Array.rowCount(), 2);
    w.Lines->Key_Down(45);
    EXPECT_EQ((QStringList{Text(w.Line_Array, 0, 2), Text(w.Line_Array, 1, 2), Text(w.Line_Array, 2, 2)}), (QStringList{"1", "3", "4"}));
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty()) << "a line never saved removes nothing stored";

    // A line saved without an item is stored like any other.
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("PO_Sub", "ItemAuto IS NULL AND Qty IS NULL AND Rate IS NULL"), 3);

    // In browsing the keys do nothing.
    w.TDB1->setCurrentCell(0, 6);
    w.Lines->Key_Down(46);
    w.Lines->Key_Down(45);
    EXPECT_EQ(w.Line_Array.rowCount(), 3);
}

TEST_F(Orders, AnItemBringsItsUnitAndSaleRateAndEnterOnTheRateOffersALine)
{
    frmSJOEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.TDB1->setCurrentCell(0, 3);
    w.Line_Array.setValue(0, 3, "B");
    w.Lines->Key_Down(13);
    EXPECT_EQ(w.Line_Array.value(0, 3).toInt(), Item_B);
    EXPECT_EQ(w.Line_Array.value(0, 4).toInt(), Item_B) << "the description follows the code";
    EXPECT_EQ(w.Line_Array.value(0, 5).toInt(), Unit_Cft);
    EXPECT_EQ(w.TDB1->cellText(0, 5), "CFT");
    EXPECT_EQ(Text(w.Line_Array, 0, 7), "275.5");
    EXPECT_TRUE(w.TDB1->column(5).locked) << "the unit comes from the item";

    // A typed rate stays when Enter passes over the unchanged item again.
    w.Line_Array.setValue(0, 7, "300");
    w.TDB1->setCurrentCell(0, 3);
    w.Lines->Key_Down(13);
    EXPECT_EQ(Text(w.Line_Array, 0, 7), "300");

    // Enter on the rate asks; No leaves the lines, Yes adds the next.
    w.TDB1->setCurrentCell(0, 7);
    boxes.queue(vbNo);
    w.Lines->Key_Down(13);
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want to add another records...? ");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    EXPECT_EQ(w.Line_Array.rowCount(), 1);
    w.TDB1->setCurrentCell(0, 7);
    boxes.queue(vbYes);
    w.Lines->Key_Down(13);
    ASSERT_EQ(w.Line_Array.rowCount(), 2);
    EXPECT_EQ(Text(w.Line_Array, 1, 2), "2");

    // Quantities and rates take numbers only; other cells refuse quotes.
    EXPECT_TRUE(w.Lines->Key_Allowed(6, '5'));
    EXPECT_FALSE(w.Lines->Key_Allowed(7, 'x'));
    EXPECT_FALSE(w.Lines->Key_Allowed(3, '\''));
    EXPECT_TRUE(w.Lines->Key_Allowed(3, 'b'));
}

TEST_F(Orders, HeaderBoxesCheckWhatIsLeftAndCompleteDates)
{
    frmSJOEntry w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[1]->setText("  ");
    w.Txt_Enter(1);
    EXPECT_EQ(boxes.lastPrompt(), "Please Fill Party PONO");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    EXPECT_FALSE(w.Txt_Validate(1));
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Party PO No");
    w.txt[1]->setText("PO-1");
    EXPECT_TRUE(w.Txt_Validate(1));

    // A code no ledger has opens the party lookup and keeps the focus.
    Answer_Lookups("");
    w.txt[2]->setText("ZZ");
    EXPECT_FALSE(w.Txt_Validate(2));
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(Help_Sql, "SELECT Autotrno,Ac_Code,Ac_Name From Master");
    Answer_Lookups(QString::number(Sales), "S1", "Sales GST");
    w.Txt_F10(2);
    EXPECT_EQ(w.lblPartyAuto->text(), QString::number(Sales));
    EXPECT_EQ(w.txt[2]->text(), "S1");
    w.txt[2]->setText(" P1 ");
    EXPECT_TRUE(w.Txt_Validate(2));
    EXPECT_EQ(w.lblPartyAuto->text(), QString::number(Party));
    EXPECT_EQ(w.lblPartyName->text(), "Ganesh Saw Mill");

    struct Case {
        const char *typed, *shown;
        bool accepted;
    };
    for (const Case &c : {Case{"01/04/24__", "01/04/2024", true}, Case{"01/04/99__", "01/04/1999", true},
                          Case{"15/08/2031", "15/08/2031", true}, // no financial-year check on an order
                          Case{"31/02/2024", nullptr, false}, Case{"__/__/____", nullptr, false}}) {
        w.MSK[0]->setMaskText(c.typed);
        EXPECT_EQ(w.Date_Validate(), c.accepted) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(w.MSK[0]->maskText(), c.shown);
        }
    }
    EXPECT_EQ(boxes.lastPrompt(), "Insert The Date !!! \r\n Blank Date Not Allow ! ! !");

    // Text boxes stop where their columns end.
    EXPECT_EQ(w.txt[1]->maxLength(), 50);
    EXPECT_EQ(w.txt[3]->maxLength(), 200);
    EXPECT_EQ(w.txt[4]->maxLength(), 100);

    // Print has nothing to print yet.
    w.CmdPrint_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Work In Progress....");
}

TEST_F(Orders, OnlyOneWorkstationEditsAnOrderAndDeleteWaitsForIt)
{
    frmSJOEntry first;
    first.Form_Load();
    Key_Order(first, "PO-9", {{"B", 10}});
    ASSERT_TRUE(first.CmdSave_Click());
    first.CmdEdit_Click();
    ASSERT_TRUE(first.Is_Editing);

    frmSJOEntry second;
    second.Form_Load();
    second.CmdEdit_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    EXPECT_FALSE(second.Is_Editing);
    EXPECT_FALSE(second.CmdSave->isEnabled());

    // Nor can it be deleted under the first workstation's edit.
    boxes.queue(vbYes);
    second.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Count("PO_Main"), 1);
    EXPECT_EQ(Count("PO_Sub"), 1);

    first.Line_Array.setValue(0, 6, "12");
    ASSERT_TRUE(first.CmdSave_Click());
    second.CmdEdit_Click();
    EXPECT_TRUE(second.Is_Editing) << "free again once the first saved";
    EXPECT_EQ(second.Line_Array.value(0, 6).toDouble(), 12);
    ASSERT_TRUE(second.CmdCancel_Click());
    EXPECT_EQ(Number("SELECT InEdit FROM PO_Main"), 0);
}

TEST_F(Orders, OfTwoWorkstationsStartingAnEditAtOnceOnlyOneGetsIt)
{
    Year_Conn.exec("INSERT INTO PO_Main (Autotrno, PONo, InEdit) VALUES (5, 'SJO/00005', 0)");
    const QString database = Year_Conn.databaseName();
    for (int round = 0; round < 20; ++round) {
        Year_Conn.exec("UPDATE PO_Main SET InEdit = 0");
        std::atomic<int> taken{0};
        std::atomic<int> ready{0};
        auto start = [&] {
            db::Connection conn;
            conn.open(test::Server_Params(database));
            ++ready;
            while (ready < 2) {
            }
            if (Take_Row_Edit_Flag(conn, "PO_Main", 5) == Row_Edit_Flag::Taken)
                ++taken;
        };
        std::thread a(start), b(start);
        a.join();
        b.join();
        ASSERT_EQ(taken, 1) << "round " << round;
    }
}

TEST_F(Orders, DeleteShowsTheNewestOrderOrNoRecordAndLeavesInvoicesTheirOrder)
{
    frmSJOEntry w;
    w.Form_Load();
    Key_Order(w, "PO-1", {{"B", 10}});
    ASSERT_TRUE(w.CmdSave_Click());
    const qint32 older = w.Record_Id;
    Key_Order(w, "PO-2", {{"A", 3}});
    ASSERT_TRUE(w.CmdSave_Click());
    const qint32 newer = w.Record_Id;
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, OrderAuto) VALUES (900, %1)").arg(newer));

    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(Count("PO_Main"), 2);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    EXPECT_EQ(w.Record_Id, older);
    EXPECT_EQ(w.txt[1]->text(), "PO-1");
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");
    EXPECT_EQ(Count("PO_Sub"), 1);
    EXPECT_EQ(Number("SELECT OrderAuto FROM Inv_Mast WHERE Autotrno=900"), newer);

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(w.LblREcNo->text(), "No Record");
    EXPECT_EQ(Count("PO_Main") + Count("PO_Sub"), 0);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    EXPECT_FALSE(w.CmdDelete->isEnabled());
    EXPECT_EQ(w.Line_Array.rowCount(), 0);
}

TEST_F(Orders, MovesStayOnTheFirstAndLastOrder)
{
    Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PartyPONO, PartyAuto) VALUES (3, 'SJO/00001', 'A', %1),"
                           " (8, 'SJO/00002', 'B', %1), (12, 'SJO/00003', 'C', 0)")
                       .arg(Party));
    frmSJOEntry w;
    w.Form_Load();
    EXPECT_EQ(w.Record_Id, 12);
    w.Navigate(3);
    EXPECT_EQ(w.Record_Id, 12);
    EXPECT_FALSE(w.CmdNext->isEnabled());
    w.Navigate(1);
    EXPECT_EQ(w.Record_Id, 3);
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, 3);
    EXPECT_FALSE(w.CmdPrev->isEnabled());
    EXPECT_TRUE(w.CmdNext->isEnabled());
    w.Navigate(3);
    EXPECT_EQ(w.txt[1]->text(), "B");

    // View lists orders whose party exists and shows the one picked.
    Answer_Lookups("12");
    w.CmdView_Click();
    EXPECT_EQ(w.Record_Id, 12);
    EXPECT_EQ(Column(Help_Sql), (QStringList{"3", "8"})) << "the order without a party is not listed";
}

TEST_F(Orders, AConnectionLostDuringTheSaveLeavesNeitherHeaderNorLines)
{
    frmSJOEntry w;
    w.Form_Load();
    Key_Order(w, "PO-5", {{"B", 10}, {"A", 2}});
    std::thread killer = Kill_During_Insert_Into("PO_Sub");
    EXPECT_FALSE(w.CmdSave_Click());
    killer.join();
    // Killed before the commit: the server holds nothing of it, and says so.
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Sales job order SJO/00001 was not saved: save it again."))
        << boxes.lastPrompt().toStdString();
    EXPECT_EQ(boxes.calls().last().style & 0x70, int(vbCritical));
    Year_Conn.exec("DROP TRIGGER IF EXISTS slow_line");
    EXPECT_EQ(Count("PO_Main"), 0);
    EXPECT_EQ(Count("PO_Sub"), 0);

    // What was keyed is still there, and saves once the server answers again.
    EXPECT_TRUE(w.Is_Adding);
    EXPECT_EQ(w.Line_Array.rowCount(), 2);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("PO_Main"), 1);
    EXPECT_EQ(Count("PO_Sub"), 2);
}

TEST_F(Orders, ClosingTheWindowCancelsAndRemovedLinesNeverOutliveTheirEdit)
{
    Year_Conn.exec("ALTER TABLE PO_Sub AUTO_INCREMENT = 70000");
    frmSJOEntry w;
    w.Form_Load();
    Key_Order(w, "PO-1", {{"B", 10}, {"A", 2}});
    ASSERT_TRUE(w.CmdSave_Click());
    const QStringList stored = Column("SELECT Autotrno FROM PO_Sub ORDER BY Autotrno");
    ASSERT_GE(stored.first().toLongLong(), 70000);

    // A line removed in an edit that is cancelled stays stored, and the
    // next order's save deletes nothing of it.
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 6);
    w.Lines->Key_Down(46);
    ASSERT_EQ(w.Lines->Removed_Ids, QVector<qint64>{stored.first().toLongLong()});
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_TRUE(w.Lines->Removed_Ids.isEmpty());
    Key_Order(w, "PO-2", {{"A", 1}});
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("PO_Sub"), 3);

    // A removed line beyond sixteen bits is deleted by its own id.
    w.Navigate(1);
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(1, 6);
    w.Lines->Key_Down(46);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Column("SELECT Autotrno FROM PO_Sub WHERE MainAuto=" + QString::number(w.Record_Id)), QStringList{stored.first()});

    // Closing the window in an edit gives the flag back; in an add it writes nothing.
    w.CmdEdit_Click();
    ASSERT_EQ(Number("SELECT InEdit FROM PO_Main WHERE Autotrno=" + QString::number(w.Record_Id)), 1);
    w.reject();
    EXPECT_EQ(Number("SELECT InEdit FROM PO_Main WHERE Autotrno=" + QString::number(w.Record_Id)), 0);
    EXPECT_FALSE(w.Is_Editing);
    frmSJOEntry again;
    again.Form_Load();
    again.CmdAdd_Click();
    again.txt[1]->setText("never saved");
    again.reject();
    EXPECT_EQ(Count("PO_Main"), 2);
}

} // namespace
