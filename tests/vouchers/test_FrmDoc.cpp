// The document master against a real server: opening, the account codes
// kept in step, adding and its refusals, the code box's checks, editing,
// the delete guard (also against a voucher saved while the user is asked),
// browsing and the keys.
#include "voucher_fixture.h"

#include "core/rightsgate.h"
#include "lookup/request.h"
#include "viewer/request.h"
#include "vouchers/FrmDoc.h"
#include "vouchers/doctypes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Each test starts with one bank, one cash and one party ledger but adds its own documents, since
// the first test needs documast to be empty.
class DocumentMaster : public Voucher_Fixture {
protected:
    void SetUp() override
    {
        Voucher_Fixture::SetUp();
        hdfc = Add_Ledger("1001", "HDFC Bank", "B");
        cash = Add_Ledger("1002", "Cash in Hand", "C");
        party = Add_Ledger("2001", "Ramesh Traders", "R");
    }

    static int Documents() { return Scalar("select count(*) from documast").toInt(); }

    // Fills the three boxes the way a user leaves them.
    static void Type(FrmDoc &w, const QString &code, const QString &name, const QString &account)
    {
        // setText moves no focus, so the check made on leaving the code box does not run here.
        // Tests that want that check move the focus themselves.
        w.Text1[0]->setText(code);
        w.Text1[1]->setText(name);
        w.Text1[2]->setText(account);
    }

    // The Autotrno of each ledger, which documast stores beside the account code. Tests compare
    // against these because the code of a ledger can change while its Autotrno stays.
    qint32 hdfc = 0, cash = 0, party = 0;
};

TEST_F(DocumentMaster, OpensOnAnEmptyTableWithOnlyAddViewPrintAndExit)
{
    FrmDoc w;
    // Form_Load is called by hand, so the window need not be shown. Tests that depend on the focus
    // show and activate it first.
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), "Document Master");
    EXPECT_EQ(w.Label1->text(), "DOCUMENT MASTER");
    EXPECT_EQ(w.Label4->text(), "No Record  ");
    for (QLineEdit *box : w.Text1) {
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_FALSE(box->isEnabled());
    }
    for (QPushButton *b : {w.BtnAdd, w.btnView, w.BtnList, w.BtnExit})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton *b : {w.BtnEdit, w.BtnDelete, w.BtnFirst, w.BtnPrev, w.BtnNext, w.BtnLast, w.BtnSave, w.btnCancel})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(DocumentMaster, OpeningBringsEachAccountCodeInLineWithItsLedger)
{
    Add_Document("HB", "HDFC Bank", hdfc);
    Add_Document("CA", "Cash", cash);
    // The two documents now differ from their ledgers in two ways: the ledger of HB has moved from
    // 1001 to B01, and CA has no ledger left to take a code from.
    Year_Conn.exec(QString("update Master set AC_Code = 'B01' where Autotrno = %1").arg(hdfc));
    Year_Conn.exec(QString("delete from Master where Autotrno = %1").arg(cash));
    FrmDoc w;
    w.Form_Load();
    // In code order: CA first.
    EXPECT_EQ(w.Text1[0]->text(), "CA");
    EXPECT_EQ(w.Text1[2]->text(), "1002") << "a document whose ledger is gone keeps its code";
    EXPECT_EQ(w.Label4->text(), "Record No : 1");
    // Mode 3 moves to the next row, here from CA to HB.
    w.Navigate(3);
    EXPECT_EQ(w.Text1[0]->text(), "HB");
    EXPECT_EQ(w.Text1[2]->text(), "B01");
    // The new code must reach the table as well as the box, so it is read back from documast.
    EXPECT_EQ(Scalar("select Ac_Code from documast where CODE = 'HB'").toString(), "B01");
    EXPECT_TRUE(Scalar("select EditUser from documast where CODE = 'HB'").isNull()) << "audit columns untouched";
}

