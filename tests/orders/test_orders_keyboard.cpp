// A sales job order and a delivery challan keyed as a clerk keys them: every
// key to the widget that has the focus, lookups and message boxes answered
// inside their own windows, in a year the chooser made, with ledgers and
// items made before and after the ones the documents use.

#include "core/session.h"
#include "lookup/request.h"
#include "orders/frmDeliveryEnt.h"
#include "orders/frmSJOEntry.h"
#include "platform/datagrid.h"
#include "platform/maskdate.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/testdb.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// The year, ledgers and items are opened once and shared, and no test clears the documents it
// saves. The first test counts on an empty PO_Main, so it has to stay ahead of the other tests
// that save orders. Later tests look up their own order or compare counts from before and after.
class Order_Keys : public ::testing::Test {
protected:
    // Runs once before the first test. The year has to be open before any master is inserted
    // through Year_Conn, and the units before the items, because an item row stores the id of its
    // unit.
    static void SetUpTestSuite()
    {
        test::Open_Keyed_Year(32, 2026, QStringLiteral("Keyed Orders Timber"));
        test::Make_Ledger("ARJ", "Arjun Furniture", "SDR");
        // GNF is neither the first nor the last ledger, so a lookup that merely took an end of the
        // list would give an id other than party.
        party = test::Make_Ledger("GNF", "Ganesh Furniture House", "SDR");
        test::Make_Ledger("KTS", "Kota Timber Store", "SDR");
        test::Make_Ledger("SALG", "Sales GST", "SALE");
        test::Make_Ledger("ZZS", "Zenith Sawing", "SDR");
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'Numbers'), ('CFT', 'Cubic Feet'), ('CMT', 'Cubic Metre')");
        // The id is generated by the insert, so it is read back by the unit's code instead of
        // being assumed from its place in the list.
        const qint64 cft = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CFT'").toLongLong();
        Year_Conn.exec(QString("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, SaleRate) VALUES"
                               " ('AC', 'Acacia Sizes', '4407', %1, 1, 500), ('SAL', 'Sal Sizes', '4407', %1, 1, 700),"
                               " ('TK', 'Teak Sizes', '4407', %1, 1, 900), ('WN', 'Walnut Sizes', '4407', %1, 1, 1200)")
                           .arg(cft));
        teak = test::Item_Id("TK");
        sal = test::Item_Id("SAL");
        // %1 is Sal and %2 is Teak. The two items' ranges are interleaved and cover the same
        // lengths, so a search by length that ignored the item could come back with a Sal range
        // for a Teak piece.
        Year_Conn.exec(QString("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES"
                               " (%1, 1, 5.99, 0, 'S1', '1-6 ft'), (%2, 1, 5.99, 0, 'T1', '1-6 ft'), (%2, 6, 12, 0, 'T2', '6-12 ft'),"
                               " (%1, 6, 12, 0, 'S2', '6-12 ft')")
                           .arg(sal)
                           .arg(teak));
        // Range T2 covers 6 to 12, which takes in both lengths keyed in the challan test, 8 and
        // 10.
        teakLong = Year_Conn.scalar(QString("SELECT Autotrno FROM lengthrangemaster WHERE Code = 'T2'")).toLongLong();
    }

    // Put back before each test, because the F10 steps need a real modal lookup window to type
    // into.
    void SetUp() override { Set_Lookup_Window_Opener(nullptr); }

    // While a cell is edited the focus is on the editor inside the grid, not on the grid itself,
    // so descendants count as well. With no focus widget the answer is false.
    static bool In_Grid(DataGrid *grid)
    {
        QWidget *f = test::Focus();
        return f == grid || grid->isAncestorOf(f);
    }

    // Static because the suite's set-up fills them once, while each test runs in a fixture object
    // of its own.
    static inline qint64 party = 0, teak = 0, sal = 0, teakLong = 0;
};

