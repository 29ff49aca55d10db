// The delivery challan window against a real year: its numbers, the DC No
// and date checks, the pieces grid with its ranges and cubic feet, the
// rows kept or refused at a save, the edit flag, cancel and delete, and the
// size-wise print read back from a PDF.

#include "orders_fixture.h"

#include "invoices/pieces.h"
#include "invoices/prints.h"
#include "orders/frmDeliveryEnt.h"
#include "support/failingnet.h"
#include "support/paperreading.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <iostream>

namespace {

// Keys challans into a real window and compares three views of them: the pieces array, the totals
// on screen and the rows in Delivery_Main and Delivery_Sub. Key_Piece takes a piece through the
// same commit and leave steps as a typed one, and Saved_Challan wraps Add, party, pieces and Save
// for tests that need a stored challan. Cubic feet follow one path throughout: worked out per row,
// rounded to two places, summed on screen and stored as the challan's quantity. The last tests
// carry stored challans on through the report engine to pages and a PDF.
class Challans : public Orders_Fixture {
protected:
    void SetUp() override
    {
        // The base must run first, because the added range belongs to an item it sets up. The new
        // range starts at 16.01 so that a length of exactly 16 still falls in the first range
        // alone.
        Orders_Fixture::SetUp();
        // Item B's sawn sizes run from 6 to 16 feet; a second range names the longer ones.
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (Autotrno, ItemAuto, StartRange, EndRange, CalcOn, Code, Name)"
                               " VALUES (32, %1, 16.01, 20, 1, 'S2', '16-20 ft')")
                           .arg(Item_B));
    }

    // A piece row keyed as a user would: a copy of the last row (Insert)
    // for every row after the first, the item picked, the sizes typed and
    // each measure cell left in turn.
    static void Key_Piece(frmDeliveryEnt &w, int item, double width, double thick, double length, double qty)
    {
        Pieces_Grid &p = *w.Pieces;
        int row = 0;
        // A new entry starts with one blank row, and the first piece fills it. Once that row has
        // an item, Insert (45) appends a row, and the last one is the one to key.
        if (!w.Piece_Array.value(0, 2).isNull()) {
            p.Key_Down(45);
            row = w.Piece_Array.rowCount() - 1;
        }
        // Item Code and Item Desc both hold the item's id. The grid shows a code or a name through
        // its value list, so the entry must be added for the id to appear as text.
        for (int column : {2, 3}) {
            w.Piece_Array.setValue(row, column, item);
            w.TDB1->setTranslate(column, true);
            w.TDB1->addValueItem(column, item, column == 2 ? (item == Item_A ? "A" : "B") : (item == Item_A ? "Teak Logs" : "Sal Sizes"));
        }
        // In grid order: columns 4 to 7 are width, thickness, length and quantity.
        const double values[] = {width, thick, length, qty};
        for (int i = 0; i < 4; ++i) {
            w.Piece_Array.setValue(row, 4 + i, QString::number(values[i]));
            // Commit comes before leave, since leaving checks the value that was committed. A
            // refused value fails here, so pass sizes the item's ranges accept, such as a length
            // of 6 to 20 for item B.
            p.Cell_Committed(row, 4 + i);
            EXPECT_TRUE(p.Leave_Cell(row, 4 + i)) << "column " << 4 + i;
        }
    }
    static QString Text(const XArray &a, int row, int column) { return db::Recordset::toText(a.value(row, column)); }

    // The window must be loaded and not in an entry. Afterwards it is browsing the new challan,
    // whose id is returned. Pieces are given as width, thickness, length and quantity, and are
    // item B's.
    qint32 Saved_Challan(frmDeliveryEnt &w, const QVector<std::array<double, 4>> &pieces, const QString &vehicle = "RJ20 GA 1234")
    {
        w.CmdAdd_Click();
        w.txt[2]->setText("P1");
        EXPECT_TRUE(w.Txt_Validate(2));
        w.txt[3]->setText(vehicle);
        for (const auto &p : pieces)
            Key_Piece(w, Item_B, p[0], p[1], p[2], p[3]);
        EXPECT_TRUE(w.CmdSave_Click());
        return w.Record_Id;
    }
};

