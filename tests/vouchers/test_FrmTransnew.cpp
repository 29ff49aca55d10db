#include "vouchers/FrmTransnew.h"

#include "lookup/FrmTransLocate.h"
#include "lookup/request.h"
#include "mainwin/menutree.h"
#include "masters/FrmLedgerMas.h"
#include "platform/maskdate.h"
#include "platform/numbox.h"
#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "reports/prints/voucherprints.h"
#include "viewer/request.h"
#include "vouchers/saving.h"
#include "vouchers/settlement.h"
#include "vouchers_fixture.h"
#include "support/deadlock.h"
#include "support/failingnet.h"
#include "support/invariants.h"
#include "support/netproxy.h"
#include "support/usernames.h"
#include "platform/waitnote.h"
#include "support/ownserver.h"
#include "support/stoppedworkstation.h"
#include "core/action.h"
#include "core/sessions.h"
#include "schema/create.h"
#include "schema/seed.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>
#include <QHeaderView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <signal.h>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

class Voucher_Window : public Vouchers_Fixture {
protected:
    void TearDown() override { Set_Lookup_Window_Opener(nullptr); }

    static void Key_Line(FrmTransnew &w, int row, const QString &code, const QString &amount, const QString &side = QString())
    {
        w.TDB1->setCurrentCell(row, Col_Code);
        w.TDB1_KeyPress(code.at(0).unicode()); // the first character typed gives the line its key
        w.Set_Line(row, Col_Code, code);
        w.Account_Code_Enter(); // Enter on the code fills in the name
        w.TDB1_AfterColUpdate(row, Col_Code);
        if (!side.isEmpty()) {
            w.Set_Line(row, Col_CrDb, side);
            w.TDB1_AfterColUpdate(row, Col_CrDb);
        }
        w.TDB1->setCurrentCell(row, Col_Amount);
        w.Set_Line(row, Col_Amount, amount);
        w.TDB1_AfterColUpdate(row, Col_Amount);
    }

    static void Key_Header(FrmTransnew &w, const QString &type, const QString &account, const QString &date)
    {
        w.Text1[0]->setText(type);
        w.Chk_Field_Condition(0, true);
        if (!account.isEmpty()) {
            w.Text1[2]->setText(account);
            w.Chk_Field_Condition(2, true);
        }
        w.MaskEdBox1[0]->setMaskText(date);
        w.Date_Leave();
    }

    // The window in sight with the keyboard, a cash payment of 5 May 2019 begun in it.
    static void Show_Adding_Cash_Payment(FrmTransnew &w)
    {
        w.Form_Load();
        w.show();
        w.activateWindow();
        w.BtnAdd_Click();
        Key_Header(w, "CP", "CASH", "05/05/2019");
    }

    // The worked bank receipt: HDFC debited 1000, two credit lines of 600
    // and 400. A receipt of a day that has one already would open that one.
    static void Key_Bank_Receipt(FrmTransnew &w, const QString &date = "05/05/2019")
    {
        w.BtnAdd_Click();
        Key_Header(w, "BR", "HDFC", date);
        Key_Line(w, 0, "P1", "600");
        w.New_Line();
        Key_Line(w, 1, "P2", "400");
    }

    static bool Enabled(FrmTransnew &w, const char *button)
    {
        return w.findChild<QPushButton *>(QString::fromLatin1(button))->isEnabled();
    }

    // A stored voucher with one line, as a save leaves it.
    static void Stored(int id, const QString &key, const QString &type, int number, const QString &date = "2019-05-05")
    {
        Year_Conn.exec(QString("INSERT INTO mast_tra (id, autotrno, typetra, fd_type, tr_no, db_acc, tr_date, amount, InEdit) "
                               "VALUES (%1, '%2', '%3', '', %4, 1, '%5', 10, 0)")
                           .arg(id)
                           .arg(key, type)
                           .arg(number)
                           .arg(date));
        Year_Conn.exec(QString("INSERT INTO mast_trm (autotrno, mauto, code, amount, crdb, tr_no) VALUES ('%1', '%1001', 2, 10, 'C', '%2')")
                           .arg(key)
                           .arg(number));
    }
};

TEST_F(Voucher_Window, AnEmptyYearOpensWithOnlyAddAndExit)
{
    FrmTransnew w;
    w.Form_Load();
    EXPECT_EQ(w.Current_Id, 0);
    EXPECT_TRUE(Enabled(w, "BtnAdd"));
    EXPECT_TRUE(Enabled(w, "BtnExit"));
    for (const char *off : {"BtnEdit", "BtnDelete", "btnView", "BtnList", "BtnSave", "btnCancel", "BtnFirst", "BtnNext"})
        EXPECT_FALSE(Enabled(w, off)) << off;
    EXPECT_EQ(w.Lines_Array.rowCount(), 1);
    EXPECT_FALSE(w.Text1[0]->isEnabled());
}

TEST_F(Voucher_Window, WorkedBankReceiptIsSavedEditedCancelledAndDeleted)
{
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w);
    EXPECT_EQ(w.Current_Id, 500);
    EXPECT_EQ(Year_Value("SELECT autotrno FROM mast_tra WHERE id=500").toString(), "19A0000500"); // key at the type
    EXPECT_EQ(w.Label20->text(), "B A N K   R E C E I P T   E N T R Y");
    EXPECT_EQ(w.Label7->text(), "Debit Code ");
    EXPECT_EQ(w.lblLedgerName->text(), "HDFC Bank");
    EXPECT_EQ(w.MyTrno->text(), "1"); // taken with the date
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra='BR'").toInt(), 1);
    EXPECT_EQ(w.MyNumAmt->text(), "1000.00");
    EXPECT_EQ(w.Line(0, Col_CrDb), "C");
    EXPECT_EQ(w.Line(1, Col_CrDb), "C");
    EXPECT_EQ(w.Line(0, Col_TrNo), "1");
    EXPECT_EQ(w.Line(0, Col_Balance), "-600.00"); // the balance after the voucher
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();

    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(w.Label9->text(), "6000.00");
    EXPECT_EQ(w.Label4->text(), "Total Records : 1");
    EXPECT_FALSE(Enabled(w, "BtnSave"));
    for (const char *on : {"BtnAdd", "BtnEdit", "BtnDelete", "BtnPrint", "BtnExit"})
        EXPECT_TRUE(Enabled(w, on)) << on;
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "after the save");
    EXPECT_EQ(Year_Value("SELECT InEdit FROM mast_tra WHERE id=500").toInt(), 0);
    EXPECT_EQ(Year_Value("SELECT GROUP_CONCAT(mauto ORDER BY mauto) FROM mast_trm WHERE code IN (2,3) ORDER BY code").toString(),
              "19A0000500001,19A0000500002");
    EXPECT_EQ(Year_Value("SELECT code FROM mast_trm WHERE mauto='19A0000500001'").toInt(), Party1);
    // The save leaves the advance amount at the column's default: a line
    // offers nothing until the posting rebuild works its advance out.
    EXPECT_EQ(Year_Value("SELECT GROUP_CONCAT(advamt ORDER BY mauto) FROM mast_trm WHERE autotrno='19A0000500'").toString(), "0,0");

    // The saved voucher as the window shows it.
    const QString png = QDir(test::Temp_Folder()).filePath("voucher_window.png");
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(png));
    w.hide();

    w.BtnEdit_Click();
    EXPECT_EQ(Entry_Mode, "EDIT");
    EXPECT_EQ(w.Label9->text(), "5000.00");
    EXPECT_FALSE(w.Text1[0]->isEnabled());
    EXPECT_FALSE(w.Text1[2]->isEnabled());
    EXPECT_TRUE(w.MaskEdBox1[0]->isEnabled());
    w.Date_Leave(); // the date accepted again keeps the header account locked
    EXPECT_FALSE(w.Text1[2]->isEnabled());
    EXPECT_EQ(w.MyTrno->text(), "1");
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "while edited");
    w.btnCancel_Click();
    EXPECT_EQ(Entry_Mode, "");
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "after the cancel");
    EXPECT_EQ(Year_Value("SELECT InEdit FROM mast_tra WHERE id=500").toInt(), 0);

    boxes.clear();
    boxes.queue(vbYes);
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Are you Sure to Delete ? ");
    EXPECT_EQ(Count("mast_tra"), 0);
    EXPECT_EQ(Count("mast_trm"), 0);
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "after the delete");
    EXPECT_EQ(w.Label4->text(), "New Record");
    EXPECT_TRUE(w.Text1[0]->text().isEmpty());
    for (const char *off : {"BtnEdit", "BtnDelete", "btnView", "BtnList"})
        EXPECT_FALSE(Enabled(w, off)) << off;
}

// Clerks whose names hold "%1" (before, every save failed with the server's
// "error in your SQL syntax"), "%2", quotes, a backslash, markup or letters
// of another alphabet each save a bank receipt and open it for editing: the
// edit's hold names the clerk as written, and the books follow each save.
TEST_F(Voucher_Window, ClerksOfAnyNameSaveAndEditVouchers)
{
    const QString saved = User_Name;
    double bank = 5000;
    int day = 0;
    for (const QString &name : test::Unusual_User_Names()) {
        SCOPED_TRACE(name.toStdString());
        User_Name = name;
        boxes.clear();
        FrmTransnew w;
        w.Form_Load();
        Key_Bank_Receipt(w, QDate(2019, 5, 5).addDays(day++).toString("dd/MM/yyyy"));
        ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
        bank += 1000;
        Expect_Balances({{Bank, bank}}, "after the save");
        w.BtnEdit_Click();
        ASSERT_EQ(Entry_Mode, "EDIT") << boxes.lastPrompt().toStdString();
        EXPECT_EQ(Year_Value("SELECT user_name FROM edit_holds WHERE doc_table = 'mast_tra' AND doc_id = " + QString::number(w.Current_Id))
                      .toString(),
                  name);
        w.btnCancel_Click();
        EXPECT_EQ(Entry_Mode, "");
        Expect_Balances({{Bank, bank}}, "after the cancel");
    }
    User_Name = saved;
    EXPECT_EQ(Count("mast_tra"), int(test::Unusual_User_Names().size()));
}

// Opening the window, keying and saving a voucher, editing it and
// cancelling read the ledgers and the vouchers they name through an index,
// among a year's other ledgers and vouchers: none is read by a scan, but
// for the count of vouchers the window shows.
TEST_F(Voucher_Window, TheWindowReadsLedgersAndVouchersByTheirIndexes)
{
    QStringList ledgers;
    for (int id = 100; id < 400; ++id)
        ledgers << QString("(%1, 'L%1', 'Ledger %1', 'R', 0, 0, 0)").arg(id);
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change) VALUES " + ledgers.join(','));
    // From June on: none falls on the receipt's day, which would open it for editing.
    for (int id = 100; id < 400; ++id)
        Stored(id, QString("19A%1").arg(id, 7, 10, QLatin1Char('0')), "BR", id, QDate(2019, 6, 1).addDays(id % 200).toString("yyyy-MM-dd"));
    Year_Conn.execute("ANALYZE TABLE Master, mast_tra, mast_trm");

    FrmTransnew w;
    const QStringList sent = test::Statements_Sent(Year_Conn, [&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
        w.BtnEdit_Click();
        w.btnCancel_Click();
        w.BtnAdd_Click();
        w.btnCancel_Click();
    });
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "after the save and the cancels");

    const QRegularExpression read("^\\s*(select|update|delete)\\b", QRegularExpression::CaseInsensitiveOption);
    // A read in index order that stops after a few rows scans nothing.
    const QRegularExpression fewRows("\\blimit\\s+[1-3]\\b", QRegularExpression::CaseInsensitiveOption);
    const QString shownCount = "select count(autotrno) from mast_tra";
    int planned = 0;
    for (const QString &sql : sent) {
        if (!read.match(sql).hasMatch() || fewRows.match(sql).hasMatch() || sql.trimmed().compare(shownCount, Qt::CaseInsensitive) == 0)
            continue;
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + sql);
        for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
            const QString table = plan.text("table").toLower();
            if (table != "master" && table != "mast_tra")
                continue;
            ++planned;
            const QString access = plan.text("type");
            EXPECT_TRUE(access != "ALL" && access != "index") << "a scan of " << table.toStdString() << " for: " << sql.toStdString();
        }
    }
    EXPECT_GT(planned, 10);
}

TEST_F(Voucher_Window, CancelOfAnEditShowsTheVoucherThatWasEdited)
{
    Stored(600, "19A0000600", "BR", 1);
    Stored(601, "19A0000601", "BR", 2);
    FrmTransnew w;
    w.Form_Load();
    ASSERT_EQ(w.Current_Id, 601);
    w.BtnEdit_Click();
    ASSERT_EQ(Entry_Mode, "EDIT");
    w.btnCancel_Click();
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(w.Current_Id, 601);
    EXPECT_EQ(w.Current_Voucher_Key, "19A0000601");
    EXPECT_EQ(w.MyTrno->text(), "2");
    EXPECT_EQ(Count("edit_holds"), 0);
}

