// The reconciliation windows offscreen: the worked case from the bank list
// through clearing, saving, reopening and the statement, the refusals of
// opening a bank, the clearing-date rules of the entries grid and finding
// rows.

#include "bank_fixture.h"

#include "bank/FrmBankRecon.h"
#include "bank/statement.h"
#include "core/calculator.h"
#include "platform/maskdate.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

using namespace report;

namespace {

// Drives the two reconciliation windows with synthetic keys and tab changes, then compares the
// grid, the balance labels and the message boxes with what the year database holds. The worked
// case is loaded afresh for each test. Open chooses dates and a bank, Type and Enter date the
// entries, and Printed catches the statement. Windows affect each other through the database:
// InEdit in Master is the lock on a bank, and the dates given in the grid reach mast_trm and
// mast_tra at the save.
class Recon_Window : public Bank_Fixture {
protected:
    void SetUp() override
    {
        Bank_Fixture::SetUp();
        Worked_Case();
        Register_Bank_Statement();
        Set_Calculator_Starter([this] { ++calculators; });
    }
    // The starter installed in SetUp holds this fixture's address, so it has to go before the
    // fixture is destroyed; a later start would otherwise write to a dead object.
    void TearDown() override { Set_Calculator_Starter(nullptr); }

    static void Press(QWidget *w, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &e);
    }
    // Types digits into the entries grid's current cell, as a user does: the
    // first key opens the cell, the rest go to its editor.
    static void Type(Bank_Recon_Window &w, const QString &digits)
    {
        // A closed editor is deleted later, and without a running event loop it would stay a child
        // of the grid. The findChild below could then return that old editor, so pending deletions
        // are carried out first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The text must be non-empty and all digits, because key codes are counted up from Key_0.
        // Of "22042024" the first 2 goes to the grid and "2042024" to the editor.
        Press(w.TDBGrid1, Qt::Key_0 + digits.at(0).digitValue(), digits.left(1));
        auto *editor = w.TDBGrid1->findChild<QLineEdit *>();
        // A fatal assertion in a helper leaves just the helper: the test is marked failed but
        // carries on after the call.
        ASSERT_NE(editor, nullptr);
        for (QChar c : digits.mid(1))
            Press(editor, Qt::Key_0 + c.digitValue(), QString(c));
    }
    // Sends Return to the editor if a cell is being edited, which commits the typed text, and
    // otherwise to the grid, where it gives an empty cell its default date or takes an existing
    // date off.
    static void Enter(Bank_Recon_Window &w)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *target = w.TDBGrid1->isEditing() ? static_cast<QWidget *>(w.TDBGrid1->findChild<QLineEdit *>()) : w.TDBGrid1;
        Press(target, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Dates and bank row are set first, because the change to tab 1 is what opens the bank from
    // them. Nothing is checked here: a refused opening shows in Bank_Is_Open and in the tab going
    // back to 0.
    static void Open(Bank_Recon_Window &w, const QString &from, const QString &to = QString(), int bankRow = 0)
    {
        w.MaskEdBox1->setMaskText(from);
        if (w.MaskEdBox2)
            w.MaskEdBox2->setMaskText(to);
        w.DataGrid1->setCurrentCell(bankRow, 0);
        w.SSTab1->setCurrentIndex(1);
    }
    static QString Cell(Bank_Recon_Window &w, int row, int column) { return w.TDBGrid1->cellText(row, column); }

    // Shows the statement the window asks for and answers its layout.
    static Layout Printed(Bank_Recon_Window &w)
    {
        Layout shown;
        QTimer closer;
        // The viewer is modal and CmdPrn_Click does not return until it is closed, so the closing
        // has to come from a timer that fires inside the viewer's event loop. The cast gives null
        // until the viewer is up, and the timer then tries again after 10 ms.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto *viewer = qobject_cast<RepForm *>(QApplication::activeModalWidget())) {
                shown = viewer->viewer()->layout();
                closer.stop();
                viewer->reject();
            }
        });
        closer.start(10);
        w.CmdPrn_Click();
        return shown;
    }
    static QStringList Texts(const Layout &l, const QString &object)
    {
        // The pages are joined in order, so an expected list of one text also proves that the
        // object was printed once in the whole statement.
        QStringList out;
        for (const Page &p : l.pages)
            out << p.texts(object);
        return out;
    }

    int calculators = 0;
};