TEST_F(Challans, NumbersAreWholeNumbersOneAboveTheHighest)
{
    frmDeliveryEnt w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    EXPECT_TRUE(w.CmdAdd->isEnabled() && w.CmdExit->isEnabled());
    EXPECT_FALSE(w.CmdEdit->isEnabled() || w.CmdDelete->isEnabled() || w.CmdSave->isEnabled());
    w.CmdAdd_Click();
    EXPECT_EQ(w.txt[0]->text(), "1");
    EXPECT_FALSE(w.txt[0]->isReadOnly()) << "the proposed number may be changed";
    EXPECT_EQ(w.MSK[0]->maskText(), "31/03/2019") << "the last day of the year gone by, not today";
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_FALSE(w.CmdEdit->isEnabled()) << "back to no record";
    EXPECT_EQ(Count("Delivery_Main"), 0);

    Year_Conn.exec("INSERT INTO Delivery_Main (Autotrno, DeliveryNo) VALUES (1, '9'), (2, '10')");
    w.CmdAdd_Click();
    // As text '9' sorts above '10', which would propose 10 a second time. As numbers the highest
    // is 10, so the next is 11.
    EXPECT_EQ(w.txt[0]->text(), "11") << "compared as numbers, not as text";
}

// The save itself, the date box never left, stores no challan dated outside
// the open year or with no real date: the refusal names the date and nothing
// is written. A blank date is the challan's to keep, as its box takes it.
TEST_F(Challans, SaveRefusesADcDateOutsideTheYearWritingNothing)
{
    frmDeliveryEnt w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[2]->setText("P1");
    ASSERT_TRUE(w.Txt_Validate(2));
    Key_Piece(w, Item_B, 6, 2, 10, 5);
    // The first two lie one day outside either end of the year 01/04/2018 to 31/03/2019. The third
    // is inside it by month but April has 30 days, so it gets the other message.
    const std::pair<const char *, const char *> refused[] = {
        {"01/04/2019", "DC Date 01/04/2019\r\nPlease Enter Date In Between\r\n01/04/2018 and 31/03/2019. . ."},
        {"31/03/2018", "DC Date 31/03/2018\r\nPlease Enter Date In Between\r\n01/04/2018 and 31/03/2019. . ."},
        {"31/04/2018", "DC Date 31/04/2018\r\nDate you have enterd is not valid"},
    };
    for (const auto &[date, refusal] : refused) {
        SCOPED_TRACE(date);
        // Set straight into the box without Date_Validate, so that the save is the one to catch
        // it.
        w.MSK[0]->setMaskText(date);
        EXPECT_FALSE(w.CmdSave_Click());
        // Compares just the start, which leaves room for the prompt to say more after the reason.
        EXPECT_TRUE(boxes.lastPrompt().startsWith(refusal)) << boxes.lastPrompt().toStdString();
        // The entry stays open after a refusal, with its piece still in the grid, so the loop can
        // try the next date without keying again.
        EXPECT_TRUE(w.Is_Adding);
        EXPECT_EQ(Count("Delivery_Main"), 0);
        EXPECT_EQ(Count("Delivery_Sub"), 0);
    }
    w.MSK[0]->setMaskText(Blank_Masked_Date);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Count("Delivery_Main"), 1);
}

TEST_F(Challans, DcNumberAndDateAreCheckedWhenLeftAndABlankDateIsStoredAsZero)
{
    frmDeliveryEnt w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[0]->setText("DC-1234567");
    EXPECT_TRUE(w.Txt_Validate(0)) << "ten characters pass";
    w.txt[0]->setText("DC-12345678");
    EXPECT_FALSE(w.Txt_Validate(0));
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Bill No (Length must be less than 10)");
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
    // Two blanks count as empty, not as a number of two characters.
    w.txt[0]->setText("  ");
    EXPECT_FALSE(w.Txt_Validate(0));
    EXPECT_EQ(boxes.lastPrompt(), "Please fill PO No");

    // Outside the open year the date is refused; blank it is accepted.
    w.MSK[0]->setMaskText("01/04/2020");
    EXPECT_FALSE(w.Date_Validate());
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Date In Between\r\n01/04/2018 and 31/03/2019. . .");
    // A two-digit year with the rest of the mask unfilled is completed on leaving: 18 becomes
    // 2018, and the full date is then checked against the year.
    w.MSK[0]->setMaskText("15/06/18__");
    EXPECT_TRUE(w.Date_Validate());
    EXPECT_EQ(w.MSK[0]->maskText(), "15/06/2018");
    w.MSK[0]->setMaskText(Blank_Masked_Date);
    EXPECT_TRUE(w.Date_Validate());

    // The long number is kept: the challan saves with it, and the blank date as zero.
    w.txt[0]->setText("DC-12345678");
    Key_Piece(w, Item_B, 6, 2, 10, 5);
    ASSERT_TRUE(w.CmdSave_Click());
    // Read as text, because a date of all zeros is not one that Qt's date type can hold.
    const db::Recordset h = Year_Conn.execute("SELECT DeliveryNo, CAST(DeliveryDate AS CHAR), PartyAuto FROM Delivery_Main");
    EXPECT_EQ(h.text("DeliveryNo"), "DC-12345678");
    EXPECT_EQ(db::Recordset::toText(h.valueAt(0, 1)), "0000-00-00 00:00:00");
    EXPECT_EQ(h.value("PartyAuto").toInt(), 0) << "a party box never visited saves none";
    EXPECT_EQ(w.MSK[0]->maskText(), Blank_Masked_Date) << "shown blank on reload";
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 1");
    // The boxes take up to 20 characters, so the eleven of DC-12345678 fit without being cut.
    EXPECT_EQ(w.txt[0]->maxLength(), 20);
    EXPECT_EQ(w.txt[3]->maxLength(), 20);
}