TEST_F(Voucher_Window, OpeningTheWindowRidesOutADeadlockOfItsCleanUp)
{
    // A receipt left keyed by a workstation that stopped, its line settling
    // 400 of a bill; another workstation holds the bill while the window's
    // clean-up holds the receipt, then asks for the receipt.
    Stored(600, "19A0000600", "BR", 1);
    Year_Conn.exec("INSERT INTO mast_tra (id, autotrno, InEdit) VALUES (900, '19A0000900', 1)");
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, bill_no, party, bill_amt, rec_amt, purcflag) VALUES ('19S0000001', 'S-1', 2, 5000, 400, 0)");
    Year_Conn.exec("INSERT INTO b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, EntryType)"
                   " VALUES ('19A0000900', '2019-05-05', 2, '19S0000001', 'S-1', 'P', '19A0000900001', 400, 0, 0, 'C')");
    FrmTransnew w;
    test::Box_Answers shown;
    const bool met = test::Deadlock_During(Year_Conn, "SELECT * FROM a_mast WHERE Autotrno = '19S0000001' FOR UPDATE",
                                           "SELECT * FROM mast_tra WHERE id = 900 FOR UPDATE", [&] { w.Form_Load(); });
    EXPECT_TRUE(met);
    EXPECT_TRUE(shown.calls().isEmpty()) << shown.lastPrompt().toStdString();
    EXPECT_EQ(w.Current_Id, 600);
    EXPECT_EQ(Count("mast_tra", "id = 900"), 0);
    EXPECT_EQ(Count("b_mast"), 0);
    EXPECT_DOUBLE_EQ(Year_Value("SELECT rec_amt FROM a_mast WHERE Autotrno = '19S0000001'").toDouble(), 0);
}

// A voucher the bank reconciliation cleared goes only after a second
// question that names the clearing date; No keeps it, and frees it.
TEST_F(Voucher_Window, AClearedVoucherIsDeletedOnlyAfterAQuestionNamingTheDate)
{
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w);
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_FALSE(Voucher_Cleared_On(Year_Conn, "19A0000500").isValid());
    Year_Conn.exec("UPDATE mast_trm SET bank_flg=1, bank_date='2019-05-20' WHERE mauto='19A0000500001'");
    Year_Conn.exec("UPDATE mast_trm SET bankto_flg=1, bankto_date='2019-05-22' WHERE mauto='19A0000500002'");
    ASSERT_EQ(Voucher_Cleared_On(Year_Conn, "19A0000500"), QDate(2019, 5, 22));

    boxes.clear();
    boxes.queue(vbYes);
    boxes.queue(vbNo);
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), Cleared_Delete_Question(QDate(2019, 5, 22)));
    EXPECT_TRUE(boxes.lastPrompt().contains("22/05/2019"));
    EXPECT_EQ(Count("mast_tra"), 1);
    EXPECT_EQ(Year_Value("SELECT InEdit FROM mast_tra").toInt(), 0);
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "kept");

    boxes.clear();
    boxes.queue(vbYes);
    boxes.queue(vbYes);
    w.BtnDelete_Click();
    EXPECT_EQ(Count("mast_tra"), 0);
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "after the delete");
}

TEST_F(Voucher_Window, SaveShowsTheFirstFailingChecksMessage)
{
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w);
    struct Case {
        const char *what;
        std::function<void()> change, undo;
        const char *message;
    } cases[] = {
        {"an empty type", [&] { w.Text1[0]->clear(); }, [&] { w.Text1[0]->setText("BR"); }, "Type Not Defined..."},
        {"no party", [&] { w.Text1[2]->clear(); }, [&] { w.Text1[2]->setText("HDFC"); }, "Blank Party Not Allowed...."},
        {"a locked year", [&] { Year_Locked = true; Lock_Upto_Date = "05/05/2019"; }, [&] { Year_Locked = false; },
         "Sorry....Data Has Already Locked !!!!"},
        {"debits over credits", [&] { w.Set_Line(1, Col_CrDb, "D"); w.Set_Line(1, Col_Amount, "700"); },
         [&] { w.Set_Line(1, Col_CrDb, "C"); w.Set_Line(1, Col_Amount, "400"); }, "Invalid Transaction !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        boxes.clear();
        EXPECT_FALSE(w.BtnSave_Click());
        EXPECT_EQ(boxes.lastPrompt(), QString::fromLatin1(c.message));
        EXPECT_EQ(Entry_Mode, "ADD");
        EXPECT_EQ(Count("mast_trm"), 0);
        EXPECT_TRUE(Year_Value("SELECT typetra FROM mast_tra WHERE id=500").isNull());
        c.undo();
    }
    Expect_Balances({{Bank, 5000}, {Party1, 0}}, "after the refusals");
    boxes.clear();
    EXPECT_TRUE(w.BtnSave_Click());
}

TEST_F(Voucher_Window, CancelOfANewVoucherGivesItsNumberBackAndShowsTheFirstByNumber)
{
    Stored(10, "19A0000010", "BR", 4);
    Stored(11, "19A0000011", "BR", 2);
    Year_Conn.exec("INSERT INTO NoMast (typeTra, Mmonth, trno) VALUES ('CR', '  ', 7)");
    FrmTransnew w;
    w.Form_Load();
    EXPECT_EQ(w.Current_Id, 11); // the newest
    w.BtnAdd_Click();
    EXPECT_EQ(w.MaskEdBox1[0]->maskText(), "05/05/2019"); // the date on screen is proposed
    Key_Header(w, "CR", "CASH", "06/05/2019");
    EXPECT_EQ(w.MyTrno->text(), "8");
    w.btnCancel_Click();
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra='CR'").toInt(), 7);
    EXPECT_EQ(Count("mast_tra"), 2);
    EXPECT_EQ(w.Current_Id, 11); // the lowest number, not the voucher shown before
    EXPECT_EQ(w.MyTrno->text(), "2");

    // A cancel before the date was accepted takes nothing back.
    w.BtnAdd_Click();
    w.Text1[0]->setText("CR");
    w.Chk_Field_Condition(0, true);
    w.btnCancel_Click();
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra='CR'").toInt(), 7);
    EXPECT_EQ(Count("mast_tra"), 2);
}

// A new voucher whose place was given up while its connection was lost,
// before its type was accepted: the type is accepted in a new place, and the
// voucher is keyed on and saved there, the clerk told so at the save.
// Before, the voucher was cancelled at once ("please add it again").
TEST_F(Voucher_Window, ANewVoucherWhosePlaceWasLostWithTheConnectionTakesANewOne)
{
    Stored(10, "19A0000010", "BR", 4);
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    const qint64 placeholder = w.Current_Id;
    // The session ends; before this workstation's next statement another
    // opens the voucher window, whose clean-up finds the place unlocked.
    auto other = Other_Workstation();
    test::Kill_Session(*other, Year_Conn.scalar("SELECT CONNECTION_ID()").toLongLong());
    other->exec("delete from mast_tra where (autotrno is null or autotrno ='') and (typetra is null or typetra ='') "
                "and IS_USED_LOCK(CONCAT('velmora_ph_', LEFT(MD5(DATABASE()), 16), '_', id)) IS NULL");
    ASSERT_EQ(Count("mast_tra", QString("id = %1").arg(placeholder)), 0);
    boxes.clear();
    w.Text1[0]->setText("CR");
    EXPECT_TRUE(w.Chk_Field_Condition(0, true));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Entry_Mode, "ADD") << "still adding";
    const qint64 place = w.Current_Id;
    EXPECT_NE(place, placeholder);
    EXPECT_EQ(Year_Value(QString("SELECT autotrno FROM mast_tra WHERE id = %1 AND InEdit = 1").arg(place)).toString(),
              QString("19C%1").arg(place, 7, 10, QLatin1Char('0')));

    Key_Header(w, "CR", "CASH", "05/05/2019");
    Key_Line(w, 0, "P1", "250");
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(boxes.lastPrompt(), "Voucher CR No. 1 was saved in a new place: the place it had was given up while the connection to "
                                  "the server was lost.");
    EXPECT_EQ(Count("mast_tra", QString("id = %1 AND typetra = 'CR' AND tr_no = 1 AND InEdit = 0").arg(place)), 1);
    EXPECT_EQ(Count("mast_trm", QString("autotrno = '19C%1'").arg(place, 7, 10, QLatin1Char('0'))), 1);
    EXPECT_EQ(Count("mast_tra"), 2);
    Expect_Balances({{Cash, 250}, {Party1, -250}}, "saved once");
}

// A new voucher's place removed from the books while its session held it
// (no connection was lost): the voucher is saved in a new place, and the
// clerk is told what happened to the old one, not of a lost connection.
TEST_F(Voucher_Window, ANewVoucherWhosePlaceWasRemovedIsNotToldOfALostConnection)
{
    Stored(10, "19A0000010", "BR", 4);
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    Key_Header(w, "CR", "CASH", "05/05/2019");
    Key_Line(w, 0, "P1", "250");
    auto other = Other_Workstation();
    other->exec(QString("delete from mast_tra where id = %1").arg(w.Current_Id));
    boxes.clear();
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(boxes.lastPrompt(), "Voucher CR No. 1 was saved in a new place: the place it had was removed from the books while "
                                  "it was being keyed.");
    EXPECT_EQ(Count("mast_tra", "typetra = 'CR'"), 1);
    EXPECT_EQ(Count("mast_tra", "typetra IS NULL OR typetra = ''"), 0);
}

// The workstation's connection runs through a network that fails during an
// edit's save: the session killed before the voucher was written, then the
// answer to the commit lost. Each box says what the server holds.
TEST_F(Voucher_Window, AnEditThatLostItsConnectionSaysWhetherTheVoucherWasSaved)
{
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w);
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    db::ConnectionParams through = Year_Conn.params();
    through.port = network.port();
    db::Connection workstation;
    workstation.open(through);
    auto lastSaveBox = [&] {
        for (auto it = boxes.calls().crbegin(); it != boxes.calls().crend(); ++it)
            if (it->prompt.contains("being saved"))
                return it->prompt;
        return QString();
    };

    test::As_Other_Session(workstation, [&] {
        w.BtnEdit_Click();
        Key_Line(w, 1, "P2", "500");
    });
    ASSERT_EQ(Entry_Mode, "EDIT");
    const qint64 session = workstation.scalar("SELECT CONNECTION_ID()").toLongLong();
    network.killBefore("update mast_tra set ", [&] {
        db::Connection killer;
        killer.open(test::Server_Params(Year_Conn.databaseName()));
        test::Kill_Session(killer, session);
    });
    test::As_Other_Session(workstation, [&] { EXPECT_FALSE(w.BtnSave_Click()); });
    ASSERT_TRUE(network.cut());
    EXPECT_TRUE(lastSaveBox().startsWith("Voucher BR No. 1 was not saved: save it again.")) << lastSaveBox().toStdString();
    EXPECT_EQ(Entry_Mode, "EDIT") << "what was keyed stays on the screen";
    Expect_Balances({{Party1, 0}, {Party2, 0}}, "the edit's postings still out, nothing of the save in");
    test::As_Other_Session(workstation, [&] { ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString(); });
    Expect_Balances({{Party1, -600}, {Party2, -500}}, "saved again");

    boxes.clear();
    test::As_Other_Session(workstation, [&] {
        w.BtnEdit_Click();
        Key_Line(w, 0, "P1", "650");
    });
    ASSERT_EQ(Entry_Mode, "EDIT");
    network.cutAfter("COMMIT");
    bool saved = false;
    test::As_Other_Session(workstation, [&] { saved = w.BtnSave_Click(); });
    ASSERT_TRUE(network.cut());
    EXPECT_TRUE(saved);
    EXPECT_TRUE(lastSaveBox().startsWith("Voucher BR No. 1 was saved: connected again, the program found it stored as keyed.")) << lastSaveBox().toStdString();
    EXPECT_EQ(Entry_Mode, "") << "a second Save would post it twice";
    Expect_Balances({{Party1, -650}, {Party2, -500}}, "found saved");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

using test::Failing_Network;

// The last box that told the fate of an action whose connection was lost.
QString Last_Fate_Box(const test::Box_Answers &boxes)
{
    for (auto it = boxes.calls().crbegin(); it != boxes.calls().crend(); ++it)
        if (it->prompt.contains(" being "))
            return it->prompt;
    return QString();
}

// Whether a box began so; else all the boxes, for the failure.
testing::AssertionResult Told_So(const test::Box_Answers &boxes, const QString &beginning)
{
    QStringList shown;
    for (const Msg_Box_Call &call : boxes.calls()) {
        if (call.prompt.startsWith(beginning))
            return testing::AssertionSuccess();
        shown << call.prompt;
    }
    return testing::AssertionFailure() << "no box began \"" << beginning.toStdString() << "\"; shown: " << shown.join(" | ").toStdString();
}