// Goes once through the whole round in the uncleared window. The bank balance in Label5 follows
// the dates given in the grid before anything is saved, and the next opening must show the same
// figure from the saved marks.
TEST_F(Recon_Window, WorkedCaseClearsSavesReopensAndPrints)
{
    FrmBankUnclear w;
    w.Form_Load();
    w.show();
    ASSERT_EQ(w.DataGrid1->rowCount(), 2);
    EXPECT_EQ(w.DataGrid1->cellText(0, 0), "B001");
    EXPECT_EQ(w.MyNum2->text(), "1");
    Open(w, "30/04/2024");
    ASSERT_TRUE(w.Bank_Is_Open);
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_FALSE(w.SSTab1->isTabEnabled(0));
    EXPECT_FALSE(w.BtnExit->isEnabled());
    EXPECT_TRUE(w.CmdPrn->isEnabled());
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "1");
    // The book balance of 15000, less the open receipts of 4000 and 700, plus the open payment of
    // 2000, gives 12300.
    EXPECT_EQ(w.Label5->text(), "12300.00");
    EXPECT_EQ(w.Label7->text(), "15000.00");
    EXPECT_EQ(w.Label10->text(), "  For the Bank Account : B001  -  Main Account");
    ASSERT_EQ(w.TDBGrid1->rowCount(), 3);
    EXPECT_EQ(Cell(w, 0, 5), "2000.00");
    EXPECT_EQ(Cell(w, 0, 1), "000123");
    EXPECT_EQ(Cell(w, 1, 4), "4000.00");
    EXPECT_EQ(Cell(w, 2, 4), "700.00");
    EXPECT_EQ(w.TDBGrid1->col(), 6);
    EXPECT_EQ(w.Label8->text(), "Shyam Saw Mill");

    // Enter marks row 1 with its date and the clear day, and moves down.
    Enter(w);
    // The payment is dated 10/04/2024 and the clear days in MyNum2 are 1, which gives 11/04/2024.
    EXPECT_EQ(Cell(w, 0, 6), "11/04/2024");
    EXPECT_EQ(w.Label5->text(), "10300.00");
    EXPECT_EQ(w.TDBGrid1->row(), 1);
    EXPECT_EQ(w.TDBGrid1->col(), 6);
    EXPECT_EQ(w.Label8->text(), "Main Account");
    // A date typed into row 2.
    Type(w, "22042024");
    Enter(w);
    EXPECT_EQ(Cell(w, 1, 6), "22/04/2024");
    EXPECT_EQ(w.Label5->text(), "14300.00");

    EXPECT_TRUE(w.BtnSave_Click());
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_EQ(boxes.calls().last().prompt, "Want to Clear Checked Transaction ???? ");
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_trm where mauto = '24B0000001001'"), "1 2024-04-11");
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_tra where autotrno = '24B0000001'"), "1 2024-04-11");
    // This entry is marked through the bankto columns, and bank_flg has to stay 0: the two sides
    // of a transfer clear separately.
    EXPECT_EQ(Text("select concat(bankto_flg,' ',bankto_date,' ',bank_flg) from mast_trm where mauto = '24B0000002001'"),
              "1 2024-04-22 0");
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "0");
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(w.BtnExit->isEnabled());
    EXPECT_FALSE(w.CmdPrn->isEnabled());

    // Reopened: one entry left and the bank balance as saved.
    w.SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(w.Bank_Is_Open);
    EXPECT_EQ(w.TDBGrid1->rowCount(), 1);
    EXPECT_EQ(w.Label5->text(), "14300.00");
    const Layout statement = Printed(w);
    EXPECT_EQ(Report_Key, "BankUnCl");
    // The request is made under the key BankUnCl, but the report that answers it is found under
    // BankConU.
    Report &rep = Report_Instance("BankConU");
    EXPECT_EQ(rep.formulaText(5), "14300");
    EXPECT_EQ(rep.formulaText(6), "''");
    EXPECT_EQ(rep.formulaText(14), "'U'");
    EXPECT_EQ(rep.formulaText(15), "'(UnCleared)'");
    EXPECT_EQ(Texts(statement, "BankCaption"), QStringList{"For the Bank B001 - Main Account"});
    EXPECT_EQ(Texts(statement, "InBank"), QStringList{"14,300.00"});
    EXPECT_EQ(Texts(statement, "Deposit"), QStringList{"700.00"});
    EXPECT_EQ(Texts(statement, "Remark"), QStringList{"Opening 9002"});
    w.btnCancel_Click();
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "0");
}

