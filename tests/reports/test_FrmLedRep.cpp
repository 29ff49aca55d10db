// The ledger report window offscreen: how each mode arranges it, the period
// check, the marking of ledgers and groups, the report key and values each
// mode hands the viewer, and what a cancelled pick or a failed build leaves.
#include "ledger_fixture.h"

#include "lookup/marker.h"
#include "lookup/request.h"
#include "platform/datepicker.h"
#include "reports/ledger/FrmLedRep.h"
#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "reports/ledger/ledgerreports.h"
#include "viewer/request.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Closes the viewer as soon as it shows, keeping the keys it was shown for.
struct Viewer_Closer {
    QStringList keys;
    QTimer timer;
    Viewer_Closer()
    {
        // The viewer is modal, so the click that opens it does not return until it closes. The
        // timer fires inside the viewer's own event loop and can close it from there.
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            // The cast gives null when no modal window is up or when it is another kind, so
            // anything but the viewer is left alone.
            if (auto *form = qobject_cast<RepForm *>(QApplication::activeModalWidget())) {
                keys << Report_Key;
                form->reject();
            }
        });
        timer.start();
    }
};

// Base fixture of the ledger window tests. It adds two banks (kind B), a cash ledger (C), a party
// and a hidden system ledger, with one group and one receipt, so a test can tell from marks and
// balances which ledgers a mode took in.
class LedgerWindow : public Ledger_Fixture {
protected:
    void SetUp() override
    {
        Ledger_Fixture::SetUp();
        Register_Ledger_Reports();
        Reset_Report_Instances();
        Ledger(1, "HDFC", "HDFC Bank", 1000, false, "B");
        Ledger(2, "SBI", "State Bank", 0, false, "B");
        // The true leaves this ledger marked from before, so tests can see whether a run clears
        // old marks.
        Ledger(3, "CASH", "Cash", 50, true, "C");
        Ledger(4, "R4", "Ramesh Traders", 0, false);
        Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, Hide_Change) VALUES (5, 'PL', 'Profit & Loss', 1)");
        // The one movement: a cheque of 600 received in HDFC and credited to ledger 4 on 10 May
        // 2018, inside the default period.
        Line("18A0000001", 1, "BR", QDate(2018, 5, 10), 1, 0, 4, "C", 600, "Cheque");
        Common_Conn.exec("DELETE FROM Category");
        Common_Conn.exec("INSERT INTO Category (Autotrno, CT_CODE, ct_name, branchstr) VALUES (3, 'G3', 'Parties', NULL)");
        // Known starting values: a failed build must leave the key empty, a finished one empties
        // Flg_Type, and the journal must leave it at "B".
        Report_Key.clear();
        Flg_Type = "B";
    }
    // The openers set by the tests capture local variables by reference, so none may stay in place
    // after its test.
    void TearDown() override { Set_Lookup_Window_Opener(nullptr); }

    // Loads the window for a mode without showing it. The mode must be set first, because
    // Form_Load arranges the window from it.
    static void Open(FrmLedRep &w, const QString &mode)
    {
        Report_Mode = mode;
        w.Form_Load();
    }

    // A row a build before left: a build deletes it, anything else keeps it.
    static void Earlier_Build()
    {
        // No ledger of the fixture has number 999, so this row can only come from here. It carries
        // this workstation's key, as the rows of a real build would.
        Common_Conn.exec("INSERT INTO ledger (WsKey, party, debit) VALUES ('" + Workstation_Key() + "', 999, 1)");
    }
    static bool Earlier_Build_Kept() { return !Rows("party = 999").isEmpty(); }

    static QStringList Marked_Ledgers()
    {
        QStringList out;
        // BINARY makes the comparison case-sensitive, so a lower-case z in the marks does not
        // count as Z.
        db::Recordset rs = Year_Conn.execute("SELECT AC_Code FROM Master WHERE branchstr LIKE BINARY '%Z%' ORDER BY Autotrno");
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs.text("AC_Code");
        return out;
    }

    // As a member it is in place before a test opens its window, and each test starts with an
    // empty list of calls.
    test::Box_Answers boxes;
};