// A new voucher's save whose commit reaches the server two seconds after the
// workstation lost its connection, and one that another workstation opens
// for editing between the server's answer and this workstation's learning
// of the cut: each is told saved, is stored once, and leaves nothing to key
// again, nor any Cancel that could take it out. One whose commit never
// arrives, its session left open on the server, is told not saved once that
// session is ended, and one whose commit was cut on its way is told not
// saved; each is saved by the next Save, once, in the place it was keyed in.
TEST_F(Voucher_Window, ASaveWhoseCommitArrivesLateOrThatIsOpenedMeanwhileIsToldSaved)
{
    Failing_Network net;
    auto elsewhere = Other_Workstation();
    FrmTransnew w;
    net.Act([&] { w.Form_Load(); });
    bool openedElsewhere = false;
    struct Case {
        const char *how;
        std::function<void(qint64 id)> arm;
        bool opened;
        bool stored = true;
    };
    const std::vector<Case> cases = {
        {"the commit reaching the server 2 s after the cut", [&](qint64) { net.network.cutLate("COMMIT", 2000ms); }, false},
        {"another workstation opening it for editing before the answer came",
         [&](qint64 id) {
             net.network.cutAfter("COMMIT", 10000ms, [&, id] {
                 openedElsewhere = Begin_Voucher_Edit(*elsewhere, id).refused == Voucher_Refused::None;
             });
         },
         true},
        {"the commit never arriving, the session left open on the server",
         [&](qint64) { net.network.cutLate("COMMIT", test::Server_Proxy::Never); }, false, false},
        {"the connection cut before the commit reached the server", [&](qint64) { net.network.cutBefore("COMMIT"); }, false, false},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        net.Act([&] { Key_Bank_Receipt(w, QString("%1/05/2019").arg(5 + number, 2, 10, QLatin1Char('0'))); });
        ++number;
        const qint64 id = w.Current_Id;
        c.arm(id);
        bool saved = false;
        net.Act([&] { saved = w.BtnSave_Click(); });
        ASSERT_TRUE(net.network.cut());
        if (!c.stored) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(Told_So(boxes, QString("Voucher BR No. %1 was not saved: save it again. What was keyed is still on the screen.")
                                           .arg(number)));
            EXPECT_EQ(Entry_Mode, "ADD");
            EXPECT_EQ(Count("mast_trm"), 2 * (number - 1)) << "nothing of it stored";
            net.Act([&] { saved = w.BtnSave_Click(); });
        }
        EXPECT_TRUE(saved);
        const QString told = Last_Fate_Box(boxes);
        if (c.stored) {
            EXPECT_TRUE(told.startsWith(QString("Voucher BR No. %1 was saved: connected again, the program found it stored as keyed.").arg(number)))
                << told.toStdString();
        }
        EXPECT_EQ(Entry_Mode, "") << "a second Save would post it twice";
        EXPECT_EQ(Count("mast_tra", QString("id = %1 AND typetra = 'BR' AND tr_no = %2").arg(id).arg(number)), 1);
        EXPECT_EQ(Count("mast_trm", QString("autotrno = '19A%1'").arg(id, 7, 10, QLatin1Char('0'))), 2);
        if (c.opened) {
            EXPECT_TRUE(openedElsewhere);
            // The workstation that opened it gives its edit up.
            EXPECT_EQ(Cancel_Voucher_Edit(*elsewhere, id, {}).refused, Voucher_Refused::None);
        }
        Expect_Balances({{Bank, 5000 + 1000 * number}, {Party1, -600 * number}, {Party2, -400 * number}}, "saved once");
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// Add whose commit's answer was lost: the new voucher's place is in the
// books all the same. The window takes it as its own, rather than leaving
// it for another workstation's clean-up beside a second one: the receipt is
// keyed and saved in its one place, and no place is left.
TEST_F(Voucher_Window, AnAddWhoseAnswerWasLostKeysTheVoucherInThePlaceItTook)
{
    Failing_Network net;
    FrmTransnew w;
    net.Act([&] { w.Form_Load(); });
    const QString places = "typetra IS NULL OR typetra = ''";
    net.Lose_Commit_Answer("Insert into mast_tra (id,InEdit)");
    net.Act([&] { w.BtnAdd_Click(); });
    ASSERT_TRUE(net.network.cut());
    EXPECT_EQ(Entry_Mode, "ADD") << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Count("mast_tra", places), 1);
    EXPECT_EQ(Count("mast_tra", QString("id = %1 AND InEdit = 1").arg(w.Current_Id)), 1) << "the place taken is the window's";
    net.Act([&] {
        Key_Header(w, "BR", "HDFC", "05/05/2019");
        Key_Line(w, 0, "P1", "600");
        ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    });
    EXPECT_EQ(Count("mast_tra", places), 0) << "no place left";
    EXPECT_EQ(Count("mast_tra", "typetra = 'BR'"), 1);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A save whose commit's answer was lost while the server could not be
// asked, and whose mark was removed from the books before it could be: its
// fate cannot be told, and the clerk is told to look it up. Save pressed
// again finds the voucher stored in its place and stores nothing a second
// time: the clerk is told so, and the window shows it as saved. Before,
// that Save took a new place and stored the voucher twice.
TEST_F(Voucher_Window, SaveAgainOfAVoucherFoundStoredInItsPlaceStoresNothingTwice)
{
    Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
    });
    const qint64 id = w.Current_Id;
    net.network.cutAfter("COMMIT");
    net.network.onlyAfter("SET token = ");
    net.network.refuseNew = true;
    net.Act([&] { EXPECT_FALSE(w.BtnSave_Click()); });
    ASSERT_TRUE(net.network.cut());
    EXPECT_TRUE(Told_So(boxes, "Whether voucher BR No. 1 was saved cannot be told now: the server cannot be asked."));
    // The marks removed meanwhile, as an administrator's clean-up might.
    Year_Conn.exec("DELETE FROM action_marks");
    net.network.refuseNew = false;
    boxes.clear();
    net.Act([&] { EXPECT_FALSE(w.BtnSave_Click()); });
    EXPECT_TRUE(Told_So(boxes, "Whether voucher BR No. 1 was saved cannot be told: the server answers, but the mark"));
    EXPECT_EQ(Entry_Mode, "ADD");
    boxes.clear();
    net.Act([&] { EXPECT_TRUE(w.BtnSave_Click()); });
    EXPECT_TRUE(Told_So(boxes, "Voucher BR No. 1 is in the books: its save reached the server after all, so Save does not store it "
                               "again."));
    EXPECT_EQ(Entry_Mode, "") << "shown as saved";
    EXPECT_EQ(w.Current_Id, id);
    EXPECT_EQ(Count("mast_tra", "typetra = 'BR'"), 1);
    EXPECT_EQ(Count("mast_trm"), 2);
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "saved once");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A new voucher whose save reached the server after the window was told it
// had not (or was stored by any other way) stays whole when the clerk
// presses Cancel: its header, its lines and its settlement, with its number.
TEST_F(Voucher_Window, CancelOfANewVoucherLeavesOneStoredMeanwhileWhole)
{
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w);
    const qint64 id = w.Current_Id;
    const QString key = QString("19A%1").arg(id, 7, 10, QLatin1Char('0'));
    // The first line settles 400 of party one's bill, as its bill tab leaves it.
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, bill_no, party, bill_amt, rec_amt, purcflag) VALUES ('19S0000001', 'S-1', 2, 5000, 400, 0)");
    Year_Conn.exec(QString("INSERT INTO b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, "
                           "EntryType) VALUES ('%1', '2019-05-05', 2, '19S0000001', 'S-1', 'P', '%2', 400, 0, 0, 'C')")
                       .arg(key, w.Line(0, Col_Key)));
    // The save's commit, as it reaches the server after its answer was lost.
    Voucher_Save save;
    save.mode = "ADD";
    save.id = id;
    save.header = w.Header();
    save.lines = &w.Lines_Array;
    Save_Voucher(Year_Conn, save);

    boxes.clear();
    w.btnCancel_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Voucher BR No. 1 is in the books: its save reached the server after all, so Cancel leaves it as it "
                                  "was saved.");
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(w.Current_Id, id) << "the voucher shown as saved";
    EXPECT_EQ(Count("mast_tra", QString("id = %1 AND typetra = 'BR' AND tr_no = 1").arg(id)), 1);
    EXPECT_EQ(Count("mast_trm", QString("autotrno = '%1'").arg(key)), 2);
    EXPECT_EQ(Count("b_mast", QString("autotrno = '%1'").arg(key)), 1);
    EXPECT_DOUBLE_EQ(Year_Value("SELECT rec_amt FROM a_mast WHERE Autotrno = '19S0000001'").toDouble(), 400);
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra = 'BR'").toInt(), 1) << "its number stays taken";
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "as saved");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// Delete, Edit and Cancel (of an edit and of an add), each cut in the
// middle of its transaction and each with the answer to its commit lost:
// the clerk is told whether it happened, and the window and the books stand
// as told.
TEST_F(Voucher_Window, ADeleteAnEditAndACancelCutMidwayAreEachToldWhetherTheyHappened)
{
    Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click());
        Key_Bank_Receipt(w, "06/05/2019");
        ASSERT_TRUE(w.BtnSave_Click());
    });
    const qint64 first = Year_Value("SELECT id FROM mast_tra WHERE tr_no = 1").toLongLong();
    const qint64 second = Year_Value("SELECT id FROM mast_tra WHERE tr_no = 2").toLongLong();
    auto show = [&](qint64 id) {
        net.Act([&] {
            w.Current_Id = id;
            w.Reload_Current_Voucher();
            w.Fill_Entry();
        });
    };
    auto flagged = [&](qint64 id) { return Year_Value(QString("SELECT COALESCE(InEdit, 0) FROM mast_tra WHERE id = %1").arg(id)).toInt(); };
    struct Step {
        const char *what;
        std::function<void()> before; // the window brought to where the step starts
        std::function<void()> arm;
        std::function<void()> act;
        QString told;                 // how the box of its fate begins
        std::function<void()> check;
    };
    const std::vector<Step> steps = {
        {"a delete killed while its flag is taken", [&] { show(first); }, [&] { net.Kill_Before("UPDATE MAST_TRA SET InEdit = 1 WHERE ID"); },
         [&] { w.BtnDelete_Click(); },
         "Voucher BR No. 1 was not deleted: the connection to the server was lost before the delete began. Delete it again if it is to go.",
         [&] {
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(first)), 1);
             EXPECT_EQ(flagged(first), 0);
             EXPECT_EQ(Count("edit_holds"), 0);
         }},
        {"a delete whose hold's commit's answer was lost: the hold found taken, the delete goes on to its question",
         [&] { show(first); }, [&] { net.Lose_Commit_Answer(); },
         [&] {
             boxes.queue(vbNo);
             w.BtnDelete_Click();
         },
         "Are you Sure to Delete ? ",
         [&] {
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(first)), 1);
             EXPECT_EQ(flagged(first), 0) << "let go after No";
             EXPECT_EQ(Count("edit_holds"), 0);
             for (const Msg_Box_Call &call : boxes.calls())
                 EXPECT_FALSE(call.prompt.contains("It is not known")) << call.prompt.toStdString();
         }},
        {"a delete killed before the header goes", [&] { show(first); }, [&] { net.Kill_Before("Delete from mast_tra where id"); },
         [&] {
             boxes.queue(vbYes);
             w.BtnDelete_Click();
         },
         "Voucher BR No. 1 was not deleted: the connection to the server was lost before the delete was finished, and the server "
         "keeps nothing of an unfinished one. Delete it again if it is to go.",
         [&] {
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(first)), 1);
             EXPECT_EQ(flagged(first), 0) << "its flag let go again";
             Expect_Balances({{Bank, 7000}, {Party1, -1200}, {Party2, -800}}, "nothing of the delete");
         }},
        {"a delete whose commit's answer was lost", [&] { show(first); }, [&] { net.Lose_Commit_Answer("Delete from mast_tra where id"); },
         [&] {
             boxes.queue(vbYes);
             w.BtnDelete_Click();
         },
         "Voucher BR No. 1 was deleted: connected again, the program found it gone from the books.",
         [&] {
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(first)), 0);
             EXPECT_NE(w.Current_Id, first) << "the window moved on as after a delete";
             Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "deleted");
         }},
        {"an edit's start killed before the flag is written", [&] { show(second); },
         [&] { net.Kill_Before("Update mast_tra set InEdit = 1"); }, [&] { w.BtnEdit_Click(); },
         "Voucher BR No. 2 was not opened for editing: the connection to the server was lost before the edit's start was finished, "
         "and the server keeps nothing of an unfinished one. Press Edit again to change it.",
         [&] {
             EXPECT_EQ(Entry_Mode, "");
             EXPECT_EQ(flagged(second), 0);
             Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "still posted");
         }},
        {"an edit's start whose commit's answer was lost", [&] { show(second); }, [&] { net.Lose_Commit_Answer(); },
         [&] { w.BtnEdit_Click(); },
         "Voucher BR No. 2 was opened for editing: connected again, the program found it open in this window.",
         [&] {
             EXPECT_EQ(Entry_Mode, "EDIT");
             EXPECT_EQ(flagged(second), 1);
             Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "taken out for the edit");
         }},
        {"the edit's cancel killed before the flag is cleared", [] {}, [&] { net.Kill_Before("UPDATE MAST_TRA SET InEdit = 0"); },
         [&] { w.btnCancel_Click(); },
         "The edit of voucher BR No. 2 was not cancelled: the connection to the server was lost before the cancel was finished, and "
         "the server keeps nothing of an unfinished one.",
         [&] {
             EXPECT_EQ(Entry_Mode, "EDIT") << "what was keyed stays on the screen";
             Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "still out");
         }},
        {"the edit's cancel whose commit's answer was lost", [] {}, [&] { net.Lose_Commit_Answer(); }, [&] { w.btnCancel_Click(); },
         "The edit of voucher BR No. 2 was cancelled: connected again, the program found the books as they were before it.",
         [&] {
             EXPECT_EQ(Entry_Mode, "");
             EXPECT_EQ(flagged(second), 0);
             Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "put back");
         }},
        {"a new voucher's cancel killed before its place goes", [&] { net.Act([&] { Key_Bank_Receipt(w, "07/05/2019"); }); },
         [&] { net.Kill_Before("delete from mast_tra where id"); }, [&] { w.btnCancel_Click(); },
         "The new voucher BR No. 3 was not cancelled: the connection to the server was lost before the cancel was finished, and the "
         "server keeps nothing of an unfinished one.",
         [&] {
             EXPECT_EQ(Entry_Mode, "ADD");
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(w.Current_Id)), 1);
             EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra = 'BR'").toInt(), 3);
         }},
        {"a new voucher's cancel whose commit's answer was lost", [] {}, [&] { net.Lose_Commit_Answer(); }, [&] { w.btnCancel_Click(); },
         "The new voucher BR No. 3 was cancelled: connected again, the program found the books as they were before it.",
         [&] {
             EXPECT_EQ(Entry_Mode, "");
             EXPECT_EQ(Count("mast_tra"), 1);
             EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra = 'BR'").toInt(), 2) << "its number given back";
         }},
        {"a delete whose fate cannot be told while the server cannot be asked", [&] { show(second); },
         [&] {
             net.Lose_Commit_Answer("Delete from mast_tra where id");
             net.network.refuseNew = true;
         },
         [&] {
             boxes.queue(vbYes);
             w.BtnDelete_Click();
         },
         "Whether voucher BR No. 2 was deleted cannot be told now: the server cannot be asked. Once the server answers, look up "
         "voucher BR No. 2",
         [&] { EXPECT_EQ(w.Current_Id, second) << "still shown"; }},
        {"that delete told at the next change, once the server answers", [&] { net.network.refuseNew = false; }, [] {},
         [&] { w.BtnEdit_Click(); }, "Voucher BR No. 2 was deleted: the server answers again and holds nothing of it.",
         [&] {
             EXPECT_EQ(Entry_Mode, "") << "Edit went no further";
             EXPECT_NE(w.Current_Id, second) << "the window moved on as after a delete";
             EXPECT_EQ(Count("mast_tra"), 0);
             Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "both deleted");
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.before();
        step.arm();
        boxes.clear();
        net.Act(step.act);
        ASSERT_TRUE(net.network.cut());
        EXPECT_TRUE(Told_So(boxes, step.told));
        step.check();
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A voucher's edit flag let go on a session that the server ended while it
// stood idle, no word of the end having reached the workstation (its
// network down at that moment): the step is sent again on a new session,
// and the voucher is left unflagged, whether the step is an action the
// clerk is told of (Save or Cancel of an edit) or one he is not (the flag a
// delete answered No lets go). No box shows the connector's words. Before,
// the step showed "Lost connection to server during query" and left the
// voucher flagged (InEdit 1) until the next clean-up.
TEST_F(Voucher_Window, AnEditFlagLetGoOnASessionTheServerEndedIsLetGoOnANewOne)
{
    test::Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click());
    });
    const qint64 id = w.Current_Id;
    struct Step {
        const char *what;
        std::function<void()> before; // the flag taken
        std::function<void()> act;    // its first statement goes on the ended session
    };
    const Step steps[] = {
        {"the cancel of an edit", [&] { w.BtnEdit_Click(); }, [&] { w.btnCancel_Click(); }},
        {"the save of an edit", [&] { w.BtnEdit_Click(); }, [&] { w.BtnSave_Click(); }},
        {"the flag of a delete answered No", [&] { ASSERT_TRUE(Take_Voucher_Flag(Year_Conn, id)); },
         [&] { Release_Voucher_Flag(Year_Conn, id); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        net.Act(step.before);
        ASSERT_EQ(Year_Value(QString("SELECT InEdit FROM mast_tra WHERE id = %1").arg(id)).toInt(), 1);
        boxes.clear();
        // The next statement, whatever it is, meets the session ended.
        net.Kill_Before(" ");
        QString raised;
        net.Act([&] {
            try {
                step.act();
            } catch (const db::DbError &e) {
                raised = e.text();
            }
        });
        EXPECT_TRUE(net.network.cut()) << "no statement met the ended session";
        EXPECT_EQ(raised, "");
        for (const Msg_Box_Call &call : boxes.calls())
            EXPECT_FALSE(call.prompt.contains("during query") || call.prompt.contains("Lost connection")) << call.prompt.toStdString();
        EXPECT_EQ(Year_Value(QString("SELECT InEdit FROM mast_tra WHERE id = %1").arg(id)).toInt(), 0);
        EXPECT_EQ(Count("edit_holds"), 0);
        EXPECT_EQ(Entry_Mode, "");
    }
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "as saved");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// An edit's start whose fate could not be told, told at the window's next
// change once the server answers: the voucher opens for editing as after a
// start told at once, its account's balance shown with the voucher taken out.
TEST_F(Voucher_Window, AnEditsStartToldLaterOpensTheVoucherWithItsBalanceAsItStands)
{
    Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click());
    });
    net.Lose_Commit_Answer();
    net.network.refuseNew = true;
    boxes.clear();
    net.Act([&] { w.BtnEdit_Click(); });
    ASSERT_TRUE(net.network.cut());
    EXPECT_TRUE(Told_So(boxes, "Whether voucher BR No. 1 was opened for editing cannot be told now"));
    EXPECT_EQ(Entry_Mode, "");

    net.network.refuseNew = false;
    boxes.clear();
    net.Act([&] { w.BtnEdit_Click(); });
    EXPECT_TRUE(Told_So(boxes, "Voucher BR No. 1 was opened for editing: the server answers again and holds it open in this window."));
    EXPECT_EQ(Entry_Mode, "EDIT");
    EXPECT_EQ(w.Label9->text(), "5000.00") << "the bank's balance with the receipt taken out";
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "taken out for the edit");
    net.Act([&] { w.btnCancel_Click(); });
    EXPECT_EQ(Entry_Mode, "");
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "put back");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The server goes away right after it has answered the COMMIT of an edit's
// start, of its cancel, of the hold a delete takes before its question,
// and of the delete itself: each is told as it ended, never that nothing
// was stored. Once the server answers, the window comes to where the step
// left the voucher (in Edit after its start, Edit pressed again going on
// with the window's own hold), the voucher stands in the books once, and
// no flag is left on it. Before, the start left the voucher held out of the
// books with the window not in Edit, and Edit pressed again was refused
// naming the clerk's own workstation.
TEST_F(Voucher_Window, EachStepWhoseServerWentRightAfterItsCommitIsToldAsItEnded)
{
    Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click());
    });
    const qint64 id = w.Current_Id;
    auto flagged = [&] { return Year_Value(QString("SELECT COALESCE(MAX(InEdit), 0) FROM mast_tra WHERE id = %1").arg(id)).toInt(); };
    auto serverGoesAfter = [&](const QByteArray &statement) {
        net.network.downAfter("COMMIT");
        net.network.onlyAfter(statement);
    };
    struct Step {
        const char *what;
        std::function<void()> act;  // the step, the server going right after its commit
        QString told;               // how the box of its fate begins
        std::function<void()> then; // once the server answers again
    };
    const std::vector<Step> steps = {
        {"an edit's start",
         [&] {
             serverGoesAfter("Update mast_tra set InEdit = 1");
             w.BtnEdit_Click();
         },
         "Voucher BR No. 1 was opened for editing",
         [&] {
             if (Entry_Mode != "EDIT")
                 w.BtnEdit_Click(); // pressed again on the window's own hold
             EXPECT_EQ(Entry_Mode, "EDIT");
             EXPECT_EQ(flagged(), 1);
             Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "taken out for the edit");
         }},
        {"the edit's cancel",
         [&] {
             serverGoesAfter("UPDATE MAST_TRA SET InEdit = 0");
             w.btnCancel_Click();
         },
         "The edit of voucher BR No. 1 was cancelled",
         [&] {
             EXPECT_EQ(Entry_Mode, "");
             EXPECT_EQ(flagged(), 0);
             Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "put back");
             // Editable again, as any stored voucher.
             w.BtnEdit_Click();
             EXPECT_EQ(Entry_Mode, "EDIT");
             w.btnCancel_Click();
             EXPECT_EQ(Entry_Mode, "");
             EXPECT_EQ(flagged(), 0);
         }},
        {"a new voucher's cancel",
         [&] {
             Key_Bank_Receipt(w, "07/05/2019");
             serverGoesAfter("delete from mast_tra where id");
             w.btnCancel_Click();
         },
         "The new voucher BR No. 2 was cancelled",
         [&] {
             EXPECT_EQ(Entry_Mode, "");
             EXPECT_EQ(Count("mast_tra"), 1) << "its place gone";
             EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra = 'BR'").toInt(), 1) << "its number given back";
             w.Current_Id = id;
             w.Reload_Current_Voucher();
             w.Fill_Entry();
         }},
        {"a delete whose server went with its hold, right after Yes",
         [&] {
             serverGoesAfter("UPDATE MAST_TRA SET InEdit = 1 WHERE ID");
             boxes.queue(vbYes);
             w.BtnDelete_Click();
         },
         "Voucher BR No. 1 was not deleted",
         [&] {
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(id)), 1);
             // The window's next step lets the hold go first, and goes on.
             w.BtnEdit_Click();
             EXPECT_EQ(Entry_Mode, "EDIT");
             w.btnCancel_Click();
             EXPECT_EQ(flagged(), 0) << "not left flagged";
             EXPECT_EQ(Count("edit_holds"), 0);
             Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "nothing of the delete");
         }},
        {"the delete itself",
         [&] {
             serverGoesAfter("Delete from mast_tra where id");
             boxes.queue(vbYes);
             w.BtnDelete_Click();
         },
         "Voucher BR No. 1 was deleted",
         [&] {
             EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(id)), 0);
             EXPECT_EQ(Count("edit_holds"), 0);
             Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "deleted");
             w.BtnAdd_Click(); // the window goes on
             EXPECT_EQ(Entry_Mode, "ADD");
             w.btnCancel_Click();
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        boxes.clear();
        QStringList shown;
        net.Act([&] {
            try {
                step.act();
            } catch (const std::exception &e) {
                shown << QStringLiteral("(raised) ") + QString::fromUtf8(e.what());
            }
        });
        EXPECT_TRUE(net.network.cut());
        net.network.refuseNew = false;
        for (const Msg_Box_Call &call : boxes.calls())
            shown << call.prompt;
        EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [&](const QString &box) { return box.startsWith(step.told); }))
            << "no box began \"" << step.told.toStdString() << "\"; shown: " << shown.join(" | ").toStdString();
        for (const QString &box : shown) {
            EXPECT_FALSE(box.contains("Nothing was stored")) << box.toStdString();
            EXPECT_FALSE(box.contains("changes were not saved")) << box.toStdString();
            EXPECT_FALSE(box.contains("Some One is using this Record")) << box.toStdString();
        }
        boxes.clear();
        net.Act([&] {
            try {
                step.then();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "raised once the server answers: " << e.what();
            }
        });
        for (const Msg_Box_Call &call : boxes.calls())
            EXPECT_FALSE(call.prompt.contains("Some One is using this Record")) << call.prompt.toStdString();
    }
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// An edit's start stored with the server gone right after it, its window
// closed before the server answered again: the voucher stays held by this
// workstation. Edit pressed on it in another voucher window goes on with
// that hold (nothing taken out twice), and its Cancel puts the voucher back
// in the books, rather than Edit refusing it as held by this workstation.
TEST_F(Voucher_Window, AnEditHeldByThisWorkstationAndShownNowhereIsTakenUpByEdit)
{
    Failing_Network net;
    auto first = std::make_unique<FrmTransnew>();
    net.Act([&] {
        first->Form_Load();
        Key_Bank_Receipt(*first);
        ASSERT_TRUE(first->BtnSave_Click());
    });
    const qint64 id = first->Current_Id;
    net.network.downAfter("COMMIT");
    net.network.onlyAfter("Update mast_tra set InEdit = 1");
    net.Act([&] {
        first->BtnEdit_Click();
        first->BtnExit_Click(); // closed while the server cannot be reached
    });
    ASSERT_TRUE(net.network.cut());
    first.reset();
    net.network.refuseNew = false;
    ASSERT_EQ(Year_Value(QString("SELECT InEdit FROM mast_tra WHERE id = %1").arg(id)).toInt(), 1);
    Expect_Balances({{Bank, 5000}, {Party1, 0}, {Party2, 0}}, "held out by the edit");

    FrmTransnew second;
    boxes.clear();
    net.Act([&] {
        second.Form_Load();
        second.Current_Id = id;
        second.Reload_Current_Voucher();
        second.Fill_Entry();
        second.BtnEdit_Click();
    });
    EXPECT_EQ(Entry_Mode, "EDIT");
    for (const Msg_Box_Call &call : boxes.calls())
        EXPECT_FALSE(call.prompt.contains("Some One is using this Record")) << call.prompt.toStdString();
    EXPECT_EQ(second.Label9->text(), "5000.00") << "the bank's balance with the receipt taken out once";
    net.Act([&] { second.btnCancel_Click(); });
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(Year_Value(QString("SELECT InEdit FROM mast_tra WHERE id = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(Count("edit_holds"), 0);
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "back in the books once");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// An edit's start stored with the server gone right after it, the window
// then moved to another voucher: Edit pressed once the server answers
// brings the window back to the voucher held, in EDIT, rather than leave it
// held out of the books while another is edited.
TEST_F(Voucher_Window, AnEditsStartShownLaterBringsTheWindowBackToTheVoucherHeld)
{
    Failing_Network net;
    FrmTransnew w;
    net.Act([&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click());
        Key_Bank_Receipt(w, "06/05/2019");
        ASSERT_TRUE(w.BtnSave_Click());
    });
    const qint64 first = Year_Value("SELECT id FROM mast_tra WHERE tr_no = 1").toLongLong();
    const qint64 second = Year_Value("SELECT id FROM mast_tra WHERE tr_no = 2").toLongLong();
    auto show = [&](qint64 id) {
        net.Act([&] {
            w.Current_Id = id;
            w.Reload_Current_Voucher();
            w.Fill_Entry();
        });
    };
    auto flagged = [&](qint64 id) { return Year_Value(QString("SELECT COALESCE(InEdit, 0) FROM mast_tra WHERE id = %1").arg(id)).toInt(); };
    show(first);
    net.network.downAfter("COMMIT");
    net.network.onlyAfter("Update mast_tra set InEdit = 1");
    boxes.clear();
    net.Act([&] { w.BtnEdit_Click(); });
    ASSERT_TRUE(net.network.cut());
    EXPECT_TRUE(Told_So(boxes, "Voucher BR No. 1 was opened for editing, and cannot be shown now"));
    EXPECT_EQ(Entry_Mode, "");
    net.network.refuseNew = false;

    show(second);
    boxes.clear();
    net.Act([&] { w.BtnEdit_Click(); });
    EXPECT_TRUE(Told_So(boxes, "Voucher BR No. 1 was opened for editing: the server answers again and holds it open in this window."));
    EXPECT_EQ(Entry_Mode, "EDIT");
    EXPECT_EQ(w.Current_Id, first);
    EXPECT_EQ(w.MyTrno->text(), "1") << "the voucher held on screen";
    EXPECT_EQ(flagged(first), 1);
    EXPECT_EQ(flagged(second), 0);
    net.Act([&] { w.btnCancel_Click(); });
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(flagged(first), 0);
    EXPECT_EQ(Count("edit_holds"), 0);
    Expect_Balances({{Bank, 7000}, {Party1, -1200}, {Party2, -800}}, "both in the books once");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// Another workstation's program, run as a process of its own by the test
// below: its clerk RAMESH keys a bank receipt and saves it through a network
// of its own, and just before the save's commit leaves, the whole program
// stops (SIGSTOP: the machine frozen, a debugger) or its network goes
// silent, the server never hearing of it. Once woken, or once the network is
// back, it says what it was told, and saves again as its clerk would.
class Stalling_Workstation : public Voucher_Window {
protected:
    // The year is the waiting workstation's, as it stands.
    void SetUp() override {}

    // The boxes shown since the last said, said and forgotten.
    void Say_Boxes()
    {
        test::Say_Boxes(boxes.calls());
        boxes.clear();
    }
};

TEST_F(Stalling_Workstation, DISABLED_SavesABankReceipt)
{
    const QString how = qEnvironmentVariable("VELMORA_STALL_HOW");
    ASSERT_FALSE(qEnvironmentVariable("VELMORA_STALL_DB").isEmpty());
    test::Use_Test_Databases();
    test::Server_Proxy network(test::Server_Params().port.toUShort());
    test::Open_Handed_Year(network);
    Log_In();
    User_Id = 8;
    User_Name = QStringLiteral("RAMESH");
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w, qEnvironmentVariable("VELMORA_STALL_DATE"));
    ASSERT_EQ(Entry_Mode, "ADD") << boxes.lastPrompt().toStdString();
    test::Say(QStringLiteral("KEYED BR No. ") + w.MyTrno->text());
    if (how == QLatin1String("stopped")) {
        test::Stop_Before(network, "COMMIT");
    } else {
        network.serverUnaware = true;
        network.refuseNew = true;
        network.cutBefore("COMMIT");
    }
    test::Say(QStringLiteral("SAVE %1").arg(w.BtnSave_Click() ? "saved" : "not saved"));
    Say_Boxes();
    if (how != QLatin1String("stopped")) {
        test::Say(QStringLiteral("CUT OFF"));
        const QByteArray back = QTextStream(stdin).readLine().toUtf8();
        ASSERT_EQ(back, "BACK");
        network.refuseNew = false;
    }
    test::Say(QStringLiteral("SAVE AGAIN %1").arg(w.BtnSave_Click() ? "saved" : "not saved"));
    Say_Boxes();
    test::Say(QStringLiteral("SHOWN BR No. ") + w.MyTrno->text());
}

// Another clerk's save of a bank receipt on the same bank, while the
// workstation above holds the bank's row in the middle of its save: once
// stopped, once cut off silently. The server ends the stalled session
// after 20 s standing still inside its transaction, and the save goes on
// well within a minute, having told its clerk meanwhile who most likely holds the bank
// (user, computer and program) and how long it waits; a key typed during
// the wait is taken after it. The stalled workstation, woken or back on the
// network, is told truly that its save was not stored, and its clerk's
// second Save stores it once. Before, the save waited 50 s five times
// (204.5 s measured behind a stopped workstation) and then told of
// "Other workstations were changing the same entries".
TEST_F(Voucher_Window, ASaveWaitsForAStalledWorkstationsBankAndSaysWhoHoldsIt)
{
    ASSERT_GT(Year_Value("SELECT @@GLOBAL.idle_transaction_timeout").toInt(), 0)
        << "the tests' server runs without the settings scripts/db --test writes: stop and start it again";
    struct Case {
        const char *how;
        const char *workerDate, *date;
        const char *workerFirst, *workerLater; // the worker's boxes, in turn
    };
    const Case cases[] = {
        {"stopped", "07/05/2019", "05/05/2019",
         "Voucher BR No. %1 was not saved: save it again. What was keyed is still on the screen. | The connection to the "
         "database server",
         nullptr},
        {"silent", "08/05/2019", "06/05/2019", "Whether voucher BR No. %1 was saved cannot be told now: the server cannot be asked.",
         "Voucher BR No. %1 was not saved: the server answers again and holds nothing of it."},
    };
    QStringList notes;
    // The note as the window shows it, painted while the save waits.
    QWidget *window = nullptr;
    QStringList shown;
    Set_Wait_Note_Watcher([&](const QString &text) {
        if (text.isEmpty())
            return;
        notes << text;
        const QLabel *note = window ? window->findChild<QLabel *>("WaitNote") : nullptr;
        if (note && note->isVisible())
            shown << note->text();
    });
    int number = 0;
    double bank = 5000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        notes.clear();
        shown.clear();
        test::Stopped_Workstation worker(QStringLiteral("Stalling_Workstation.DISABLED_SavesABankReceipt"), Year_Conn,
                                         {QStringLiteral("VELMORA_STALL_HOW=") + QLatin1String(c.how),
                                          QStringLiteral("VELMORA_STALL_DATE=") + QLatin1String(c.workerDate)});
        const QString workerNumber = QString::number(++number);
        const bool stopped = QLatin1String(c.how) == QLatin1String("stopped");
        ASSERT_TRUE(worker.hear(stopped ? "STOPPING" : "CUT OFF", 60000)) << worker.said().toStdString();
        if (stopped) {
            // The process is seen stopped before the other clerk saves.
            ASSERT_TRUE(worker.seen_stopped(10000));
        } else {
            EXPECT_TRUE(worker.said().contains("BOX " + QString(c.workerFirst).arg(workerNumber))) << worker.said().toStdString();
        }

        FrmTransnew w;
        w.Form_Load();
        w.show();
        w.activateWindow();
        QApplication::processEvents(); // in front, as the clerk's window is
        window = &w;
        Key_Bank_Receipt(w, c.date);
        ASSERT_EQ(Entry_Mode, "ADD");
        ++number; // this clerk's receipt
        // A key typed while the save waits is taken once it has ended, not
        // in the middle of it.
        bool saving = false;
        int keysTaken = 0;
        bool takenWhileSaving = false;
        struct Key_Watch : QObject {
            std::function<void()> taken;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != Qt::Key_F35)
                    return false;
                taken();
                return true;
            }
        } watch;
        watch.taken = [&] {
            ++keysTaken;
            takenWhileSaving = takenWhileSaving || saving;
        };
        qApp->installEventFilter(&watch);
        QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier));
        QElapsedTimer waited;
        waited.start();
        saving = true;
        const bool saved = w.BtnSave_Click();
        saving = false;
        const double seconds = waited.elapsed() / 1000.0;
        QCoreApplication::processEvents();
        qApp->removeEventFilter(&watch);
        std::printf("[ wait ] a save behind a %s workstation waited %.1f s\n", c.how, seconds);
        EXPECT_TRUE(saved) << boxes.lastPrompt().toStdString();
        EXPECT_LT(seconds, 60);
        EXPECT_EQ(keysTaken, 1);
        EXPECT_FALSE(takenWhileSaving);
        window = nullptr;
        ASSERT_FALSE(notes.isEmpty()) << "the clerk was told nothing while the save waited";
        EXPECT_EQ(shown, notes) << "each note shown in the window as it was told";
        EXPECT_EQ(w.findChild<QLabel *>("WaitNote"), nullptr) << "the note taken away once the save ended";
        const QString holder = QStringLiteral("RAMESH on %1 (program %2), saving voucher BR No. %3")
                                   .arg(Workstation_Name.left(40))
                                   .arg(worker.pid())
                                   .arg(workerNumber);
        EXPECT_TRUE(notes.first().startsWith(holder + " for ")) << notes.first().toStdString();
        EXPECT_TRUE(notes.first().contains(QRegularExpression(
            " is the one workstation in an action now and most likely holds the entries this save needs: waiting \\d+ s more\\.$")))
            << notes.first().toStdString();
        bank += 1000;
        Expect_Balances({{Bank, bank}}, "the other clerk's receipt saved");

        if (stopped) {
            ASSERT_TRUE(worker.wake_and_finish(0, 60000));
        } else {
            worker.tell("BACK\n");
            ASSERT_TRUE(worker.finish(60000));
        }
        const QString heard = worker.said();
        const QString first = "BOX " + QString(c.workerFirst).arg(workerNumber);
        EXPECT_TRUE(heard.contains(first)) << heard.toStdString();
        if (stopped)
            EXPECT_TRUE(heard.contains("The server kept running")) << "the server never stopped: " << heard.toStdString();
        if (c.workerLater)
            EXPECT_TRUE(heard.contains("BOX " + QString(c.workerLater).arg(workerNumber))) << heard.toStdString();
        EXPECT_TRUE(heard.contains("SAVE not saved")) << heard.toStdString();
        EXPECT_TRUE(heard.contains("SAVE AGAIN saved")) << heard.toStdString();
        EXPECT_FALSE(heard.contains("Other workstations were changing")) << heard.toStdString();
        bank += 1000;
        Expect_Balances({{Bank, bank}}, "the stalled workstation's receipt saved once, by its second Save");
        EXPECT_EQ(Count("mast_tra", "typetra = 'BR'"), number);
    }
    Set_Wait_Note_Watcher(nullptr);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// A clerk's workstation stopped 40 s inside the save of a new bank receipt,