TEST_F(Recon_Window, ClearedWindowAgreesAndItsStatementReadsBackFromPdf)
{
    Clear_Line("24B0000001001", QDate(2024, 4, 11));
    Year_Conn.exec("update mast_trm set bankto_flg = 1, bankto_date = '2024-04-22' where mauto = '24B0000002001'");
    FrmBankClear w;
    w.Form_Load();
    w.show();
    // Proposed inside the open year: its last day, now that it has gone by.
    EXPECT_EQ(w.MaskEdBox1->maskText(), "31/03/2025");
    EXPECT_EQ(w.MaskEdBox2->maskText(), "31/03/2025");
    Open(w, "01/04/2024", "30/04/2024");
    ASSERT_TRUE(w.Bank_Is_Open);
    ASSERT_EQ(w.TDBGrid1->rowCount(), 4);
    QStringList amounts;
    for (int r = 0; r < 4; ++r)
        amounts << Cell(w, r, 4) + "/" + Cell(w, r, 5);
    EXPECT_EQ(amounts, (QStringList{"3000.00/", "/2000.00", "4000.00/", "/1500.00"}));
    // Opening 10800 plus receipts of 3000 and 4000, less payments of 2000 and 1500, gives the
    // closing 14300 in Label7.
    EXPECT_EQ(w.Label5->text(), "10800.00");
    EXPECT_EQ(w.Label7->text(), "14300.00");

    const Layout statement = Printed(w);
    EXPECT_EQ(Report_Key, "BankCl");
    EXPECT_EQ(Texts(statement, "OpeningInBank"), QStringList{"10,800.00"});
    const QString path = QDir(test::Temp_Folder()).filePath("bank-statement.pdf");
    Write_Pdf(statement, path);
    const QString gs = QStandardPaths::findExecutable("gs");
    // The checks above have already run by now, so a machine without Ghostscript loses just the
    // reading back of the PDF.
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Runs of spaces and line ends become single spaces, so a phrase matches however the text
    // device spaced it.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char *expected : {"For the Bank B001 - Main Account", "(Cleared)", "14,300.00", "10,800.00", "Shree Ram's Timber"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

// In the cleared window Enter on a dated row takes the date off. The save then has to put the flag
// back to 0 and the date back to null.
TEST_F(Recon_Window, UnclearingInTheClearedWindowTakesTheBalanceBackAndSaves)
{
    Clear_Line("24B0000001001", QDate(2024, 4, 11));
    FrmBankClear w;
    w.Form_Load();
    w.show();
    Open(w, "01/04/2024", "30/04/2024");
    ASSERT_EQ(w.TDBGrid1->rowCount(), 3);
    w.TDBGrid1->setCurrentCell(1, 6); // the payment of 2000
    Enter(w);
    EXPECT_EQ(Cell(w, 1, 6), "");
    EXPECT_EQ(w.Label7->text(), "12300.00"); // 10300 closing, and the 2000 no longer paid out
    // Answered No, nothing is written and the bank stays open.
    boxes.queue(vbNo);
    EXPECT_FALSE(w.BtnSave_Click());
    EXPECT_TRUE(w.Bank_Is_Open);
    EXPECT_EQ(Text("select bank_flg from mast_trm where mauto = '24B0000001001'"), "1");
    EXPECT_TRUE(w.BtnSave_Click());
    // concat gives null as soon as one part is null, so ifnull turns a missing date into a dash
    // that can be compared.
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_trm where mauto = '24B0000001001'"), "0 -");
}

// The payment is already dated in the grid when No is answered, so this checks that such marks
// stay out of both tables until the question is accepted, and that the bank keeps its lock.
TEST_F(Recon_Window, TheClearingSaveAnsweredNoWritesNothing)
{
    FrmBankUnclear w;
    w.Form_Load();
    Open(w, "30/04/2024");
    Enter(w);
    boxes.queue(vbNo);
    EXPECT_FALSE(w.BtnSave_Click());
    EXPECT_TRUE(w.Bank_Is_Open);
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_trm where mauto = '24B0000001001'"), "0 -");
    EXPECT_EQ(Text("select concat(bank_flg,' ',ifnull(bank_date,'-')) from mast_tra where autotrno = '24B0000001'"), "0 -");
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "1");
}

