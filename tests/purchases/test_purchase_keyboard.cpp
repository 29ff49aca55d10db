// The GST purchase bill keyed as a clerk keys it: every key to the widget
// that has the focus, lookups and message boxes answered inside their own
// windows, in a year the chooser made, with ledgers and items made before
// and after the ones the bill uses.

#include "core/rightsgate.h"
#include "core/session.h"
#include "lookup/request.h"
#include "platform/datagrid.h"
#include "platform/maskdate.h"
#include "purchases/FrmPurEntry.h"
#include "purchases/frmPurchaseEntry.h"
#include "purchases/frmPurchaseGST1.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/lookuplist.h"
#include "support/testdb.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// Texts read in a failure's report.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

class Purchase_Keys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::Open_Keyed_Year(31, 2026, QStringLiteral("Keyed Purchases Timber"));
        test::Make_Ledger("ARJ", "Arjun Saw Mill", "SCR");
        supplier = test::Make_Ledger("BWS", "Bhil Wood Suppliers", "SCR", 0, "Madhya Pradesh");
        test::Make_Ledger("KTS", "Kota Timber Store", "SCR");
        purchase = test::Make_Ledger("PURG", "Purchase GST", "PUR");
        test::Make_Ledger("PURV", "Purchase VAT", "PUR");
        cgst = test::Make_Ledger("ICG", "Input CGST", "DUTY");
        sgst = test::Make_Ledger("ISG", "Input SGST", "DUTY");
        igst = test::Make_Ledger("IIG", "Input IGST", "DUTY");
        test::Make_Ledger("ZZS", "Zenith Sawing", "SDR");
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'Numbers'), ('CMT', 'Cubic Metre')");
        Year_Conn.exec(QString("INSERT INTO FormMast (Code, Name, TPer1, TPer2, TPer3, Party_Autotrno, Party_Autotrno1, Party_Autotrno2,"
                               " ExciseFlg) VALUES ('G5', 'GST 5%', 2.5, 2.5, 5, %1, %2, %3, 0),"
                               " ('G12', 'GST 12%', 6, 6, 12, %1, %2, %3, 0), ('G18', 'GST 18%', 9, 9, 18, %1, %2, %3, 0)")
                           .arg(cgst)
                           .arg(sgst)
                           .arg(igst));
        // Logs in cubic metres, whatever number the unit was given.
        const QString cmt = Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CMT'").toString();
        Year_Conn.exec(QString("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, SaleRate) VALUES"
                               " ('AC', 'Acacia Logs', '4403', %1, 1, 500), ('SAL', 'Sal Logs', '4403', %1, 1, 700),"
                               " ('TK', 'Teak Logs', '4403', %1, 1, 900), ('WN', 'Walnut Logs', '4403', %1, 1, 1200)")
                           .arg(cmt));
        teak = test::Item_Id("TK");
        sal = test::Item_Id("SAL");
    }

    void SetUp() override { Set_Lookup_Window_Opener(nullptr); }

    static double Balance(qint64 ledger)
    {
        return Year_Conn.scalar(QString("SELECT CL_BAL FROM Master WHERE Autotrno = %1").arg(ledger)).toDouble();
    }

    static inline qint64 supplier = 0, purchase = 0, cgst = 0, sgst = 0, igst = 0, teak = 0, sal = 0;
};

// Whether the widget with the focus is this one.
bool Focus_Is(QWidget *w)
{
    return test::Focus() == w;
}

// A new bill (PB/18) of 16/06/2026, its bill type taken as the list offers
// it, keyed on to the account.
void Key_Bill_To_Account(test::Keyboard &kb, frmPurchaseGST1 &w, const QString &billNo = "PB/18")
{
    kb.alt('a')
        .until([&] { return Focus_Is(w.txt[0]); }, "the bill number has the focus")
        .type(billNo)
        .enter()
        .until([&] { return Focus_Is(w.MSK[0]); }, "the date has the focus")
        .type("16062026")
        .enter()
        .until([&] { return QApplication::activePopupWidget() != nullptr; }, "the bill type's list open")
        .enter()
        .until([&] { return !QApplication::activePopupWidget() && Focus_Is(w.txt[1]); }, "the account has the focus");
}