TEST_F(Challans, PiecesTakeTheirCubicFeetOverOneHundredFortyFourAndShowTheTotals)
{
    frmDeliveryEnt w;
    w.Form_Load();
    w.CmdAdd_Click();
    // 6 x 2 x 10 x 5 = 600, and 600 / 144 = 4.1667, shown as 4.17. Column 8 holds the divisor, 9
    // the cubic feet and 10 the length range found for the row.
    Key_Piece(w, Item_B, 6, 2, 10, 5);
    EXPECT_EQ(Text(w.Piece_Array, 0, 9), "4.17");
    EXPECT_EQ(w.Piece_Array.value(0, 8).toInt(), 144);
    EXPECT_EQ(w.Piece_Array.value(0, 10).toInt(), Range_S);
    EXPECT_EQ(w.lblTotalpiece->text(), "5.00");
    EXPECT_EQ(w.lblTotalCFT->text(), "4.17");
    // 4.5 x 1.5 x 8 x 1 = 54, and 54 / 144 = 0.375 exactly, a tie between 0.37 and 0.38.
    Key_Piece(w, Item_B, 4.5, 1.5, 8, 1);
    EXPECT_EQ(Text(w.Piece_Array, 1, 9), "0.38") << "0.375 rounds up";
    // A range that counts in inches changes nothing here: the divisor stays 144.
    Key_Piece(w, Item_B, 6, 2, 18, 1);
    EXPECT_EQ(w.Piece_Array.value(2, 10).toInt(), 32);
    // 6 x 2 x 18 x 1 = 216, and 216 / 144 = 1.5. A different divisor taken from the range would
    // show here.
    EXPECT_EQ(Text(w.Piece_Array, 2, 9), "1.50");
    Key_Piece(w, Item_B, 0, 2, 10, 3);
    EXPECT_EQ(Text(w.Piece_Array, 3, 9), "0.00") << "no width, no volume, no message";
    EXPECT_EQ(w.lblTotalpiece->text(), "10.00");
    // The total adds the rounded rows: 4.17 + 0.38 + 1.50 + 0.00 = 6.05. Adding first and rounding
    // last would give 6.04, and the total would not match the figures above it.
    EXPECT_EQ(w.lblTotalCFT->text(), "6.05");

    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Column("SELECT CONCAT(WIdth,'x',thick,'x',length,':',Qty,':',CalculateOn,':',QtyCFT,':',lrauto) FROM Delivery_Sub"
                     " ORDER BY Autotrno"),
              (QStringList{QString("6x2x10:5:144:4.17:%1").arg(Range_S), QString("4.5x1.5x8:1:144:0.38:%1").arg(Range_S),
                           "6x2x18:1:144:1.5:32", QString("0x2x10:3:144:0:%1").arg(Range_S)}));
    EXPECT_DOUBLE_EQ(Number("SELECT TotQty FROM Delivery_Main"), 6.05) << "the challan's quantity is its cubic feet";
    // Checked again after the save has shown the challan afresh, so the stored rows give the same
    // total as the keyed ones.
    EXPECT_EQ(w.lblTotalCFT->text(), "6.05");
}

