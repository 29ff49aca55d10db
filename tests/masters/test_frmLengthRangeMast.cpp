// The length-range master against a real server: the basis and its
// divisor, numbers read from anything typed, overlaps, the item field,
// duplicate codes, Esc and the delete rule.

#include "trading_fixture.h"

#include "masters/frmLengthRangeMast.h"
#include "records/posting.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The tests call the window's own handlers and read the results back through Year_Conn. Message
// boxes are answered from a queue, so an answer has to be queued before the call that asks.
class LengthRange : public Masters_Fixture {
protected:
    void SetUp() override
    {
        Use({"lengthrangemaster", "ItemMaster", "itemgroupmaster", "Inv_Sub", "Inv_Multisub", "delivery_Sub"});
        Year_Conn.exec("insert into itemgroupmaster (Autotrno, Code, Name) values (5, 'RW', 'Round Wood')");
        // OLD belongs to group 99, which has no row, so a list that joins items to their groups
        // leaves it out and offers 2 of the 3 items.
        Year_Conn.exec("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, grpauto) values (7, 'TEAK', 'Teak Logs', 5),"
                       " (8, 'SAL', 'Sal Logs', 5), (9, 'OLD', 'Orphan', 99)");
    }

    // Puts the item's id straight into lblUnitAuto and leaves the code box txt[2] alone, so the
    // item lookup takes no part in the save. The default 7 is TEAK.
    static void Fill(frmLengthRangeMast &w, const QString &code, const QString &start, const QString &end,
                     const QString &item = "7")
    {
        w.txt[0]->setText(code);
        w.txt[1]->setText("Range " + code);
        w.lblUnitAuto->setText(item);
        w.txt[3]->setText(start);
        w.txt[4]->setText(end);
    }
    static qint64 Id_Of(const QString &code)
    {
        return Year_Conn.scalar("select autotrno from lengthrangemaster where Code='" + code + "'").toLongLong();
    }
};

// Foot is the basis a new range starts with and is stored as 0, with divisor 144; Inch is stored
// as 1, with divisor 1728.
TEST_F(LengthRange, BasisGivesTheDivisorAndBothEndsBelongToTheRange)
{
    frmLengthRangeMast w;
    w.Form_Load();
    EXPECT_EQ(w.LblTitle->text(), "Range Master");
    w.CmdAdd_Click();
    EXPECT_EQ(w.cboCalc->currentText(), "Foot");
    Fill(w, "F1", "6", "8.5");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.txt[3]->text(), "6.00"); // shown as 0.00
    w.CmdAdd_Click();
    Fill(w, "I1", "9", "12");
    w.cboCalc->setCurrentText("Inch");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select CalcOn from lengthrangemaster where Code='F1'"), 0);
    EXPECT_EQ(Year_Number("select CalcOn from lengthrangemaster where Code='I1'"), 1);

    struct Case { double measure; const char *range; int divisor; };
    // 8.75 falls between F1 (6 to 8.5) and I1 (9 to 12), and 12.01 is just past I1. The misses
    // come after the hits, so a divisor of 1728 left over from the measure of 12 would show.
    for (const Case &c : {Case{6, "F1", 144}, Case{8.5, "F1", 144}, Case{9, "I1", 1728}, Case{12, "I1", 1728},
                          Case{8.75, nullptr, 1}, Case{12.01, nullptr, 1}}) {
        // The lookup returns the range's id and leaves the divisor in the global Cft_Divisor, so
        // the divisor is read only after the call.
        EXPECT_EQ(Get_Length_Range(7, c.measure), c.range ? Id_Of(c.range) : 0) << c.measure;
        EXPECT_EQ(Cft_Divisor, c.divisor) << c.measure;
    }
}