TEST_F(DocumentMaster, AddWritesTheRowWithItsLedgerAndShowsTheFirstRowInTableOrder)
{
    // ZZ is stored before HB but sorts after it by code, so seeing ZZ after the save tells table
    // order from code order.
    Add_Document("ZZ", "Zeta", party);
    FrmDoc w;
    w.Form_Load();
    w.BtnAdd_Click();
    EXPECT_EQ(Entry_Mode, "ADD");
    EXPECT_TRUE(w.Text1[0]->text().isEmpty());
    EXPECT_TRUE(w.BtnSave->isEnabled());
    EXPECT_FALSE(w.BtnExit->isEnabled());
    EXPECT_FALSE(w.BtnNext->isEnabled());
    Type(w, "HB", "HDFC Bank Receipts", "1001");
    // One second of slack keeps the comparison valid if the stored time loses its fraction:
    // 10:00:00.7 stored as 10:00:00 still passes against 09:59:59.7.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    w.BtnSave_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    const db::Recordset rs = Year_Conn.execute("select CODE, Name, Ac_Code, Autotrno, AddUser, AddDateTime from documast where CODE = 'HB'");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 1).toString(), "HDFC Bank Receipts");
    EXPECT_EQ(rs.valueAt(0, 2).toString(), "1001");
    // The user typed only the code 1001; Save has to find the ledger by it and store that ledger's
    // Autotrno in the row.
    EXPECT_EQ(rs.valueAt(0, 3).toInt(), hdfc);
    EXPECT_EQ(rs.valueAt(0, 4).toInt(), 7);
    EXPECT_GE(rs.valueAt(0, 5).toDateTime(), before);
    // Back in view on the first row of the table as stored, not the new one.
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(w.Text1[0]->text(), "ZZ");
    EXPECT_EQ(w.Label4->text(), "Record No : 1");
    EXPECT_FALSE(w.Text1[0]->isEnabled());
    EXPECT_TRUE(w.BtnAdd->isEnabled());
    EXPECT_FALSE(w.BtnSave->isEnabled());
}

TEST_F(DocumentMaster, SaveRefusesEmptyBoxesUnknownLedgersAndASecondDocumentOfALedger)
{
    Add_Document("HB", "HDFC Bank", hdfc);
    // Save pressed from the name box; an empty code box cannot be left, so
    // Save from it meets the code box's own check.
    const struct {
        // The messages are listed in the order they must appear, and focus is the index in Text1
        // of the box that must hold the focus after the refusal.
        const char *code, *name, *account;
        QStringList messages;
        int focus;
    } cases[] = {
        {"", "Name", "1001", {"Blank Not Allowed"}, 0},
        {"H2", "", "1001", {"Must Enter Doc. Name......"}, 1},
        {"H2", "Name", "", {"Must Enter A/c. Code......."}, 2},
        {"H2", "Name", "9999", {"A/c. Not Found in Master "}, 2},
        {"H2", "Name", "1001", {QString("Code Already Given To Another Records \n1001 - %1").arg(hdfc), "Duplicate A/c. Not Valid "}, 2},
    };
    for (const auto &c : cases) {
        // A new window for each case keeps the text and focus of one refusal out of the next. HB
        // stays the only document throughout, so a count of 1 shows that nothing was written.
        FrmDoc w;
        w.show();
        QApplication::setActiveWindow(&w);
        w.Form_Load();
        w.BtnAdd_Click();
        Type(w, c.code, c.name, c.account);
        w.Text1[1]->setFocus();
        QApplication::processEvents();
        // With a blank code, the move to the name box has already been refused with a message of
        // its own. Clearing here leaves just the messages that Save causes to be compared.
        boxes.clear();
        w.BtnSave_Click();
        QStringList prompts;
        for (const Msg_Box_Call &call : boxes.calls())
            prompts << call.prompt;
        EXPECT_EQ(prompts, c.messages) << c.code << "/" << c.name << "/" << c.account;
        // The blank-code message comes from the code box's check, which uses Application_Title as
        // its title, so title and style are compared for the other cases alone.
        if (c.focus > 0) {
            EXPECT_EQ(boxes.calls().last().title, "Velmora");
            EXPECT_EQ(boxes.calls().last().style, int(vbInformation));
        }
        EXPECT_EQ(QApplication::focusWidget(), w.Text1[c.focus]);
        EXPECT_EQ(Entry_Mode, "ADD") << "the entry stays open";
        EXPECT_EQ(Documents(), 1);
    }
    // Without the code box ever left, Save names the empty code itself.
    {
        // This window is never shown, so no focus event runs the code box's check and Save has to
        // find the empty code by itself.
        FrmDoc w;
        w.Form_Load();
        w.BtnAdd_Click();
        Type(w, "", "Name", "1001");
        boxes.clear();
        w.BtnSave_Click();
        EXPECT_EQ(boxes.lastPrompt(), "Must Enter Doc. Code....");
        EXPECT_EQ(Documents(), 1);
    }
    // A hand-typed code of a party ledger passes: the lookup only offers cash and bank.
    FrmDoc w;
    w.Form_Load();
    w.BtnAdd_Click();
    Type(w, "RT", "Party", "2001");
    boxes.clear();
    w.BtnSave_Click();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Scalar("select Autotrno from documast where CODE = 'RT'").toInt(), party);
}