TEST_F(Challans, LeavingALengthOrQuantityChecksItAgainstTheItemsRanges)
{
    // The layout names the columns, so the checks can run on a bare array without a window.
    const Piece_Layout &l = Piece_Layout_For(Pieces_Kind::Challan_Sizes);
    struct Case {
        int item, column;
        double value;
        const char *refusal;
    };
    // Item B's ranges are 6 to 16 and 16.01 to 20, so 5.99 is just below and 20.5 just above them.
    // With no item, even a length of 10 has no range to fall in. An empty refusal means the value
    // is accepted.
    for (const Case &c : {Case{Item_B, 6, 6, ""}, Case{Item_B, 6, 16, ""}, // both ends of a range hold
                          Case{Item_B, 6, 5.99, "Given Length is not valid... So enter valid length...."},
                          Case{Item_B, 6, 20.5, "Given Length is not valid... So enter valid length...."},
                          Case{Item_B, 6, 35, "Given Length is not valid... So enter valid length...."}, // item A's range only
                          Case{0, 6, 10, "Given Length is not valid... So enter valid length...."},
                          Case{Item_B, 6, 0, "Length Cannot Be Empty...Please Enter"},
                          Case{Item_B, 7, 0, "Qty Cannot Be Empty...Please Enter"}}) {
        XArray a;
        a.redim(1, l.columnCount());
        a.setValue(0, l.item, c.item);
        a.setValue(0, l.length, 10);
        a.setValue(0, l.quantity, 2);
        // Written after the good length and quantity above, so that one cell alone is at fault in
        // each case.
        a.setValue(0, c.column, c.value);
        // A mark that belongs to no range here, so a refused check that touched the cell would be
        // noticed.
        a.setValue(0, l.range, 777);
        EXPECT_EQ(Check_Piece_Cell(l, a, 0, c.column), QString::fromLatin1(c.refusal)) << c.column << " " << c.value;
        if (c.column == l.length && *c.refusal) {
            EXPECT_EQ(a.value(0, l.range).toInt(), 777) << "a refused length leaves the range as it was";
        }
    }
    frmDeliveryEnt w;
    w.Form_Load();
    w.CmdAdd_Click();
    // A length of 17 would suit item B, but the fresh row has no item yet, so leaving the cell is
    // refused.
    w.Piece_Array.setValue(0, 6, "17");
    EXPECT_FALSE(w.Pieces->Leave_Cell(0, 6));
    EXPECT_EQ(boxes.lastPrompt(), "Given Length is not valid... So enter valid length....");
    // The mask 0x70 keeps the icon bits of a message box style, so the check does not depend on
    // the buttons.
    EXPECT_EQ(boxes.calls().last().style & 0x70, int(vbInformation));
    EXPECT_EQ(boxes.calls().last().title, Application_Title);
}

TEST_F(Challans, CopiedRowsCarryTheirRangeAndNoPieceIsDroppedUnseen)
{
    frmDeliveryEnt w;
    w.Form_Load();
    w.CmdAdd_Click();
    Key_Piece(w, Item_B, 6, 2, 10, 5);
    Key_Piece(w, Item_B, 4, 2, 12, 2);
    Key_Piece(w, Item_B, 3, 1, 14, 7);
    // The cursor stands on the first row on purpose: Insert copies the last row (3 x 1 x 14, 7
    // pieces) and not the current one.
    w.TDB1->setCurrentCell(0, 5);
    w.Pieces->Key_Down(45);
    ASSERT_EQ(w.Piece_Array.rowCount(), 4);
    EXPECT_EQ(w.TDB1->row(), 3);
    EXPECT_EQ(w.TDB1->col(), 2) << "the cursor on the copy's Item Code";
    for (int column : {2, 3, 4, 5, 6, 7, 9})
        EXPECT_EQ(Text(w.Piece_Array, 3, column), Text(w.Piece_Array, 2, column)) << "column " << column;
    // The copy needs no new length check as long as its item stays the same, so the range found
    // for the original comes with it.
    EXPECT_EQ(w.Piece_Array.value(3, 10).toInt(), Range_S) << "its length holds for the same item";

    // Enter in a CFT of 0 adds nothing; in a filled one it adds a copy with the cursor on Item Desc.
    w.Piece_Array.setValue(3, 9, "0");
    w.TDB1->setCurrentCell(3, 9);
    // 13 is Enter. Cubic feet of 0 mark a row as not finished, and copying it would pile up
    // unfinished rows.
    w.Pieces->Key_Down(13);
    EXPECT_EQ(w.Piece_Array.rowCount(), 4);
    w.Piece_Array.setValue(3, 9, "1.02");
    w.TDB1->setCurrentCell(3, 9);
    w.Pieces->Key_Down(13);
    EXPECT_EQ(w.Piece_Array.rowCount(), 5);
    // Enter leaves the cursor on column 3, where Insert leaves it on column 2.
    EXPECT_EQ(w.TDB1->col(), 3);

    // A row whose item was changed after its length was checked, and an
    // empty row: the first refuses the save on its length, the second goes.
    w.Piece_Array.setValue(4, 2, Item_A);
    // Both item columns must change together, as they hold the same id. The row keeps its length
    // of 14 and the range found for item B, so the stale range must not let it through.
    w.Piece_Array.setValue(4, 3, Item_A);
    w.Piece_Array.appendRow();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Given Length is not valid... So enter valid length....");
    // The refusal also puts the cursor on the cell to mend: row 4, Length.
    EXPECT_EQ(w.TDB1->row(), 4);
    EXPECT_EQ(w.TDB1->col(), 6);
    // The rows are checked before the header is written, so a refused piece leaves no challan
    // without lines.
    EXPECT_EQ(Count("Delivery_Main"), 0);
    EXPECT_EQ(w.Piece_Array.rowCount(), 5) << "the empty row went, the keyed ones stay";

    w.Piece_Array.deleteRow(4);
    // The row was taken from the array behind the grid's back, so the grid must bind again before
    // it is used.
    w.TDB1->reBind();
    ASSERT_TRUE(w.CmdSave_Click());
    // Three keyed rows and the one Insert made. The Enter copy was the row removed just above.
    EXPECT_EQ(Count("Delivery_Sub"), 4) << "the copy is stored with its range";
    EXPECT_EQ(Count("Delivery_Sub", "lrauto = 0 OR lrauto IS NULL"), 0);
}