TEST_F(LengthRange, AnythingTypedIsStoredSafelyAndRangesReadTheirLeadingNumber)
{
    frmLengthRangeMast w;
    w.Form_Load();
    struct Case { const char *start, *end; double storedStart, storedEnd; };
    const Case cases[] = {
        {"12a", "14.5x", 12, 14.5},
        {"abc", "", 0, 0},
        {"3'; drop table ItemMaster; --", "4\\", 3, 4},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString code = QString("C%1").arg(++n);
        w.CmdAdd_Click();
        // C1 to C3 come out as 12 to 14.5, 0 to 0 and 3 to 4, which do not touch one another, so
        // no overlap can raise a question and hold up the save.
        Fill(w, code, c.start, c.end, "0");
        ASSERT_TRUE(w.CmdSave_Click()) << c.start;
        EXPECT_EQ(Year_Number("select StartRange from lengthrangemaster where Code='" + code + "'"), c.storedStart);
        EXPECT_EQ(Year_Number("select EndRange from lengthrangemaster where Code='" + code + "'"), c.storedEnd);
    }
    // Quotes and backslashes in the texts stay text.
    w.CmdAdd_Click();
    Fill(w, "Q\\1", "1", "2", "0");
    w.txt[1]->setText("6\" to 8\\ \"long\"");
    ASSERT_TRUE(w.CmdSave_Click());
    // The four backslashes of the C++ literal reach the server as two, which its string escapes
    // read as one, so the row sought is the code Q\1 filled in above.
    EXPECT_EQ(Year_Conn.scalar("select Name from lengthrangemaster where Code='Q\\\\1'").toString(), "6\" to 8\\ \"long\"");
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 3);
}

TEST_F(LengthRange, AnOverlapWithAnotherRangeOfTheItemIsWarnedAbout)
{
    // S covers 0 to 100 but belongs to item 8, so it has to stay out of the answers about item 7.
    Year_Conn.exec("insert into lengthrangemaster (Code, Name, ItemAuto, StartRange, EndRange, CalcOn) values"
                   " ('A', 'Six to eight', 7, 6, 8.5, 0), ('S', 'Sal', 8, 0, 100, 0)");
    // The last argument is the id of a range to leave out: 0 for a new one, its own id for one
    // already saved. Without it, A would be reported as overlapping itself on 7 to 8.
    EXPECT_EQ(Overlapping_Ranges(Year_Conn, 7, 8.5, 10, 0), QStringList{"A (6.00 - 8.50)"}); // the shared end counts
    EXPECT_TRUE(Overlapping_Ranges(Year_Conn, 7, 8.51, 10, 0).isEmpty());
    EXPECT_TRUE(Overlapping_Ranges(Year_Conn, 7, 10, 7, 0).isEmpty()); // upside down: holds nothing
    EXPECT_TRUE(Overlapping_Ranges(Year_Conn, 7, 7, 8, Id_Of("A")).isEmpty()); // itself

    frmLengthRangeMast w;
    w.Form_Load();
    w.CmdAdd_Click();
    Fill(w, "B", "8", "10");
    boxes.queue(vbNo);
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.calls().last().prompt,
              "This range overlaps A (6.00 - 8.50) of the same item.\r\nA measure in both goes to the older range.\r\n"
              "Save it anyway ?");
    EXPECT_EQ(boxes.calls().last().style, vbYesNo | vbExclamation | vbDefaultButton2);
    // Declining keeps the window in Add with the boxes as they were, which is why the second save
    // below needs no new Fill.
    EXPECT_TRUE(w.Is_Adding);
    EXPECT_EQ(Id_Of("B"), 0);
    boxes.queue(vbYes);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_NE(Id_Of("B"), 0);

    // Another item's range, or one that stays clear, is saved without a word.
    boxes.clear();
    w.CmdAdd_Click();
    Fill(w, "C", "10.5", "14");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(LengthRange, ItemCodeTypedOrPickedAndTheViewOffersOnlyRangesOfExistingItems)
{
    Year_Conn.exec("insert into lengthrangemaster (Code, Name, ItemAuto, StartRange, EndRange) values"
                   " ('A', 'Teak range', 7, 1, 2), ('Z', 'Lost item', 99, 1, 2)");
    frmLengthRangeMast w;
    w.Form_Load();
    w.CmdAdd_Click();
    {
        // With no handler given, an opened list is cancelled and counted. The inner block ends
        // this answerer before the one for the View list is made.
        Lookup_Answers lookups;
        w.txt[2]->setText("teak");
        w.Field_Enter(2);
        EXPECT_EQ(lookups.opened, 0);
        EXPECT_EQ(w.txt[2]->text(), "TEAK");
        EXPECT_EQ(w.lblUnitAuto->text(), "7");
        EXPECT_EQ(w.lblUnitName->text(), "Teak Logs");

        // No such item: the list opens; cancelled, the item held stays and
        // shows again in place of the code that named none.
        w.txt[2]->setText("PINE");
        w.Field_Enter(2);
        EXPECT_EQ(lookups.opened, 1);
        EXPECT_EQ(w.txt[2]->text(), "TEAK");
        EXPECT_EQ(w.lblUnitAuto->text(), "7");
        // The list holds only items whose group exists.
        const db::Recordset offered = Year_Conn.execute(Help_Sql);
        EXPECT_EQ(offered.recordCount(), 2);
    }
    w.CmdCancel_Click();
    QStringList offered;
    {
        // The handler runs while View has its list up and reads Help_Sql at that moment. Column 1
        // is the code. Z points at item 99, which has no row, so A alone is offered.
        Lookup_Answers view([&] {
            const db::Recordset rs = Year_Conn.execute(Help_Sql);
            for (int r = 0; r < rs.recordCount(); ++r)
                offered << rs.valueAt(r, 1).toString();
            Clear_Help_Values();
        });
        w.CmdView_Click();
    }
    EXPECT_EQ(offered, QStringList{"A"});
}

