// The master windows keyed as a clerk keys them, from Add to Save: every key
// to whichever control has the focus, lists and lookups answered inside
// their own windows, and the saved rows read back from the year the chooser
// made. A drop-down list that kept reopening would stop the script at its
// watchdog instead of hanging the run.

#include "company/years.h"
#include "core/session.h"
#include "masters/FrmBillSr.h"
#include "masters/FrmLedgerMas.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "masters/frmItemMaster.h"
#include "masters/frmLengthRangeMast.h"
#include "platform/db.h"
#include "platform/maskdate.h"
#include "support/chooseryear.h"
#include "support/keyboard.h"
#include "support/testdb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The year is opened once for the suite, so rows saved by one test are there for the next; the
// tests therefore save under different codes. A test builds a whole script of keys on a Keyboard,
// plays it with run, and then reads the saved row back by SQL.
class Master_Keys : public ::testing::Test {
protected:
    // The order matters: the test databases come first, then the company row in Common_Conn, then
    // its year, and only then the inserts through Year_Conn. INSERT IGNORE lets the suite go on
    // when company 7 is already there.
    static void SetUpTestSuite()
    {
        test::Use_Test_Databases();
        Common_Conn.exec("INSERT IGNORE INTO mycomp (AutoTrNo, Ac_Name, KapatStyle, TdsStyle, Editing) "
                         "VALUES (7, 'SAGAR SAW MILL', 'B', 'B', 0)");
        test::Open_Chooser_Year(7, 2041);
        Ensure_System_Ledgers(Year_Conn, 7); // as opening the year makes them
        // Made before the masters under test, so that what a test picks is
        // neither the first nor the last row of its table.
        Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('NOS', 'NUMBERS'), ('CFT', 'CUBIC FEET'), "
                       "('MTR', 'METRE')");
        Year_Conn.exec("INSERT INTO ItemGroupMaster (Code, Name) VALUES ('PLY', 'PLYWOOD'), ('LOG', 'ROUND LOGS'), "
                       "('SWN', 'SAWN TIMBER')");
        Year_Conn.exec("INSERT INTO FormMast (Code, Name, TPer1, TPer2, TPer3, ExciseFlg) VALUES "
                       "('G0', 'GST NIL', 0, 0, 0, 0), ('G18', 'GST 18%', 9, 9, 18, 0), ('G28', 'GST 28%', 14, 14, 28, 0)");
        Year_Conn.exec("INSERT INTO ItemMaster (ItemCode, ItemDesc, OpRate, StkReq, InEdit) VALUES "
                       "('PINE', 'PINE LOGS', 1, 1, 0), ('SAL', 'SAL LOGS', 1, 1, 0), ('TEAK', 'TEAK LOGS', 1, 1, 0), "
                       "('WAL', 'WALNUT', 1, 1, 0)");
        Year_Conn.exec("INSERT INTO Master (AC_CODE, AC_NAME, FLGTYPE, CT_CODE, OP_BAL, CL_BAL) VALUES "
                       "('ANAND', 'ANAND TIMBER', 'R', 7, 0, 0), ('SBI', 'STATE BANK', 'B', 3, 0, 0)");
    }
    static void TearDownTestSuite()
    {
        // The other masters' tests work on the template year.
        Year_Conn.close();
    }
    void SetUp() override
    {
        Is_Admin = true;
        User_Id = 7;
        Company_No = 7;
    }

    static void Open(QWidget &w)
    {
        // Keys go to whichever control has the focus, so the window has to be shown, active and
        // through its pending events before a script starts.
        w.show();
        w.activateWindow();
        QApplication::processEvents();
    }
    static bool List_Open(QComboBox *combo) { return combo->view()->isVisible(); }
    static QVariant Value(const QString &sql) { return Year_Conn.scalar(sql); }
};