// A failed save must lose nothing: the bank stays open and locked with its marks, and the second
// save writes them without any entry being dated again.
TEST_F(Recon_Window, ASaveThatFailsIsShownAndKeepsTheEntriesAndTheFlag)
{
    FrmBankUnclear w;
    w.Form_Load();
    Open(w, "30/04/2024");
    Enter(w);
    // The trigger makes the server reject updates of mast_trm, so the failure comes after the
    // question has been accepted.
    Year_Conn.exec("CREATE TRIGGER refuse_lines BEFORE UPDATE ON mast_trm FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lines refused'");
    boxes.clear();
    EXPECT_FALSE(w.BtnSave_Click());
    // Dropped before the ASSERT below, which can leave the test early, and because the second save
    // needs the table free.
    Year_Conn.exec("DROP TRIGGER refuse_lines");
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(boxes.calls().last().prompt.contains("lines refused"));
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_TRUE(w.Bank_Is_Open);
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "1");
    EXPECT_TRUE(w.BtnSave_Click());
    EXPECT_EQ(Text("select bank_flg from mast_trm where mauto = '24B0000001001'"), "1");
}

// An entry changed elsewhere after the list was read is left alone and counted, while the other
// marked entry is still written.
TEST_F(Recon_Window, ASkippedEntryIsCountedAfterTheSave)
{
    FrmBankUnclear w;
    w.Form_Load();
    Open(w, "30/04/2024");
    Enter(w);
    Enter(w);
    auto other = Other_Workstation();
    other->exec("update mast_trm set bank_flg = 1, bank_date = '2024-04-13' where mauto = '24B0000001001'");
    boxes.clear();
    EXPECT_TRUE(w.BtnSave_Click());
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls().last().prompt, "1 entries were changed by another user and were not saved");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    // The other user's 13/04 stands instead of this window's 11/04. A plain date column is read
    // back as day/month/year, whereas a date inside concat is written by the server as
    // year-month-day.
    EXPECT_EQ(Text("select bank_date from mast_trm where mauto = '24B0000001001'"), "13/04/2024");
    EXPECT_EQ(Text("select bankto_date from mast_trm where mauto = '24B0000002001'"), "21/04/2024");
}

TEST_F(Recon_Window, OpeningABankIsRefusedWhenItIsHeldMissingOrHasNothingPending)
{
    FrmBankUnclear first;
    first.Form_Load();
    Open(first, "30/04/2024");
    ASSERT_TRUE(first.Bank_Is_Open);
    // A second window, here on the same workstation as on another.
    FrmBankClear second;
    second.Form_Load();
    Open(second, "01/04/2024", "30/04/2024");
    // The lock is a flag on the bank and makes no exception for the same workstation, so a second
    // window in one program is refused too.
    EXPECT_FALSE(second.Bank_Is_Open);
    EXPECT_EQ(second.SSTab1->currentIndex(), 0);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry !! Another User Exists in Same Bank.....");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    first.btnCancel_Click();
    // The refusal had put the tab back to 0, so this is a real change of tab and the opening is
    // tried again.
    second.SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(second.Bank_Is_Open);
    second.btnCancel_Click();

    // Nothing pending: said so, and the flag is back.
    FrmBankUnclear w;
    w.Form_Load();
    Open(w, "01/03/2024");
    EXPECT_FALSE(w.Bank_Is_Open);
    EXPECT_EQ(boxes.lastPrompt(), "No Cheques Pending.....");
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "0");
    // A bank deleted on another workstation since the list was read.
    Other_Workstation()->exec("delete from Master where autotrno = 13");
    // Row 1 is still in this window's list, which was read before the delete, so the opening
    // itself has to notice that the bank is gone.
    Open(w, "30/04/2024", QString(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "No Data Found in this Company");
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
}