TEST_F(DocumentMaster, LeavingTheCodeBoxRefusesABlankOrAHeldCode)
{
    Add_Document("HB", "HDFC Bank", hdfc);
    FrmDoc w;
    w.show();
    // QApplication::focusWidget reports a widget of the active window, so without this the focus
    // checks below would have nothing to compare.
    QApplication::setActiveWindow(&w);
    w.Form_Load();
    w.BtnAdd_Click();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w.Text1[0]);

    // Blank: the focus stays.
    w.Text1[1]->setFocus();
    // Events still queued after the focus change are handled here, before the message and the
    // focus are checked.
    QApplication::processEvents();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Blank Not Allowed");
    EXPECT_EQ(boxes.calls()[0].title, Application_Title);
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);
    // The tint stays while the refused box keeps the focus; the free code further down turns it
    // white again.
    EXPECT_EQ(w.Text1[0]->palette().color(QPalette::Base), QColor(255, 192, 192));

    // Held by another document: its own message, then ours, and the box is emptied.
    boxes.clear();
    // Typed in lower case, hb still matches the stored HB. The message repeats the code as typed,
    // followed by the Autotrno in the row that holds it.
    w.Text1[0]->setText("hb");
    w.Text1[2]->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].prompt, QString("Code Already Given To Another Records \nhb - %1").arg(hdfc));
    EXPECT_EQ(boxes.calls()[0].title, "Dublicate Code");
    EXPECT_EQ(boxes.calls()[0].style, int(vbCritical));
    EXPECT_EQ(boxes.calls()[1].prompt, "Code Duplicate Not Allowed");
    EXPECT_TRUE(w.Text1[0]->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);

    // Pressing Save straight from the code box checks it first: nothing is written.
    boxes.clear();
    w.Text1[0]->setText("HB");
    w.Text1[1]->setText("Another");
    w.Text1[2]->setText("1002");
    w.Text1[0]->setFocus();
    QApplication::processEvents();
    // click() does not move the focus, so the code box still has it when Save starts. The two
    // messages are the same pair as on leaving the box with a held code.
    w.BtnSave->click();
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.lastPrompt(), "Code Duplicate Not Allowed");
    EXPECT_EQ(Documents(), 1);

    // A free code goes on to the name box with no message.
    boxes.clear();
    w.Text1[0]->setText("CA");
    w.Text1[1]->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[1]);
    EXPECT_EQ(w.Text1[0]->palette().color(QPalette::Base), QColor(Qt::white));

    // Cancel abandons the entry whatever the code box holds.
    w.Text1[0]->clear();
    w.Text1[0]->setFocus();
    QApplication::processEvents();
    // The code box is empty and would normally refuse to be left, so its check has to let a move
    // to Cancel through without a message.
    w.btnCancel->setFocus();
    QApplication::processEvents();
    w.btnCancel->click();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_EQ(w.Text1[0]->text(), "HB");
    EXPECT_EQ(Documents(), 1);
}