// The same bill keyed on to its lines: the purchase account PURG, the
// party BWS, no vehicle, no item name.
void Key_Bill_To_Lines(test::Keyboard &kb, frmPurchaseGST1 &w, const QString &billNo = "PB/18")
{
    Key_Bill_To_Account(kb, w, billNo);
    kb.type("PURG")
        .enter()
        .until([&] { return Focus_Is(w.txt[2]); }, "the party has the focus")
        .type("BWS")
        .enter()
        .until([&] { return Focus_Is(w.txt[32]); }, "the vehicle has the focus")
        .enter()
        .until([&] { return Focus_Is(w.txt[33]); }, "the item name has the focus")
        .enter()
        .until([&] { return w.TDB1->isAncestorOf(test::Focus()) || Focus_Is(w.TDB1); }, "the lines have the focus");
}

TEST_F(Purchase_Keys, AGstBillIsKeyedFromAddToSave)
{
    frmPurchaseGST1 w;
    test::Show_Keyed_Window(w);

    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return Focus_Is(w.txt[0]); }, "the bill number has the focus")
        .type("PB/17")
        .enter()
        .until([&] { return Focus_Is(w.MSK[0]); }, "the date has the focus")
        .type("15062026")
        .enter()
        .check([&] { EXPECT_EQ(w.MSK[0]->text(), "15/06/2026"); })
        // The bill type: the list opens as it is reached, marked as the
        // list with the focus; one Return takes GST and moves on.
        .until([&] { return QApplication::activePopupWidget() != nullptr; }, "the bill type's list open")
        .check([&] { EXPECT_EQ(w.cbobilltype->palette().color(QPalette::Button), QColor(255, 192, 192)) << "the focus mark"; })
        .enter()
        .until([&] { return !QApplication::activePopupWidget() && Focus_Is(w.txt[1]); }, "one Return: the account has the focus")
        .check([&] {
            EXPECT_EQ(w.cbobilltype->currentText(), "GST");
            EXPECT_NE(w.cbobilltype->palette().color(QPalette::Button), QColor(255, 192, 192)) << "the mark goes with the focus";
        })
        // A code nobody has: the clerk answers No and picks from the lookup instead.
        .type("purx")
        .enter()
        .answer("Do You Want to Create New Ledger...", Qt::Key_N)
        .waitDialog()
        .type("purchase g")
        .enter()
        .until([&] { return Focus_Is(w.txt[1]); }, "back in the account")
        .check([&] {
            EXPECT_EQ(w.txt[1]->text(), "PURG");
            EXPECT_EQ(w.lblAcName->text(), "Purchase GST");
        })
        .enter()
        .until([&] { return Focus_Is(w.txt[2]); }, "the party has the focus")
        .f10()
        .waitDialog()
        .type("bhil")
        .enter()
        .until([&] { return Focus_Is(w.txt[2]); }, "back in the party")
        .enter()
        .until([&] { return Focus_Is(w.txt[32]); }, "the vehicle has the focus")
        .check([&] {
            EXPECT_EQ(w.txt[2]->text(), "BWS");
            EXPECT_EQ(w.lblPartyName->text(), "Bhil Wood Suppliers");
            EXPECT_EQ(w.txt[10]->text(), "Madhya Pradesh") << "the party's state is the place of supply";
        })
        .type("RJ20GA1234")
        .enter()
        .until([&] { return Focus_Is(w.txt[33]); }, "the item name has the focus")
        .enter()
        .until([&] { return w.TDB1->isAncestorOf(test::Focus()) || Focus_Is(w.TDB1); }, "the lines have the focus")
        // First line: a typed item code, its CMT and rate.
        .type("tk")
        .enter()
        // The description follows the code, and the cursor goes past it to Item Desc1.
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(0, 3), "Teak Logs");
            EXPECT_EQ(w.TDB1->col(), 4);
        })
        .type("BUTT END")
        .enter()
        .type("4")
        .enter()
        .type("1.5")
        .enter()
        .type("4000")
        .enter()
        .check([&] { EXPECT_EQ(test::Focus() == w.TDB1 || w.TDB1->isAncestorOf(test::Focus()), true); })
        // A second line: Insert, the item picked with F10.
        .key(Qt::Key_Insert)
        .f10()
        .waitDialog()
        .type("sal")
        .enter()
        .until([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == &w; }, "the lookup closed")
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(1, 2), "SAL");
            EXPECT_EQ(w.TDB1->cellText(1, 3), "Sal Logs");
            // Both lines stay in sight, with room for more.
            EXPECT_EQ(w.TDB1->rowAt(0), 0);
            EXPECT_GE(w.TDB1->viewport()->height(), 4 * w.TDB1->rowHeight(0));
            EXPECT_EQ(w.TDB1->col(), 4);
        })
        .enter() // no Item Desc1
        .type("2")
        .enter()
        .type("0.5")
        .enter()
        .type("3000")
        .enter()
        // Out of the grid: the charges, then the GST rate class by its name.
        .key(Qt::Key_Tab)
        .until([&] { return Focus_Is(w.txt[12]); }, "the first charge has the focus")
        .enter(9)
        .until([&] { return Focus_Is(w.txt[5]); }, "the rate class has the focus")
        .type("gst 12%")
        .enter()
        .check([&] {
            EXPECT_EQ(w.lblAmount->text(), "7500.00");
            EXPECT_EQ(w.lblNetAmount->text(), "8400.00");
        })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the bill saved");
    ASSERT_TRUE(kb.run(60));
    EXPECT_TRUE(kb.boxes() == QStringList{"Do You Want to Create New Ledger..."}) << kb.boxes().join(" | ").toStdString();

    const db::Recordset h = Year_Conn.execute("SELECT Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, VehicleNo, ToStation,"
                                              " AMOUNT, TAXAMT1, TAXAMT2, TAXAMT3, NetAmount, EntryMode, BillMode FROM Pur_Mast");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("BillNo"), "PB/17");
    EXPECT_EQ(h.value("BillDate").toDate(), QDate(2026, 6, 15));
    EXPECT_EQ(h.value("BillType").toInt(), 1);
    EXPECT_EQ(h.value("AcAuto").toLongLong(), purchase);
    EXPECT_EQ(h.value("PartyAuto").toLongLong(), supplier);
    EXPECT_EQ(h.text("VehicleNo"), "RJ20GA1234");
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 7500);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 450);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 450);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT3").toDouble(), 0);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 8400);
    EXPECT_EQ(h.value("EntryMode").toInt(), 2);
    EXPECT_EQ(h.value("BillMode").toInt(), 3);
    const qint64 id = h.value("Autotrno").toLongLong();

    const db::Recordset lines = Year_Conn.execute(
        QString("SELECT ItemAuto, Desc1, Qty, CFT, Rate, Amount FROM Pur_Sub WHERE MainAuto = %1 ORDER BY Autotrno").arg(id));
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.valueAt(0, 0).toLongLong(), teak);
    EXPECT_EQ(db::Recordset::toText(lines.valueAt(0, 1)), "BUTT END");
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 2).toDouble(), 4);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 3).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, 5).toDouble(), 6000);
    EXPECT_EQ(lines.valueAt(1, 0).toLongLong(), sal);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 3).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 5).toDouble(), 1500);

    EXPECT_DOUBLE_EQ(Balance(supplier), -8400);
    EXPECT_DOUBLE_EQ(Balance(purchase), 7500);
    EXPECT_DOUBLE_EQ(Balance(cgst), 450);
    EXPECT_DOUBLE_EQ(Balance(sgst), 450);
    EXPECT_DOUBLE_EQ(Balance(igst), 0);
    EXPECT_DOUBLE_EQ(Year_Conn.scalar(QString("SELECT BILL_Amt FROM a_mast WHERE party = %1").arg(supplier)).toDouble(), 8400);
    w.hide();
}