TEST_F(Challans, ARemovedPieceGoesOnlyWithTheSaveOfItsOwnEdit)
{
    frmDeliveryEnt w;
    w.Form_Load();
    const qint32 first = Saved_Challan(w, {{6, 2, 10, 5}, {4, 2, 12, 2}});
    // Kept in stored order, so the last id is the second piece's, the one that should survive.
    const QStringList stored = Column("SELECT Autotrno FROM Delivery_Sub ORDER BY Autotrno");

    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 4);
    // 46 is the Delete key. Answered No, the row stays in the grid.
    boxes.queue(vbNo);
    w.Pieces->Key_Down(46);
    EXPECT_EQ(boxes.lastPrompt(), "Are You Sure You Want To Delete Record ? ");
    EXPECT_EQ(w.Piece_Array.rowCount(), 2);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    ASSERT_EQ(w.Piece_Array.rowCount(), 1);
    ASSERT_TRUE(w.CmdCancel_Click());
    EXPECT_EQ(w.Piece_Array.rowCount(), 2) << "shown again";
    // 4.17 for the first piece and 1.33 for the second (4 x 2 x 12 x 2 = 192, over 144).
    EXPECT_EQ(w.lblTotalCFT->text(), "5.50");

    // Neither this challan's next save nor another's deletes it.
    w.CmdEdit_Click();
    // A removal is remembered until the save. If the cancel did not forget it, this save would
    // delete a row that is on screen again.
    ASSERT_TRUE(w.CmdSave_Click());
    Saved_Challan(w, {{3, 1, 8, 1}});
    // Both lines of the first challan survive its own later save and the save of a different one.
    EXPECT_EQ(Count("Delivery_Sub", "MainAuto=" + QString::number(first)), 2);

    // Removed and saved in one edit, it is gone.
    w.Navigate(1);
    w.CmdEdit_Click();
    w.TDB1->setCurrentCell(0, 4);
    boxes.queue(vbYes);
    w.Pieces->Key_Down(46);
    ASSERT_TRUE(w.CmdSave_Click());
    // The remaining line keeps its Autotrno, so a save updates stored lines in place and does not
    // delete and insert them anew.
    EXPECT_EQ(Column("SELECT Autotrno FROM Delivery_Sub WHERE MainAuto=" + QString::number(first)), QStringList{stored.last()});
    // The header's quantity follows the removal: 5.50 less 4.17 leaves 1.33.
    EXPECT_DOUBLE_EQ(Number("SELECT TotQty FROM Delivery_Main WHERE Autotrno=" + QString::number(first)), 1.33);

    // In browsing the keys do nothing.
    w.TDB1->setCurrentCell(0, 4);
    w.Pieces->Key_Down(46);
    w.Pieces->Key_Down(45);
    // Neither key needed an answer queued: outside an entry, Delete does not remove the row and
    // Insert does not add one.
    EXPECT_EQ(w.Piece_Array.rowCount(), 1);
}