TEST_F(DocumentMaster, EditKeepsTheCodeOfAUsedDocumentAndRenamesAFreeOne)
{
    Add_Document("CA", "Cash", cash);
    Add_Document("HB", "HDFC Bank", hdfc);
    // This voucher makes CA a used document while HB stays free, so one test covers both sides of
    // the rule.
    Add_Voucher("CR", "CA", 1, QDate(2019, 4, 2), cash, 100, {{party, 100, "C"}});
    FrmDoc w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.Form_Load();

    // CA is used by a voucher: its code box stays shut, the focus starts on the name.
    w.BtnEdit_Click();
    QApplication::processEvents();
    EXPECT_EQ(Entry_Mode, "EDIT");
    EXPECT_FALSE(w.Text1[0]->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[1]);
    // The account may move to any ledger, even one with a document of its own.
    w.Text1[1]->setText("Cash Counter");
    // Code 1001 already belongs to the document HB. Adding a second document for it is refused,
    // but an edit may do so, and both rows then hold the same ledger.
    w.Text1[2]->setText("1001");
    w.BtnSave_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Scalar("select Name from documast where CODE = 'CA'").toString(), "Cash Counter");
    EXPECT_EQ(Scalar("select Autotrno from documast where CODE = 'CA'").toInt(), hdfc);
    EXPECT_EQ(Scalar("select EditUser from documast where CODE = 'CA'").toInt(), 7);

    // HB is used by none: its code may change; the row is found by its old code.
    w.Navigate(4);
    // ASSERT stops the test here if another row is shown, since the steps below would otherwise
    // rename the wrong document.
    ASSERT_EQ(w.Text1[0]->text(), "HB");
    w.BtnEdit_Click();
    QApplication::processEvents();
    EXPECT_TRUE(w.Text1[0]->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w.Text1[0]);
    // The code as loaded is kept apart from the box, because once the box says HD only the old
    // value HB can still find the row.
    EXPECT_EQ(w.Doc_Old_Code, "HB");
    // Changing the account and coming back to the code box does not make the
    // row a duplicate of itself.
    w.Text1[2]->setText("2001");
    w.Text1[0]->setText("HD");
    // Leaving the box runs its check with HD and the new account 2001 already in place; going back
    // returns the focus to it for Save. Neither step may raise a message.
    w.Text1[1]->setFocus();
    QApplication::processEvents();
    w.Text1[0]->setFocus();
    QApplication::processEvents();
    w.BtnSave_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    // No row under HB and one under HD show that the row was renamed and not copied.
    EXPECT_EQ(Scalar("select count(*) from documast where CODE = 'HB'").toInt(), 0);
    EXPECT_EQ(Scalar("select Autotrno from documast where CODE = 'HD'").toInt(), party);
}

TEST_F(DocumentMaster, ARenameIsRefusedWhenAVoucherTookTheCodeSinceEditWasPressed)
{
    Add_Document("HB", "HDFC Bank", hdfc);
    FrmDoc w;
    w.Form_Load();
    w.BtnEdit_Click();
    // HB has no voucher yet when Edit is pressed, so the box is open. The answer found at that
    // moment can go stale, which is why Save has to look again.
    ASSERT_TRUE(w.Text1[0]->isEnabled());
    // Another workstation saves a voucher under HB meanwhile.
    auto other = Other_Workstation();
    // fd_type carries the document code, so this single row is enough to make HB a used document.
    other->exec("insert into mast_tra (autotrno, typetra, fd_type, tr_no) values ('19A0000099','BR','HB',1)");
    w.Text1[0]->setText("HX");
    w.BtnSave_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Transaction Done for This Code ......Can't Change!!!");
    EXPECT_EQ(Scalar("select count(*) from documast where CODE = 'HB'").toInt(), 1);
    EXPECT_EQ(Scalar("select count(*) from documast where CODE = 'HX'").toInt(), 0);
    // The refusal puts the old code back and shuts the box, so a second Save can no longer attempt
    // the rename.
    EXPECT_EQ(w.Text1[0]->text(), "HB");
    EXPECT_FALSE(w.Text1[0]->isEnabled());
    EXPECT_EQ(Entry_Mode, "EDIT") << "the name and account may still be saved";
}