// Nails are kept in kilograms: on their line the CMT column is headed
// "KGS" and the clerk keys the kilograms under it; on the teak line, kept
// in cubic metres, it is headed "CMT". Whichever line the cursor is on, the
// other line's figure carries its own unit beside it. The kilograms are
// stored as keyed and priced as the window prices a CMT.
TEST_F(Purchase_Keys, ALineOfNailsNamesItsMeasureInKilograms)
{
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('KGS', 'Kilograms')");
    Year_Conn.exec("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, SaleRate)"
                   " SELECT 'NL', 'Wire Nails', '7317', Autotrno, 1, 90 FROM UnitMast WHERE Code = 'KGS'");
    frmPurchaseGST1 w;
    test::Show_Keyed_Window(w);
    const auto heading = [&] { return w.TDB1->model()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(); };

    test::Keyboard kb;
    Key_Bill_To_Lines(kb, w, "PB/NL");
    kb.check([&] { EXPECT_EQ(heading(), "CMT") << "a line without an item"; })
        .type("tk")
        .enter()
        .enter() // no Item Desc1
        .type("4")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->col(), 6);
            EXPECT_EQ(heading(), "CMT") << "teak is kept in cubic metres";
        })
        .type("1.5")
        .enter()
        .type("4000")
        .enter()
        .key(Qt::Key_Insert)
        .type("nl")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(1, 3), "Wire Nails");
            EXPECT_EQ(heading(), "KGS") << "the nails' line names its measure";
            EXPECT_EQ(w.TDB1->shownText(0, 6), "1.5000 CMT") << "the teak line's figure says what it is";
        })
        .enter() // no Item Desc1
        .type("2")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->col(), 6);
            EXPECT_EQ(heading(), "KGS");
        })
        .type("25")
        .enter()
        .type("80")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->shownText(1, 6), "25.0000") << "under its own heading";
            EXPECT_EQ(w.TDB1->cellText(1, 9), "2000.00");
        })
        .key(Qt::Key_Up)
        .check([&] {
            EXPECT_EQ(w.TDB1->row(), 0);
            EXPECT_EQ(heading(), "CMT");
            EXPECT_EQ(w.TDB1->shownText(1, 6), "25.0000 KGS");
            EXPECT_EQ(w.TDB1->shownText(0, 6), "1.5000");
        })
        .key(Qt::Key_Down)
        .check([&] { EXPECT_EQ(heading(), "KGS"); })
        .key(Qt::Key_Tab)
        .until([&] { return Focus_Is(w.txt[12]); }, "the first charge has the focus")
        .enter(9)
        .until([&] { return Focus_Is(w.txt[5]); }, "the rate class has the focus")
        .type("G18")
        .enter()
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the bill saved")
        .check([&] { EXPECT_EQ(heading(), "KGS") << "the saved bill's line as it was left"; });
    ASSERT_TRUE(kb.run(60));

    const db::Recordset lines = Year_Conn.execute("SELECT i.ItemCode, s.Qty, s.CFT, s.Amount FROM Pur_Sub s JOIN Pur_Mast p ON p.Autotrno = s.MainAuto"
                                                  " JOIN ItemMaster i ON i.Autotrno = s.ItemAuto WHERE p.BillNo = 'PB/NL' ORDER BY s.Autotrno");
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(db::Recordset::toText(lines.valueAt(1, 0)), "NL");
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 1).toDouble(), 2);
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 2).toDouble(), 25) << "the kilograms as keyed";
    EXPECT_DOUBLE_EQ(lines.valueAt(1, 3).toDouble(), 2000);
    w.hide();
}