// while another workstation opens a voucher window: the server ends the
// stopped session after 20 s, and the window's opening removes the
// receipt's place as one that a stopped workstation left. Woken, the clerk
// is told truly that it was not saved; Save again stores what he keyed,
// once, in a new place under the number he was shown, and tells him so in
// one line. Before, Save again said "its place was given up meanwhile. The
// voucher is cancelled: please add it again" and threw every keyed line
// away. VELMORA_FREEZES=9 stops the workstation that many times over, as on
// a busy day, and tells how many of its receipts Save again stored.
TEST_F(Voucher_Window, AReceiptWhoseWorkstationStoodStillInItsSaveIsStoredOnceBySaveAgain)
{
    ASSERT_GT(Year_Value("SELECT @@GLOBAL.idle_transaction_timeout").toInt(), 0)
        << "the tests' server runs without the settings scripts/db --test writes: stop and start it again";
    const int freezes = qMax(1, qEnvironmentVariableIntValue("VELMORA_FREEZES"));
    int stored = 0;
    double bank = 5000;
    for (int freeze = 1; freeze <= freezes; ++freeze) {
        SCOPED_TRACE(freeze);
        const QString date = QDate(2019, 5, 4 + freeze).toString("dd/MM/yyyy");
        test::Stopped_Workstation clerk(QStringLiteral("Stalling_Workstation.DISABLED_SavesABankReceipt"), Year_Conn,
                                        {QStringLiteral("VELMORA_STALL_HOW=stopped"), QStringLiteral("VELMORA_STALL_DATE=") + date});
        ASSERT_TRUE(clerk.stopped_and_ended(Year_Conn, 60000)) << clerk.said().toStdString();
        const QString number = QRegularExpression("KEYED BR No. (\\d+)").match(clerk.said()).captured(1);
        ASSERT_FALSE(number.isEmpty()) << clerk.said().toStdString();
        // Another workstation opens a voucher window.
        {
            FrmTransnew other;
            other.Form_Load();
        }
        EXPECT_EQ(Count("mast_tra", "typetra IS NULL OR typetra = ''"), 0) << "the stopped workstation's place given up";
        ASSERT_TRUE(clerk.wake_and_finish(40, 60000)) << clerk.said().toStdString();
        const QString said = clerk.said();
        EXPECT_TRUE(said.contains("BOX Voucher BR No. " + number + " was not saved: save it again. What was keyed is still on the screen."))
            << said.toStdString();
        EXPECT_TRUE(said.contains("SAVE AGAIN saved")) << said.toStdString();
        EXPECT_TRUE(said.contains("BOX Voucher BR No. " + number + " was saved in a new place: the place it had was given up while "
                                  "the connection to the server was lost."))
            << said.toStdString();
        EXPECT_TRUE(said.contains("SHOWN BR No. " + number)) << said.toStdString();
        EXPECT_FALSE(said.contains("cancelled")) << said.toStdString();
        const QString receipt = QString("typetra = 'BR' AND tr_no = %1").arg(number);
        const QString key = Year_Value("SELECT autotrno FROM mast_tra WHERE " + receipt).toString();
        EXPECT_EQ(Count("mast_tra", receipt), 1);
        EXPECT_EQ(Count("mast_trm", QString("autotrno = '%1' AND amount IN (600, 400) AND crdb = 'C'").arg(key)), 2) << "every keyed line";
        if (said.contains("SAVE AGAIN saved") && Count("mast_tra", receipt) == 1)
            ++stored;
        bank += 1000 * Count("mast_tra", receipt);
        Expect_Balances({{Bank, bank}}, "stored once, by Save again");
    }
    std::printf("[ count ] Save again stored %d of %d receipts whose workstation stood still in the save\n", stored, freezes);
    EXPECT_EQ(stored, freezes);
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

// The voucher window on a server of the test's own, which the test
// restarts; its common and template databases as the tests' server's.
class Voucher_Window_Restarted : public Voucher_Window {
protected:
    void SetUp() override
    {
        ASSERT_EQ(server.error(), QString());
        test::Use_Test_Databases();
        schema::Ensure_Databases(server.params(), test::Suffix());
        db::Connection admin;
        admin.open(server.params());
        const QString name = QStringLiteral("DRST") + test::Suffix();
        admin.exec(QStringLiteral("CREATE DATABASE `%1`").arg(name));
        Year_Conn.open(server.params(name));
        schema::Create_Tables(Year_Conn, schema::Kind::Year);
        schema::Seed_Year(Year_Conn);
        Year_Db_Name = name;
        Fresh_Books();
    }
    void TearDown() override
    {
        Voucher_Window::TearDown();
        Year_Conn.close();
    }

    test::Own_Server server;
};

// Another workstation opening the year, run as a process of its own by the
// test below: the year's marks readied as its opening readies them.
TEST(Year_Opening_Workstation, DISABLED_OpensTheYear)
{
    Year_Conn.open(test::Own_Server_Params(qEnvironmentVariableIntValue("VELMORA_OPEN_PORT"), qEnvironmentVariable("VELMORA_OPEN_DB")));
    Ready_Action_Marks(Year_Conn);
    std::printf("OPENED\n");
}

// A save whose commit reached the server and whose answer was lost, the
// server then out of reach: the window tells its fate at its next change.
// Meanwhile the server restarts (every session ends; ids start again from
// 1), another workstation opens the year, and a session of a third one is
// given the lost session's id and works in a transaction. The fate is still
// told "was saved" and Save makes no second voucher; the third
// workstation's session, and what it has not committed yet, is left alone.
// Before, the year's opening removed the mark (the lost run's workstation
// lock was free after the restart), the window told "was not saved" and its
// Save stored the voucher twice, and the verdict ended the session that had
// the lost one's id.
TEST_F(Voucher_Window_Restarted, AFateToldAfterARestartStaysTrueAndEndsNoOtherSession)
{
    // Ids taken before, so that the sessions made after the restart reach
    // the lost one's.
    for (int i = 0; i < 20; ++i) {
        db::Connection spent;
        spent.open(server.params());
    }
    test::Server_Proxy network(quint16(server.port()));
    db::ConnectionParams through = Year_Conn.params();
    through.port = network.port();
    db::Connection workstation;
    workstation.open(through);
    // The run's own lock, as a workstation keeps it: free while its session is gone.
    ASSERT_TRUE(workstation.holdLock(Workstation_Lock_Name(Workstation_Key())));
    FrmTransnew w;
    test::As_Other_Session(workstation, [&] {
        w.Form_Load();
        Key_Bank_Receipt(w);
    });
    const quint64 lost = workstation.sessionId();
    network.cutAfter("COMMIT");
    network.refuseNew = true;
    bool saved = true;
    test::As_Other_Session(workstation, [&] { saved = w.BtnSave_Click(); });
    ASSERT_TRUE(network.cut());
    EXPECT_FALSE(saved);
    EXPECT_TRUE(Told_So(boxes, "Whether voucher BR No. 1 was saved cannot be told now: the server cannot be asked."));
    EXPECT_EQ(Count("mast_tra", "typetra = 'BR'"), 1) << "the commit reached the server";

    ASSERT_TRUE(server.restart()) << server.error().toStdString();
    QProcess opener;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_OPEN_PORT", QString::number(server.port()));
    env.insert("VELMORA_OPEN_DB", Year_Db_Name);
    opener.setProcessEnvironment(env);
    opener.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=Year_Opening_Workstation.DISABLED_OpensTheYear", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(opener.waitForFinished(60000));
    ASSERT_TRUE(opener.readAllStandardOutput().contains("OPENED")) << opener.readAllStandardError().toStdString();

    // A session of another workstation with the lost one's id, in the middle of its work.
    std::vector<std::unique_ptr<db::Connection>> sessions;
    db::Connection *other = nullptr;
    while (!other) {
        auto next = std::make_unique<db::Connection>();
        next->open(server.params(Year_Db_Name));
        ASSERT_LE(next->sessionId(), lost) << "the sessions after the restart passed the lost one's id";
        if (next->sessionId() == lost)
            other = next.get();
        sessions.push_back(std::move(next));
    }
    other->exec("CREATE TABLE other_work (id INT PRIMARY KEY)");
    // Its own program's work, not this one's: begun and ended on a thread of its own.
    std::thread([other] {
        other->begin();
        other->exec("INSERT INTO other_work VALUES (1)");
    }).join();

    network.refuseNew = false;
    boxes.clear();
    test::As_Other_Session(workstation, [&] { saved = w.BtnSave_Click(); });
    EXPECT_FALSE(saved) << "no second save of a voucher stored";
    EXPECT_TRUE(Told_So(boxes, "Voucher BR No. 1 was saved: the server answers again and holds it as keyed."));
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(Count("mast_tra", "typetra = 'BR'"), 1);
    std::thread([other] { EXPECT_NO_THROW(other->commit()) << "the other workstation's session was ended"; }).join();
    EXPECT_EQ(Count("other_work"), 1);
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "saved once");
    test::Expect_Sound_Books(Year_Conn, boxes.calls());
}