TEST_F(Challans, ACancelledEditOnlyGivesTheFlagBack)
{
    frmDeliveryEnt w;
    w.Form_Load();
    const qint32 id = Saved_Challan(w, {{6, 2, 10, 5}});
    w.CmdEdit_Click();
    ASSERT_EQ(Number("SELECT InEdit FROM Delivery_Main"), 1);
    // The number can be changed on a new challan but is locked once stored. The text set two lines
    // below goes past that lock by code, to show that cancel drops it as well.
    EXPECT_TRUE(w.txt[0]->isReadOnly());
    w.txt[3]->setText("MP09 XX 0001");
    w.txt[0]->setText("999");
    w.Piece_Array.setValue(0, 7, "50");
    ASSERT_TRUE(w.CmdCancel_Click());
    // The table is read first and the window after it: the old values must be both stored and
    // shown again.
    const db::Recordset h = Year_Conn.execute("SELECT Vehicleno, DeliveryNo, InEdit FROM Delivery_Main WHERE Autotrno=" + QString::number(id));
    EXPECT_EQ(h.text("Vehicleno"), "RJ20 GA 1234");
    EXPECT_EQ(h.text("DeliveryNo"), "1");
    EXPECT_EQ(h.value("InEdit").toInt(), 0);
    EXPECT_EQ(w.txt[3]->text(), "RJ20 GA 1234");
    EXPECT_EQ(Text(w.Piece_Array, 0, 7), "5");
    EXPECT_EQ(Number("SELECT Qty FROM Delivery_Sub"), 5);
}

TEST_F(Challans, EditAndDeleteRespectAnotherWorkstationsEdit)
{
    frmDeliveryEnt w;
    w.Form_Load();
    const qint32 older = Saved_Challan(w, {{6, 2, 10, 5}});
    const qint32 newer = Saved_Challan(w, {{4, 2, 12, 2}});

    auto other = Other_Workstation();
    // Takes the flag as another session would: the condition and the update are one statement, so
    // two takers cannot both succeed. One affected row means it was free and is now held, and
    // COALESCE counts NULL as free.
    ASSERT_EQ(other->exec("Update Delivery_main set InEdit = 1 where Autotrno =" + QString::number(newer)
                          + " and COALESCE(InEdit,0)=0"),
              1);
    // The window still shows the newer challan, the last one saved, which is the one now held
    // elsewhere.
    w.CmdEdit_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(boxes.calls().last().title, "Brantwell");
    EXPECT_FALSE(w.Is_Editing);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Count("Delivery_Main"), 2);
    // Header and lines are both still there, so the refusal came before any part was deleted.
    EXPECT_EQ(Count("Delivery_Sub", "MainAuto=" + QString::number(newer)), 1);
    other->exec("Update Delivery_main set InEdit = 0 where Autotrno =" + QString::number(newer));

    // Delete answered No still shows the newest challan.
    w.Navigate(1);
    // Moves off the newest first. Otherwise the jump after No could not be told from staying put.
    ASSERT_EQ(w.Record_Id, older);
    boxes.queue(vbNo);
    w.CmdDelete_Click();
    EXPECT_EQ(w.Record_Id, newer);
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 2");

    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(boxes.calls().last().title, "Brantwell");
    // After a delete the window shows the newest challan that is left.
    EXPECT_EQ(w.Record_Id, older);
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(w.LblREcNo->text(), "Total Records: 0");
    // The sum is 0 only when both tables are empty, so the lines went with their headers.
    EXPECT_EQ(Count("Delivery_Main") + Count("Delivery_Sub"), 0);
    EXPECT_FALSE(w.CmdEdit->isEnabled());
}