// The single-item purchase voucher's Cash/Credit list opens as it is reached,
// and one Return takes the type and goes on to the account.
TEST_F(Purchase_Keys, TheVoucherTypeListTakesItsChoiceFromTheKeys)
{
    FrmPurEntry w;
    test::Show_Keyed_Window(w);

    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return test::Focus() == w.txt[0]; }, "the voucher number has the focus")
        .enter()
        .until([&] { return test::Focus() == w.MSK0; }, "the date has the focus")
        .type("20062026")
        .enter()
        .until([&] { return QApplication::activePopupWidget() != nullptr; }, "the type list open")
        .key(Qt::Key_Down)
        .enter()
        .until([&] { return !QApplication::activePopupWidget() && test::Focus() == w.txt[1]; }, "one Return: the account has the focus")
        .check([&] { EXPECT_EQ(w.cboTranType->currentText(), "Credit"); });
    ASSERT_TRUE(kb.run(30));
    w.hide();
}

// The bill date, a masked box, keyed after a click anywhere in it or a
// second click on another part: the digits make the whole date from its
// day, separators typed or not; a date that does not exist is refused by
// its name, nothing adjusted, and stays typed for the clerk to correct.
TEST_F(Purchase_Keys, TheBillDateTakesTheWholeDateTypedAfterAClick)
{
    using test::Date_Reach;
    struct Case {
        const char *what;
        test::Date_Keying how; // the characters clicked: 1 the day, 4 the month, 8 the year, -1 beside
        const char *typed;
        const char *refused; // the refusal's words, "" none
        const char *fix;     // typed after the refusal
        const char *kept;
    };
    const Case cases[] = {
        {"one click on the month", {Date_Reach::Click, 4}, "31032027", "", "", "31/03/2027"},
        {"one click beside the date", {Date_Reach::Click, -1}, "31/03/2027", "", "", "31/03/2027"},
        {"a second click, on the year", {Date_Reach::Second_Click, 1, 8}, "30112026", "", "", "30/11/2026"},
        {"a second click beside the date", {Date_Reach::Second_Click, 4, -1}, "01/04/2026", "", "", "01/04/2026"},
        {"typed on at once from the bill number", {Date_Reach::Typed_Ahead}, "31032027", "", "", "31/03/2027"},
        {"31 April", {Date_Reach::Click, 4}, "31042026", "31/04/2026 does not exist: April 2026 has 30 days.", "30042026",
         "30/04/2026"},
        {"29 February of a common year", {Date_Reach::Click, 1}, "29022027",
         "29/02/2027 does not exist: February 2027 has 28 days.", "28022027", "28/02/2027"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frmPurchaseGST1 w;
        test::Show_Keyed_Window(w);
        const auto date = [&w] { return static_cast<QWidget *>(w.MSK[0]); };
        const QString typed = QString::fromLatin1(c.typed);
        test::Keyboard kb;
        kb.alt('a').until([&] { return Focus_Is(w.txt[0]); }, "the bill number has the focus").type("PB/31");
        if (c.how.reach == Date_Reach::Typed_Ahead) {
            // The clerk types on before the window has turned to the date.
            kb.check([&] { test::Type_Ahead(&w, '\r' + typed + '\r'); });
        } else {
            kb.enter()
                .until([&] { return Focus_Is(w.MSK[0]); }, "the date has the focus")
                .check([&] { w.MSK[0]->setMaskText("30/09/2026"); });
            test::Key_Date(kb, &w, date, c.how, typed + '\r');
        }
        if (*c.refused) {
            kb.answer(QString::fromLatin1(c.refused))
                .check([&] {
                    EXPECT_TRUE(Focus_Is(w.MSK[0]));
                    EXPECT_EQ(w.MSK[0]->text(), QString(typed).insert(2, '/').insert(5, '/')) << "kept as typed";
                })
                .type(QString::fromLatin1(c.fix))
                .enter();
        }
        kb.until([&] { return QApplication::activePopupWidget() != nullptr; }, "the bill type's list open")
            .check([&] { EXPECT_EQ(w.MSK[0]->text(), QString::fromLatin1(c.kept)); })
            .esc();
        ASSERT_TRUE(kb.run(30));
        EXPECT_EQ(kb.boxes().size(), *c.refused ? 1 : 0) << kb.boxes().join(" | ").toStdString();
        w.hide();
    }
}

// The rate class typed by its code: Return takes that class, the list
// never opens, and the bill stores its rate.
TEST_F(Purchase_Keys, ARateClassCodeIsTakenAtReturn)
{
    frmPurchaseGST1 w;
    test::Show_Keyed_Window(w);

    test::Keyboard kb;
    Key_Bill_To_Lines(kb, w);
    kb.type("tk")
        .enter()
        .enter() // no Item Desc1
        .type("4")
        .enter()
        .type("1.5")
        .enter()
        .type("4000")
        .enter()
        .key(Qt::Key_Tab)
        .until([&] { return Focus_Is(w.txt[12]); }, "the first charge has the focus")
        .enter(9)
        .until([&] { return Focus_Is(w.txt[5]); }, "the rate class has the focus")
        .type("G18")
        .enter()
        .check([&] {
            EXPECT_TRUE(test::Open_Box_Text().isEmpty());
            EXPECT_EQ(w.txt[5]->text(), "GST 18%");
            EXPECT_EQ(w.txt[6]->text(), "18.00");
            EXPECT_FALSE(Focus_Is(w.txt[5])) << "Return moved on";
        })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the bill saved");
    ASSERT_TRUE(kb.run(60));

    const db::Recordset h = Year_Conn.execute("SELECT f.Code, p.AMOUNT, p.TAXAMT1, p.TAXAMT2, p.NetAmount FROM Pur_Mast p"
                                              " JOIN FormMast f ON f.Autotrno = p.TaxAuto WHERE p.BillNo = 'PB/18'");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.text("Code"), "G18");
    EXPECT_DOUBLE_EQ(h.value("AMOUNT").toDouble(), 6000);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT1").toDouble(), 540);
    EXPECT_DOUBLE_EQ(h.value("TAXAMT2").toDouble(), 540);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 7080);
    w.hide();
}