// Escape and close both go past Save and Cancel, so the window itself has to release the lock; a
// flag left at 1 would keep the bank shut to later openings.
TEST_F(Recon_Window, ClosingWithABankOpenGivesItsFlagBack)
{
    {
        FrmBankUnclear w;
        w.Form_Load();
        w.show();
        Open(w, "30/04/2024");
        ASSERT_EQ(Text("select InEdit from Master where autotrno = 12"), "1");
        Press(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "0");
    EXPECT_EQ(Year_Conn.scalar("select count(*) from " + Bank_Rec_Table()).toInt(), 0) << "the list went with the window";
    FrmBankClear c;
    c.Form_Load();
    c.show();
    Open(c, "01/04/2024", "30/04/2024");
    ASSERT_EQ(Text("select InEdit from Master where autotrno = 12"), "1");
    c.close();
    EXPECT_EQ(Text("select InEdit from Master where autotrno = 12"), "0");
}

// Works through the rules for the clearing date in one window, so each balance builds on the steps
// before it and their order matters.
TEST_F(Recon_Window, ClearingDatesFollowTheTransactionDateAndTheYearLock)
{
    Add_Opening("23UB000005", "BR", Bank, Party_A, QDate(2023, 5, 10), "8001", 250);
    FrmBankUnclear w;
    w.Form_Load();
    w.show();
    Open(w, "30/04/2024");
    ASSERT_EQ(w.TDBGrid1->rowCount(), 4);
    const int opening = 2; // opening receipts come last, by their dates
    ASSERT_EQ(Cell(w, opening, 0), "10/05/2023");
    w.TDBGrid1->setCurrentCell(opening, 6);
    Enter(w);
    EXPECT_EQ(Cell(w, opening, 6), "11/05/2023");
    EXPECT_EQ(w.Label5->text(), "12300.00"); // 12050 with the new receipt open, then its 250

    // A typed date before the transaction date: said so, and replaced by the default.
    w.TDBGrid1->setCurrentCell(0, 6);
    Type(w, "09042024");
    Enter(w);
    EXPECT_EQ(boxes.lastPrompt(), "Clear Date Must be Greter than Transaction Date...");
    // The refused 09/04 gives way to 10/04 plus one day, and the row counts as cleared: 12300 -
    // 2000 = 10300.
    EXPECT_EQ(Cell(w, 0, 6), "11/04/2024");
    EXPECT_EQ(w.Label5->text(), "10300.00");
    // A date typed only in part is dropped without a word.
    w.TDBGrid1->setCurrentCell(1, 6);
    boxes.clear();
    // Three digits fill the day and the first place of the month, which makes no date.
    Type(w, "120");
    Enter(w);
    EXPECT_EQ(Cell(w, 1, 6), "");
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(w.Label5->text(), "10300.00");
    // The date equal to the transaction date passes as it is.
    w.TDBGrid1->setCurrentCell(1, 6);
    Type(w, "20042024");
    Enter(w);
    EXPECT_EQ(Cell(w, 1, 6), "20/04/2024");
    EXPECT_TRUE(boxes.calls().isEmpty());

    // Uncleared: a cell holding a date takes no typing.
    w.TDBGrid1->setCurrentCell(0, 6);
    // In the uncleared window a date has to be taken off with Enter before another can be typed;
    // the cleared window lets it be typed over.
    Press(w.TDBGrid1, Qt::Key_5, "5");
    EXPECT_EQ(Cell(w, 0, 6), "11/04/2024");

    // Locked up to 30/05/2023: the May 2023 date cannot be taken off again,
    // nor can a locked date be given.
    Year_Locked = true;
    Lock_Upto_Date = "30/05/2023";
    // 11/05/2023 lies inside the locked period, so Enter may not take it off and the balance stays
    // at 10300 + 4000 = 14300.
    w.TDBGrid1->setCurrentCell(opening, 6);
    Enter(w);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Data Has Already Locked !!!!");
    EXPECT_EQ(Cell(w, opening, 6), "11/05/2023");
    EXPECT_EQ(w.Label5->text(), "14300.00");
    // Taken off where free, then F9 changes nothing.
    w.TDBGrid1->setCurrentCell(0, 6);
    // 11/04/2024 is after the lock date, so the payment opens again: 14300 + 2000 = 16300.
    Enter(w);
    EXPECT_EQ(Cell(w, 0, 6), "");
    EXPECT_EQ(w.Label5->text(), "16300.00");
    Press(w.TDBGrid1, Qt::Key_F9);
    EXPECT_EQ(calculators, 1);
    w.btnCancel_Click();
}

// The bank windows start the calculator the voucher windows start: the one
// the environment or the settings file names, not merely the first found.
TEST_F(Recon_Window, F9StartsTheCalculatorTheSettingsName)
{
    // Removes the counting starter from SetUp, so that F9 takes the real route to a program.
    Set_Calculator_Starter(nullptr);
    const QString log = test::Logging_Calculator("bank-calculator");
    ASSERT_FALSE(log.isEmpty());
    FrmBankUnclear w;
    w.Form_Load();
    w.show();
    Open(w, "30/04/2024");
    Press(w.TDBGrid1, Qt::Key_F9);
    qunsetenv("VELMORA_CALCULATOR");
    QElapsedTimer t;
    t.start();
    // The calculator writes its log in its own time, so the test waits for the file, up to five
    // seconds in steps of 50 ms.
    while (!QFile::exists(log) && t.elapsed() < 5000)
        QThread::msleep(50);
    EXPECT_TRUE(QFile::exists(log));
    w.btnCancel_Click();
}

// Typing over a date in the cleared window runs the checks of a first date, and the lock is also
// tested against the date being replaced. The entry stays cleared, so a changed date must not move
// the closing balance.
TEST_F(Recon_Window, ADateTypedOverAClearedDateIsCheckedLikeANewOne)
{
    Clear_Line("24B0000001001", QDate(2024, 4, 11));
    FrmBankClear w;
    w.Form_Load();
    w.show();
    Open(w, "01/04/2024", "30/04/2024");
    ASSERT_EQ(Cell(w, 1, 6), "11/04/2024");
    const QString closing = w.Label7->text();
    // An earlier date than the payment's: the default takes its place.
    w.TDBGrid1->setCurrentCell(1, 6);
    Type(w, "01042024");
    Enter(w);
    EXPECT_EQ(boxes.lastPrompt(), "Clear Date Must be Greter than Transaction Date...");
    EXPECT_EQ(Cell(w, 1, 6), "11/04/2024");
    EXPECT_EQ(w.Label7->text(), closing) << "a changed date leaves the entry cleared";
    // Over a date in a locked period, nothing changes.
    Year_Locked = true;
    Lock_Upto_Date = "15/04/2024";
    w.TDBGrid1->setCurrentCell(1, 6);
    // 25/04 itself is free, but the old 11/04 lies before the lock date of 15/04, so the change is
    // refused.
    Type(w, "25042024");
    w.TDBGrid1->setCurrentCell(2, 6); // leaving the cell another way than by Enter
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Data Has Already Locked !!!!");
    EXPECT_EQ(Cell(w, 1, 6), "11/04/2024");
    Year_Locked = false;
    w.TDBGrid1->setCurrentCell(1, 6);
    Type(w, "25042024");
    w.TDBGrid1->setCurrentCell(2, 6);
    EXPECT_EQ(Cell(w, 1, 6), "25/04/2024");
    EXPECT_TRUE(w.BtnSave_Click());
    EXPECT_EQ(Text("select concat(bank_flg,' ',bank_date) from mast_trm where mauto = '24B0000001001'"), "1 2024-04-25");
}

TEST_F(Recon_Window, FindingRowsByTextNumberAndDateWithoutWrapping)
{
    Add_Opening("24UB000003", "BR", Bank, Party_A, QDate(2024, 3, 29), "9003", 25);
    FrmBankUnclear w;
    w.Form_Load();
    w.show();
    // The bank list by its name column.
    w.Header_Click(1, 1);
    EXPECT_EQ(w.Search_Kind, "S");
    EXPECT_TRUE(w.Text1->isVisible());
    EXPECT_EQ(w.Label1->text(), " Search For Account  Name");
    w.Text1->setText("sec");
    EXPECT_EQ(w.DataGrid1->row(), 1);
    w.CmdNext_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Not Found ......!");
    EXPECT_EQ(w.DataGrid1->row(), 1) << "no wrap: the row stays on the last match";
    // Alt+S takes the bank list's current column for the search; F5 opens the bank.
    w.DataGrid1->setCurrentCell(0, 0);
    Press(w.DataGrid1, Qt::Key_S, "s", Qt::AltModifier);
    EXPECT_EQ(w.Search_Field, "Ac_Code");
    EXPECT_TRUE(w.CmdNext->isEnabled());
    w.MaskEdBox1->setMaskText("30/04/2024");
    Press(w.DataGrid1, Qt::Key_F5);
    ASSERT_TRUE(w.Bank_Is_Open);
    EXPECT_EQ(w.Search_Grid, 2);
    w.btnCancel_Click();

    Open(w, "30/04/2024");
    ASSERT_EQ(w.TDBGrid1->rowCount(), 4);
    // A number: 25 is looked for as 25.00.
    w.Header_Click(2, 4);
    EXPECT_EQ(w.Search_Kind, "I");
    EXPECT_EQ(w.MyNum1->text(), "0.00");
    w.MyNum1->setText("25");
    Press(w.MyNum1, Qt::Key_Return);
    EXPECT_EQ(w.MyNum1->text(), "25.00");
    EXPECT_EQ(w.TDBGrid1->row(), 3);
    EXPECT_EQ(w.TDBGrid1->col(), 6);
    w.CmdPrev_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Not Found ......!");
    EXPECT_EQ(w.TDBGrid1->row(), 3);
    // A date, then the rows without one.
    w.Header_Click(2, 0);
    EXPECT_EQ(w.Search_Kind, "D");
    w.MyDate->setMaskText("20/04/2024");
    Press(w.MyDate, Qt::Key_Return);
    EXPECT_EQ(w.TDBGrid1->row(), 1);
    w.MyDate->setMaskText("31/02/2024");
    Press(w.MyDate, Qt::Key_Return);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Date");
    EXPECT_TRUE(w.MyDate->isBlank());
    // Searching an empty list is said so.
    w.btnCancel_Click();
    // The rows are removed behind the window's back, so the grid has to be read again. Search_Grid
    // is set to the entries because the bank list still has rows to search.
    Year_Conn.exec("delete from " + Bank_Rec_Table());
    w.Search_Grid = 2;
    w.TDBGrid1->requery();
    w.CmdSearch_Click();
    EXPECT_EQ(boxes.lastPrompt(), "No Records to Search....");
}

TEST_F(Recon_Window, BadDatesAndClearDaysAreRefusedOnLeavingTheirBoxes)
{
    FrmBankUnclear w;
    w.Form_Load();
    w.show();
    // The focus event is sent directly, so the check on leaving a box runs without the window
    // having to hold the real focus.
    auto Leave = [](QWidget *box) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    };
    w.MaskEdBox1->setMaskText("31/02/2024");
    Leave(w.MaskEdBox1);
    EXPECT_EQ(boxes.lastPrompt(), "Not a Valid Date...");
    EXPECT_EQ(boxes.calls().last().title, "Velmora"); // a box without a title of its own
    boxes.clear();
    w.MaskEdBox1->setMaskText("5_/4_/2024");
    Leave(w.MaskEdBox1);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(w.MaskEdBox1->maskText(), "05/04/2024");
    // -2 is refused here while 0 passes below, so zero clear days is a valid setting.
    w.MyNum2->setText("-2");
    Leave(w.MyNum2);
    EXPECT_EQ(boxes.lastPrompt(), "Must be Greter than 1...");
    boxes.clear();
    w.MyNum2->setText("0");
    Leave(w.MyNum2);
    EXPECT_TRUE(boxes.calls().isEmpty());

    FrmBankClear c;
    c.Form_Load();
    c.show();
    c.MaskEdBox2->setMaskText("99/99/2024");
    Leave(c.MaskEdBox2);
    EXPECT_EQ(boxes.lastPrompt(), "Date Not Valid....");
    c.DataGrid1->setCurrentCell(0, 0);
    c.SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(c.Bank_Is_Open);
    EXPECT_EQ(c.SSTab1->currentIndex(), 0);
}

} // namespace