TEST_F(Master_Keys, AnItemIsKeyedFromAddToSaveThroughItsStockList)
{
    frmItemMaster w;
    w.Form_Load();
    Open(w);
    test::Keyboard kb;
    // The lambdas run during kb.run, in step with the keys, not while the chain is built. CFT, LOG
    // and G18 are typed as codes but stored as the ids of their rows. No key opens the stock list:
    // it drops down when the focus arrives, and the wait keeps Down and Return from being sent too
    // early. The next wait asks for both a closed list and a moved focus, which a list that kept
    // reopening would not meet.
    kb.alt('a')
        .check([&] { EXPECT_EQ(test::Focus(), w.txt[0]); })
        .type("TK02").enter().type("TEAK ROUND LOG").enter()
        .type("CFT").enter()
        .check([&] { EXPECT_EQ(w.lblUnitName->text(), "CUBIC FEET"); })
        .type("LOG").enter().type("4403").enter().type("G18").enter()
        .type("10").enter().type("1").enter().type("5000").enter().type("650").enter()
        .until([&] { return List_Open(w.cboStkReq); }, "the Stock Req. list open")
        .key(Qt::Key_Down).enter()
        .until([&] { return !List_Open(w.cboStkReq) && test::Focus() != w.cboStkReq; }, "the focus past the list")
        .key(Qt::Key_PageDown).enter()
        .until([&] { return !w.In_Entry(); }, "the item saved");
    // A script that stops part-way ends the test here, so the query below is not judged against an
    // entry that was not saved.
    ASSERT_TRUE(kb.run(40));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    // Left joins keep the item's row even when an id matches nothing, so a unit, group or rate
    // stored wrongly fails in its own column instead of making the row vanish.
    const db::Recordset rs = Year_Conn.execute(
        "SELECT i.ItemDesc, u.Code, g.Code, i.HSNNo, f.Code, i.OpQty, i.OpRate, i.OpValue, i.SaleRate, i.StkReq "
        "FROM ItemMaster i LEFT JOIN UnitMast u ON u.Autotrno = i.UnitAuto LEFT JOIN ItemGroupMaster g ON "
        "g.Autotrno = i.grpauto LEFT JOIN FormMast f ON f.Autotrno = i.GSTAuto WHERE i.ItemCode = 'TK02'");
    ASSERT_EQ(rs.recordCount(), 1);
    // The opening value is keyed as 5000 although 10 at a rate of 1 comes to 10, so this also
    // shows that the typed value is kept and not worked out again. The last 2 is what one Down in
    // the stock list stores.
    const QStringList expected = {"TEAK ROUND LOG", "CFT", "LOG", "4403", "G18", "10", "1", "5000", "650", "2"};
    // Zeros after a decimal point are cut, so 5000.00 compares as 5000; the pattern needs the
    // point, so a plain 5000 keeps its zeros. The column number goes into the failure message.
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(db::Recordset::toText(rs.valueAt(0, c)).trimmed().remove(QRegularExpression("\\.0+$")), expected[c])
            << c;
}

