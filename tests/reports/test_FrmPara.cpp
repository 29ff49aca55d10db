// The parameters window on the worked year: the capital check, the column
// locks by type, adding and removing rows, the ledger pick, and Save as one
// transaction that refuses what is not a number and writes only the cells
// the user changed.
#include "reports/finals/FrmPara.h"

#include "finals_fixture.h"
#include "viewer_capture.h"

#include "lookup/request.h"
#include "support/deadlock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace finals;

namespace {

class Para_Window : public Finals_Fixture {
protected:
    void TearDown() override { Set_Lookup_Window_Opener({}); }

    // The row of the table showing the PARA row of that type and name.
    static int Row_Of(const FrmPara &w, const QString &type, const QString &name = QString())
    {
        for (int r = 0; r < w.Table.rowCount(); ++r)
            if (w.Table.value(r, Para_Type).toString() == type
                && (name.isEmpty() || w.Table.value(r, Para_Name).toString() == name))
                return r;
        return -1;
    }

    static void Type_In(FrmPara &w, int row, int column, const QString &text)
    {
        w.TDBGrid1->setCurrentCell(row, column);
        w.TDBGrid1->edit(w.TDBGrid1->model()->index(row, column));
        auto *editor = w.TDBGrid1->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &key);
        }
        w.TDBGrid1->updateRow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int Para_Count(const QString &condition = "1=1")
    {
        return Year_Conn.scalar("SELECT COUNT(*) FROM PARA WHERE " + condition).toInt();
    }
};

TEST(Capital_Check, SharesMustTotalOneHundredAtTwoDecimals)
{
    const struct {
        QStringList shares; // one "E" row each
        bool passes;
    } cases[] = {
        {{"60", "40"}, true},
        {{"0.1", "64.1", "35.8"}, true},
        {{"99.99"}, false},
        {{"100.01"}, false},
        {{"60", "30"}, false},
        {{"", "100"}, true},
        {{"50abc", "50"}, true},
        {{}, true},
    };
    for (const auto &c : cases) {
        XArray rows;
        rows.redim(c.shares.size() + 1, Para_Column_Count);
        rows.setValue(0, Para_Type, "D");
        rows.setValue(0, Para_Share, "7");
        for (int i = 0; i < c.shares.size(); ++i) {
            rows.setValue(i + 1, Para_Type, i % 2 ? "E" : "e");
            rows.setValue(i + 1, Para_Share, c.shares[i]);
        }
        EXPECT_EQ(Capital_Check(rows), c.passes) << c.shares.join('+').toStdString();
    }
}

TEST(Para_Locks, EachTypeOpensItsCells)
{
    const struct {
        const char *type;
        bool capital;
        bool type_, share, amount, ledger; // locked
    } cases[] = {
        {"A", true, true, true, false, false}, {"B", false, true, true, false, false}, {"C", true, true, true, false, true},
        {"D", true, true, true, true, true},   {"D", false, true, true, true, false},  {"E", true, true, false, true, false},
        {"", true, false, true, true, true},   {"e", true, false, true, true, true},
    };
    for (const auto &c : cases) {
        const Para_Locks l = Para_Row_Locks(c.type, c.capital);
        EXPECT_EQ(l.type, c.type_) << c.type << c.capital;
        EXPECT_EQ(l.share, c.share) << c.type << c.capital;
        EXPECT_EQ(l.amount, c.amount) << c.type << c.capital;
        EXPECT_EQ(l.ledger, c.ledger) << c.type << c.capital;
    }
}