TEST_F(Order_Keys, ASalesJobOrderIsKeyedFromAddToSave)
{
    frmSJOEntry w;
    test::Show_Keyed_Window(w);

    // Each until names the widget that must hold the focus before the next keys go, so a wrong tab
    // order fails at the step where it happens. The date is typed as digits alone, day first:
    // 10072026 is 10 July 2026.
    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return test::Focus() == w.MSK[0]; }, "the order date has the focus")
        .type("10072026")
        .enter()
        .until([&] { return test::Focus() == w.txt[1]; }, "the party's order number has the focus")
        .enter() // left empty: refused
        .answer("Please Fill Party PONO")
        .until([&] { return test::Focus() == w.txt[1]; }, "still the party's order number")
        .type("GFH/88")
        .enter()
        .until([&] { return test::Focus() == w.txt[2]; }, "the party has the focus")
        .f10()
        .waitDialog()
        .type("ganesh")
        .enter()
        .until([&] { return test::Focus() == w.txt[2] && !QApplication::activeModalWidget(); }, "back in the party")
        .check([&] {
            // Typing part of the name in the lookup has to bring back the ledger's code into the
            // box and its full name into the label.
            EXPECT_EQ(w.txt[2]->text(), "GNF");
            EXPECT_EQ(w.lblPartyName->text(), "Ganesh Furniture House");
        })
        .enter()
        .until([&] { return test::Focus() == w.txt[4]; }, "the delivery place has the focus")
        .type("BUNDI")
        .enter()
        .type("DOORS AND FRAMES")
        .enter()
        .until([&] { return In_Grid(w.TDB1); }, "the lines have the focus")
        // First line: the item by its code; it brings its unit and the cursor
        // goes past the description to the unit, then on to the quantity.
        .type("TK")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(0, 3), "TK");
            EXPECT_EQ(w.TDB1->cellText(0, 4), "Teak Sizes");
            // The unit was never typed: CFT comes from the UnitAuto that the fixture stored on the
            // item.
            EXPECT_EQ(w.TDB1->cellText(0, 5), "CFT");
            EXPECT_EQ(w.TDB1->col(), 5);
        })
        .enter()
        .type("12.5")
        .enter()
        .type("950")
        .enter()
        .answer("Do You Want to add another records...? ", Qt::Key_Y)
        .until([&] { return w.TDB1->row() == 1; }, "a second line")
        // The new line starts on its number; Enter goes on to the item.
        .check([&] { EXPECT_EQ(w.TDB1->col(), 2); })
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(1, 2), "2");
            // The number is read from Line_Array as well as from the grid, so one that is shown
            // but not stored fails here.
            EXPECT_EQ(db::Recordset::toText(w.Line_Array.value(1, 2)), "2");
            EXPECT_EQ(w.TDB1->col(), 3);
        })
        // The second line's item picked with F10.
        .f10()
        .waitDialog()
        .type("sal")
        .enter()
        .until([&] { return !QApplication::activeModalWidget() && In_Grid(w.TDB1); }, "back in the lines")
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(1, 4), "Sal Sizes");
            EXPECT_EQ(w.TDB1->col(), 5);
        })
        .enter()
        .type("4")
        .enter()
        .type("700")
        .enter()
        .answer("Do You Want to add another records...? ", Qt::Key_N)
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the order saved");
    // Asserted, so the tables are not read after a script that stopped half way.
    ASSERT_TRUE(kb.run(60));

    const db::Recordset h = Year_Conn.execute("SELECT Autotrno, PONo, PODate, PartyPONO, PartyAuto, Station, Remark FROM PO_Main");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("PartyPONO"), "GFH/88");
    EXPECT_EQ(h.value("PODate").toDate(), QDate(2026, 7, 10));
    EXPECT_EQ(h.value("PartyAuto").toLongLong(), party);
    EXPECT_EQ(h.text("Station"), "BUNDI");
    // Autotrno order is the order in which the lines were stored, so row 0 is the Teak line and
    // row 1 the Sal line. SrNo is column 0, which puts the item, quantity and rate at 1, 2 and 3.
    const db::Recordset lines = Year_Conn.execute(
        QString("SELECT SrNo, ItemAuto, Qty, Rate FROM PO_Sub WHERE MainAuto = %1 ORDER BY Autotrno").arg(h.value("Autotrno").toLongLong()));
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.valueAt(0, 1).toLongLong(), teak);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 3).toDouble(), 950);
    EXPECT_EQ(lines.valueAt(1, 1).toLongLong(), sal);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 2).toDouble(), 4);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 3).toDouble(), 700);
    w.hide();
}