TEST_F(LedgerWindow, EachModeArrangesTheWindow)
{
    // The flags say which parts of the window a mode shows; journal marks the mode that swaps the
    // whole options frame for its own.
    struct Case {
        const char *mode, *caption;
        bool journal, closing, opening, month, nextPage, groups;
    };
    const Case cases[] = {
        {"General Ledger", "General Ledger", false, true, false, false, true, true},
        {"Summary Ledger", "Summary Ledger", false, false, true, true, false, true},
        {"Bank Book", "Bank Book Register", false, false, false, false, false, false},
        {"Cash Book", "Cash Book Register", false, false, false, false, false, false},
        {"Bank ReconC", "Bank Reconsilation List - Cleared", false, false, false, false, false, false},
        {"Bank ReconU", "Bank Reconsilation List - Uncleared", false, false, false, false, false, false},
        {"DailyBank", "Daily Bank Book", false, false, false, false, false, false},
        {"DailyCash", "Daily Cash Book", false, false, false, false, false, false},
        {"ChkCashP", "CheckList Cash Payment", false, false, false, false, false, false},
        {"J/V", "Journal Report", true, false, false, false, false, true},
    };
    for (const Case &c : cases) {
        FrmLedRep w;
        Open(w, c.mode);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(w.lblCaption->text(), c.caption);
        // The window is loaded but not shown here, so isVisible() would be false for everything.
        // isHidden() tells whether the part itself was hidden.
        EXPECT_EQ(w.Frame1->isHidden(), c.journal);
        EXPECT_EQ(w.Frame6->isHidden(), !c.journal);
        if (c.journal) {
            EXPECT_EQ(w.DTPicker3->value().toDateTime().date(), QDate(2018, 4, 1));
            EXPECT_EQ(w.DTPicker4->value().toDateTime().date(), QDate(2019, 3, 31));
            EXPECT_EQ(w.PrintJV->text(), "No");
            // The journal has its own frame and date pickers, so the checks below, on the other
            // frame's options, do not apply to it.
            continue;
        }
        EXPECT_EQ(!w.PrnClosing->isHidden(), c.closing);
        EXPECT_EQ(!w.PrnOpening->isHidden(), c.opening);
        EXPECT_EQ(!w.PrnMonth->isHidden(), c.month);
        EXPECT_EQ(!w.chkNextPage->isHidden(), c.nextPage);
        EXPECT_EQ(!w.Frame4->isHidden(), c.groups);
        EXPECT_EQ(w.DTPicker1->value().toDateTime().date(), QDate(2018, 4, 1));
        EXPECT_EQ(w.DTPicker2->value().toDateTime().date(), QDate(2019, 3, 31));
        EXPECT_TRUE(w.LedSel->isChecked());
        EXPECT_TRUE(w.CatAll->isChecked());
        EXPECT_TRUE(w.PrnClosing->isChecked());
        EXPECT_FALSE(w.PrnMonth->isChecked());
    }
}

TEST_F(LedgerWindow, TheOptionsFollowEachOther)
{
    FrmLedRep w;
    Open(w, "General Ledger");
    // All groups is the default, so selected groups is set first; otherwise the switch back that
    // choosing all ledgers causes would not show.
    w.CatSel->setChecked(true);
    w.LedAll->click();
    EXPECT_FALSE(w.Frame4->isEnabled());
    EXPECT_TRUE(w.CatAll->isChecked());
    w.LedSel->click();
    EXPECT_TRUE(w.Frame4->isEnabled());
    // Going back to selected ledgers enables the group choice again but does not bring back the
    // earlier pick.
    EXPECT_TRUE(w.CatAll->isChecked());

    FrmLedRep j;
    Open(j, "J/V");
    j.PrintJV->click();
    EXPECT_EQ(j.PrintJV->text(), "Yes");
    j.PrintJV->click();
    EXPECT_EQ(j.PrintJV->text(), "No");
}