// A VAT bill's tax follows each change as it is keyed: a line in the grid,
// then a discount before tax, so what shows is what Save stores. The class
// box takes a class by its name; a class's code there opens the class list
// on it, and Return takes that class, not the list's first.
TEST_F(Purchase_Keys, AVatBillShowsTheNetItSavesAsEachFigureIsKeyed)
{
    const qint64 vatInput = test::Make_Ledger("IVT", "Input VAT", "DUTY");
    const qint64 discount = test::Make_Ledger("DSR", "Discount Received", "PUR");
    Year_Conn.exec(QString("INSERT INTO FormMast (Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Flat_CalcReq,"
                           " Party_Autotrno, ExciseFlg) VALUES ('V4', 'VAT 4%', 4, 1, 4, 0, 0, 0, 0, 0, %1, 1),"
                           " ('V5', 'VAT 5%', 5, 1, 5, 0, 0, 0, 0, 0, %1, 1), ('V12', 'VAT 12.5%', 12.5, 1, 12.5, 0, 0, 0, 0, 0, %1, 1)")
                       .arg(vatInput));
    const qint64 vat12 = Year_Conn.scalar("SELECT Autotrno FROM FormMast WHERE Code = 'V12'").toLongLong();
    Year_Conn.exec(QString("UPDATE Master SET TaxAuto = (SELECT Autotrno FROM FormMast WHERE Code = 'V5') WHERE AC_Code = 'PURV'"));
    Year_Conn.exec(QString("INSERT INTO INVTAX (TaxName, Party_Autotrno) VALUES ('DISCOUNT', %1)").arg(discount));

    frmPurchaseEntry w;
    test::Show_Keyed_Window(w);
    QString netShown;
    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return Focus_Is(w.txt[0]); }, "the bill number has the focus")
        .type("PV/7")
        .enter()
        .until([&] { return Focus_Is(w.MSK[0]); }, "the date has the focus")
        .type("17062026")
        .enter()
        .until([&] { return QApplication::activePopupWidget() != nullptr; }, "the bill type's list open")
        .enter() // Taxable
        .until([&] { return !QApplication::activePopupWidget() && Focus_Is(w.txt[1]); }, "the account has the focus")
        .type("PURV")
        .enter() // the account brings its VAT class
        .until([&] { return Focus_Is(w.txt[2]); }, "the party has the focus")
        .check([&] { EXPECT_EQ(w.txt[5]->text(), "VAT 5%"); })
        .type("BWS")
        .enter()
        .until([&] { return Focus_Is(w.txt[32]); }, "the vehicle has the focus")
        .enter()
        .until([&] { return Focus_Is(w.txt[33]); }, "the item name has the focus")
        .enter()
        .until([&] { return w.TDB1->isAncestorOf(test::Focus()) || Focus_Is(w.TDB1); }, "the lines have the focus")
        .type("tk")
        .enter()
        .until([&] { return w.TDB1->col() == 5; }, "the quantity's cell")
        .type("10")
        .enter()
        .until([&] { return w.TDB1->col() == 6; }, "the unit's cell")
        .enter() // the item's unit
        .until([&] { return w.TDB1->col() == 7; }, "the rate's cell")
        .type("500")
        .enter()
        .check([&] {
            EXPECT_TRUE(w.TDB1->isAncestorOf(test::Focus()) || Focus_Is(w.TDB1)) << "still in the lines";
            EXPECT_EQ(w.lblAmount->text(), "5000.00");
            EXPECT_EQ(w.txt[7]->text(), "250.00") << "the VAT on the line as it stands";
            EXPECT_EQ(w.lblNetAmount->text(), "5250.00");
        })
        .key(Qt::Key_Tab)
        .until([&] { return Focus_Is(w.txt[12]); }, "the first charge has the focus")
        .type("DISCOUNT")
        .enter()
        .enter() // no percentage
        .until([&] { return Focus_Is(w.txt[14]); }, "the charge's amount has the focus")
        .type("-1000")
        .enter()
        .check([&] {
            EXPECT_EQ(w.lblTaxableAmt->text(), "4000.00");
            EXPECT_EQ(w.txt[7]->text(), "200.00") << "5 % of the taxable amount after the discount";
            EXPECT_EQ(w.lblNetAmount->text(), "4200.00");
        })
        .enter(6)
        .until([&] { return Focus_Is(w.txt[5]); }, "the rate class has the focus")
        .type("V12")
        .enter()
        .waitDialog()
        .check([] { test::Expect_List_Opened_On("V12", "V12"); })
        .enter()
        .until([&] { return Focus_Is(w.txt[5]); }, "the pick leaves the focus in the box")
        .check([&] {
            EXPECT_EQ(w.txt[5]->text(), "VAT 12.5%");
            EXPECT_EQ(w.txt[7]->text(), "500.00");
            netShown = w.lblNetAmount->text();
        })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the bill saved");
    ASSERT_TRUE(kb.run(60));

    const db::Recordset h = Year_Conn.execute("SELECT TaxAuto, T1AMT, TaxableAmt, TaxAmt, NetAmount FROM Pur_Mast WHERE BillNo = 'PV/7'");
    ASSERT_EQ(h.recordCount(), 1);
    EXPECT_EQ(h.value("TaxAuto").toLongLong(), vat12);
    EXPECT_DOUBLE_EQ(h.value("T1AMT").toDouble(), -1000);
    EXPECT_DOUBLE_EQ(h.value("TaxableAmt").toDouble(), 4000);
    EXPECT_DOUBLE_EQ(h.value("TaxAmt").toDouble(), 500);
    EXPECT_DOUBLE_EQ(h.value("NetAmount").toDouble(), 4500);
    EXPECT_EQ(netShown, "4500.00") << "the net shown before Save is the net saved";
    w.hide();
}