// A clerk who knows the window types on without watching it: Alt+A and the
// date, the question's Yes and the next item code, each straight after the
// other. Every key lands where the window's last step put the cursor.
TEST_F(Order_Keys, KeysTypedStraightAfterAddOrAQuestionAllLand)
{
    frmSJOEntry w;
    test::Show_Keyed_Window(w);

    // Nothing waits for the date box between Alt+A and the digits, so a lost first digit would
    // show as a shifted date in the mask. After GNF, the first Enter leaves the party and the next
    // two pass the delivery place and the remark empty.
    test::Keyboard kb;
    kb.altKey('a')
        .type("10072026")
        .check([&] { EXPECT_EQ(w.MSK[0]->maskText(), "10/07/2026") << "the date typed with Add"; })
        .enter()
        .type("GFH/91")
        .enter()
        .type("GNF")
        .enter()
        .enter()
        .enter()
        .until([&] { return In_Grid(w.TDB1); }, "the lines have the focus")
        .type("TK")
        .enter()
        .enter()
        .type("3")
        .enter()
        .type("950")
        .enter()
        .until([] { return !test::Open_Box_Text().isEmpty(); }, "the question")
        .type("YSAL")
        .enter()
        .check([&] {
            // The Y of YSAL answers the question and SAL belongs to the new line. The line starts
            // on its number, column 2, yet the code typed without an Enter must land in column 3
            // and leave the 2 in place.
            EXPECT_EQ(w.TDB1->cellText(1, 3), "SAL") << "the code typed with Yes";
            EXPECT_EQ(w.TDB1->cellText(1, 4), "Sal Sizes");
            EXPECT_EQ(w.TDB1->cellText(1, 2), "2") << "the line keeps its number";
        })
        .enter()
        .type("4")
        .enter()
        .type("700")
        .enter()
        .answer("Do You Want to add another records...? ", Qt::Key_N)
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the order saved");
    ASSERT_TRUE(kb.run(60));

    // Chosen by the party's order number because the first test's order is still in the shared
    // year.
    const db::Recordset lines = Year_Conn.execute(
        "SELECT ItemAuto, Qty, Rate FROM PO_Sub WHERE MainAuto = (SELECT Autotrno FROM PO_Main WHERE PartyPONO = 'GFH/91')"
        " ORDER BY Autotrno");
    ASSERT_EQ(lines.recordCount(), 2);
    // SrNo is not selected here, so the item is column 0, one less than in the first test.
    EXPECT_EQ(lines.valueAt(0, 0).toLongLong(), teak);
    EXPECT_EQ(lines.valueAt(1, 0).toLongLong(), sal);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 1).toDouble(), 4);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 2).toDouble(), 700);
    w.hide();
}

// A single click into the date box, wherever it lands on the box, and the
// digits typed after it make the date.
TEST_F(Order_Keys, ADateBoxTakesDigitsAfterOneClick)
{
    frmSJOEntry w;
    test::Show_Keyed_Window(w);

    // The first click has to bring the focus over from the order number. The second finds the
    // focus already there and the mask full with 21/08/2026, so the new digits must replace the
    // old ones from the first position.
    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return test::Focus() == w.MSK[0]; }, "the order date has the focus")
        .enter()
        .until([&] { return test::Focus() == w.txt[1]; }, "the party's order number has the focus")
        .type("GFH/92")
        .click([&] { return w.MSK[0]; })
        .type("21082026")
        .check([&] { EXPECT_EQ(w.MSK[0]->maskText(), "21/08/2026") << "clicked from another box"; })
        .click([&] { return w.MSK[0]; })
        .type("22082026")
        .check([&] { EXPECT_EQ(w.MSK[0]->maskText(), "22/08/2026") << "clicked in the box that has the focus"; })
        .alt('c');
    ASSERT_TRUE(kb.run(30));
    w.hide();
}

} // namespace

namespace {

// Cubic feet are width x thickness x length x count / 144, rounded to two places. The first piece
// is 6 x 4 x 8 x 10 = 1920, giving 13.33; the second is 5 x 4 x 10 x 6 = 1200, giving 8.33.
TEST_F(Order_Keys, ADeliveryChallanIsKeyedPieceByPieceAndSaved)
{
    frmDeliveryEnt w;
    test::Show_Keyed_Window(w);

    // The party is keyed here by its code in small letters, without the lookup window, and still
    // has to find GNF.
    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return test::Focus() == w.MSK[0]; }, "the challan date has the focus")
        .type("14072026")
        .enter()
        .until([&] { return test::Focus() == w.txt[2]; }, "the party has the focus")
        .type("gnf")
        .enter()
        .until([&] { return test::Focus() == w.txt[3]; }, "the vehicle has the focus")
        .check([&] { EXPECT_EQ(w.lblPartyName->text(), "Ganesh Furniture House"); })
        .type("RJ20CB4411")
        .enter()
        .until([&] { return In_Grid(w.TDB1); }, "the pieces have the focus")
        // A piece: item, width, thickness, length, count; Enter on its cubic feet copies it.
        .type("tk")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(0, 3), "Teak Sizes");
            EXPECT_EQ(w.TDB1->col(), 4) << "past the description to the width";
        })
        .type("6")
        .enter()
        .type("4")
        .enter()
        .type("8")
        .enter()
        .type("10")
        .enter()
        .check([&] {
            // Enter on the count skips column 8 and stops on the cubic feet, where the next Enter
            // makes the copy.
            EXPECT_EQ(w.TDB1->col(), 9);
            EXPECT_EQ(w.TDB1->cellText(0, 9), "13.33");
        })
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->row(), 1) << "a copy of the piece to change";
            EXPECT_EQ(w.TDB1->col(), 4) << "on its width";
            EXPECT_EQ(w.TDB1->cellText(1, 3), "Teak Sizes");
        })
        // The copy: a narrower, longer size and fewer pieces.
        .type("5")
        .enter()
        .enter() // the thickness stays
        .type("10")
        .enter()
        .type("6")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(1, 9), "8.33");
            EXPECT_EQ(w.lblTotalpiece->text(), "16.00");
            // The total adds the rounded figures: 13.33 + 8.33 = 21.66. Adding the exact ones,
            // 3120 / 144, would show 21.67.
            EXPECT_EQ(w.lblTotalCFT->text(), "21.66");
        })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the challan saved");
    ASSERT_TRUE(kb.run(60));

    const db::Recordset h = Year_Conn.execute("SELECT Autotrno, DeliveryNo, DeliveryDate, PartyAuto, VehicleNo FROM Delivery_Main");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.value("DeliveryDate").toDate(), QDate(2026, 7, 14));
    EXPECT_EQ(h.value("PartyAuto").toLongLong(), party);
    EXPECT_EQ(h.text("VehicleNo"), "RJ20CB4411");
    // ItemAuto is column 0 and LrAuto column 6, with the five measured figures between them.
    const db::Recordset pieces = Year_Conn.execute(
        QString("SELECT ItemAuto, Width, Thick, Length, Qty, QtyCFT, LrAuto FROM Delivery_Sub WHERE MainAuto = %1 ORDER BY Autotrno")
            .arg(h.value("Autotrno").toLongLong()));
    ASSERT_EQ(pieces.recordCount(), 2);
    // Each row lists width, thickness, length, count and cubic feet. The second row's thickness of
    // 4 was never typed: it came with the copy.
    const double expected[2][6] = {{6, 4, 8, 10, 13.33}, {5, 4, 10, 6, 8.33}};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(pieces.valueAt(r, 0).toLongLong(), teak) << "piece " << r;
        // Figure c is compared with selected column c + 1, since column 0 holds the item.
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(pieces.valueAt(r, c + 1).toDouble(), expected[r][c]) << "piece " << r << " column " << c + 1;
        EXPECT_EQ(pieces.valueAt(r, 6).toLongLong(), teakLong) << "piece " << r << " has its length range";
    }
    w.hide();
}