// An edit's start whose server went right after its commit: the challan is
// held, and the window, which reads the challan afresh before it opens it,
// cannot read it now. The clerk is told it was opened for editing, never
// that nothing was stored; Edit pressed once the server answers opens it as
// stored (not refused as held by this workstation), and its Cancel gives
// the flag back.
TEST_F(Challans, AnEditsStartWhoseServerWentRightAfterItsCommitOpensAtTheNextPress)
{
    test::Failing_Network net;
    frmDeliveryEnt w;
    net.Act([&] {
        w.Form_Load();
        Saved_Challan(w, {{6, 2, 10, 5}});
    });
    // Armed after the challan is saved, so that save is not cut. The second setting ties the cut
    // to the COMMIT following the statement that sets the token, which keeps an earlier COMMIT
    // from setting it off.
    net.network.downAfter("COMMIT");
    net.network.onlyAfter("SET token = ");
    boxes.clear();
    net.Act([&] { w.CmdEdit_Click(); });
    // Without this a cut that did not happen would let the rest run as an ordinary edit and prove
    // nothing.
    ASSERT_TRUE(net.network.cut());
    // The server answers new connections again, so the checks below and the second press can reach
    // it.
    net.network.refuseNew = false;
    bool told = false;
    // Looks through the whole list of boxes, because the message need not be the last one shown.
    for (const Msg_Box_Call &call : boxes.calls()) {
        told = told || call.prompt.contains("was opened for editing, and cannot be shown now");
        EXPECT_FALSE(call.prompt.contains("Nothing was stored")) << call.prompt.toStdString();
    }
    EXPECT_TRUE(told) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(w.Is_Editing) << "nothing read to edit from";
    // The hold was committed before the line went, so the row is flagged although no window is
    // editing it. The next press has to recognise that hold as its own.
    EXPECT_EQ(Number("SELECT InEdit FROM Delivery_Main"), 1);

    boxes.clear();
    net.Act([&] { w.CmdEdit_Click(); });
    EXPECT_TRUE(w.Is_Editing);
    EXPECT_EQ(w.txt[3]->text(), "RJ20 GA 1234") << "the challan as stored";
    EXPECT_EQ(Text(w.Piece_Array, 0, 7), "5");
    // A press that judged by InEdit alone would find 1 and refuse this workstation its own
    // challan.
    for (const Msg_Box_Call &call : boxes.calls())
        EXPECT_FALSE(call.prompt.contains("Another User Exists")) << call.prompt.toStdString();
    net.Act([&] { EXPECT_TRUE(w.CmdCancel_Click()); });
    EXPECT_FALSE(w.Is_Editing);
    EXPECT_EQ(Number("SELECT InEdit FROM Delivery_Main"), 0);
    // The cancel must remove the hold's own row as well as clear InEdit, or it would outlive the
    // edit.
    EXPECT_EQ(Count("edit_holds"), 0);
}