TEST_F(LedgerWindow, EnterMovesOnAndTheLastOptionsGoToView)
{
    FrmLedRep w;
    Open(w, "General Ledger");
    w.show();
    // QApplication::focusWidget() reports focus only within the active window, so the window has
    // to be shown and made active before focus is tested.
    QApplication::setActiveWindow(&w);
    w.DTPicker1->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.DTPicker1, &enter);
    EXPECT_NE(QApplication::focusWidget(), w.DTPicker1);
    // sendEvent delivers the key straight to this box, whichever widget has the focus, so the
    // earlier steps need not lead here.
    QApplication::sendEvent(w.PrnClosing, &enter);
    EXPECT_EQ(QApplication::focusWidget(), w.CmdView);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(LedgerWindow, AFromDateAfterTheToDateIsRefusedAndEqualDatesAreAccepted)
{
    // The row shows whether a build ran: a refused period must leave it and the accepted one must
    // remove it.
    Earlier_Build();
    Viewer_Closer viewer;
    FrmLedRep w;
    Open(w, "Cash Book");
    w.show();
    QApplication::setActiveWindow(&w);
    w.LedAll->click();
    w.DTPicker1->setValue(QDate(2018, 6, 2));
    w.DTPicker2->setValue(QDate(2018, 6, 1));
    // Focus is put on the button first, so finding it on the from date afterwards proves the
    // window moved it there.
    w.CmdView->setFocus();
    w.CmdView->click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].prompt, "Starting Date Must Be Less than Ending Date...");
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    // The mask keeps only the icon part of the message box style, so the choice of buttons does
    // not affect the check.
    EXPECT_EQ(boxes.calls()[0].style & 0x70, vbInformation);
    EXPECT_EQ(QApplication::focusWidget(), w.DTPicker1);
    EXPECT_TRUE(Earlier_Build_Kept());
    EXPECT_TRUE(viewer.keys.isEmpty());

    // An empty from date is refused as well, with a second message and no viewer.
    w.DTPicker1->setValue(QVariant());
    w.CmdView->click();
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(viewer.keys.isEmpty());

    // From and to are now both 1 June 2018. The count of messages stays at 2, so a period of one
    // day passes.
    w.DTPicker1->setValue(QDate(2018, 6, 1));
    w.CmdView->click();
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(viewer.keys, QStringList{"CashBook"});
    EXPECT_FALSE(Earlier_Build_Kept());
    EXPECT_EQ(Balances().at(3), 50.0);
    EXPECT_TRUE(Flg_Type.isEmpty());
}

TEST_F(LedgerWindow, AllLedgersMarksTheModesKindOfLedger)
{
    // One closer serves all three runs, so its keys end up as the list of reports in the order
    // they were opened.
    Viewer_Closer viewer;
    {
        FrmLedRep w;
        Open(w, "Bank Book");
        w.LedAll->click();
        w.CmdView->click();
    }
    EXPECT_EQ(Marked_Ledgers(), (QStringList{"HDFC", "SBI"}));
    {
        FrmLedRep w;
        Open(w, "DailyCash");
        w.LedAll->click();
        w.CmdView->click();
    }
    // The banks marked by the run before are gone: each run clears the old marks before it sets
    // its own.
    EXPECT_EQ(Marked_Ledgers(), QStringList{"CASH"});
    {
        FrmLedRep w;
        Open(w, "General Ledger");
        w.LedAll->click();
        w.CmdView->click();
    }
    EXPECT_EQ(Marked_Ledgers(), (QStringList{"HDFC", "SBI", "CASH", "R4", "PL"})); // the hidden system ledger too
    EXPECT_EQ(Common_Conn.scalar("SELECT branchstr FROM Category WHERE Autotrno = 3").toString(), "Z");
    EXPECT_EQ(viewer.keys, (QStringList{"BankBook", "DailyBankCash", "GLSimple"}));
    EXPECT_EQ(Balances().size(), 5u);
}

TEST_F(LedgerWindow, TheLookupsMarkThePickedGroupsAndLedgers)
{
    Viewer_Closer viewer;
    QStringList kinds;
    // Stands in for the lookup window and really marks a row: group 3 on the common connection or
    // ledger 4 on the year's, depending on which lookup was asked for.
    Set_Lookup_Window_Opener([&] {
        kinds << Help_Kind;
        Conn_For(Help_Kind == "CATEGORY" ? "Conn" : "MainConn")
            .exec(Selection_Mark_Sql(Help_Kind, Branch_Str, Help_Kind == "CATEGORY" ? "3" : "4"));
    });
    FrmLedRep w;
    Open(w, "General Ledger");
    w.CatSel->setChecked(true);
    w.CmdView->click();
    // The groups are asked for before the ledgers, and one click leads through both lookups.
    EXPECT_EQ(kinds, (QStringList{"CATEGORY", "MASTER"}));
    EXPECT_FALSE(All_Groups);
    EXPECT_EQ(Marked_Ledgers(), QStringList{"R4"}); // the cash ledger's earlier mark is gone
    // Only the picked ledger is built, and its credit is the 600 of the receipt.
    EXPECT_EQ(Balances().size(), 1u);
    EXPECT_EQ(Num(Rows_Of(4)[0].credit), 600.0);
    EXPECT_EQ(viewer.keys, QStringList{"GLSimple"});
}