TEST_F(Master_Keys, ALengthRangeIsKeyedFromAddToSaveAndEscLeavesItsListWithoutReopening)
{
    frmLengthRangeMast w;
    w.Form_Load();
    Open(w);
    test::Keyboard kb;
    // The Calc On list drops down by itself when Return leaves the end of the range, and Esc is
    // sent only once it is open. The box then keeps the focus with its list closed, so Down
    // changes the value in place, from Foot (0) to Inch (1), and Return moves on.
    kb.alt('a')
        .type("R36").enter().type("3 TO 6 FEET").enter().type("SAL").enter()
        .check([&] { EXPECT_EQ(w.lblUnitName->text(), "SAL LOGS"); })
        .type("3").enter().type("5.99").enter()
        .until([&] { return List_Open(w.cboCalc); }, "the Calc On list open")
        .esc()
        .check([&] {
            // Twenty turns of the event loop, each given up to 10 ms, let a deferred reopening
            // happen before the check; looking at once could miss it.
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_FALSE(List_Open(w.cboCalc)) << "Esc closes the list for good";
            EXPECT_EQ(test::Focus(), w.cboCalc);
        })
        .key(Qt::Key_Down) // the closed list takes the arrow: Inch
        .enter()
        .check([&] { EXPECT_NE(test::Focus(), w.cboCalc); })
        .key(Qt::Key_PageDown).enter()
        .until([&] { return !w.In_Entry(); }, "the range saved");
    ASSERT_TRUE(kb.run(40));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    const db::Recordset rs = Year_Conn.execute("SELECT r.Name, i.ItemCode, r.StartRange, r.EndRange, r.CalcOn FROM "
                                               "lengthrangemaster r JOIN ItemMaster i ON i.Autotrno = r.ItemAuto "
                                               "WHERE r.Code = 'R36'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("Name"), "3 TO 6 FEET");
    EXPECT_EQ(rs.text("ItemCode"), "SAL");
    EXPECT_DOUBLE_EQ(rs.value("StartRange").toDouble(), 3);
    EXPECT_DOUBLE_EQ(rs.value("EndRange").toDouble(), 5.99);
    EXPECT_EQ(rs.value("CalcOn").toInt(), 1);
}

TEST_F(Master_Keys, AGstRateIsKeyedWithItsLedgersPickedInTheLookup)
{
    frmFormMasterNew w;
    w.Form_Load();
    Open(w);
    test::Keyboard kb;
    // F10 opens the lookup, and waitDialog holds the next keys until it is up; otherwise they
    // would go to the box behind it. Return in the lookup picks, the next one leaves the ledger
    // box, and one more passes the SGST rate, which already holds 6.
    kb.alt('a')
        .type("G12").enter().type("GST 12%").enter()
        .type("6").enter() // CGST; SGST and IGST follow it
        .check([&] {
            // The single 6 typed for CGST fills SGST as well, and the focus goes on to the display
            // name. IGST is checked further down as 6 + 6 = 12.
            EXPECT_EQ(w.txt[3]->text(), "6");
            EXPECT_EQ(test::Focus(), w.txt[5]);
            EXPECT_EQ(w.txt[5]->palette().color(QPalette::Base), QColor(0xD9, 0xD6, 0xFE));
        })
        .type("CGST").enter()
        .f10().waitDialog().type("CGST").enter()
        .check([&] { EXPECT_EQ(w.ACName[0]->text(), "CGST A/C"); })
        .enter()
        .enter().type("SGST").enter()
        .f10().waitDialog().type("SGST").enter()
        .enter()
        .check([&] { EXPECT_EQ(w.txt[4]->text(), "12"); })
        .key(Qt::Key_PageDown).enter()
        .until([&] { return !w.In_Entry(); }, "the rate saved");
    ASSERT_TRUE(kb.run(40));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    // Master is joined twice, once for each ledger. The second column needs an alias because both
    // are called AC_CODE and the checks below fetch them by name.
    const db::Recordset rs = Year_Conn.execute(
        "SELECT f.Name, f.TPer1, f.TPer2, f.TPer3, f.Disp_Name1, f.Disp_Name2, m.AC_CODE, m1.AC_CODE AS second, "
        "f.ExciseFlg FROM FormMast f LEFT JOIN Master m ON m.Autotrno = f.Party_Autotrno LEFT JOIN Master m1 ON "
        "m1.Autotrno = f.Party_Autotrno1 WHERE f.Code = 'G12'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("Name"), "GST 12%");
    EXPECT_DOUBLE_EQ(rs.value("TPer1").toDouble(), 6);
    EXPECT_DOUBLE_EQ(rs.value("TPer2").toDouble(), 6);
    EXPECT_DOUBLE_EQ(rs.value("TPer3").toDouble(), 12);
    EXPECT_EQ(rs.text("Disp_Name1"), "CGST");
    EXPECT_EQ(rs.text("Disp_Name2"), "SGST");
    EXPECT_EQ(rs.text("AC_CODE"), "CGST A/C");
    EXPECT_EQ(rs.text("second"), "SGST A/C");
    EXPECT_EQ(rs.value("ExciseFlg").toInt(), 0);
}

// A ledger typed into its box by code or by name is the ledger saved; a
// text naming no tax ledger opens the list, and Esc there leaves the box
// empty rather than showing a ledger the rate does not hold.
TEST_F(Master_Keys, AGstRateTakesItsLedgersTypedByCodeOrName)
{
    frmFormMasterNew w;
    w.Form_Load();
    Open(w);
    const auto id = [](const char *code) {
        return Value(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_CODE = '%1'").arg(code)).toLongLong();
    };
    test::Keyboard kb;
    // The first ledger is typed by its code in small letters, the second by its name. The third
    // text matches nothing and opens the list, which Esc leaves without a pick.
    kb.alt('a')
        .type("G5").enter().type("GST 5%").enter()
        .type("2.5").enter().type("CGST 2.5%").enter()
        .type("cgst a/c").enter()
        .check([&] {
            // In this window ACName holds the ledger's code, AC_Auto its id, and the box itself
            // shows the name. The VAT class window has it the other way round: the box shows the
            // code and ACName the name.
            EXPECT_EQ(w.ACName[0]->text(), "CGST A/C");
            EXPECT_EQ(w.AC_Auto[0]->text().toLongLong(), id("CGST A/C"));
            EXPECT_EQ(w.txt[8]->text(), "CGST ACCOUNT");
        })
        .enter().type("SGST 2.5%").enter()
        .type("SGST ACCOUNT").enter()
        .check([&] { EXPECT_EQ(w.ACName[1]->text(), "SGST A/C"); })
        .enter().type("IGST 5%").enter()
        .type("NO SUCH LEDGER").enter()
        .waitDialog().esc()
        .check([&] {
            EXPECT_EQ(w.txt[10]->text(), "");
            EXPECT_EQ(w.txt[4]->text(), "5");
        })
        .key(Qt::Key_PageDown).enter()
        .until([&] { return !w.In_Entry(); }, "the rate saved");
    ASSERT_TRUE(kb.run(40));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    const db::Recordset rs = Year_Conn.execute(
        "SELECT Party_Autotrno, Party_Autotrno1, Party_Autotrno2 FROM FormMast WHERE Code = 'G5'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0).toLongLong(), id("CGST A/C"));
    EXPECT_EQ(rs.valueAt(0, 1).toLongLong(), id("SGST A/C"));
    // No IGST ledger was picked. A null would also read as 0 here, so either way of storing "none"
    // passes.
    EXPECT_EQ(rs.valueAt(0, 2).toLongLong(), 0);
}

// The VAT-era class's ledger boxes show a ledger's code: one typed by its
// code, or by its name, with Return is the ledger saved, as a pick with F10
// is. A text naming no ledger opens the list; Esc there leaves the box with
// the ledger held (none), never with a code that is not saved.
TEST_F(Master_Keys, AVatClassTakesItsLedgersTypedByCodeOrName)
{
    Year_Conn.exec("INSERT INTO Master (AC_CODE, AC_NAME, FLGTYPE, CT_CODE, OP_BAL, CL_BAL) VALUES "
                   "('VATOUT', 'VAT OUTPUT', 'O', 18, 0, 0), ('ADLVAT', 'ADDITIONAL VAT', 'O', 18, 0, 0)");
    const auto id = [](const char *code) {
        return Value(QStringLiteral("SELECT Autotrno FROM Master WHERE AC_CODE = '%1'").arg(code)).toLongLong();
    };
    frmFormMaster w;
    w.Form_Load();
    Open(w);
    test::Keyboard kb;
    // The name is left with the mouse instead of Return, which goes to the ledger boxes past the
    // controls in between. In those boxes one Return both takes the ledger and moves to the next
    // box. After Esc in the list the focus goes on to cbo[5] without another key, and Alt+S saves
    // from there.
    kb.alt('a')
        .type("V4").enter().type("VAT 4% + ADDL")
        .check([&] { w.txt[8]->setFocus(Qt::MouseFocusReason); }) // the clerk goes to the ledgers with the mouse
        .until([&] { return test::Focus() == w.txt[8]; }, "the Stax A/C box")
        .type("VATOUT").enter()
        .check([&] {
            EXPECT_EQ(w.AC_Auto[0]->text().toLongLong(), id("VATOUT"));
            EXPECT_EQ(w.ACName[0]->text(), "VAT OUTPUT");
            EXPECT_EQ(w.txt[8]->text(), "VATOUT");
            EXPECT_EQ(test::Focus(), w.txt[9]);
        })
        .type("additional vat").enter()
        .check([&] {
            EXPECT_EQ(w.AC_Auto[1]->text().toLongLong(), id("ADLVAT"));
            EXPECT_EQ(w.txt[9]->text(), "ADLVAT");
        })
        .type("NO SUCH LEDGER").enter()
        .waitDialog().esc()
        .check([&] {
            EXPECT_EQ(w.txt[10]->text(), "");
            EXPECT_EQ(w.AC_Auto[2]->text().toLongLong(), 0);
        })
        .until([&] { return test::Focus() == w.cbo[5]; }, "on to Calculation on Basic")
        .alt('s')
        .until([&] { return !w.In_Entry(); }, "the class saved");
    ASSERT_TRUE(kb.run(40));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    const db::Recordset rs = Year_Conn.execute(
        "SELECT Party_Autotrno, Party_Autotrno1, Party_Autotrno2 FROM FormMast WHERE Code = 'V4'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 0).toLongLong(), id("VATOUT"));
    EXPECT_EQ(rs.valueAt(0, 1).toLongLong(), id("ADLVAT"));
    EXPECT_EQ(rs.valueAt(0, 2).toLongLong(), 0);
    EXPECT_EQ(w.txt[8]->text(), "VATOUT") << "shown again from the saved row";
}

// A clerk who knows the keys types the code while the window is still busy
// with Add: the window's own deferred work may then run between the first
// key and the second. Whatever runs between them, no key is lost.
template <typename Window> std::string Code_Typed_Ahead(const QString &code)
{
    // Presses Add in a new window, types the code and returns what the box then holds. Failures
    // before that come back as text too, so the caller's comparison prints the reason. The code
    // must have at least one character, as its first key is sent on its own.
    Window w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    // sendEvent delivers at once, without a turn of the event loop, so sending a key does not
    // itself let the window's deferred work run. The focus is read again for each key because that
    // work may have moved it.
    const auto press = [](QChar c) {
        QWidget *focus = test::Focus();
        // Covers digits and the letters A to Z only: 4 gives Key_0 + 4 and S gives Key_A + 18. The
        // character also goes along as the event's text, which is what a line edit inserts.
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A + (c.toUpper().unicode() - 'A');
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(focus, &up);
    };
    QPushButton *add = nullptr;
    // Add is found by its Alt letter, as the windows name the button differently (CmdAdd, BtnAdd).
    // Hidden and disabled buttons are passed over, and if several match, the last one found is
    // used.
    for (QPushButton *b : w.template findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && b->text().contains(QLatin1String("&A"), Qt::CaseInsensitive))
            add = b;
    if (!add)
        return "(no Add button)";
    add->click();
    press(code.at(0)); // before the window has had its next turn
    // Work the window put off during Add runs here. If it selected the box's text, the next key
    // would replace the first, and V4 would come back as 4.
    QApplication::processEvents();
    for (const QChar c : code.mid(1))
        press(c);
    auto *box = qobject_cast<QLineEdit *>(test::Focus());
    return box ? box->text().toStdString() : "(the focus is not in a box)";
}

TEST_F(Master_Keys, ACodeTypedAheadOfTheWindowKeepsEveryKey)
{
    // Nothing is saved in this test, so SW is still free when the bill series test saves it.
    EXPECT_EQ(Code_Typed_Ahead<frmFormMaster>(QStringLiteral("V4")), "V4") << "tax class";
    EXPECT_EQ(Code_Typed_Ahead<FrmBillSr>(QStringLiteral("SW")), "SW") << "bill series";
    EXPECT_EQ(Code_Typed_Ahead<FrmLedgerMas>(QStringLiteral("RAJ02")), "RAJ02") << "ledger";
}

TEST_F(Master_Keys, ABillSeriesIsKeyedWithItsAccountAndSavedWithEnterOnSave)
{
    FrmBillSr w;
    w.Form_Load();
    Open(w);
    test::Keyboard kb;
    // The code is typed in small letters and held in capitals. The Return that leaves the last box
    // lands on Save, so the next one presses it; Add being enabled again shows that the entry has
    // ended.
    kb.alt('a')
        .type("sw").enter()
        .check([&] { EXPECT_EQ(w.Text1[0]->text(), "SW"); })
        .type("LS").enter().type("ANAND").enter()
        .check([&] { EXPECT_EQ(test::Focus(), w.BtnSave) << "the next control after the boxes: " << test::Focus()->objectName().toStdString(); })
        .enter()
        .until([&] { return w.BtnAdd->isEnabled(); }, "the series saved");
    ASSERT_TRUE(kb.run(40));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    // Despite their names, ac_code and p_code hold ids of rows in Master. The inner joins turn
    // them back into codes, and both have to match for the row to come back.
    const db::Recordset rs = Year_Conn.execute("SELECT a.AC_CODE, p.AC_CODE AS party FROM BillSrno b JOIN Master a ON "
                                               "a.Autotrno = b.ac_code JOIN Master p ON p.Autotrno = b.p_code "
                                               "WHERE b.srno = 'SW'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("AC_CODE"), "LS");
    EXPECT_EQ(rs.text("party"), "ANAND");
}

TEST_F(Master_Keys, ALedgerIsKeyedFromAddToSaveAndTheBoxBeingTypedInShowsLightRed)
{
    FrmLedgerMas w;
    w.Form_Load();
    Open(w);
    const QColor lightRed(255, 192, 192);
    test::Keyboard kb;
    // Three lists drop down by themselves as the focus reaches them, and each wait keeps the next
    // key from arriving before its list is open. Down in the first moves to Firm; a bare Return in
    // the other two takes the entry already current, stored as 0. The runs of Returns pass boxes
    // without typing, so their number follows the window's order of controls: a box added or moved
    // among them shifts the keys that follow.
    kb.alt('a')
        .type("RAJ01").enter()
        .check([&] { EXPECT_EQ(test::Focus(), w.MSK0); })
        .enter() // today's date stays
        .check([&] {
            EXPECT_EQ(test::Focus(), w.Text1[1]);
            EXPECT_EQ(w.Text1[1]->palette().color(QPalette::Base), lightRed);
            EXPECT_EQ(w.Text1[0]->palette().color(QPalette::Base), QColor(Qt::white));
        })
        .type("RAJ TIMBER MART").enter()
        .until([&] { return List_Open(w.Combo1); }, "the firm status list open")
        .key(Qt::Key_Down).enter()
        .until([&] { return test::Focus() == w.Text1[3]; }, "the first address line")
        .type("MARKET YARD").enter().enter().enter().enter()
        .type("SURAT").enter().type("GUJARAT").enter()
        .enter().enter().enter().enter() // telephones, mobile, fax
        .check([&] { EXPECT_EQ(test::Focus(), w.Text1[19]); })
        .type("SUNDRY DEBTORS").enter()
        .enter().enter().enter() // tax class, check post, e-mail
        .type("r").enter()
        .type("24AAACR1234K1Z5").enter().enter().enter().enter()
        .until([&] { return List_Open(w.cboRegistration); }, "the registration list open")
        .enter()
        .until([&] { return List_Open(w.cbodepriReq); }, "the depreciation list open")
        .enter()
        .until([&] { return test::Focus() == w.Text1[33]; }, "the opening balance")
        .type("1000").enter()
        .check([&] { EXPECT_EQ(test::Focus(), w.list1); })
        .key(Qt::Key_Down).enter()
        .enter().enter() // credit days and limit
        .alt('s')
        .until([&] { return w.CmdAdd->isEnabled(); }, "the ledger saved");
    ASSERT_TRUE(kb.run(60));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();

    const db::Recordset rs = Year_Conn.execute("SELECT AC_NAME, Firm_Status, F_ADD1, F_CITY, CT_CODE, FLGTYPE, GSTNo, "
                                               "RegistrationType, DeprecitionReq, OP_BAL, CL_BAL FROM Master "
                                               "WHERE AC_CODE = 'RAJ01'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("AC_NAME"), "RAJ TIMBER MART");
    EXPECT_EQ(rs.text("Firm_Status"), "Firm");
    EXPECT_EQ(rs.text("F_ADD1"), "MARKET YARD");
    EXPECT_EQ(rs.text("F_CITY"), "SURAT");
    EXPECT_EQ(rs.value("CT_CODE").toInt(), 7);
    EXPECT_EQ(rs.text("FLGTYPE"), "R");
    EXPECT_EQ(rs.text("GSTNo"), "24AAACR1234K1Z5");
    EXPECT_EQ(rs.value("RegistrationType").toInt(), 0);
    EXPECT_EQ(rs.value("DeprecitionReq").toInt(), 0);
    // One Down in list1 chooses the side that is stored as negative, so 1000 becomes -1000. The
    // closing balance of a new ledger is saved equal to its opening balance.
    EXPECT_DOUBLE_EQ(rs.value("OP_BAL").toDouble(), -1000);
    EXPECT_DOUBLE_EQ(rs.value("CL_BAL").toDouble(), -1000);
}

// Cancel disables itself; the focus it held must not fall to the next
// button, Delete, where the Return a clerk keys next to add again would ask
// to delete the ledger shown.
TEST_F(Master_Keys, AfterCancelReturnAddsAgainAndDeletesNothing)
{
    FrmLedgerMas w;
    w.Form_Load();
    Open(w);
    const qint64 ledgers = Value("SELECT COUNT(*) FROM Master").toLongLong();
    test::Keyboard kb;
    // The Return after the first cancel is the key under test: it has to start a new entry, seen
    // by Save becoming enabled and the focus being in the code box. The second cancel closes that
    // entry before the ledgers are counted again.
    kb.alt('a')
        .type("GONE1")
        .alt('c')
        .until([&] { return w.CmdAdd->isEnabled(); }, "the entry cancelled")
        .check([&] { EXPECT_EQ(test::Focus(), w.CmdAdd); })
        .enter()
        .until([&] { return w.CmdSave->isEnabled(); }, "Return on Add starts a new ledger")
        .check([&] { EXPECT_EQ(test::Focus(), w.Text1[0]); })
        .alt('c')
        .until([&] { return w.CmdAdd->isEnabled(); }, "the second entry cancelled");
    ASSERT_TRUE(kb.run(30));
    // A question whether to delete the ledger would show up here as a recorded box.
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Master").toLongLong(), ledgers);

    // The item master cancels the same way.
    frmItemMaster items;
    items.Form_Load();
    // The ledger window is still open, so the item window has to become the active one before its
    // own script is played.
    Open(items);
    const qint64 itemCount = Value("SELECT COUNT(*) FROM ItemMaster").toLongLong();
    test::Keyboard again;
    again.alt('a')
        .type("GONE2")
        .alt('c')
        .until([&] { return !items.In_Entry(); }, "the item entry cancelled")
        .check([&] { EXPECT_EQ(test::Focus(), items.CmdAdd); })
        .enter()
        .until([&] { return items.In_Entry(); }, "Return on Add starts a new item")
        .alt('c')
        .until([&] { return !items.In_Entry(); }, "the second item entry cancelled");
    ASSERT_TRUE(again.run(30));
    EXPECT_TRUE(again.boxes().isEmpty()) << again.boxes().join(" | ").toStdString();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM ItemMaster").toLongLong(), itemCount);
}

} // namespace