TEST_F(Challans, SizeWisePrintSumsEachSizeAndReadsBackFromAPdf)
{
    Register_Invoice_Documents();
    Reset_Report_Instances();
    frmDeliveryEnt w;
    w.Form_Load();
    // Two of the three pieces share the size 4 x 2 x 10, so the print should show two lines: 3 + 2
    // = 5 pieces of it, and 1 of 4 x 2 x 12.
    const qint32 id = Saved_Challan(w, {{4, 2, 10, 3}, {4, 2, 12, 1}, {4, 2, 10, 2}});
    // Written straight to the table, so the number and date looked for in the PDF are known
    // beforehand.
    Year_Conn.exec(QString("UPDATE Delivery_Main SET DeliveryNo='DC-77', DeliveryDate='2018-06-15' WHERE Autotrno=%1").arg(id));
    // Sets the shared report request: which report, which challan and the call code. The viewer
    // side reads these, so this has to come before Bind_Report.
    Prepare_Challan_Print(id);
    EXPECT_EQ(Report_Key, "Sizewise_DC");
    EXPECT_EQ(Report_Doc_Id, id);
    EXPECT_EQ(Call_Code, 51);
    report::Report *rep = Bind_Report(Report_Key);
    ASSERT_NE(rep, nullptr);
    const report::Layout layout = rep->run();
    // Must stop the test on failure, because the first page is read by index right after.
    ASSERT_EQ(layout.pages.size(), 1);
    const report::Page &page = layout.pages[0];
    EXPECT_EQ(page.texts("Length"), (QStringList{"10.00", "12.00"}));
    EXPECT_EQ(page.texts("Qty"), (QStringList{"5", "1"}));
    // 1.67 for 3 pieces and 1.11 for 2 make 2.78, and the single longer piece is 96 / 144 = 0.67.
    EXPECT_EQ(page.texts("Cft"), (QStringList{"2.780", "0.670"}));
    EXPECT_EQ(page.texts("SizeName"), (QStringList{"6-16 ft", "6-16 ft"}));
    EXPECT_EQ(page.texts("CompanyName"), QStringList{"Shree Ram's Timber"});

    const QString path = QDir(test::Temp_Folder()).filePath("challan.pdf");
    report::Write_Pdf(layout, path);
    const QString gs = QStandardPaths::findExecutable("gs");
    // The checks on the layout have already run by now. Without the program just the reading back
    // of the PDF is skipped.
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    // simplified() folds runs of blanks and line ends into one space, so captions of several words
    // are found however the tool spaces them.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    // The last figure is the total, 2.78 + 0.67 = 3.45, which the layout checks above did not look
    // at.
    for (const char *expected : {"DELIVERY CHALLAN", "Shree Ram's Timber", "Ganesh Saw Mill", "Kota", "DC-77", "15/06/2018",
                                 "RJ20 GA 1234", "6-16 ft", "Sal Sizes", "2.78", "0.67", "3.45"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_LT(text.indexOf("10.00"), text.indexOf("12.00")) << "sorted by size";
}

// A long challan, a line for each of its sizes: however many there are,
// its totals, load and signature never stand on a page without a line,
// and every figure prints whole at body size, two digits clear of its
// neighbour.
TEST_F(Challans, ALongSizeWiseChallanNeverLeavesItsTotalsAloneOnAPage)
{
    Register_Invoice_Documents();
    Reset_Report_Instances();
    frmDeliveryEnt w;
    w.Form_Load();
    // The first line is keyed and saved in the window, and serves as the pattern for the lines the
    // loop adds.
    const qint32 id = Saved_Challan(w, {{4, 2, 10, 3}});
    const QStringList table = {"HeadCode", "HeadDesc", "HeadSize", "HeadWidth", "HeadThick", "HeadLength", "HeadQty", "HeadCft",
                               "ItemCode", "ItemDesc", "SizeName", "Width", "Thick", "Length", "Qty", "Cft", "TotalCaption",
                               "TotalQty", "TotalCft"};
    // Each pass adds one line, so a page break falls after a different line each time and the
    // awkward counts are met without knowing them beforehand.
    for (int sizes = 1; sizes <= 62; ++sizes) {
        // The copy gets a length of 100 plus the count, 102 for the second line up to 162 for the
        // last, so no two lines merge into one size. Its quantity of 99999 and 9999.999 cubic feet
        // make the figures wide. Going straight to the table avoids the length check, which would
        // refuse such lengths.
        if (sizes > 1)
            Year_Conn.exec(QString("INSERT INTO Delivery_Sub (MainAuto, lrauto, ItemAuto, WIdth, thick, length, Qty, QtyCFT)"
                                   " SELECT MainAuto, lrauto, ItemAuto, WIdth, thick, 100 + %1, 99999, 9999.999 FROM Delivery_Sub"
                                   " WHERE MainAuto=%2 ORDER BY Autotrno LIMIT 1")
                               .arg(sizes)
                               .arg(id));
        // Smaller counts just build up the lines; the pages are laid out and checked from 30 on.
        if (sizes < 30)
            continue;
        SCOPED_TRACE(std::to_string(sizes) + " sizes");
        Prepare_Challan_Print(id);
        // Prepared and bound again in each pass, so the report runs on the line added just before.
        report::Report *rep = Bind_Report(Report_Key);
        ASSERT_NE(rep, nullptr);
        const report::Layout l = rep->run();
        int lines = 0;
        for (const report::Page &p : l.pages)
            lines += p.texts("Qty").size();
        // Counted across the pages: a line lost, repeated or merged at a page break would change
        // the sum.
        EXPECT_EQ(lines, sizes);
        // Checked for the load and for the signature separately, since a page break could fall
        // between them.
        test::Expect_Totals_Under_A_Line(l, "Qty", "LoadCaption");
        test::Expect_Totals_Under_A_Line(l, "Qty", "Signatory");
        // Takes in headings, lines and totals together, so a wide figure running into a
        // neighbouring column is found as well as one that is cut.
        const test::Paper_Reading read = test::Expect_Reads_Whole(l, table);
        // Prints the measured font and gap at the first and last checked counts when the variable
        // is set. It has no effect on the result.
        if (qEnvironmentVariableIsSet("VELMORA_SHOTS") && (sizes == 30 || sizes == 62))
            std::cout << "size-wise challan, " << sizes << " sizes: " << l.pages.size() << " page(s), smallest font "
                      << read.smallestFont << " pt, smallest gap " << read.smallestGap << " pt\n";
    }
}

} // namespace