TEST_F(Voucher_Window, TheHeaderIsKeyedFromTheKeyboard)
{
    FrmTransnew w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    w.BtnAdd_Click();
    QApplication::processEvents();
    ASSERT_TRUE(w.Text1[0]->hasFocus());
    auto key = [](int qtKey, const QString &text = QString()) {
        QWidget *target = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    };
    auto type = [&](const QString &text) {
        for (const QChar c : text)
            key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : int(c.unicode()), QString(c));
    };
    type("b'r"); // upper-cased, the quote refused
    EXPECT_EQ(w.Text1[0]->text(), "BR");
    key(Qt::Key_Return);
    EXPECT_TRUE(w.Text1[1]->hasFocus());
    EXPECT_EQ(Year_Value("SELECT autotrno FROM mast_tra").toString(), "19A0000500"); // the key, on leaving the type
    key(Qt::Key_Return); // no document type
    ASSERT_TRUE(w.MaskEdBox1[0]->hasFocus());
    w.MaskEdBox1[0]->setMaskText("31/02/2019");
    boxes.clear();
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.lastPrompt(), "Invalid Date");
    EXPECT_TRUE(w.MaskEdBox1[0]->hasFocus());
    w.MaskEdBox1[0]->setMaskText("05/05/2019");
    key(Qt::Key_Return);
    EXPECT_EQ(w.MyTrno->text(), "1"); // taken as the date is left
    ASSERT_TRUE(w.Text1[2]->hasFocus());
    boxes.clear();
    type("zz");
    key(Qt::Key_Return);
    EXPECT_EQ(boxes.lastPrompt(), "Code not found ... ");
    EXPECT_TRUE(w.Text1[2]->hasFocus());
    w.Text1[2]->clear();
    type("hdfc");
    key(Qt::Key_Return);
    EXPECT_EQ(w.lblLedgerName->text(), "HDFC Bank");
    EXPECT_EQ(w.Label9->text(), "5000.00");
    EXPECT_TRUE(w.Text1[4]->hasFocus());
    key(Qt::Key_Up); // back to the account
    EXPECT_TRUE(w.Text1[2]->hasFocus());
    // Leaving towards Cancel checks nothing, so a half-keyed voucher can always go.
    w.Text1[2]->clear();
    boxes.clear();
    w.btnCancel->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    w.btnCancel_Click();
    EXPECT_EQ(Count("mast_tra"), 0);
    w.hide();
}

