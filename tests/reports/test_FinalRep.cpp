// The final-accounts window over the worked year: each mode's options, the
// statements it builds and what the viewer prints of them (PDF read back),
// the trial balances' group marks, and a failed run.
#include "reports/finals/FinalRep.h"

#include "finals_fixture.h"
#include "viewer_capture.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/msgbox.h"
#include "support/testdb.h"
#include "vouchers/saving.h"
#include "viewer/RepForm.h"
#include "reports/finals/finalprints.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

using namespace finals;

namespace {

// Base fixture of the final-accounts tests. It puts the prints and report instances into a known
// state on top of the worked-year books, and gives the tests one path from a mode name to a
// captured viewer: Run_Mode builds and loads a window, then View clicks its view button.
class Final_Window : public Finals_Fixture {
protected:
    void SetUp() override
    {
        Finals_Fixture::SetUp();
        Register_Final_Account_Prints();
        Reset_Report_Instances();
    }
    void TearDown() override
    {
        // The hook and the opener are kept outside the window, so a lambda set by one test would
        // still be called in the next unless it is cleared here.
        Set_Final_Run_Hook({});
        Set_Lookup_Window_Opener({});
    }

    // The click is passed in as a callable because the viewer opens inside it. When the run stops
    // before the viewer, the result has opened false, which the cancelled and failed cases rely
    // on.
    static Shown View(FinalRep &w)
    {
        return Catch_Viewer([&w] { w.Command1_Click(); });
    }

    // Report_Mode has to be set before Form_Load, which arranges the window from it. The window
    // lives only for this call, so each run starts with default options, while the returned Shown
    // outlives it.
    static Shown Run_Mode(const QString &mode, bool previousYear = false)
    {
        Report_Mode = mode;
        FinalRep w;
        w.show();
        w.Form_Load();
        if (previousYear) {
            // click() toggles the box as a user would and emits clicked() as well, which
            // setChecked() would not.
            w.Check1->click();
        }
        return View(w);
    }