// A date the order's or the challan's date box refuses, then Alt+S straight
// from it: the letter leaves the box as a click on Save does, the date is
// refused once with the focus kept on it, and nothing is stored. An order
// takes a date of another year, as its box does.
TEST_F(Order_Keys, AltSFromARefusedDateSavesNothing)
{
    // One row of the table is one window with one refused date. make returns a new window that the
    // caller owns, typed as the common base so the same loop can drive both kinds.
    struct Case {
        const char *window, *typed, *refusal, *table;
        std::function<Document_Form *()> make;
    };
    const auto order = [] { return new frmSJOEntry; };
    const auto challan = [] { return new frmDeliveryEnt; };
    // 01/04/2027 is a real date, one day past the end of the open year, so that refusal comes from
    // the year's range and not from the calendar.
    const Case cases[] = {
        {"order", "31042026", "31/04/2026 does not exist: April 2026 has 30 days.", "PO_Main", order},
        {"challan", "31042026", "31/04/2026 does not exist: April 2026 has 30 days.", "Delivery_Main", challan},
        {"challan", "01042027", "Please Enter Date In Between\r\n01/04/2026 and 31/03/2027. . .", "Delivery_Main", challan},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.window) + ", " + c.typed);
        // A new window for each case, so no date or focus is carried over from the case before.
        std::unique_ptr<Document_Form> w(c.make());
        test::Show_Keyed_Window(*w);
        // Counts afresh at each call. The result is compared with the count taken before the keys,
        // not with zero, because earlier tests have left documents in these tables.
        const auto count = [&] { return Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + c.table).toInt(); };
        const int stored = count();
        // Empty until the date has the focus, so the single box expected below can only come from
        // the refused date and the Alt+S after it.
        std::optional<test::Box_Answers> answers;
        test::Keyboard kb;
        kb.alt('a')
            .until([&] { return test::Focus() == w->MSK[0]; }, "the date has the focus")
            .check([&] { answers.emplace(); })
            .type(c.typed)
            .altKey('s')
            .check([&] {
                // The assertion leaves only this lambda when it fails, not the whole test. Two
                // boxes here would mean the date was refused once on leaving the box and again by
                // the save.
                ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
                EXPECT_TRUE(answers->lastPrompt().contains(c.refusal)) << answers->lastPrompt().toStdString();
                EXPECT_EQ(test::Focus(), w->MSK[0]);
                EXPECT_TRUE(w->Is_Adding) << "nothing saved";
            });
        ASSERT_TRUE(kb.run(30));
        answers.reset();
        EXPECT_EQ(count(), stored);
        // Takes the place of the answers just reset, so a box raised while the unfinished document
        // is cancelled does not wait for a person.
        test::Box_Answers quiet;
        w->CmdCancel_Click();
        w->hide();
    }
}

} // namespace