TEST_F(Voucher_Window, ADocumentTypeBringsItsLedgerAndItsOwnNumbers)
{
    Year_Conn.exec("INSERT INTO documast (CODE, Name, Ac_Code, Autotrno) VALUES ('HB', 'HDFC Bank', 'HDFC', 1),"
                   " ('XX', 'No ledger', '', 0)");
    Year_Conn.exec("INSERT INTO NoMast (typeTra, Mmonth, trno) VALUES ('BR', '  ', 30)");
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    w.Text1[0]->setText("BR");
    w.Chk_Field_Condition(0, true);
    w.Text1[1]->setText("HB");
    EXPECT_TRUE(w.Header_Enter(1));
    w.Chk_Field_Condition(1, true);
    EXPECT_EQ(w.Text1[2]->text(), "HDFC");
    EXPECT_FALSE(w.Text1[2]->isEnabled());
    EXPECT_EQ(w.lblLedgerName->text(), "HDFC Bank");
    EXPECT_EQ(w.Label9->text(), "5000.00");
    w.MaskEdBox1[0]->setMaskText("05/05/2019");
    w.Date_Leave();
    EXPECT_EQ(w.MyTrno->text(), "1"); // the document's own counter, not the type's 30
    Key_Line(w, 0, "P1", "100");
    ASSERT_TRUE(w.BtnSave_Click());
    EXPECT_EQ(Year_Value("SELECT fd_type FROM mast_tra").toString(), "HB");
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE Mmonth='HB'").toInt(), 1);

    // Unknown document codes are refused; one without a ledger leaves the account alone.
    w.BtnAdd_Click();
    w.Text1[0]->setText("BR");
    w.Chk_Field_Condition(0, true);
    w.Text1[1]->setText("ZZ");
    boxes.clear();
    EXPECT_FALSE(w.Header_Enter(1));
    EXPECT_EQ(boxes.lastPrompt(), "Doc. Does not Exists...........");
    w.Text1[2]->setText("CASH");
    w.Text1[1]->setText("XX");
    w.Chk_Field_Condition(1, true);
    EXPECT_EQ(w.Text1[2]->text(), "CASH");
    EXPECT_FALSE(w.Text1[2]->isEnabled());
    w.btnCancel_Click();
}

TEST_F(Voucher_Window, AVoucherWhoseDateWasNeverLeftTakesItsNumberAtSave)
{
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    w.Text1[0]->setText("CR");
    w.Chk_Field_Condition(0, true);
    w.Text1[2]->setText("CASH");
    w.Chk_Field_Condition(2, true);
    // The date is typed but never left: straight on to the lines, no number yet.
    w.MaskEdBox1[0]->setMaskText("07/05/2019");
    w.TDB1_GotFocus();
    Key_Line(w, 0, "P1", "75");
    EXPECT_EQ(w.Line(0, Col_TrNo), "0");
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Value("SELECT tr_no FROM mast_tra").toInt(), 1);
    EXPECT_EQ(Year_Value("SELECT tr_no FROM mast_trm").toString(), "1");
    EXPECT_EQ(Year_Value("SELECT mtr_no FROM mast_trm").toString(), "1");
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast WHERE typeTra='CR'").toInt(), 1);
    Expect_Balances({{Cash, 75}, {Party1, -75}}, "after the save");
}