TEST_F(Para_Window, APartnerIsAddedTypedAndSavedOnce)
{
    FrmPara w;
    w.show();
    w.Form_Load();
    ASSERT_EQ(w.Table.rowCount(), 6);
    EXPECT_EQ(w.TDBGrid1->cellText(Row_Of(w, "E", "Capital X"), Para_Ledger), "CAPX") << "ledgers show by their code";
    EXPECT_EQ(w.TDBGrid1->cellText(Row_Of(w, "A"), Para_Ledger), "") << "no ledger shows blank";

    w.Grid_KeyDown(45, 0);
    ASSERT_EQ(w.Table.rowCount(), 7);
    EXPECT_EQ(w.TDBGrid1->row(), 6);
    EXPECT_FALSE(w.TDBGrid1->column(Para_Type).locked);
    EXPECT_TRUE(w.TDBGrid1->column(Para_Share).locked);
    EXPECT_TRUE(w.TDBGrid1->column(Para_Ledger).locked);
    Type_In(w, 6, Para_Type, "'\"e");
    EXPECT_EQ(w.Table.value(6, Para_Type).toString(), "E") << "quotes refused, the letter in capitals";
    w.TDBGrid1->setCurrentCell(6, Para_Name);
    EXPECT_FALSE(w.TDBGrid1->column(Para_Share).locked);
    EXPECT_FALSE(w.TDBGrid1->column(Para_Ledger).locked);
    Type_In(w, 6, Para_Name, "Capital Z");
    Type_In(w, 6, Para_Share, "10");
    Shot(w, "parameter-window");

    // The shares no longer total 100: Exit refuses, Save says so and writes.
    test::Box_Answers boxes;
    w.BtnExit_Click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(boxes.lastPrompt(), Capital_Message);
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(Para_Count("NAME = 'Capital Z' AND fd_type = 'E'"), 1);
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Para_Count("NAME = 'Capital Z'"), 1) << "a second Save updates the row it added";

    // The partner is taken out again before leaving: deleted at Save.
    w.TDBGrid1->setCurrentCell(Row_Of(w, "E", "Capital Z"), Para_Name);
    boxes.queue(vbYes);
    w.Grid_KeyDown(46, 0);
    EXPECT_EQ(boxes.calls().last().prompt, "Delete a Row ? ");
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Para_Count("NAME = 'Capital Z'"), 0);
    boxes.clear();
    w.BtnExit_Click();
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Para_Window, ACompanyWithoutCapitalAccounts)
{
    Company_Type = "Private Ltd.";
    FrmPara w;
    w.show();
    w.Form_Load();
    w.Grid_KeyDown(45, 0);
    EXPECT_EQ(w.Table.rowCount(), 6) << "Insert adds nothing";
    w.TDBGrid1->setCurrentCell(Row_Of(w, "D"), Para_Name);
    EXPECT_FALSE(w.TDBGrid1->column(Para_Ledger).locked);

    // Removing a row and leaving without Save changes nothing.
    test::Box_Answers boxes;
    w.TDBGrid1->setCurrentCell(Row_Of(w, "E", "Capital Y"), Para_Name);
    w.Grid_KeyDown(46, 0);
    EXPECT_EQ(w.Table.rowCount(), 5);
    w.BtnExit_Click(); // 60 alone fails the check
    EXPECT_EQ(boxes.lastPrompt(), Capital_Message);
    EXPECT_EQ(Para_Count("NAME = 'Capital Y'"), 1);
}

TEST_F(Para_Window, TheLedgerPick)
{
    FrmPara w;
    w.show();
    w.Form_Load();
    int picks = 0;
    Set_Lookup_Window_Opener([&picks] {
        ++picks;
        EXPECT_EQ(Help_Kind, "HELPGRID");
        EXPECT_EQ(Help_Field1, "Autotrno");
        EXPECT_EQ(Help_Field2, "AC_Code");
    });
    // F10 anywhere but the ledger cell of a row that takes one: nothing.
    w.TDBGrid1->setCurrentCell(Row_Of(w, "C"), Para_Ledger);
    w.Grid_KeyDown(121, 0);
    w.TDBGrid1->setCurrentCell(Row_Of(w, "E", "Capital X"), Para_Name);
    w.Grid_KeyDown(121, 0);
    EXPECT_EQ(picks, 0);
    // A cancelled pick keeps the ledger.
    const int x = Row_Of(w, "E", "Capital X");
    w.TDBGrid1->setCurrentCell(x, Para_Ledger);
    w.Grid_KeyDown(121, 0);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(w.Table.value(x, Para_Ledger).toInt(), int(Partner_X));
    // A pick puts the ledger in, shown by its code.
    Set_Lookup_Window_Opener([] {
        Help_Value1 = "18";
        Help_Value2 = "CRE";
    });
    w.Grid_KeyDown(121, 0);
    EXPECT_EQ(w.Table.value(x, Para_Ledger).toInt(), 18);
    EXPECT_EQ(w.TDBGrid1->cellText(x, Para_Ledger), "CRE");
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Para_Count("NAME = 'Capital X' AND DB_ACC = 18"), 1);
}