TEST_F(LedgerWindow, ACancelledPickOrTheJournalBuildsNothing)
{
    Earlier_Build();
    Viewer_Closer viewer;
    // The first pass cancels the group lookup. The second leaves all groups chosen, so only the
    // ledger lookup opens, and that one is cancelled.
    for (bool groups : {true, false}) {
        Set_Lookup_Window_Opener([&] {
            if ((Help_Kind == "CATEGORY") == groups)
                Entry_Mode = "Cancel";
        });
        FrmLedRep w;
        Open(w, "Summary Ledger");
        w.CatSel->setChecked(groups);
        w.CmdView->click();
        EXPECT_TRUE(Earlier_Build_Kept()) << groups;
        // The cash ledger began with a mark, so an empty list shows that old marks go even when
        // the pick is cancelled.
        EXPECT_TRUE(Marked_Ledgers().isEmpty()) << groups;
    }
    EXPECT_TRUE(viewer.keys.isEmpty());

    FrmLedRep j;
    Open(j, "J/V");
    j.CmdView->click();
    EXPECT_EQ(viewer.keys, QStringList{"J/V"});
    // The journal opens its viewer without building the ledger tables, so the earlier row is still
    // there.
    EXPECT_TRUE(Earlier_Build_Kept());
    EXPECT_EQ(Flg_Type, "B"); // the journal leaves it as it was
}

TEST_F(LedgerWindow, EachModeHandsTheViewerItsKey)
{
    struct Case {
        const char *mode;
        bool month;
        const char *key;
    };
    // Several modes share a key: the daily bank and cash books have one, and the check lists go by
    // their last letter, so ChkBankR and ChkCashR both give ChkCashR.
    const Case cases[] = {{"General Ledger", false, "GLSimple"}, {"Summary Ledger", false, "SumLed"},
                          {"Summary Ledger", true, "MonthlyLedger"}, {"Cash Book", false, "CashBook"},
                          {"Bank Book", false, "BankBook"}, {"Bank ReconC", false, "Bank ReconC"},
                          {"Bank ReconU", false, "Bank ReconU"}, {"DailyBank", false, "DailyBankCash"},
                          {"DailyCash", false, "DailyBankCash"}, {"ChkBankR", false, "ChkCashR"},
                          {"ChkCashR", false, "ChkCashR"}, {"ChkBankP", false, "ChkCashP"},
                          {"ChkCashP", false, "ChkCashP"}};
    for (const Case &c : cases) {
        // A new closer for each mode, so its list holds only the key of this run.
        Viewer_Closer viewer;
        FrmLedRep w;
        Open(w, c.mode);
        w.LedAll->click();
        w.PrnMonth->setChecked(c.month);
        w.CmdView->click();
        EXPECT_EQ(viewer.keys, QStringList{c.key}) << c.mode;
        // The key the viewer saw must agree with the static mapping, which needs no window.
        EXPECT_EQ(FrmLedRep::Report_Key_Of(c.mode, c.month), c.key);
    }
    // A month-wise tick means nothing outside the summary ledger.
    EXPECT_EQ(FrmLedRep::Report_Key_Of("General Ledger", true), "GLSimple");
    EXPECT_TRUE(FrmLedRep::Report_Key_Of("PopUpLedger", false).isEmpty());
    FrmLedRep popup;
    Open(popup, "PopUpLedger");
    // A mode without a key must not touch the global; the made-up value would be overwritten if
    // the click set one.
    Report_Key = "none";
    popup.CmdView->click();
    EXPECT_EQ(Report_Key, "none");
}