TEST_F(DocumentMaster, DeleteIsGuardedByTheVouchersOfTheCode)
{
    Add_Document("CA", "Cash", cash);
    Add_Document("HB", "HDFC Bank", hdfc);
    Add_Document("ZB", "Zeta Bank", party);
    Add_Voucher("CR", "CA", 1, QDate(2019, 4, 2), cash, 100, {{party, 100, "C"}});
    Year_Conn.exec("insert into NoMast (typeTra, Mmonth, trno) values ('BR','HB',4)");
    FrmDoc w;
    w.Form_Load();

    // Used by a voucher: refused before any question.
    w.BtnDelete_Click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Transaction Done for This Code ......Can't Delete!!!");
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    EXPECT_EQ(Documents(), 3);

    // Declined.
    w.Navigate(3);
    boxes.clear();
    // The queued answer goes to the next message box, so the question is declined and all three
    // documents remain.
    boxes.queue(vbNo);
    w.BtnDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Are you Sure to Delete ?");
    EXPECT_EQ(boxes.calls()[0].style, int(vbQuestion | vbYesNo));
    EXPECT_EQ(Documents(), 3);

    // A voucher saved under the code while the question is up keeps its document.
    auto other = Other_Workstation();
    boxes.clear();
    {
        // The handler in place is kept and called from the new one, so that recording and
        // answering go on as before. The voucher is inserted while the question is open, after the
        // first check has passed, so only a second check after the answer can refuse the delete.
        Msg_Box_Handler answering = Current_Msg_Box_Handler();
        Set_Msg_Box_Handler([&](const Msg_Box_Call &call, QString *text) {
            if (call.prompt == "Are you Sure to Delete ?")
                other->exec("insert into mast_tra (autotrno, typetra, fd_type, tr_no) values ('19A0000098','BR','HB',1)");
            return answering(call, text);
        });
        w.BtnDelete_Click();
        // The temporary handler refers to local variables, so it must not stay installed after
        // they are gone.
        Set_Msg_Box_Handler(answering);
    }
    EXPECT_EQ(boxes.lastPrompt(), "Transaction Done for This Code ......Can't Delete!!!");
    EXPECT_EQ(Scalar("select count(*) from documast where CODE = 'HB'").toInt(), 1);

    // Confirmed: gone, the previous row shown; its counters stay.
    w.Navigate(4);
    ASSERT_EQ(w.Text1[0]->text(), "ZB");
    boxes.clear();
    // No answer is queued this time and the delete still goes through, so an unqueued question
    // counts as agreement.
    w.BtnDelete_Click();
    EXPECT_EQ(Scalar("select count(*) from documast where CODE = 'ZB'").toInt(), 0);
    EXPECT_EQ(w.Text1[0]->text(), "HB");
    // ZB was the third of three rows. With it gone, HB is shown as record 2, the last one left.
    EXPECT_EQ(w.Label4->text(), "Record No : 2");
    EXPECT_EQ(Scalar("select trno from NoMast where Mmonth = 'HB'").toInt(), 4);
}

TEST_F(DocumentMaster, DeletingTheLastDocumentEmptiesTheWindow)
{
    Add_Document("HB", "HDFC Bank", hdfc);
    FrmDoc w;
    w.Form_Load();
    // With one row every move button stays on, and moves stay on that row.
    for (QPushButton *b : {w.BtnFirst, w.BtnPrev, w.BtnNext, w.BtnLast})
        EXPECT_TRUE(b->isEnabled());
    for (int mode : {3, 2, 4, 1}) {
        w.Navigate(mode);
        EXPECT_EQ(w.Text1[0]->text(), "HB");
        EXPECT_EQ(w.Label4->text(), "Record No : 1");
    }
    w.BtnDelete_Click();
    EXPECT_EQ(Documents(), 0);
    EXPECT_TRUE(w.Text1[0]->text().isEmpty());
    EXPECT_EQ(w.Label4->text(), "No Record  ");
    EXPECT_FALSE(w.BtnEdit->isEnabled());
    EXPECT_FALSE(w.BtnDelete->isEnabled());
    // The question from the delete is still recorded, so it is dropped first and the last prompt
    // can only come from Navigate.
    boxes.clear();
    w.Navigate(1);
    EXPECT_EQ(boxes.lastPrompt(), " No Record Found !!!!");
}

TEST_F(DocumentMaster, QuotesAndBackslashesInPastedTextAreStoredAsTyped)
{
    // The account code has a quote and a backslash too, so the search for the ledger must cope
    // with them as well as the insert. In C++ source the doubled backslash stands for one.
    Add_Ledger("O'B\\1", "O'Brien Bank", "B");
    FrmDoc w;
    w.Form_Load();
    w.BtnAdd_Click();
    Type(w, "O'", "Ram's \\ Bank", "O'B\\1");
    w.BtnSave_Click();
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    // Inside the SQL literal two quotes stand for one, so this looks for the code O'.
    EXPECT_EQ(Scalar("select Name from documast where CODE = 'O'''").toString(), "Ram's \\ Bank");
    w.Form_Load();
    // The code of this row contains a quote, so the edit and the delete must also find the row by
    // such a code, not merely store it.
    w.BtnEdit_Click();
    w.Text1[1]->setText("It's \"ours\"");
    w.BtnSave_Click();
    EXPECT_EQ(Scalar("select Name from documast").toString(), "It's \"ours\"");
    w.BtnDelete_Click();
    EXPECT_EQ(Documents(), 0);
}