// The A/C Code column shows a ledger's code, so a code (or a name) typed
// into it is that ledger; a text naming no ledger is refused there, with
// the way to the list, instead of at Save as "must be a number".
TEST_F(Para_Window, ALedgerTypedByItsCodeOrNameIsTaken)
{
    FrmPara w;
    w.show();
    w.Form_Load();
    const int x = Row_Of(w, "E", "Capital X");
    for (const char *typed : {"cre", "Creditor"}) {
        Type_In(w, x, Para_Ledger, QString::fromLatin1(typed));
        EXPECT_EQ(w.Table.value(x, Para_Ledger).toInt(), int(Creditor)) << typed;
        EXPECT_EQ(w.TDBGrid1->cellText(x, Para_Ledger), "CRE") << typed;
    }
    {
        test::Box_Answers boxes;
        Type_In(w, x, Para_Ledger, "NO SUCH LEDGER");
        EXPECT_EQ(boxes.lastPrompt(), "Ledger Not Found.... Press <F10> For Help");
    }
    EXPECT_EQ(w.TDBGrid1->cellText(x, Para_Ledger), "");
    Type_In(w, x, Para_Ledger, "CRE");
    test::Box_Answers boxes;
    EXPECT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Para_Count(QStringLiteral("NAME = 'Capital X' AND DB_ACC = %1").arg(int(Creditor))), 1);
}

// Save writes what the user changed and nothing else: a run on another
// workstation that stored results meanwhile keeps them.
TEST_F(Para_Window, SaveWritesOnlyTheChangedCellsInOneTransaction)
{
    FrmPara w;
    w.show();
    w.Form_Load();
    Year_Conn.exec("UPDATE PARA SET AMOUNT = 12000 WHERE fd_type = 'C'");
    Year_Conn.exec("UPDATE PARA SET AMOUNT = 4500 WHERE NAME = 'Capital X'");
    Type_In(w, Row_Of(w, "B"), Para_Amount, "9000");
    Type_In(w, Row_Of(w, "E", "Capital X"), Para_Name, "Partner X's Capital");

    // A cell that should hold a number and does not: nothing at all is written.
    Type_In(w, Row_Of(w, "A"), Para_Amount, "5O00");
    test::Box_Answers boxes;
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Amount of row 1 must be a number: 5O00");
    EXPECT_EQ(Para("fd_type = 'B'"), 8000.0);

    Type_In(w, Row_Of(w, "A"), Para_Amount, "5000");
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Para("fd_type = 'B'"), 9000.0);
    EXPECT_EQ(Para("fd_type = 'C'"), 12000.0);
    EXPECT_EQ(Para("DB_ACC = 19"), 4500.0);
    EXPECT_EQ(Year_Conn.scalar("SELECT NAME FROM PARA WHERE DB_ACC = 19").toString(), "Partner X's Capital");

    // A statement the server refuses half-way leaves nothing written.
    Type_In(w, Row_Of(w, "A"), Para_Amount, "6000");
    Type_In(w, Row_Of(w, "E", "Capital Y"), Para_Name, "Partner Y");
    db::Connection other;
    other.open(test::Server_Params(Year_Db()));
    test::Begin_Elsewhere(other);
    other.execute("SELECT * FROM PARA WHERE DB_ACC = 20 FOR UPDATE");
    Year_Conn.exec("SET SESSION innodb_lock_wait_timeout = 1");
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.calls().size(), 1);
    other.rollback();
    Year_Conn.exec("SET SESSION innodb_lock_wait_timeout = 50");
    EXPECT_EQ(Para("fd_type = 'A'"), 5000.0);
    EXPECT_TRUE(w.CmdSave_Click()) << "the same changes go in once the row is free";
    EXPECT_EQ(Para("fd_type = 'A'"), 6000.0);
}

TEST_F(Para_Window, RowsWithoutTypeAndAnEmptyTable)
{
    Year_Conn.exec("INSERT INTO PARA (FD_TYPE, NAME) VALUES (NULL, 'loose')");
    {
        FrmPara w;
        w.show();
        w.Form_Load();
        test::Box_Answers boxes;
        const int loose = Row_Of(w, "", "loose") >= 0 ? Row_Of(w, "", "loose") : 0;
        ASSERT_EQ(w.Table.value(loose, Para_Name).toString(), "loose");
        w.TDBGrid1->setCurrentCell(loose, Para_Name);
        w.Grid_KeyDown(46, 0);
        EXPECT_TRUE(w.CmdSave_Click());
        EXPECT_EQ(Para_Count("NAME = 'loose'"), 1) << "a row without a type leaves the grid only";

        // A row added and left blank is saved with every column empty.
        w.Grid_KeyDown(45, 0);
        EXPECT_TRUE(w.CmdSave_Click());
        EXPECT_EQ(Para_Count("fd_type IS NULL AND NAME IS NULL AND AMOUNT IS NULL AND DB_ACC IS NULL"), 1);
    }
    Year_Conn.exec("DELETE FROM PARA");
    FrmPara w;
    w.show();
    w.Form_Load();
    ASSERT_EQ(w.Table.rowCount(), 1);
    EXPECT_EQ(w.Table.value(0, Para_Name).toString(), "");
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Para_Count(), 1);
}

} // namespace