    // Writes the layout to a PDF in the test folder and has Ghostscript turn it back into text.
    // Without Ghostscript on the path it returns an empty string, which the caller treats as a
    // failure.
    static QString Pdf_Text(const report::Layout &l, const QString &name)
    {
        const QString path = QDir(test::Temp_Folder()).filePath(name);
        report::Write_Pdf(l, path);
        const QString gs = QStandardPaths::findExecutable("gs");
        if (gs.isEmpty())
            return QString();
        QProcess p;
        // The text goes to standard output (-sOutputFile=-), so -q is needed to keep Ghostscript's
        // own banner out of it. -dNOPAUSE and -dBATCH make it run through the pages and exit
        // without waiting for a key.
        p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

TEST_F(Final_Window, EachModeShowsItsOptions)
{
    // groups says whether the group choice shows, previousYear whether the last-year box does.
    // Only the two trial balances have the first and only the balance sheet has the second.
    const struct {
        const char *mode, *caption;
        bool groups, previousYear;
    } modes[] = {
        {"Trial", "Trial Balance - Opening", true, false},
        {"ClosingSimple", "Trial Balance - Closing", true, false},
        {"TradSim", "Trading Account", false, false},
        {"P&LSim", "Profit & Loss", false, false},
        {"BalSim", "Balance Sheet", false, true},
    };
    for (const auto &m : modes) {
        Report_Mode = m.mode;
        FinalRep w;
        // isVisible() is true only when the enclosing window is shown too, so show() must come
        // before the checks on the frame and the box.
        w.show();
        w.Form_Load();
        EXPECT_EQ(w.lblCaption->text(), m.caption) << m.mode;
        EXPECT_EQ(w.FrameCategory->isVisible(), m.groups) << m.mode;
        EXPECT_EQ(w.Check1->isVisible(), m.previousYear) << m.mode;
        EXPECT_FALSE(w.Check1->isChecked()) << m.mode;
        if (m.groups) {
            EXPECT_TRUE(w.OptAll->isChecked()) << m.mode;
        }
    }
    Report_Mode = "BalSim";
    FinalRep w;
    w.show();
    w.Form_Load();
    w.Check1->click();
    Shot(w, "final-accounts-window");
    EXPECT_EQ(w.Check1->text(), "Yes");
    w.Check1->click();
    EXPECT_EQ(w.Check1->text(), "No");
    EXPECT_TRUE(w.Uses_Capital_Accounts);
    // The flag is worked out from the company type on load, so the same window must be loaded
    // again before the change shows.
    Company_Type = "Private Ltd.";
    w.Form_Load();
    EXPECT_FALSE(w.Uses_Capital_Accounts);
    w.BtnExit_Click();
    EXPECT_TRUE(Report_Mode.isEmpty());
}

TEST_F(Final_Window, TheWorkedYearPrintsItsStatements)
{
    // The runs share one set of books and their order matters: the profit and loss run changes the
    // partner's balance, and the balance sheet and closing trial balance are built on the result.
    Shown trading = Run_Mode("TradSim");
    ASSERT_TRUE(trading.opened);
    EXPECT_EQ(trading.key, "TradSim");
    // Formula values are held as formula source: a text carries its own single quotes, while a
    // number or a Boolean stands bare.
    EXPECT_EQ(trading.formulas.value(8), "'Trading Account - Simple'");
    EXPECT_EQ(trading.formulas.value(4), "0");
    EXPECT_EQ(trading.formulas.value(3), "'Posting Date : '");
    EXPECT_EQ(trading.texts("LeftCaption"), (QStringList{"OPENING STOCK", "Trading Expenses", "    Freight", "    Purchases",
                                                          "Gross Profit C/f. To P&L"}));
    // Ledgers are indented four spaces under their group. The right side has only three captions,
    // so two blanks pad it to the five rows of the left.
    EXPECT_EQ(trading.texts("RightCaption"), (QStringList{"Sales Accounts", "    Sales", "CLOSING STOCK", "", ""}));
    Shot(trading.layout, "trading");
    // Gross profit on the left is the balancing figure, so both sides must come to the same total.
    EXPECT_EQ(trading.texts("LeftTotal"), QStringList{"38000.00"});
    EXPECT_EQ(trading.texts("RightTotal"), QStringList{"38000.00"});

    Shown pl = Run_Mode("P&LSim");
    ASSERT_TRUE(pl.opened);
    // Profit and loss prints through the same report as the trading account; formula 8, the title,
    // is what tells them apart.
    EXPECT_EQ(pl.key, "TradSim");
    EXPECT_EQ(pl.formulas.value(8), "'Profit & Loss Account - Simple'");
    EXPECT_EQ(pl.texts("LeftTotal"), QStringList{"12500.00"});
    // The run has written to the books: the partner stands at -12000 where a run fails, and at
    // -16500 here, a change of 4500.
    EXPECT_EQ(Balance(Partner_X), -16500.0);

    Post_Date = "31/03/2020";
    Shown sheet = Run_Mode("BalSim");
    ASSERT_TRUE(sheet.opened);
    EXPECT_EQ(sheet.key, "BalSim");
    EXPECT_EQ(sheet.formulas.value(3), "'For the Year :  2019- 2020 Posting To Date : 31/03/2020'");
    EXPECT_EQ(sheet.formulas.value(4), "1");
    EXPECT_EQ(sheet.formulas.value(9), "False");
    // The cells are joined and trimmed so that blank ones in the column still count as empty.
    EXPECT_EQ(sheet.texts("LeftOpening").join("").trimmed(), "") << "no last-year column unless asked";
    const QString pdf = Pdf_Text(sheet.layout, "balance-sheet.pdf");
    ASSERT_FALSE(pdf.isEmpty()) << "Ghostscript reads the PDF back";
    // One total for each side. This reads the written PDF, whereas the two checks below read the
    // layout it came from.
    EXPECT_EQ(pdf.count("33500.00"), 2) << pdf.toStdString();
    EXPECT_EQ(sheet.texts("LeftTotal"), QStringList{"33500.00"});
    EXPECT_EQ(sheet.texts("RightTotal"), QStringList{"33500.00"});
    EXPECT_TRUE(sheet.texts("RightCaption").contains("As Per Closing Stock"));
    EXPECT_TRUE(sheet.texts("RightCaption").contains("Sundry Debitors"));

    // With the posting date emptied, the heading keeps its words and simply ends after the colon.
    Post_Date.clear();
    Shown previous = Run_Mode("BalSim", true);
    EXPECT_EQ(previous.formulas.value(3), "'For the Year :  2019- 2020 Posting To Date : '");
    EXPECT_EQ(previous.formulas.value(9), "True");
    Shot(previous.layout, "balance-sheet");
    EXPECT_TRUE(previous.texts("RightOpening").contains("5000.00"));
    EXPECT_TRUE(previous.texts("RightOpeningHead").contains("Last Year"));

    // The closing trial balance, with every group marked, after the journals.
    Shown closing = Run_Mode("ClosingSimple");
    ASSERT_TRUE(closing.opened);
    // The trial balances use these slots differently from the balance sheet: 3 holds the kind, 'C'
    // for closing or 'O' for opening, and 9 holds the mark character rather than True or False.
    EXPECT_EQ(closing.formulas.value(3), "'C'");
    EXPECT_EQ(closing.formulas.value(9), "'#'");
    Shot(closing.layout, "closing-trial");
    // The opening stock, which no ledger holds, brings the sides together.
    EXPECT_TRUE(closing.texts("AcName").contains("Opening Stock"));
    EXPECT_EQ(closing.texts("TotalDebit"), QStringList{"64000.00"});
    EXPECT_EQ(closing.texts("TotalCredit"), QStringList{"64000.00"});
}

TEST_F(Final_Window, TrialBalancesMarkTheGroupsOfThisWorkstation)
{
    // Two starting states are set up: groups with no marks at all (NULL), and group 11 already
    // marked, with other characters on both sides of the mark.
    Common_Conn.exec("UPDATE Category SET branchstr = NULL");
    Common_Conn.exec("UPDATE Category SET branchstr = 'a#b' WHERE Autotrno = 11");
    Shown all = Run_Mode("Trial");
    ASSERT_TRUE(all.opened);
    // The old mark is taken out before the new one is appended, so 'a#b' becomes 'ab#' and not
    // 'a#b#'; the other characters stay. NULL must count as empty text, since joining to NULL in
    // SQL gives NULL.
    EXPECT_EQ(Common_Conn.scalar("SELECT branchstr FROM Category WHERE Autotrno = 11").toString(), "ab#");
    EXPECT_EQ(Common_Conn.scalar("SELECT branchstr FROM Category WHERE Autotrno = 12").toString(), "#");
    EXPECT_EQ(all.formulas.value(3), "'O'");
    EXPECT_EQ(all.formulas.value(9), "'#'");
    // The opening figures: only the machinery had one, against nothing; with
    // the opening stock the openings are out by 15000, which is named.
    EXPECT_EQ(all.texts("AcName"), (QStringList{"Machinery", "Difference in Opening Balances", "Opening Stock"}));
    EXPECT_EQ(all.texts("TotalDebit"), all.texts("TotalCredit"));

    // "Selected" with the pick cancelled: no viewer.
    Set_Lookup_Window_Opener([] { Entry_Mode = "Cancel"; });
    Report_Mode = "ClosingSimple";
    FinalRep w;
    w.show();
    w.Form_Load();
    w.optselected->setChecked(true);
    EXPECT_FALSE(View(w).opened);

    // "Selected" with one group picked: only its ledgers print.
    Set_Lookup_Window_Opener([] {
        // Does what a real pick would: strips the mark from every group, including those the run
        // over all groups left, then marks group 15 alone. coalesce is needed because concat with
        // NULL gives NULL.
        Common_Conn.exec("UPDATE Category SET branchstr = replace(branchstr, '#', '')");
        Common_Conn.exec("UPDATE Category SET branchstr = concat(coalesce(branchstr,''), '#') WHERE Autotrno = 15");
        // The cancelled attempt above set "Cancel" here, and a pick that succeeds must not leave
        // it standing.
        Entry_Mode.clear();
    });
    Shown picked = View(w);
    ASSERT_TRUE(picked.opened);
    EXPECT_EQ(picked.texts("AcName"), (QStringList{"X", "Y", "Creditor"}));
    EXPECT_EQ(picked.texts("TotalCredit"), QStringList{"26000.00"});
}

// A voucher held in Edit on another workstation has its entries out of the
// books until it is saved, so a closing trial balance built meanwhile
// balances without it: the window says so before it builds, and page 1
// names it. The opening trial balance, of the openings alone, names nothing.
TEST_F(Final_Window, ATrialBalanceBuiltWhileAVoucherIsInEditElsewhereNamesIt)
{
    // The voucher's head, debiting the bank; the entry below credits the debtor with the same 1000
    // and is tied to it by autotrno. InEdit starts at 0, so only the call further down puts it in
    // Edit.
    Year_Conn.exec(QStringLiteral("INSERT INTO mast_tra (id, autotrno, typetra, tr_no, InEdit, db_acc, tr_date, tr_des, amount, "
                                  "entry_code) VALUES (900, '19A0000900', 'BR', 7, 0, %1, '2019-05-05', 'Received', 1000, 'A')")
                       .arg(Bank));
    Year_Conn.exec(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, code, crdb, amount, typetra, tr_no, tr_date, db_acc, "
                                  "entry_code) VALUES ('19A0000900', '19A000090001', %1, 'C', 1000, 'BR', '7', '2019-05-05', %2, 'A')")
                       .arg(Debtor)
                       .arg(Bank));
    Year_Conn.exec("DELETE FROM edit_holds");

    // A second connection to the same year database plays the other workstation.
    db::Connection other;
    other.open(test::Server_Params(Year_Db_Name));
    const QString here = User_Name;
    // The notice names the holder from the user name in force when the edit begins, so it is
    // swapped for this one call and put back before the window runs.
    User_Name = "RAVI"; // the clerk of the other workstation
    ASSERT_EQ(Begin_Voucher_Edit(other, 900).refused, Voucher_Refused::None);
    User_Name = here;

    const Msg_Box_Handler before = Current_Msg_Box_Handler();
    QStringList told;
    // Records each prompt and answers OK, so the run goes on to the viewer after the notice.
    Set_Msg_Box_Handler([&told](const Msg_Box_Call &call, QString *) {
        told << call.prompt;
        return int(vbOK);
    });
    const QString notice =
        "1 document is open in Edit and left out of this statement until saved: voucher BR 7 dated 05/05/2019 (by RAVI).";
    Shown held = Run_Mode("ClosingSimple");
    EXPECT_EQ(told, QStringList{notice});
    ASSERT_TRUE(held.opened);
    ASSERT_FALSE(held.layout.pages.isEmpty());
    // The notice may be laid out as several pieces of text, so they are joined with spaces before
    // the comparison.
    EXPECT_EQ(held.layout.pages.first().texts("FirstPageNotice").join(' '), notice);
    Shot(held.layout, "trial-with-edit");
    told.clear();
    Shown opening = Run_Mode("Trial");
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    ASSERT_TRUE(opening.opened);
    EXPECT_TRUE(opening.texts("FirstPageNotice").isEmpty());

    // Cancelled there, the books are whole again and nothing is said.
    ASSERT_EQ(Cancel_Voucher_Edit(other, 900, {"19A000090001"}).refused, Voucher_Refused::None);
    told.clear();
    Shown whole = Run_Mode("ClosingSimple");
    // The handler holds a reference to told, so the earlier one is put back while told still
    // exists.
    Set_Msg_Box_Handler(before);
    EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
    ASSERT_TRUE(whole.opened);
    EXPECT_TRUE(whole.texts("FirstPageNotice").isEmpty());
}

TEST_F(Final_Window, AFailedRunIsShownAndNothingIsPrinted)
{
    // The run calls the hook with the name of each step it reaches; throwing at "written" stands
    // in for a database error at that point.
    Set_Final_Run_Hook([](const QString &step) {
        if (step == QLatin1String("written"))
            throw db::DbError(db::ErrorKind::Other, 0, "Disk full");
    });
    test::Box_Answers boxes;
    Shown shown = Run_Mode("P&LSim");
    EXPECT_FALSE(shown.opened);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls().first().prompt, "Disk full");
    EXPECT_EQ(boxes.calls().first().title, "Velmora");
    // Everything the run did must be undone: the partner's balance is the one from before, no
    // voucher was posted, and the scratch table is empty.
    EXPECT_EQ(Balance(Partner_X), -12000.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM mast_tra").toInt(), 0);
    EXPECT_EQ(Year_Conn.scalar("SELECT COUNT(*) FROM " + Scratch("TempDebit")).toInt(), 0);
    // A null override cursor means the busy cursor was taken off on the failure path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