// The frame that makes a new ledger from a bill does the ledger master's
// work: a clerk refused the ledger master who answers Yes is refused with
// the system's message and offered the lookup, as after No, and no ledger
// is made.
TEST_F(Purchase_Keys, TheQuickLedgerFrameAsksTheLedgerMastersRight)
{
    Common_Conn.exec(QString("DELETE FROM ParaRights WHERE UserId = %1").arg(User_Id));
    Common_Conn.exec(QString("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1, '1.3.1', 0), (%1, '4.3.2', 1)").arg(User_Id));
    Is_Admin = false;
    Open_User_Rights();
    frmPurchaseGST1 w;
    test::Show_Keyed_Window(w);

    test::Keyboard kb;
    Key_Bill_To_Account(kb, w);
    kb.type("newl")
        .enter()
        .answer("Do You Want to Create New Ledger...", Qt::Key_Y)
        .answer("Sorry.......You Have No Rights .........")
        .waitDialog()
        .check([&] { EXPECT_FALSE(w.FrameSaleDtl->Showing()); })
        .esc()
        .until([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == &w; }, "the lookup closed");
    const bool keyed = kb.run(30);
    Is_Admin = true;
    Common_Conn.exec(QString("DELETE FROM ParaRights WHERE UserId = %1").arg(User_Id));
    Open_User_Rights();
    ASSERT_TRUE(keyed);
    EXPECT_EQ(kb.boxes(), QStringList({"Do You Want to Create New Ledger...", "Sorry.......You Have No Rights ........."}));
    EXPECT_FALSE(w.FrameSaleDtl->Showing());
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM Master WHERE AC_Code = 'NEWL'").toInt(), 0);
    w.hide();
}