TEST_F(Voucher_Window, KeyingTheDateOfAnExistingVoucherOpensThatVoucherForEditing)
{
    FrmTransnew w;
    w.Form_Load();
    Key_Bank_Receipt(w);
    ASSERT_TRUE(w.BtnSave_Click());
    const qint64 saved = w.Current_Id;

    // Another document type, or none on another date, keeps the new voucher.
    w.BtnAdd_Click();
    Key_Header(w, "BR", "HDFC", "06/05/2019");
    EXPECT_EQ(Entry_Mode, "ADD");
    EXPECT_EQ(w.MyTrno->text(), "2");
    w.btnCancel_Click();

    w.BtnAdd_Click();
    const qint64 placeholder = w.Current_Id;
    Key_Header(w, "BR", "HDFC", "05/05/2019");
    EXPECT_EQ(Entry_Mode, "EDIT");
    EXPECT_EQ(w.Current_Id, saved);
    EXPECT_EQ(Count("mast_tra", QString("id=%1").arg(placeholder)), 0);
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toInt(), 1); // the number just taken went back
    EXPECT_EQ(Year_Value(QString("SELECT InEdit FROM mast_tra WHERE id=%1").arg(saved)).toInt(), 1);
    Expect_Balances({{Bank, 5000}, {Party1, 0}}, "while the found voucher is edited");
    w.btnCancel_Click();
    Expect_Balances({{Bank, 6000}, {Party1, -600}}, "after its cancel");
}

TEST_F(Voucher_Window, BrowsingPassesOverAutomaticJournalsAndGaps)
{
    Stored(10, "19A0000010", "BR", 1);
    Stored(11, "K2", "MJ", 2);
    Stored(13, "19D0000013", "CP", 3);
    Stored(14, "T2", "MJ", 4);
    FrmTransnew w;
    w.Form_Load();
    EXPECT_EQ(w.Current_Id, 14);
    w.BtnFirst_Click();
    EXPECT_EQ(w.Current_Id, 10);
    EXPECT_FALSE(Enabled(w, "BtnPrev"));
    boxes.clear();
    w.BtnFirst_Click();
    EXPECT_EQ(boxes.lastPrompt(), "First Secord ..");
    EXPECT_EQ(w.Current_Id, 10);

    w.BtnNext_Click();
    EXPECT_EQ(w.Current_Id, 13);
    EXPECT_EQ(w.Text1[0]->text(), "CP");
    EXPECT_EQ(w.Label7->text(), "Credit Code ");
    w.BtnPrev_Click();
    EXPECT_EQ(w.Current_Id, 10);
    w.BtnNext_Click();
    w.BtnNext_Click(); // only a journal follows: the highest, as Last
    EXPECT_EQ(w.Current_Id, 14);
    EXPECT_FALSE(Enabled(w, "BtnNext"));
    boxes.clear();
    w.BtnNext_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Last record ..");
    EXPECT_EQ(w.Current_Id, 14);
    // Previous from the one after the lowest shows the lowest whatever it is.
    w.Current_Id = 11;
    w.BtnPrev_Click();
    EXPECT_EQ(w.Current_Id, 10);
}

TEST_F(Voucher_Window, AVoucherOpenElsewhereOrLockedIsNeitherEditedNorDeleted)
{
    Stored(10, "19A0000010", "BR", 1);
    FrmTransnew w;
    w.Form_Load();
    auto other = Other_Workstation();
    ASSERT_EQ(other->exec("UPDATE mast_tra SET InEdit = 1 WHERE id = 10 AND COALESCE(InEdit,0) = 0"), 1);
    // The other workstation's hold of its edit, as it writes it: the refusals name its user and computer.
    other->exec("INSERT INTO edit_holds (doc_table, doc_id, doc_kind, line_key, ws_key, user_name, ws_name)"
                " VALUES ('mast_tra', 10, 'FrmTransnew', '', 'accounts-ws', 'RAMESH', 'ACCOUNTS-PC')");
    boxes.clear();
    w.BtnEdit_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Some One is using this Record.. So you can't Edit it.. !!!!\rRAMESH has it open in Edit on ACCOUNTS-PC.");
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_FALSE(Enabled(w, "BtnEdit"));
    EXPECT_FALSE(Enabled(w, "BtnDelete"));
    boxes.clear();
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Sorry !!, Another User Exists on the Same Entry\rRAMESH has it open in Edit on ACCOUNTS-PC.");
    other->exec("DELETE FROM edit_holds");
    EXPECT_EQ(Count("mast_tra"), 1);
    EXPECT_EQ(Year_Value("SELECT InEdit FROM mast_tra").toInt(), 1); // still the other user's

    // Free again, but the year is locked up to the voucher's date.
    other->exec("UPDATE mast_tra SET InEdit = 0");
    Year_Locked = true;
    Lock_Upto_Date = "05/05/2019";
    boxes.clear();
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Data Has Already Locked !!!!");
    EXPECT_EQ(Count("mast_tra"), 1);
    Year_Locked = false;
    // Asked and answered No: nothing goes, and the flag is free.
    boxes.clear();
    boxes.queue(vbNo);
    w.BtnDelete_Click();
    EXPECT_EQ(Count("mast_tra"), 1);
    EXPECT_EQ(Year_Value("SELECT InEdit FROM mast_tra").toInt(), 0);

    // Refresh after the other workstation deleted it.
    boxes.clear();
    w.BtnRefresh_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Refresh Data Completed !!!!!");
    other->exec("DELETE FROM mast_tra");
    boxes.clear();
    w.BtnRefresh_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Data Deleted By Other User");
    EXPECT_TRUE(w.Text1[0]->text().isEmpty());
    EXPECT_FALSE(Enabled(w, "BtnEdit"));
}

TEST_F(Voucher_Window, FindShowsTheVoucherAskedForAndOtherwiseKeepsTheOneShown)
{
    Stored(10, "19A0000010", "BR", 1);
    Stored(11, "19D0000011", "CP", 1);
    FrmTransnew w;
    w.Form_Load();
    auto locate = [](const QString &type, const QString &number) {
        QTimer::singleShot(0, [=] {
            auto *locator = qobject_cast<FrmTransLocate *>(QApplication::activeModalWidget());
            ASSERT_NE(locator, nullptr);
            locator->Text1[0]->setText(type);
            locator->Text1[2]->setText(number);
            if (type.isEmpty())
                locator->Command2_Click();
            else
                locator->Command1_Click();
        });
    };
    locate("BR", "1");
    w.BtnList_Click();
    EXPECT_EQ(w.Current_Id, 10);
    boxes.clear();
    locate("BR", "9");
    w.BtnList_Click();
    EXPECT_EQ(boxes.lastPrompt(), "No Record Found");
    EXPECT_EQ(w.Current_Id, 10);
    locate("", "");
    w.BtnList_Click();
    EXPECT_EQ(w.Current_Id, 10);

    // A blank number never reaches the search.
    boxes.clear();
    QTimer::singleShot(0, [] {
        auto *locator = qobject_cast<FrmTransLocate *>(QApplication::activeModalWidget());
        ASSERT_NE(locator, nullptr);
        locator->Text1[2]->clear();
        locator->Command1_Click(); // refused: the number is asked for
        locator->Command2_Click();
    });
    w.BtnList_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Transaction No. Not Given...");
    EXPECT_EQ(w.Current_Id, 10);

    // View: a line of the second voucher opens the whole of it.
    Set_Lookup_Window_Opener([] { Help_Value1 = "19D0000011"; });
    w.btnView_Click();
    EXPECT_EQ(w.Current_Id, 11);
    Set_Lookup_Window_Opener([] { Help_Value1 = "19Z9999999"; });
    boxes.clear();
    w.btnView_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Either Record is Deleted From Main...");
    EXPECT_EQ(w.Current_Id, 11);
}

TEST_F(Voucher_Window, PrintHandsTheVoucherOnScreenToItsReport)
{
    Register_Voucher_Prints();
    FrmTransnew w;
    w.Form_Load();
    boxes.clear();
    w.BtnPrint_Click(); // nothing to print in an empty year
    EXPECT_EQ(boxes.lastPrompt(), "No Voucher for Printing...");

    Key_Bank_Receipt(w);
    ASSERT_TRUE(w.BtnSave_Click());
    auto closeViewer = [](bool &shown) {
        QTimer::singleShot(0, [&shown] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->inherits("RepForm");
                modal->close();
            }
        });
    };
    bool shown = false;
    closeViewer(shown);
    w.BtnPrint_Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Report_Key, "Bank");
    EXPECT_EQ(Report_Doc_Id, 500);
    EXPECT_EQ(Rep_AutoTrnNo, "19A0000500");
    report::Report &bank = Report_Instance("BankTran");
    EXPECT_EQ(bank.recordSelectionFormula(), "{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}");
    EXPECT_EQ(bank.formulaText(4), "'19A0000500'");

    // Any other type prints on the common voucher layout, read from the boxes.
    w.BtnAdd_Click();
    Key_Header(w, "CP", "CASH", "06/05/2019");
    Key_Line(w, 0, "P1", "250");
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    shown = false;
    closeViewer(shown);
    w.BtnPrint_Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Report_Key, "Voucher");
    report::Report &voucher = Report_Instance("Voucher");
    EXPECT_EQ(voucher.formulaText(4), "'CP'");
    EXPECT_EQ(voucher.formulaText(5), "''");
    EXPECT_EQ(voucher.formulaText(8), "1");
    EXPECT_EQ(voucher.formulaText(9), "1");
    EXPECT_EQ(voucher.formulaText(10), "'ADMIN '");
    EXPECT_EQ(voucher.formulaText(11), "'(YEAR - 2019/20)'");
}

TEST_F(Voucher_Window, ClosingDuringAnAddOrAnEditGivesItUp)
{
    {
        FrmTransnew w;
        w.Form_Load();
        Key_Bank_Receipt(w);
        ASSERT_TRUE(w.BtnSave_Click());
        w.BtnEdit_Click();
        Expect_Balances({{Bank, 5000}}, "while edited");
        w.show();
        w.close(); // the close box
        EXPECT_EQ(Entry_Mode, "");
    }
    Expect_Balances({{Bank, 6000}, {Party1, -600}, {Party2, -400}}, "after closing the edit");
    EXPECT_EQ(Year_Value("SELECT InEdit FROM mast_tra WHERE id=500").toInt(), 0);
    {
        FrmTransnew w;
        w.Form_Load();
        w.BtnAdd_Click();
        Key_Header(w, "BR", "HDFC", "09/05/2019");
        EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toInt(), 2);
        // Esc offers nothing while a voucher is added; Exit is off; closing cancels.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        boxes.clear();
        QApplication::sendEvent(&w, &esc);
        EXPECT_TRUE(boxes.calls().isEmpty());
        EXPECT_FALSE(Enabled(w, "BtnExit"));
        w.reject();
    }
    EXPECT_EQ(Count("mast_tra"), 1);
    EXPECT_EQ(Year_Value("SELECT trno FROM NoMast").toInt(), 1);

    // In view, Esc asks, and No keeps the window.
    FrmTransnew w;
    w.Form_Load();
    w.show();
    boxes.clear();
    boxes.queue(vbNo);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_EQ(boxes.lastPrompt(), "Do You want to exit ?");
    EXPECT_TRUE(w.isVisible());
    w.hide();
}

TEST_F(Voucher_Window, AnotherWorkstationsPlaceholderSurvivesOpeningTheWindow)
{
    auto other = Other_Workstation();
    const qint64 live = Insert_Placeholder(*other); // Add pressed there, no type accepted yet
    Year_Conn.exec("INSERT INTO mast_tra (id, InEdit) VALUES (40, 1)"); // left by a workstation that stopped
    FrmTransnew w;
    w.Form_Load();
    EXPECT_EQ(Count("mast_tra", "id = 40"), 0);
    EXPECT_EQ(Count("mast_tra", QString("id = %1").arg(live)), 1);
}

TEST_F(Voucher_Window, F9StartsOneCalculatorPerPress)
{
    const QString log = test::Logging_Calculator("calculator");
    ASSERT_FALSE(log.isEmpty());
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    for (QWidget *target : {static_cast<QWidget *>(w.BtnAdd), static_cast<QWidget *>(w.Text1[0]),
                            static_cast<QWidget *>(w.TDB1)}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(target, &repeat); // a held key is one press
    }
    w.btnCancel_Click();
    QElapsedTimer t;
    t.start();
    int lines = 0;
    while (t.elapsed() < 5000) {
        QFile f(log);
        lines = f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        if (lines >= 3)
            break;
        QThread::msleep(50);
    }
    QThread::msleep(200);
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count('\n'), 3);

    // No calculator installed: nothing happens.
    qputenv("VELMORA_CALCULATOR", "/nonexistent/calculator");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(w.BtnAdd, &press);
    qunsetenv("VELMORA_CALCULATOR");
}