TEST_F(LengthRange, DuplicateCodeEmptiesTheBoxAndEscapeAsksBeforeClosing)
{
    Year_Conn.exec("insert into lengthrangemaster (Code, Name, ItemAuto, StartRange, EndRange, InEdit) values"
                   " ('A', 'One', 7, 1, 2, 0)");
    const qint64 a = Id_Of("A");
    frmLengthRangeMast w;
    w.Form_Load();
    w.show();
    w.CmdAdd_Click();
    w.txt[0]->setText("A");
    EXPECT_FALSE(w.Code_Check());
    EXPECT_EQ(boxes.lastPrompt(), "Duplicate Item Code Not Allowed..Enter Again.......");
    EXPECT_EQ(w.txt[0]->text(), "");
    w.CmdCancel_Click();

    // The key goes to the window itself, so no box or list that holds the focus gets it first.
    auto escape = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
    };
    w.CmdEdit_Click();
    // Edit marks the row as being edited. Checking the 1 here makes the 0 at the end proof of a
    // release, not just the starting value left untouched.
    ASSERT_EQ(Year_Number("select InEdit from lengthrangemaster"), 1);
    boxes.queue(vbNo);
    escape();
    EXPECT_EQ(boxes.lastPrompt(), "Do You want to exit ?");
    EXPECT_EQ(boxes.calls().last().style, vbYesNo | vbQuestion | vbDefaultButton2);
    EXPECT_TRUE(w.isVisible());
    boxes.queue(vbYes);
    escape();
    EXPECT_FALSE(w.isVisible());
    // Leaving in the middle of the edit gives the range back.
    EXPECT_EQ(Year_Number("select InEdit from lengthrangemaster where autotrno=" + QString::number(a)), 0);
}

TEST_F(LengthRange, DeleteIsRefusedWhileInvoicesOrChallansFilePiecesUnderTheRange)
{
    struct Case { const char *use; const char *usedIn; };
    for (const Case &c : {Case{"insert into Inv_Sub (lrAuto) values (%1)", "SALE"},
                          Case{"insert into Inv_Multisub (LrAuto) values (%1)", "SALE"},
                          Case{"insert into delivery_Sub (lrauto) values (%1)", "DELIVERY CHALLAN"}}) {
        // Emptied on each turn so that only the current case uses the range. Otherwise the Inv_Sub
        // row could account for the refusal expected of Inv_Multisub, as both say SALE.
        for (const char *t : {"lengthrangemaster", "Inv_Sub", "Inv_Multisub", "delivery_Sub"})
            Year_Conn.exec(QString("delete from ") + t);
        Year_Conn.exec("insert into lengthrangemaster (Code, Name, ItemAuto) values ('A', 'One', 7)");
        Year_Conn.exec(QString(c.use).arg(Id_Of("A")));
        frmLengthRangeMast w;
        w.Form_Load();
        // Yes stands ready for a confirmation, so that the use of the range, not a No, is what
        // stops the delete.
        boxes.queue(vbYes);
        w.CmdDelete_Click();
        EXPECT_EQ(boxes.lastPrompt(),
                  QString("Records Are Exits In %1 Entry .... So You Cant Delete This Records...").arg(c.usedIn));
        EXPECT_EQ(Year_Number("select count(*) from lengthrangemaster"), 1);
    }
}

} // namespace