TEST_F(DocumentMaster, TypedQuotesAreDroppedAndEscClosesOnlyInView)
{
    FrmDoc w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.Form_Load();
    w.BtnAdd_Click();
    QApplication::processEvents();
    w.Text1[0]->setFocus();
    for (const QString &key : {QString("'"), QString("A"), QString("\"")}) {
        // With key code 0 the text of the event is all the box has to go by, so the quotes must be
        // recognised from the text. The previous test used setText, which sends no key events, so
        // its quotes were kept.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(w.Text1[0], &press);
    }
    EXPECT_EQ(w.Text1[0]->text(), "A");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_TRUE(w.isVisible()) << "Esc does nothing while adding";
    w.btnCancel_Click();
    // sendEvent does not take ownership of the event, so the same one on the stack can be sent
    // again now that the form is back in view.
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(DocumentMaster, LookupsFillTheAccountBoxAndPickADocument)
{
    Add_Document("CA", "Cash", cash);
    Add_Document("HB", "HDFC Bank", hdfc);
    FrmDoc w;
    w.Form_Load();
    QString sql;
    // This runs in place of the lookup window: it notes the query from Help_Sql and answers
    // through Help_Value1. Help_Field1 tells the two lookups apart, so the document lookup gets HB
    // and the account lookup an empty value, as after a cancel.
    Set_Lookup_Window_Opener([&] {
        sql = Help_Sql;
        Help_Value1 = Help_Field1 == "Doc_Code" ? "HB" : "";
    });
    w.BtnAdd_Click();
    // The box is filled beforehand so that finding it empty afterwards shows that the lookup
    // cleared it.
    w.Text1[2]->setText("1001");
    w.Account_Lookup();
    EXPECT_TRUE(sql.contains("Where FLGTYPE='B' OR FLGTYPE='C' order by AC_code")) << sql.toStdString();
    EXPECT_TRUE(w.Text1[2]->text().isEmpty()) << "a cancelled lookup empties the box";
    w.btnCancel_Click();

    w.btnView_Click();
    // The opener writes to the local sql, so it is removed before that variable goes out of scope.
    Set_Lookup_Window_Opener(nullptr);
    EXPECT_TRUE(sql.contains(".master as b WHERE A.AUTOTRNO = b.AUTOTRNO order by A.code")) << sql.toStdString();
    EXPECT_EQ(w.Text1[0]->text(), "HB");
    EXPECT_EQ(w.Text1[1]->text(), "HDFC Bank");
    // The picked code has to move the form to its row as well as fill the boxes; HB is second in
    // code order.
    EXPECT_EQ(w.Label4->text(), "Record No : 2");
}

TEST_F(DocumentMaster, PrintOpensTheViewerUnderItsKey)
{
    FrmDoc w;
    w.Form_Load();
    bool previewed = false;
    // The preview is modal and holds BtnList_Click in its own event loop, so the timer has to be
    // set first. It fires inside that loop, notes the kind of window and closes it, which lets the
    // click return.
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            previewed = modal->inherits("RepForm");
            modal->close();
        }
    });
    w.BtnList_Click();
    EXPECT_EQ(Report_Key, "Document");
    EXPECT_TRUE(previewed);
}

TEST_F(DocumentMaster, ARefusedRightStopsTheButton)
{
    Common_Conn.exec("DELETE FROM ParaRights");
    Is_Admin = false;
    User_Id = 31;
    // ProcFlg 0 refuses 1.5.a to user 31. The row is in place before Open_User_Rights is called,
    // and BtnAdd_Click must then stop without entering ADD.
    Common_Conn.exec("insert into ParaRights (UserId, ProcNo, ProcFlg) values (31, '1.5.a', 0)");
    Open_User_Rights();
    FrmDoc w;
    w.Form_Load();
    w.BtnAdd_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
    EXPECT_EQ(Entry_Mode, "");
    EXPECT_FALSE(w.Text1[0]->isEnabled());
    // The refusing row is removed and the rights are opened again, so that it does not outlast
    // this test.
    Common_Conn.exec("DELETE FROM ParaRights");
    Open_User_Rights();
}

} // namespace