// A bill date the box refuses, then Alt+S straight from it: the letter leaves
// the box as a click on Save does, the date is refused once by name with the
// focus kept on it, and nothing is stored. The letter pressed Save without
// the box ever being left: the bill went on to the save's own checks, and a
// bill keyed whole was stored dateless or dated in the next year. A bill
// keyed on past its date, the date then changed, is held the same.
TEST_F(Purchase_Keys, AltSFromARefusedBillDateSavesNothing)
{
    struct Window {
        const char *name, *table;
        std::function<Purchase_Form *()> make;
    };
    const Window windows[] = {{"GST", "Pur_Mast", [] { return new frmPurchaseGST1; }},
                              {"VAT", "Pur_Mast", [] { return new frmPurchaseEntry; }}};
    struct Date {
        const char *typed, *refusal;
    };
    const Date dates[] = {{"31042026", "31/04/2026 does not exist: April 2026 has 30 days."},
                          {"01042027", "Please Enter Date In Between\r\n01/04/2026 and 31/03/2027. . ."}};
    const auto count = [](const char *table) { return Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); };
    for (const Window &window : windows) {
        const int stored = count(window.table);
        for (const Date &date : dates) {
            SCOPED_TRACE(std::string(window.name) + ", " + date.typed);
            std::unique_ptr<Purchase_Form> w(window.make());
            test::Show_Keyed_Window(*w);
            std::optional<test::Box_Answers> answers;
            test::Keyboard kb;
            kb.alt('a')
                .until([&] { return Focus_Is(w->txt[0]); }, "the bill number has the focus")
                .type("PB/77")
                .enter()
                .until([&] { return Focus_Is(w->MSK[0]); }, "the date has the focus")
                .check([&] { answers.emplace(); })
                .type(date.typed)
                .altKey('s')
                .check([&] {
                    ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
                    EXPECT_TRUE(answers->lastPrompt().contains(date.refusal)) << answers->lastPrompt().toStdString();
                    EXPECT_TRUE(Focus_Is(w->MSK[0]));
                    EXPECT_TRUE(w->Is_Adding) << "nothing saved";
                });
            ASSERT_TRUE(kb.run(30));
            answers.reset();
            test::Box_Answers quiet;
            w->CmdCancel_Click();
            ASSERT_FALSE(w->Is_Adding);
            w->hide();
        }
        EXPECT_EQ(count(window.table), stored);
    }

    frmPurchaseGST1 w;
    test::Show_Keyed_Window(w);
    const int stored = count("Pur_Mast");
    const double owed = Balance(supplier);
    std::optional<test::Box_Answers> answers;
    test::Keyboard kb;
    Key_Bill_To_Lines(kb, w, "PB/78");
    test::Key_Date(kb, &w, [&w] { return w.MSK[0]; }, {test::Date_Reach::Click, 0}, QString());
    kb.check([&] { answers.emplace(); }).type("01042027").altKey('s').check([&] {
        ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
        EXPECT_TRUE(answers->lastPrompt().startsWith("Please Enter Date In Between")) << answers->lastPrompt().toStdString();
        EXPECT_TRUE(Focus_Is(w.MSK[0]));
        EXPECT_TRUE(w.Is_Adding) << "nothing saved";
    });
    ASSERT_TRUE(kb.run(30));
    answers.reset();
    EXPECT_EQ(count("Pur_Mast"), stored);
    EXPECT_DOUBLE_EQ(Balance(supplier), owed);
    test::Box_Answers quiet;
    w.CmdCancel_Click();
    w.hide();
}

} // namespace