TEST_F(Voucher_Window, QuickAddRefusesACodeThatExistsAndAddsANewOne)
{
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    Key_Header(w, "BR", "HDFC", "05/05/2019");
    w.TDB1->setCurrentCell(0, Col_Code);
    w.Set_Line(0, Col_Code, "NEWP");
    boxes.queue(vbYes);
    w.Account_Code_Enter();
    EXPECT_EQ(boxes.lastPrompt(), "Do You Want Add New Ledger In Ledger Master... ? ");
    EXPECT_FALSE(w.frameTransaction->isHidden());
    EXPECT_EQ(w.Text1[13]->text(), "NEWP");

    boxes.clear();
    w.Text1[13]->setText("P1");
    w.Text1[14]->setText("Another Party One");
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Code Already Given To Another Records \r\nP1 - Party One");
    EXPECT_EQ(boxes.calls().last().title, "Dublicate Code");
    EXPECT_EQ(Count("Master", "AC_Code = 'P1'"), 1);

    w.Text1[13]->setText("NEWP");
    w.Text1[14]->clear();
    boxes.clear();
    EXPECT_FALSE(w.Cmd_OK_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Enter Ledger Name...");

    w.Text1[14]->setText("New Party's Name");
    w.Text1[12]->setText("Surat");
    w.Text1[15]->setText("R");
    EXPECT_TRUE(w.Cmd_OK_Click());
    EXPECT_TRUE(w.frameTransaction->isHidden());
    EXPECT_EQ(Year_Value("SELECT AC_NAME FROM Master WHERE AC_Code='NEWP'").toString(), "New Party's Name");
    EXPECT_EQ(Year_Value("SELECT Firm_Status FROM Master WHERE AC_Code='NEWP'").toString(), "Company");
    EXPECT_EQ(w.Line(0, Col_Name), "New Party's Name");
    w.btnCancel_Click();
}

TEST_F(Voucher_Window, TheAccountLookupOffersItsKindOfLedgerAndTheLedgerMaster)
{
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    w.Text1[0]->setText("CR");
    w.Chk_Field_Condition(0, true);
    Set_Lookup_Window_Opener([] {
        EXPECT_EQ(Help_Value1, "Cash Account List");
        EXPECT_TRUE(Help_Sql.endsWith("WHERE master.hide_change = 0 and master.flgtype='C' "));
        EXPECT_TRUE(Help_Add_Allowed);
        Help_Value1 = "CASH";
    });
    w.Help_Proc(2);
    EXPECT_EQ(w.Text1[2]->text(), "CASH");
    EXPECT_EQ(w.lblLedgerName->text(), "Cash In Hand");
    EXPECT_FALSE(Help_Add_Allowed);

    // "&Add" in the lookup: the ledger master opens, and what is added there
    // can be keyed at once.
    Register_Menu_Window("FrmLedgerMas", [] {
        FrmLedgerMas ledger;
        ledger.Form_Load();
        ledger.exec();
    });
    Set_Lookup_Window_Opener([] {
        Help_Add_Done = true;
        Help_Value1.clear();
    });
    bool master = false;
    QTimer::singleShot(0, [&] {
        auto *ledger = qobject_cast<FrmLedgerMas *>(QApplication::activeModalWidget());
        master = ledger != nullptr;
        Ledger(20, "PETTY", "Petty Cash", "C", 75);
        if (ledger)
            ledger->reject();
    });
    w.Help_Proc(2);
    Register_Menu_Window("FrmLedgerMas", nullptr);
    EXPECT_TRUE(master);
    w.Text1[2]->setText("PETTY");
    EXPECT_TRUE(w.Ledger_chk());
    EXPECT_EQ(w.lblLedgerName->text(), "Petty Cash");
    EXPECT_EQ(w.Label9->text(), "75.00");
    w.btnCancel_Click();
}

TEST_F(Voucher_Window, GridKeysWorkOnEveryLineThatQualifies)
{
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    Key_Header(w, "BR", "HDFC", "05/05/2019");
    Key_Line(w, 0, "P1", "600");
    w.Set_Line(0, Col_Desc, "cheque 4411");
    ASSERT_TRUE(w.New_Line());

    // F6 on the second line copies the cell above.
    w.TDB1->setCurrentCell(1, Col_Desc);
    w.TDB1_KeyDown(117, 0);
    EXPECT_EQ(w.Line(1, Col_Desc), "cheque 4411");
    // F6 on the first line has nothing to copy.
    w.TDB1->setCurrentCell(0, Col_Desc);
    w.Set_Line(0, Col_Desc, "kept");
    w.TDB1_KeyDown(117, 0);
    EXPECT_EQ(w.Line(0, Col_Desc), "kept");
    // F4 copies the voucher's narration.
    w.Text1[4]->setText("May receipts");
    w.TDB1->setCurrentCell(1, Col_Desc);
    w.TDB1_KeyDown(115, 0);
    EXPECT_EQ(w.Line(1, Col_Desc), "May receipts");

    // F5 opens the bill adjustment of the first line too.
    boxes.clear();
    w.TDB1->setCurrentCell(0, Col_Amount);
    w.TDB1_KeyDown(116, 0);
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(w.SSTab1->currentIndex(), 1);
    EXPECT_EQ(w.Label1->text(), "PARTY :   Party One    CREDIT AMOUNT :   600");
    EXPECT_FALSE(w.BtnSave->isEnabled());
    w.Command2_Click();
    EXPECT_EQ(w.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(w.BtnSave->isEnabled());
    // A line without an amount is asked for first.
    w.TDB1->setCurrentCell(1, Col_Amount);
    w.TDB1_KeyDown(116, 0);
    EXPECT_EQ(boxes.lastPrompt(), "Enter Detail...,then press <F5>");

    // Typed characters: the amount takes a number's characters, the side C or D.
    w.TDB1->setCurrentCell(1, Col_Amount);
    EXPECT_EQ(w.TDB1_KeyPress('a'), 0);
    EXPECT_EQ(w.TDB1_KeyPress('7'), '7');
    EXPECT_EQ(w.TDB1_KeyPress('.'), '.');
    w.TDB1->setCurrentCell(1, Col_CrDb);
    EXPECT_EQ(w.TDB1_KeyPress('d'), 'D');
    EXPECT_EQ(w.TDB1_KeyPress('x'), 0);
    w.TDB1->setCurrentCell(1, Col_Desc);
    EXPECT_EQ(w.TDB1_KeyPress('\''), 0);
    // The header's account cannot be a line's.
    w.Set_Line(1, Col_Code, "HDFC");
    boxes.clear();
    w.TDB1_KeyPress('1');
    EXPECT_EQ(boxes.lastPrompt(), "Can Not Use Same A/c For Transaction....");
    EXPECT_EQ(w.Line(1, Col_Code), "");

    // Insert and Delete.
    const int rows = w.Lines_Array.rowCount();
    w.TDB1_KeyDown(45, 0);
    EXPECT_EQ(w.Lines_Array.rowCount(), rows + 1);
    EXPECT_EQ(w.Line(rows, Col_CrDb), "C");
    EXPECT_EQ(w.Line(rows, Col_TrNo), "1");
    EXPECT_EQ(w.Line(rows, Col_Key), "19A0000500003");
    w.TDB1->setCurrentCell(rows, Col_Code);
    w.TDB1_KeyDown(46, 0);
    EXPECT_EQ(w.Lines_Array.rowCount(), rows);
    w.btnCancel_Click();
}

TEST_F(Voucher_Window, TypingInTheGridPassesThroughTheLineChecks)
{
    FrmTransnew w;
    Show_Adding_Cash_Payment(w);
    auto key = [](int qtKey, const QString &text = QString()) {
        QWidget *target = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    };
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(0, Col_Code);
    QApplication::processEvents();
    key(Qt::Key_P, "p");
    key(Qt::Key_1, "1");
    key(Qt::Key_Return); // the code is taken, its name filled in, and the cell moves on
    EXPECT_EQ(w.Line(0, Col_Code), "p1");
    EXPECT_EQ(w.Line(0, Col_Key), "19D0000500001"); // given by the first character typed
    w.Set_Line(0, Col_Code, "P1");
    w.TDB1->setCurrentCell(0, Col_Amount);
    QApplication::processEvents();
    key(Qt::Key_X, "x"); // not part of a number
    key(Qt::Key_2, "2");
    key(Qt::Key_5, "5");
    key(Qt::Key_0, "0");
    key(Qt::Key_Return);
    EXPECT_EQ(w.Line(0, Col_Amount), "250");
    EXPECT_EQ(w.MyNumAmt->text(), "-250.00"); // a payment's lines are debits
    w.TDB1->setCurrentCell(0, Col_CrDb);
    QApplication::processEvents();
    key(Qt::Key_C, "c");
    key(Qt::Key_Return);
    EXPECT_EQ(w.Line(0, Col_CrDb), "C");
    EXPECT_EQ(w.MyNumAmt->text(), "250.00");
    w.btnCancel_Click();
    w.hide();
}

// A figure a firm cannot have would wipe out the paisa of the other
// postings to the same balance: the amount cell refuses it and keeps what
// it held; the largest figure below the bound is taken to the paisa.
TEST_F(Voucher_Window, TheAmountCellRefusesAFigureBeyondWhatAFirmCanHave)
{
    FrmTransnew w;
    Show_Adding_Cash_Payment(w);
    auto typeAmount = [&](const QString &digits) {
        w.TDB1->setFocus();
        w.TDB1->setCurrentCell(0, Col_Amount);
        QApplication::processEvents();
        for (const QChar c : digits) {
            QKeyEvent press(QEvent::KeyPress, c == '.' ? Qt::Key_Period : Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            QApplication::processEvents();
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &enter);
        QApplication::processEvents();
    };
    Key_Line(w, 0, "P1", "0.37");
    const struct {
        const char *typed, *kept, *total;
        bool refused;
    } cases[] = {
        {"10000000000000000", "0.37", "-0.37", true},
        {"100000000000", "0.37", "-0.37", true},
        {"99999999999.99", "99999999999.99", "-99999999999.99", false},
        {"1200.45", "1200.45", "-1200.45", false},
    };
    for (const auto &c : cases) {
        test::Box_Answers boxes;
        typeAmount(c.typed);
        EXPECT_EQ(w.Line(0, Col_Amount), c.kept) << c.typed;
        EXPECT_EQ(w.MyNumAmt->text(), c.total) << c.typed;
        EXPECT_EQ(boxes.lastPrompt() == Figure_Too_Large, c.refused) << c.typed << " " << boxes.lastPrompt().toStdString();
    }
    w.btnCancel_Click();
    w.hide();
}

TEST_F(Voucher_Window, AThousandthLineIsRefused)
{
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    Key_Header(w, "MJ", "", "05/05/2019");
    w.Lines_Array.redim(Max_Voucher_Lines, Line_Columns);
    for (int row = 0; row < Max_Voucher_Lines; ++row)
        w.Lines_Array.setValue(row, Col_Key, w.Current_Voucher_Key + QStringLiteral("%1").arg(row + 1, 3, 10, QLatin1Char('0')));
    w.TDB1->reBind();
    boxes.clear();
    EXPECT_FALSE(w.New_Line());
    EXPECT_EQ(w.Lines_Array.rowCount(), Max_Voucher_Lines);
    EXPECT_TRUE(boxes.lastPrompt().startsWith("A voucher takes at most 999 lines."));
    w.btnCancel_Click();
}

TEST_F(Voucher_Window, JournalHidesItsHeaderAccountAndTakesTheJournalLedger)
{
    FrmTransnew w;
    w.Form_Load();
    w.BtnAdd_Click();
    w.Text1[0]->setText("MJ");
    w.Chk_Field_Condition(0, true);
    EXPECT_EQ(w.Text1[2]->text(), "JV A/C");
    EXPECT_TRUE(w.Text1[1]->isReadOnly());
    EXPECT_EQ(w.Label20->text(), "Multiple J/V");
    w.MaskEdBox1[0]->setMaskText("05/05/2019");
    w.Date_Leave();
    Key_Line(w, 0, "P1", "0.10", "D");
    w.New_Line();
    Key_Line(w, 1, "P2", "0.20", "D");
    w.New_Line();
    Key_Line(w, 2, "SALES", "0.30", "C");
    EXPECT_EQ(w.MyNumAmt->text(), "0.30");
    ASSERT_TRUE(w.BtnSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(w.Text1[2]->isHidden());
    EXPECT_TRUE(w.Label9->isHidden());
    Expect_Balances({{Journal, 0}, {Party1, 0.1}, {Party2, 0.2}, {Sales, -0.3}}, "after the journal");

    // A bill voucher afterwards shows its account again and unlocks the document box.
    w.BtnAdd_Click();
    w.Text1[0]->setText("PB");
    w.Chk_Field_Condition(0, true);
    EXPECT_FALSE(w.Text1[1]->isReadOnly());
    EXPECT_FALSE(w.Text1[2]->isHidden());
    w.btnCancel_Click();
}

} // namespace