TEST_F(LedgerWindow, TheValuesEachReportIsHanded)
{
    Viewer_Closer viewer;
    {
        FrmLedRep w;
        Open(w, "Bank Book");
        w.LedAll->click();
        w.DTPicker1->setValue(QDate(2020, 6, 5));
        w.DTPicker2->setValue(QDate(2020, 6, 30));
        w.CmdView->click();
        // The report object is fetched by its own name, not by the viewer's key, and still holds
        // its formulas after the viewer has closed.
        report::Report &book = Report_Instance("BCLedger");
        EXPECT_EQ(book.formulaText(19), "DateTime(2020,6,5,00,00,00)");
        EXPECT_EQ(book.formulaText(20), "DateTime(2020,6,30,00,00,00)");
        // The heading is day first, while the two window fields below are month first. With 5 June
        // the two orders differ, 05/06 against 06/05, so a swap would show.
        EXPECT_EQ(book.formulaText(4), "'Range From Date : 05/06/2020  To Date : 30/06/2020'");
        EXPECT_EQ(book.formulaText(18), "'Bank Book Register'");
        EXPECT_EQ(w.MStLedDt, "06/05/2020");
        EXPECT_EQ(w.MEdLedDt, "06/30/2020");
    }
    {
        FrmLedRep w;
        Open(w, "J/V");
        w.DTPicker3->setValue(QDate(2019, 4, 1));
        w.DTPicker4->setValue(QDate(2020, 3, 31));
        w.CmdView->click();
        report::Report &journal = Report_Instance("Journal");
        // The journal's date literals have a leading space and two-digit months and days, unlike
        // the DateTime values of the bank book.
        EXPECT_EQ(journal.formulaText(9), "date( 2019,04,01)");
        EXPECT_EQ(journal.formulaText(10), "date( 2020,03,31)");
        EXPECT_TRUE(journal.formulaText(4).startsWith("'From Date : 01/04/2019  To Date : "));
    }
    {
        FrmLedRep w;
        Open(w, "General Ledger");
        w.LedAll->click();
        // Closing is ticked by default and is turned off, while next page is turned on, so the two
        // formulas must differ and neither setting can stand in for the other.
        w.PrnClosing->setChecked(false);
        w.chkNextPage->setChecked(true);
        w.CmdView->click();
        report::Report &ledger = Report_Instance("Ledger");
        EXPECT_EQ(ledger.formulaText(14), "'N'");
        EXPECT_EQ(ledger.formulaText(15), "'Y'");
        EXPECT_EQ(ledger.formulaText(17), "1");
    }
    {
        FrmLedRep w;
        Open(w, "Summary Ledger");
        w.LedAll->click();
        w.DTPicker1->setValue(QDate(2019, 4, 1));
        w.DTPicker2->setValue(QDate(2020, 3, 31));
        w.CmdView->click();
        EXPECT_EQ(Report_Instance("SumLed").formulaText(4), "'From Date: 01/04/2019 To Date : 31/03/2020'");
    }
    {
        FrmLedRep w;
        Open(w, "DailyBank");
        w.LedAll->click();
        w.DTPicker1->setValue(QDate(2018, 6, 5));
        w.DTPicker2->setValue(QDate(2018, 6, 30));
        w.CmdView->click();
        // The daily book's period is checked in the global Report_Title, not in a formula slot as
        // for the other modes.
        EXPECT_EQ(Report_Title, "From 05/06/2018 To 30/06/2018");
    }
    EXPECT_EQ(viewer.keys, (QStringList{"BankBook", "J/V", "GLSimple", "SumLed", "DailyBankCash"}));
}

TEST_F(LedgerWindow, AFailedBuildShowsItsTextKeepsTheTablesAndOpensNoViewer)
{
    Earlier_Build();
    Viewer_Closer viewer;
    Scratch_Database broken("x0052018", false);
    FrmLedRep w;
    Open(w, "General Ledger");
    w.LedAll->click();
    w.CmdView->click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    // The text comes from the database error, so only the telling part of its wording is checked.
    EXPECT_TRUE(boxes.calls()[0].prompt.contains("doesn't exist")) << boxes.calls()[0].prompt.toStdString();
    EXPECT_TRUE(viewer.keys.isEmpty());
    EXPECT_TRUE(Report_Key.isEmpty());
    // The failed build must not have cleared the rows of the one before, and the key is still as
    // SetUp left it.
    EXPECT_TRUE(Earlier_Build_Kept());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
