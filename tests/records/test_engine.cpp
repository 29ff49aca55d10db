/*
 * Exercises the record engine against a real database made for the suite: loading a row into a
 * window's controls, saving it, stepping between records, painting and clearing forms, and
 * loading, saving and looking up line grids. Bind_Control ties a control to a column by tag, hint
 * and help id. A typical test binds controls, calls one engine function and compares controls, SQL
 * text or rows. The tests share Year_Conn, User_Id, the year dates, the colour scheme and the
 * Help_ globals, of which SetUp resets just User_Id and the fixture tables.
 */
#include "core/session.h"
#include "lookup/request.h"
#include "platform/datagrid.h"
#include "platform/datepicker.h"
#include "platform/maskdate.h"
#include "platform/numbox.h"
#include "platform/olecolor.h"
#include "core/colorscheme.h"
#include "records/engine.h"
#include "records/fieldguard.h"
#include "records/formsetup.h"
#include "lookup/gridlookup.h"
#include "schema/tables.h"
#include "support/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// ---- fixture: a company-year database of the test's own -----------------------

const char *const Tables[] = {
    "CREATE TABLE TestMast (autotrno INT AUTO_INCREMENT PRIMARY KEY, Code VARCHAR(30), Amount DOUBLE, Qty DOUBLE,"
    " Flag INT, PartyAuto INT, BillType INT, Firm VARCHAR(30), BillDate DATETIME, PickDate DATETIME, Chk INT,"
    " Opt INT, Note VARCHAR(50), Kind INT, AddUser INT, AddDateTime DATETIME, EditUser INT, EditDateTime DATETIME,"
    " InEdit INT DEFAULT 1)",
    "CREATE TABLE Master (autotrno INT AUTO_INCREMENT PRIMARY KEY, Ac_Code VARCHAR(20), Ac_Name VARCHAR(50), GroupAuto INT)",
    "CREATE TABLE Grp (autotrno INT AUTO_INCREMENT PRIMARY KEY, Name VARCHAR(50))",
    "CREATE TABLE ItemMaster (autotrno INT AUTO_INCREMENT PRIMARY KEY, ItemCode VARCHAR(20), ItemDesc VARCHAR(50), UnitAuto INT)",
    "CREATE TABLE UnitMast (autotrno INT AUTO_INCREMENT PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50))",
    "CREATE TABLE TestSub (Autotrno INT AUTO_INCREMENT PRIMARY KEY, MainAuto INT, ItemAuto INT, Qty DOUBLE, Note VARCHAR(30))",
};

class EngineTest : public ::testing::Test {
protected:
    // Runs once, before the first test. Server_Conn creates the database and Year_Conn is then
    // reopened on it, so what the engine does through Year_Conn lands in these tables.
    static void SetUpTestSuite()
    {
        test::Use_Test_Databases();
        const QString name = "eng_" + test::Suffix();
        // A database of this name left by a run that stopped early would make the CREATE fail.
        Server_Conn.exec("DROP DATABASE IF EXISTS " + name);
        Server_Conn.exec("CREATE DATABASE " + name);
        Year_Conn.close();
        Year_Conn.open(test::Server_Params(name));
        for (const char *sql : Tables)
            Year_Conn.exec(sql);
    }
    void SetUp() override
    {
        // TRUNCATE also sets the AUTO_INCREMENT counter back, so the ids a test expects do not
        // depend on the tests before it. Category is not in the list; the tests that use it create
        // it anew.
        for (const char *t : {"TestMast", "Master", "Grp", "ItemMaster", "UnitMast", "TestSub"})
            Year_Conn.exec(QString("TRUNCATE TABLE ") + t);
        // The sample rows hang together by id: ledgers 15 and 16 belong to group 3, item 21 has
        // unit 1, and item 22 has no unit.
        Year_Conn.exec("INSERT INTO Grp (autotrno, Name) VALUES (3, 'Sundry Debtors')");
        Year_Conn.exec("INSERT INTO Master (autotrno, Ac_Code, Ac_Name, GroupAuto) VALUES (15, 'RAM', 'Ram Timber', 3),"
                       " (16, 'SHY', 'Shyam Saw Mill', 3)");
        Year_Conn.exec("INSERT INTO UnitMast (autotrno, Code, Name) VALUES (1, 'CFT', 'Cubic feet')");
        Year_Conn.exec("INSERT INTO ItemMaster (autotrno, ItemCode, ItemDesc, UnitAuto) VALUES (21, 'TEAK', 'Teak log', 1),"
                       " (22, 'SAL', 'Sal wood', NULL)");
        // The AddUser and EditUser checks expect this 7. Setting it for each test also undoes a
        // test that chose another user.
        User_Id = 7;
    }
    static qint64 Count(const QString &table)
    {
        return Year_Conn.scalar("SELECT COUNT(*) FROM " + table).toLongLong();
    }
    // A NULL column comes back as an invalid QVariant, which lets a test tell NULL from 0.
    static QVariant Field(const QString &sql)
    {
        return Year_Conn.scalar(sql);
    }
};

// A window with one control of every binding kind, in binding order.
struct Test_Window : QDialog {
    // Members are initialised in the order of their declaration and each add call creates its
    // widget there and then, so this list fixes the order in which controls are visited, loaded
    // and saved. Moving a line can change which of two controls on one column is written last.
    QLineEdit *code = add<QLineEdit>("Code");
    // The part of the hint before ½ gives the kind of value and the part after it the number
    // pattern: with DEC½0.00 a stored 1250 shows as 1250.00.
    QLineEdit *amount = add<QLineEdit>("Amount", "DEC½0.00");
    QLabel *amountLabel = add<QLabel>("Amount", "DEC½0.00");
    QLineEdit *qty = add<QLineEdit>("Qty", "NUM");
    QLineEdit *flag = add<QLineEdit>("Flag", "FLG");
    // PartyAuto holds a ledger id, and five controls share it. A hint with » shows another column
    // of the row with that id, here Ac_Code of Master. Such controls are for display; partyId,
    // with the hint num, is the one that saves the id.
    QLineEdit *partyCode = add<QLineEdit>("PartyAuto", "Master»Ac_Code");
    QLabel *partyId = add<QLabel>("PartyAuto", "num");
    QLabel *partyName = add<QLabel>("PartyAuto", "Master»Ac_Name");
    // A lookup in two steps: GroupAuto of the ledger is itself an id, looked up in Grp for the
    // Name. Ledger 15 leads to group 3 and so to 'Sundry Debtors'. The label below asks for the
    // same with other marks.
    QLineEdit *partyGroup = add<QLineEdit>("PartyAuto", "Master»GroupAuto]Grp»Name");
    QLabel *partyGroupLabel = add<QLabel>("PartyAuto", "Master»GroupAuto[Grp«Name]");
    // With help id 1 the combo box stores the data of its item, so Credit is saved as 2. Without
    // it, as in firm, the text itself is stored.
    QComboBox *billType = add<QComboBox>("BillType", QString(), 1);
    QComboBox *firm = add<QComboBox>("Firm");
    MaskDateBox *billDate = add<MaskDateBox>("BillDate");
    DatePicker *pickDate = add<DatePicker>("PickDate");
    QGroupBox *frame = new QGroupBox(this);
    QCheckBox *chk = add<QCheckBox>("Chk", QString(), 0, frame);
    QRadioButton *opt = add<QRadioButton>("Opt", QString(), 0, frame);
    QLabel *note = add<QLabel>("Note");
    // T is a mark and not a column: loading and clearing leave the caption alone, and colour mode
    // paints it as a title.
    QLabel *title = add<QLabel>("T");
    NumBox *numBox = add<NumBox>("Qty");
    QLineEdit *total = add<QLineEdit>(QString()); // unbound, e.g. a running total

    Test_Window()
    {
        // A combo box selects the first item it is given, so a new window starts on Cash and
        // Proprietor.
        billType->addItem("Cash", 1);
        billType->addItem("Credit", 2);
        billType->addItem("Memo", 3);
        billType->setEditable(true);
        firm->setEditable(true);
        firm->addItems({"Proprietor", "Partnership"});
        title->setText("Sales Bill");
    }

    // The member initialisers above call this before the constructor body runs. That works because
    // it uses just its arguments and the QDialog base, which is complete by then. A parent passed
    // in, such as frame, has to be declared before the controls placed in it.
    template <class W>
    W *add(const QString &tag, const QString &hint = QString(), int helpId = 0, QWidget *parent = nullptr)
    {
        auto *w = new W(parent ? parent : this);
        Bind_Control(w, tag, hint, helpId);
        return w;
    }
};

// ---- bindings ----------------------------------------------------------------

TEST_F(EngineTest, ControlsAreVisitedInCreationOrderWithoutTheirInnerParts)
{
    Test_Window w;
    const QList<QWidget *> controls = Form_Controls(&w);
    EXPECT_EQ(controls.indexOf(w.code), 0);
    // chk is a child of the frame, yet it comes before note, the window's next child: the walk
    // enters a container before it goes on to the container's siblings.
    EXPECT_LT(controls.indexOf(w.frame), controls.indexOf(w.chk));
    EXPECT_LT(controls.indexOf(w.chk), controls.indexOf(w.note));
    // The combo box's editor and the spin box's line edit are no controls of their own.
    EXPECT_FALSE(controls.contains(w.billType->lineEdit()));
    int lineEdits = 0;
    for (QWidget *c : controls)
        lineEdits += Kind_Of(c) == Control_Kind::Text_Box;
    // The seven are code, amount, qty, flag, partyCode, partyGroup and total. A higher count would
    // mean that the inner editor of some other control had slipped in.
    EXPECT_EQ(lineEdits, 7);
    EXPECT_EQ(Kind_Of(w.billDate), Control_Kind::Masked_Date);
    EXPECT_EQ(Kind_Of(w.numBox), Control_Kind::Num_Box);
    // The stored column is the part before the first »; the rest tells how its value is shown.
    EXPECT_EQ(Grid_Stored_Column("ItemAuto»ItemMaster»ItemCode»ItemDesc"), "ItemAuto");
    EXPECT_EQ(Grid_Stored_Column("Qty"), "Qty");
}

TEST_F(EngineTest, LoadShowsEveryBindingKind)
{
    Year_Conn.exec("INSERT INTO TestMast (autotrno, Code, Amount, Qty, Flag, PartyAuto, BillType, Firm, BillDate, PickDate,"
                   " Chk, Opt, Note) VALUES (5, 'B-12', 1250, 0, 1, 15, 2, 'Partnership', '2017-04-01 00:00:00',"
                   " '2017-04-03 10:30:00', 2, 0, 'by road')");
    Test_Window w;
    // A number label whose pattern is followed by a lookup shows the looked-up
    // column formatted; with only a table after the pattern there is no lookup.
    QLabel *partyGroupNo = w.add<QLabel>("PartyAuto", "NUM½0.00»Master»GroupAuto");
    QLabel *partyNoTableOnly = w.add<QLabel>("PartyAuto", "num½0.00»Master");
    // These three get a value before the load, so that the checks can tell a control that was
    // passed over from one that was emptied.
    w.flag->setText("Y");
    w.total->setText("0");
    w.numBox->setValue(9);
    qint32 id = 5;
    ASSERT_TRUE(Load_Form_Record(&w, "TestMast", id, Year_Conn));
    // Ledger 15 has GroupAuto 3, which the pattern turns into 3.00.
    EXPECT_EQ(partyGroupNo->text(), "3.00");
    EXPECT_EQ(partyNoTableOnly->text(), "15.00");
    EXPECT_EQ(id, 5);
    EXPECT_EQ(w.code->text(), "B-12");
    EXPECT_EQ(w.amount->text(), "1250.00");
    EXPECT_EQ(w.amountLabel->text(), "1250.00");
    EXPECT_EQ(w.qty->text(), "");       // a text box that reads "0" is emptied
    EXPECT_EQ(w.flag->text(), "Y");     // a flag box is not loaded
    EXPECT_EQ(w.partyCode->text(), "RAM");
    EXPECT_EQ(w.partyId->text(), "15");
    EXPECT_EQ(w.partyName->text(), "Ram Timber");
    EXPECT_EQ(w.partyGroup->text(), "Sundry Debtors");
    EXPECT_EQ(w.partyGroupLabel->text(), "Sundry Debtors");
    EXPECT_EQ(w.billType->currentText(), "Credit");
    EXPECT_EQ(w.firm->currentText(), "Partnership");
    // The mask box shows the date alone, while the picker below keeps the time of day as well.
    EXPECT_EQ(w.billDate->maskText(), "01/04/2017");
    EXPECT_EQ(w.pickDate->value().toDateTime(), QDateTime(QDate(2017, 4, 3), QTime(10, 30)));
    // The stored values 0, 1 and 2 stand for unchecked, checked and partly checked, and a save
    // writes the same numbers back.
    EXPECT_EQ(w.chk->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(w.opt->isChecked());
    EXPECT_EQ(w.note->text(), "by road");
    EXPECT_EQ(w.title->text(), "Sales Bill"); // a mark
    EXPECT_EQ(w.numBox->value(), 9);          // passed over
    EXPECT_EQ(w.total->text(), "");           // unbound, but it read "0"
}

TEST_F(EngineTest, LoadShowsNullsAndZeroDatesAsEmpty)
{
    // The server keeps an empty date as the zero date; it comes back as Null.
    Year_Conn.exec("INSERT INTO TestMast (autotrno, PartyAuto, BillDate, Opt, Note) VALUES (6, 0, '0000-00-00 00:00:00',"
                   " NULL, 'NULL')");
    Test_Window w;
    // These controls start with a value so the test can show which of them a Null resets: both
    // dates change, while the combo box stays on Memo.
    w.billType->setCurrentIndex(2);
    w.billDate->setMaskText("01/01/2001");
    w.pickDate->setValue(QDate(2001, 1, 1));
    qint32 id = 6;
    ASSERT_TRUE(Load_Form_Record(&w, "TestMast", id, Year_Conn));
    EXPECT_EQ(w.billDate->maskText(), "__/__/____");
    // A picker shows 1 January 1980 for a date that is absent, whether the column is Null or the
    // whole row is missing.
    EXPECT_EQ(w.pickDate->value().toDate(), QDate(1980, 1, 1));
    EXPECT_EQ(w.amount->text(), "");
    // The same Null leaves the text box empty but gives the label a zero in its pattern.
    EXPECT_EQ(w.amountLabel->text(), "0.00");
    EXPECT_EQ(w.partyCode->text(), "");  // no ledger has id 0
    EXPECT_EQ(w.partyName->text(), "");
    EXPECT_EQ(w.partyGroup->text(), ""); // first step finds nothing
    EXPECT_EQ(w.partyId->text(), "0");
    EXPECT_EQ(w.billType->currentText(), "Memo"); // Null keeps the selection
    EXPECT_EQ(w.firm->currentText(), "");
    EXPECT_EQ(w.chk->checkState(), Qt::Unchecked);
    EXPECT_TRUE(w.opt->isChecked()); // Null selects an option button
    EXPECT_EQ(w.note->text(), "");   // "NULL" shows empty
}

TEST_F(EngineTest, MissingRowClearsTheBoundControls)
{
    Test_Window w;
    w.code->setText("x");
    w.amountLabel->setText("5");
    w.partyName->setText("someone");
    w.billType->setCurrentIndex(1);
    w.chk->setCheckState(Qt::Checked);
    w.billDate->setMaskText("01/01/2001");
    w.total->setText("0");
    // The id is passed by reference and comes back as 0 when no row is found, so the caller's
    // variable no longer names a record that does not exist.
    qint32 id = 999;
    EXPECT_FALSE(Load_Form_Record(&w, "TestMast", id, Year_Conn));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(w.code->text(), "");
    // A missing row puts a bare 0 into a number label, without the pattern that gives 0.00 for a
    // Null in a row that was found.
    EXPECT_EQ(w.amountLabel->text(), "0");
    EXPECT_EQ(w.partyName->text(), "");
    EXPECT_EQ(w.billType->currentText(), "Credit"); // combo boxes stay
    EXPECT_EQ(w.chk->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.billDate->maskText(), "__/__/____");
    EXPECT_EQ(w.pickDate->value().toDate(), QDate(1980, 1, 1));
    EXPECT_EQ(w.title->text(), "Sales Bill");
    EXPECT_EQ(w.total->text(), "0"); // unbound: only a found row empties it

    // A failing query counts as a missing row.
    id = 5;
    // The box gets text again, so that its emptying can only come from the second call.
    w.code->setText("y");
    EXPECT_FALSE(Load_Form_Record(&w, "NoSuchTable", id, Year_Conn));
    EXPECT_EQ(id, 0);
    EXPECT_EQ(w.code->text(), "");
}

TEST_F(EngineTest, LoadGoesOnPastAColumnTheTableLacks)
{
    Year_Conn.exec("INSERT INTO TestMast (autotrno, Code, Note) VALUES (8, 'K', 'kept')");
    QDialog w;
    // The control with the unknown column is created first, so that note and code are reached
    // after the failure and show that the load went on.
    auto *ghost = new QLineEdit(&w);
    Bind_Control(ghost, "NoSuchColumn");
    ghost->setText("stays");
    auto *note = new QLabel(&w);
    Bind_Control(note, "Note");
    auto *code = new QLineEdit(&w);
    // The blanks around the tag must be ignored for the column to be found.
    Bind_Control(code, "  Code  ");
    code->setProperty("WhatsThisHelpID", 1);
    qint32 id = 8;
    EXPECT_TRUE(Load_Form_Record(&w, "TestMast", id, Year_Conn));
    EXPECT_EQ(ghost->text(), "stays");
    EXPECT_EQ(note->text(), "kept");
    EXPECT_EQ(code->text(), "K");
    // The word null in small letters counts as well as the capitals used in the test of Nulls
    // above.
    Year_Conn.exec("UPDATE TestMast SET Code = 'null' WHERE autotrno = 8");
    EXPECT_TRUE(Load_Form_Record(&w, "TestMast", id, Year_Conn));
    EXPECT_EQ(code->text(), ""); // a box with a help id empties "NULL" instead of "0"
}

// ---- saving ------------------------------------------------------------------

TEST_F(EngineTest, UpdateStatementCarriesTheBindingsAndStamps)
{
    // Form_Update_Sql only builds text and takes no connection, so the table named need not exist
    // in the test database.
    QDialog w;
    auto add = [&](QWidget *c, const QString &tag, const QString &hint = QString()) { Bind_Control(c, tag, hint); };
    auto *billNo = new QLineEdit("12", &w);
    add(billNo, "BillNo");
    auto *billDate = new MaskDateBox(&w);
    billDate->setMaskText("01/04/2017");
    add(billDate, "BillDate");
    // The code box and the label are on one column. The lookup hint keeps the box out of the
    // statement, and the label supplies the single PartyAuto = 15.
    auto *partyCode = new QLineEdit("RAM", &w);
    add(partyCode, "PartyAuto", "Master»Ac_Code");
    auto *party = new QLabel("15", &w);
    add(party, "PartyAuto", "num");
    auto *freight = new QLineEdit("1250.00", &w);
    add(freight, "FreightAmt", "DEC½0.00");
    // The time is a parameter, so the stamps are known and the whole statement can be compared.
    const QDateTime now(QDate(2017, 4, 1), QTime(10, 15, 2));
    User_Id = 1;
    // The flag true adds adduser and adddatetime for a new row. The edit stamps and InEdit = 0 are
    // written with either value.
    EXPECT_EQ(Form_Update_Sql(&w, "Inv_Mast", 231, true, now),
              " Update Inv_Mast set BillNo = '12',BillDate = '2017-04-01 00:00:00',PartyAuto = 15,FreightAmt = 1250,"
              "adduser = 1,adddatetime = '2017-04-01 10:15:02',edituser = 1,editdatetime = '2017-04-01 10:15:02',"
              "InEdit = 0 where autotrno = 231");
    EXPECT_EQ(Form_Update_Sql(&w, "Inv_Mast", 231, false, now),
              " Update Inv_Mast set BillNo = '12',BillDate = '2017-04-01 00:00:00',PartyAuto = 15,FreightAmt = 1250,"
              "edituser = 1,editdatetime = '2017-04-01 10:15:02',InEdit = 0 where autotrno = 231");
    QDialog empty;
    // A window without bound controls still gives a well-formed statement, since the stamps follow
    // the word set directly.
    EXPECT_EQ(Form_Update_Sql(&empty, "Category", 4, false, now),
              " Update Category set edituser = 1,editdatetime = '2017-04-01 10:15:02',InEdit = 0 where autotrno = 4");
}

TEST_F(EngineTest, AssignmentsOfEachKind)
{
    const QDateTime now(QDate(2017, 4, 1), QTime(0, 0));
    // make creates a control that is already bound, as a child of the given window, which then
    // owns and deletes it.
    struct Case {
        std::function<QWidget *(QWidget *)> make;
        const char *expected; // the assignment, "" for none
    };
    // Text is trimmed, its apostrophe becomes a double quote, and blank text becomes Null. A
    // number is read up to the first character that does not fit: "12.5 kg" gives 12.5, "1,250.00"
    // gives 1, and an empty box gives 0. An empty date writes the zero date, but a half-filled one
    // gives no assignment, so the column keeps its value. A combo box with help id 1 finds its
    // item without regard to case and gives no assignment when the text matches no item.
    const Case cases[] = {
        {[](QWidget *p) { auto *e = new QLineEdit("  O'Neil ", p); Bind_Control(e, "Note"); return e; }, "Note = 'O\"Neil',"},
        {[](QWidget *p) { auto *e = new QLineEdit("   ", p); Bind_Control(e, "Note"); return e; }, "Note =  Null ,"},
        {[](QWidget *p) { auto *e = new QLineEdit("12.5 kg", p); Bind_Control(e, "Qty", "NUM"); return e; }, "Qty = 12.5,"},
        {[](QWidget *p) { auto *e = new QLineEdit("", p); Bind_Control(e, "Qty", "dec½0.00"); return e; }, "Qty = 0,"},
        {[](QWidget *p) { auto *e = new QLineEdit(" y ", p); Bind_Control(e, "Flag", "FLG"); return e; }, "Flag = 1,"},
        {[](QWidget *p) { auto *e = new QLineEdit("N", p); Bind_Control(e, "Flag", "FLG"); return e; }, "Flag = 0,"},
        {[](QWidget *p) { auto *e = new QLineEdit("RAM", p); Bind_Control(e, "PartyAuto", "Master»Ac_Code"); return e; }, ""},
        {[](QWidget *p) { auto *l = new QLabel("N", p); Bind_Control(l, "N"); return l; }, ""},
        {[](QWidget *p) { auto *l = new QLabel("Ram Timber", p); Bind_Control(l, "PartyAuto", "Master»Ac_Name"); return l; }, ""},
        {[](QWidget *p) { auto *l = new QLabel("1,250.00", p); Bind_Control(l, "Amount", "DEC½0.00"); return l; }, "Amount = 1,"},
        {[](QWidget *p) { auto *l = new QLabel(" by road ", p); Bind_Control(l, "Note"); return l; }, "Note = 'by road',"},
        {[](QWidget *p) { auto *c = new QCheckBox(p); c->setTristate(true); c->setCheckState(Qt::PartiallyChecked); Bind_Control(c, "Chk"); return c; }, "Chk = 2,"},
        {[](QWidget *p) { auto *c = new QCheckBox(p); c->setChecked(true); Bind_Control(c, "Chk"); return c; }, "Chk = 1,"},
        {[](QWidget *p) { auto *r = new QRadioButton(p); r->setChecked(true); Bind_Control(r, "Opt"); return r; }, "Opt = 1,"},
        {[](QWidget *p) { auto *r = new QRadioButton(p); Bind_Control(r, "Opt"); return r; }, "Opt = 0,"},
        {[](QWidget *p) { auto *m = new MaskDateBox(p); Bind_Control(m, "BillDate"); return m; }, "BillDate = '0000-00-00 00:00:00',"},
        {[](QWidget *p) { auto *m = new MaskDateBox(p); m->setMaskText("12/__/____"); Bind_Control(m, "BillDate"); return m; }, ""},
        {[](QWidget *p) { auto *d = new DatePicker(p); d->setValue(QDateTime(QDate(2017, 5, 6), QTime(7, 8, 9))); Bind_Control(d, "PickDate"); return d; }, "PickDate = '2017-05-06 07:08:09',"},
        {[](QWidget *p) { auto *d = new DatePicker(p); d->setValue(QVariant()); Bind_Control(d, "PickDate"); return d; }, "PickDate = '0000-00-00 00:00:00',"},
        {[](QWidget *p) { auto *c = new QComboBox(p); c->setEditable(true); c->addItem("Cash", 1); c->addItem("Credit", 2); c->setEditText("credit"); Bind_Control(c, "BillType", QString(), 1); return c; }, "BillType = 2,"},
        {[](QWidget *p) { auto *c = new QComboBox(p); c->setEditable(true); c->addItem("Cash", 1); c->setEditText("Cheque"); Bind_Control(c, "BillType", QString(), 1); return c; }, ""},
        {[](QWidget *p) { auto *c = new QComboBox(p); c->setEditable(true); c->setEditText(" Proprietor "); Bind_Control(c, "Firm"); return c; }, "Firm = 'Proprietor',"},
        {[](QWidget *p) { auto *n = new NumBox(p); Bind_Control(n, "Qty"); return n; }, ""},
    };
    for (const Case &c : cases) {
        // A new window for each case, so that the statement can hold the assignment of one control
        // at most.
        QDialog w;
        QWidget *control = c.make(&w);
        // The edit stamp must follow the expected text at once. For a case with an empty
        // expectation this proves that the control added nothing at all.
        const QString sql = Form_Update_Sql(&w, "T", 1, false, now);
        const QString expected = QStringLiteral(" Update T set ") + QString::fromUtf8(c.expected) + "edituser";
        EXPECT_TRUE(sql.startsWith(expected)) << sql.toStdString() << " | " << control->metaObject()->className();
    }
}

TEST_F(EngineTest, AddingInsertsAPlaceholderAndFillsItWithOneUpdate)
{
    // Row 40 moves the counter on, so the new row has to get id 41.
    Year_Conn.exec("INSERT INTO TestMast (autotrno, Code) VALUES (40, 'old')");
    Test_Window w;
    w.code->setText("NEW-1");
    // amountLabel is bound to the same column, has no caption and comes later in the window. It
    // therefore adds Amount = 0 after this 99.5.
    w.amount->setText("99.5");
    w.partyId->setText("16");
    w.partyCode->setText("typed code, never saved");
    w.billType->setEditText("Cash");
    w.firm->setEditText("Proprietor");
    w.billDate->setMaskText("15/06/2017");
    w.chk->setChecked(true);
    w.note->setText("O'Neil");
    bool adding = true;
    const qint32 id = Save_Form_Record(&w, "TestMast", 0, Year_Conn, adding);
    EXPECT_EQ(id, 41);
    // The flag stays true because a row really was added; the editing test below shows when it is
    // turned to false.
    EXPECT_TRUE(adding);
    EXPECT_EQ(Count("TestMast"), 2);
    db::Recordset rs = Year_Conn.execute("SELECT * FROM TestMast WHERE autotrno = 41");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("Code"), "NEW-1");
    EXPECT_DOUBLE_EQ(rs.value("Amount").toDouble(), 0); // the empty label later on the same column wins
    EXPECT_EQ(rs.value("PartyAuto").toInt(), 16);
    EXPECT_EQ(rs.value("BillType").toInt(), 1);
    EXPECT_EQ(rs.text("Firm"), "Proprietor");
    EXPECT_EQ(rs.value("BillDate").toDateTime(), QDateTime(QDate(2017, 6, 15), QTime(0, 0)));
    EXPECT_EQ(rs.value("Chk").toInt(), 1);
    EXPECT_EQ(rs.text("Note"), "O'Neil"); // a label's caption is escaped, not altered
    // Both NULL and 0 pass here: the empty Qty box counts as 0, and the NumBox on the same column
    // writes nothing.
    EXPECT_FALSE(rs.value("Qty").isValid() && rs.value("Qty").toDouble() != 0);
    EXPECT_EQ(rs.value("AddUser").toInt(), 7);
    EXPECT_EQ(rs.value("EditUser").toInt(), 7);
    EXPECT_TRUE(rs.value("AddDateTime").toDateTime().isValid());
    // The stamp is taken inside the save and read a little later, so a difference of up to five
    // seconds is allowed.
    EXPECT_LE(qAbs(rs.value("EditDateTime").toDateTime().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(rs.value("InEdit").toInt(), 0);
}

TEST_F(EngineTest, EditingUpdatesWithoutAddStamps)
{
    // InEdit starts at 1, so the 0 found afterwards must come from the save.
    Year_Conn.exec("INSERT INTO TestMast (autotrno, Code, InEdit) VALUES (12, 'was', 1)");
    Test_Window w;
    w.code->setText("is");
    bool adding = false;
    EXPECT_EQ(Save_Form_Record(&w, "TestMast", 12, Year_Conn, adding), 12);
    EXPECT_EQ(Count("TestMast"), 1);
    EXPECT_EQ(Field("SELECT Code FROM TestMast WHERE autotrno = 12").toString(), "is");
    EXPECT_FALSE(Field("SELECT AddUser FROM TestMast WHERE autotrno = 12").isValid());
    EXPECT_EQ(Field("SELECT EditUser FROM TestMast WHERE autotrno = 12").toInt(), 7);
    EXPECT_EQ(Field("SELECT InEdit FROM TestMast WHERE autotrno = 12").toInt(), 0);

    // Adding with an id that exists is an edit of that row.
    adding = true;
    w.code->setText("again");
    // adding is passed by reference and comes back false, so the caller learns that the save was
    // an edit. The AddUser column stays NULL for the same reason.
    EXPECT_EQ(Save_Form_Record(&w, "TestMast", 12, Year_Conn, adding), 12);
    EXPECT_FALSE(adding);
    EXPECT_EQ(Count("TestMast"), 1);
    EXPECT_FALSE(Field("SELECT AddUser FROM TestMast WHERE autotrno = 12").isValid());

    // A row deleted meanwhile: the UPDATE matches nothing and the save fails,
    // writing nothing, instead of answering success for data stored nowhere.
    EXPECT_EQ(Save_Form_Record(&w, "TestMast", 77, Year_Conn, adding), 0);
    EXPECT_FALSE(adding);
    EXPECT_EQ(Count("TestMast"), 1);
}

TEST_F(EngineTest, AFailedUpdateIsReportedAndLeavesNoPlaceholder)
{
    Year_Conn.exec("INSERT INTO TestMast (autotrno, Code) VALUES (50, 'kept')");
    Test_Window w;
    w.code->setText("changed");
    // The unknown column makes the UPDATE fail once the placeholder row has been inserted. A count
    // of 1 then shows that the placeholder was removed again.
    auto *ghost = new QLineEdit("x", &w);
    Bind_Control(ghost, "NoSuchColumn");
    bool adding = true;
    EXPECT_EQ(Save_Form_Record(&w, "TestMast", 0, Year_Conn, adding), 0);
    EXPECT_EQ(Count("TestMast"), 1);
    // The same failure while editing: the valid change to Code is in the same UPDATE as the
    // unknown column, so neither is stored.
    adding = false;
    EXPECT_EQ(Save_Form_Record(&w, "TestMast", 50, Year_Conn, adding), 0);
    EXPECT_EQ(Field("SELECT Code FROM TestMast WHERE autotrno = 50").toString(), "kept");
    // A missing table: nothing can be created.
    adding = true;
    EXPECT_EQ(Save_Form_Record(&w, "NoSuchTable", 0, Year_Conn, adding), 0);
}

// ---- moving ------------------------------------------------------------------

struct Button_Window : QDialog {
    // Buttons are found by their object names, so these names have to match the ones the engine
    // looks for.
    Button_Window()
    {
        for (const char *name : {"CmdAdd", "CmdEdit", "CmdDelete", "CmdView", "CmdPrint", "CmdSave", "CmdCancel",
                                 "CmdExit", "CmdFirst", "CmdPrev", "CmdNext", "CmdLast"}) {
            auto *b = new QPushButton(name, this);
            b->setObjectName(name);
        }
    }
    // Gives one character for each button, in the order of the constructor's list: 1 for enabled,
    // 0 for disabled, - for a button the window does not have. The last four characters are First,
    // Prev, Next and Last.
    QString enabled() const
    {
        QString out;
        for (const char *name : {"CmdAdd", "CmdEdit", "CmdDelete", "CmdView", "CmdPrint", "CmdSave", "CmdCancel",
                                 "CmdExit", "CmdFirst", "CmdPrev", "CmdNext", "CmdLast"}) {
            if (auto *b = findChild<QPushButton *>(name))
                out += b->isEnabled() ? '1' : '0';
            else
                out += '-';
        }
        return out;
    }
};

TEST_F(EngineTest, MoveStatementsKeepTheirText)
{
    // The number gives the move: 1 first, 2 previous, 3 next, 4 last. A step takes the smallest id
    // above the current one or the largest below it, so gaps between ids do not matter, and the
    // moves to an end leave the current id out. Table, column and filter are put into capitals.
    EXPECT_EQ(Move_Record_Sql("Inv_Mast", 3, 812, " Where  EntryMode=2 And BillMode = 4"),
              "Select min(INV_MAST.AUTOTRNO) from INV_MAST WHERE  ENTRYMODE=2 AND BILLMODE = 4 And INV_MAST.AUTOTRNO > 812");
    EXPECT_EQ(Move_Record_Sql("Inv_Mast", 2, 812, " Where EntryMode = 2 And BillMode = 3"),
              "Select max(INV_MAST.AUTOTRNO) from INV_MAST WHERE ENTRYMODE = 2 AND BILLMODE = 3 And INV_MAST.AUTOTRNO < 812");
    EXPECT_EQ(Move_Record_Sql("Inv_Mast", 1, 0, " Where EntryMode = 2"),
              "Select min(INV_MAST.AUTOTRNO) from INV_MAST WHERE ENTRYMODE = 2");
    EXPECT_EQ(Move_Record_Sql("FormMast", 4, 0, ""), "Select max(FORMMAST.AUTOTRNO) from FORMMAST");
    EXPECT_EQ(Move_Record_Sql("FormMast", 3, 7, ""),
              "Select min(FORMMAST.AUTOTRNO) from FORMMAST where FORMMAST.AUTOTRNO > 7");
    // A filter without the word Where: joined with " where " for a step, appended unchanged for an end.
    EXPECT_EQ(Move_Record_Sql("Inv_Mast", 2, 9, " EntryMode = 2"),
              "Select max(INV_MAST.AUTOTRNO) from INV_MAST ENTRYMODE = 2 where INV_MAST.AUTOTRNO < 9");
    EXPECT_EQ(Move_Record_Sql("Inv_Mast", 4, 9, " EntryMode = 2"), "Select max(INV_MAST.AUTOTRNO) from INV_MAST ENTRYMODE = 2");
    // The last argument replaces autotrno as the column to move along.
    EXPECT_EQ(Move_Record_Sql("Master", 3, 9, "", "Ac_Code"), "Select min(MASTER.AC_CODE) from MASTER where MASTER.AC_CODE > 9");
}

TEST_F(EngineTest, MoveRecordFindsNeighboursAndSetsTheButtons)
{
    Button_Window w;
    //                                              first prev next last
    EXPECT_EQ(Move_Record("TestMast", 1, 0, Year_Conn, &w), 0); // empty table
    EXPECT_TRUE(w.enabled().endsWith("0011"));
    EXPECT_EQ(Move_Record("TestMast", 4, 0, Year_Conn, &w), 0);
    EXPECT_TRUE(w.enabled().endsWith("1100"));

    // Ids with gaps; kind 1 is 2, 5, 9 and kind 2 is 3, 12.
    Year_Conn.exec("INSERT INTO TestMast (autotrno, Kind) VALUES (2, 1), (3, 2), (5, 1), (9, 1), (12, 2)");
    const QString kind1 = " Where Kind = 1";
    EXPECT_EQ(Move_Record("TestMast", 4, 0, Year_Conn, &w, kind1), 9);
    EXPECT_TRUE(w.enabled().endsWith("1100"));
    // 5 has a neighbour of its kind on both sides, 2 and 9, so the four move buttons are on.
    EXPECT_EQ(Move_Record("TestMast", 2, 9, Year_Conn, &w, kind1), 5);
    EXPECT_TRUE(w.enabled().endsWith("1111"));
    EXPECT_EQ(Move_Record("TestMast", 2, 5, Year_Conn, &w, kind1), 2); // onto the first: first position at once
    EXPECT_TRUE(w.enabled().endsWith("0011"));
    // No id of this kind lies below 2. The answer is 0, which callers must not take for a record
    // id, and the buttons stay as at the first record.
    EXPECT_EQ(Move_Record("TestMast", 2, 2, Year_Conn, &w, kind1), 0); // before the first
    EXPECT_TRUE(w.enabled().endsWith("0011"));
    EXPECT_EQ(Move_Record("TestMast", 3, 5, Year_Conn, &w, kind1), 9); // onto the last of the kind, not of the table
    EXPECT_TRUE(w.enabled().endsWith("1100"));
    EXPECT_EQ(Move_Record("TestMast", 3, 9, Year_Conn, &w, kind1), 0);
    EXPECT_TRUE(w.enabled().endsWith("1100"));
    EXPECT_EQ(Move_Record("TestMast", 1, 0, Year_Conn, &w), 2);
    // Without the filter the step sees both kinds, so 3 follows 2, and from 9 the next is 12.
    EXPECT_EQ(Move_Record("TestMast", 3, 2, Year_Conn, &w), 3);
    EXPECT_TRUE(w.enabled().endsWith("1111"));
    EXPECT_EQ(Move_Record("TestMast", 3, 9, Year_Conn, &w), 12);
    EXPECT_TRUE(w.enabled().endsWith("1100"));
    // A failing query reaches the caller as an exception here, unlike in Load_Form_Record, which
    // treats it as a missing row.
    EXPECT_THROW(Move_Record("TestMast", 3, 9, Year_Conn, &w, " Where NoSuchColumn = 1"), db::DbError);
}

TEST_F(EngineTest, ButtonStatesByMode)
{
    // Mode 0 sets the whole row from the two flags. With true, false the window is browsing and
    // just Save and Cancel are off; with false, false it is editing and just those two are on;
    // with false, true Add and Exit are left.
    Button_Window w;
    //                           Add Edit Del View Print Save Cancel Exit First Prev Next Last
    Set_Button_State(&w, true, false, 0);
    EXPECT_EQ(w.enabled(), "111110011111");
    Set_Button_State(&w, false, false, 0);
    EXPECT_EQ(w.enabled(), "000001100000");
    Set_Button_State(&w, false, true, 0);
    EXPECT_EQ(w.enabled(), "100000010000");
    Set_Button_State(&w, true, false, 0);
    // Modes 1 and 2 switch the move buttons to the first and last position. The browsing state set
    // just before stays as it is for the other eight.
    Set_Button_State(&w, true, false, 1);
    EXPECT_EQ(w.enabled(), "111110010011");
    Set_Button_State(&w, true, false, 2);
    EXPECT_EQ(w.enabled(), "111110011100");
    // Mode 3 turns the four move buttons on. The flags false, false, which in mode 0 would switch
    // to editing, leave the buttons from Add to Exit unchanged.
    Set_Button_State(&w, false, false, 3);
    EXPECT_EQ(w.enabled(), "111110011111");
    Set_Button_State(&w, false, true, 4); // any other mode changes nothing
    Set_Button_State(&w, false, true, -1);
    EXPECT_EQ(w.enabled(), "111110011111");
    // A window need not have the whole set of buttons; the ones that remain must still get their
    // state.
    delete w.findChild<QPushButton *>("CmdView");
    delete w.findChild<QPushButton *>("CmdPrint");
    Set_Button_State(&w, false, false, 0);
    EXPECT_EQ(w.enabled(), "000--1100000");
}

// ---- form set-up -------------------------------------------------------------

TEST_F(EngineTest, ColourModePaintsByKindAndMark)
{
    Color_Scheme = Built_In_Colors;
    // In these colour numbers red is the lowest byte: 0x0000FF is QColor(255, 0, 0) and 0xFF0000
    // is QColor(0, 0, 255). Values are chosen to differ from one another, so that a colour used in
    // the wrong place shows.
    Color_Scheme.Color_Form_Back = 0x0000FF;
    Color_Scheme.Color_Title = 0x00FF00;
    Color_Scheme.Color_Title_Back = 0xFF0000;
    Color_Scheme.Color_Label = 0x123456;
    // A number beginning with 0x80 picks a system colour instead of giving red, green and blue.
    // This one has to come out as white.
    Color_Scheme.Color_Text_Back = 0x80000005;
    Color_Scheme.Color_Text_Fore = 0x000080;
    Color_Scheme.Color_Frame = "14737632";
    Color_Scheme.Color_Grid_Header = 0x00FFFF;
    Color_Scheme.Color_Text_Back_Got_Focus = 0xFFFF00;
    Test_Window w;
    auto *keep = new QLabel(&w);
    // The mark N keeps a label out of the painting. Its colour is read before the call, since it
    // depends on the platform's palette.
    Bind_Control(keep, "N");
    const QColor keptColour = keep->palette().color(keep->foregroundRole());
    auto *grid = new DataGrid(&w);
    Set_Form_Controls(&w, true, false, false);
    EXPECT_EQ(w.palette().color(w.backgroundRole()), QColor(255, 0, 0));
    // Going by these checks, Color_Title is the background of a title and Color_Title_Back its
    // text colour, the reverse of what the names suggest.
    EXPECT_EQ(w.title->palette().color(w.title->backgroundRole()), QColor(0, 255, 0));
    EXPECT_EQ(w.title->palette().color(w.title->foregroundRole()), QColor(0, 0, 255));
    EXPECT_EQ(w.note->palette().color(w.note->foregroundRole()), Ole_Color(0x123456));
    EXPECT_EQ(keep->palette().color(keep->foregroundRole()), keptColour);
    EXPECT_EQ(w.code->palette().color(w.code->backgroundRole()), QColor(Qt::white));
    EXPECT_EQ(w.billDate->palette().color(w.billDate->foregroundRole()), QColor(128, 0, 0));
    EXPECT_EQ(w.frame->palette().color(w.frame->backgroundRole()), Ole_Color(14737632));
    EXPECT_EQ(grid->headBackColor(), QColor(255, 255, 0));
    // The grid takes the colour of a focused text box for its cell editor.
    EXPECT_EQ(grid->editBackColor(), QColor(0, 255, 255));
    EXPECT_EQ(grid->gridForeColor(), QColor(128, 0, 0));
    w.code->setText("kept");
    EXPECT_TRUE(w.code->isEnabled()); // colour mode changes nothing else
}

TEST_F(EngineTest, ClearAndEnableMode)
{
    // After the window, Set_Form_Controls takes three flags, for colour mode, clearing and
    // enabling, then the grid's array and whether clearing empties that too.
    Test_Window w;
    auto *grid = new DataGrid(&w);
    grid->addColumn("A");
    XArray array;
    array.redim(2, 1);
    grid->setArray(&array);
    w.code->setText("x");
    w.total->setText("9");
    w.partyId->setText("15");
    w.partyName->setText("Ram");
    w.title->setText("Sales Bill");
    w.billType->setCurrentIndex(1);
    w.chk->setChecked(true);
    w.billDate->setMaskText("01/01/2017");
    w.opt->setChecked(true);

    // Clear without the array: the grid keeps its rows.
    Set_Form_Controls(&w, false, true, true, &array, false);
    EXPECT_EQ(w.code->text(), "");
    EXPECT_EQ(w.total->text(), ""); // unbound text boxes too
    // A number label is cleared to 0, while the lookup label below becomes empty.
    EXPECT_EQ(w.partyId->text(), "0");
    EXPECT_EQ(w.partyName->text(), "");
    EXPECT_EQ(w.title->text(), "Sales Bill"); // no hint: kept
    // Clearing removes the selection, whereas loading a missing row leaves the combo box as it
    // was.
    EXPECT_EQ(w.billType->currentIndex(), -1);
    EXPECT_FALSE(w.chk->isChecked());
    EXPECT_EQ(w.billDate->maskText(), "__/__/____");
    // Clearing puts the picker on today, not on the 1 January 1980 that a missing date gives.
    // Around midnight the two readings of the date could differ.
    EXPECT_EQ(w.pickDate->value().toDate(), QDate::currentDate());
    EXPECT_TRUE(w.opt->isChecked()); // option buttons are left as they are
    EXPECT_EQ(array.rowCount(), 2);
    EXPECT_TRUE(grid->allowUpdate());
    EXPECT_TRUE(w.code->isEnabled());

    Set_Form_Controls(&w, false, false, false, &array, true); // read-only, nothing cleared
    EXPECT_FALSE(w.code->isEnabled());
    EXPECT_FALSE(w.billDate->isEnabled());
    EXPECT_FALSE(w.chk->isEnabled());
    EXPECT_FALSE(w.billType->isEnabled());
    EXPECT_TRUE(w.partyName->isEnabled()); // labels are never disabled
    // A read-only grid stays enabled and merely refuses updates, unlike the text boxes, which are
    // disabled.
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_FALSE(grid->allowUpdate());
    // The last argument was true, but it counts only together with the clear flag, so the rows are
    // still there.
    EXPECT_EQ(array.rowCount(), 2);

    Set_Form_Controls(&w, false, true, false, &array, true);
    // Now clearing and the last argument are both true: the array loses its rows, and the grid's
    // model has to follow.
    EXPECT_EQ(array.rowCount(), 0);
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

// ---- line grids --------------------------------------------------------------

const char *const Detail_Sql = "Select Autotrno, MainAuto, ItemAuto, ItemAuto, Qty, Note, Note from TestSub where MainAuto = ";

// A line grid over TestSub with the array that holds its cells. Its seven columns stand in the
// same places as the seven that Detail_Sql selects. The array is not attached here:
// Load_Grid_Array does that, and tests without a load call setArray themselves.
struct Line_Grid {
    DataGrid grid;
    XArray array;
    Line_Grid()
    {
        grid.setProperty("Tag", "TestSub");
        grid.addColumn("Id", "Autotrno");
        grid.addColumn("Main", "MainAuto");
        // Columns 2 and 3 store the same ItemAuto. The parts after it name the table, the column
        // to show and a second column, so id 21 appears as TEAK in one and as Teak log in the
        // other.
        grid.addColumn("Code", "ItemAuto»ItemMaster»ItemCode»ItemDesc");
        grid.addColumn("Description", "ItemAuto»ItemMaster»ItemDesc»ItemCode");
        grid.addColumn("Qty", "Qty");
        grid.addColumn("Note", "Note");
        grid.addColumn("Shown only", "");
        // Lookup_Grid_Cell does nothing on a column without this mark. Column 3 has none; it is
        // filled along with column 2.
        grid.column(2).lookup = true;
        grid.resize(600, 200);
    }
};

TEST_F(EngineTest, LoadGridArrayFillsRowsAndTranslations)
{
    Year_Conn.exec("INSERT INTO TestSub (Autotrno, MainAuto, ItemAuto, Qty, Note) VALUES (1, 9, 21, 2.5, 'a'),"
                   " (2, 9, NULL, 1, 'b'), (3, 9, 99, 4, 'c'), (4, 8, 22, 1, 'other')");
    Line_Grid g;
    EXPECT_TRUE(Load_Grid_Array(&g.grid, g.array, QString(Detail_Sql) + "9 Order By Autotrno", Year_Conn));
    ASSERT_EQ(g.array.rowCount(), 3);
    ASSERT_EQ(g.array.columnCount(), 7);
    EXPECT_EQ(g.array.value(0, 0).toInt(), 1);
    EXPECT_EQ(g.array.value(0, 2).toInt(), 21);
    EXPECT_EQ(g.array.value(0, 3).toInt(), 21); // filled by name, so both columns hold the id
    EXPECT_FALSE(g.array.value(0, 6).isValid()); // no DataField: not filled
    EXPECT_FALSE(g.array.value(1, 2).isValid()); // Null stays Null
    EXPECT_EQ(g.grid.cellText(0, 2), "TEAK");
    EXPECT_EQ(g.grid.cellText(0, 3), "Teak log");
    EXPECT_EQ(g.grid.cellText(1, 2), "");
    EXPECT_EQ(g.grid.cellText(2, 2), "99"); // its item was deleted: the bare id
    EXPECT_EQ(g.grid.model()->rowCount(), 3);

    // A document without lines shows one empty row; the lists keep their items.
    EXPECT_TRUE(Load_Grid_Array(&g.grid, g.array, QString(Detail_Sql) + "77", Year_Conn));
    EXPECT_EQ(g.array.rowCount(), 1);
    EXPECT_FALSE(g.array.value(0, 2).isValid());
    g.array.setValue(0, 2, 21);
    EXPECT_EQ(g.grid.cellText(0, 2), "TEAK");
    // An id of 0 means no item and shows as empty, unlike the unknown id 99 above, which shows as
    // its number.
    g.array.setValue(0, 2, 0);
    EXPECT_EQ(g.grid.cellText(0, 2), "");
}

TEST_F(EngineTest, SaveGridRowsInsertsUpdatesAndDeletesUnderTheHeader)
{
    Year_Conn.exec("INSERT INTO TestSub (Autotrno, MainAuto, ItemAuto, Qty, Note) VALUES (1, 9, 21, 2.5, 'a'),"
                   " (2, 9, 22, 1, 'b'), (70000, 9, 22, 8, 'wide id')");
    Line_Grid g;
    Load_Grid_Array(&g.grid, g.array, QString(Detail_Sql) + "9 Order By Autotrno", Year_Conn);
    // The user removes the second line and the one with a wide id, edits the first and adds one.
    QVector<qint64> removed = {0, 2, 70000};
    // The higher row goes first; after deleting row 1 the other line would have moved up to its
    // place. These calls take row positions, while removed holds the ids that the save is to
    // delete from the table.
    g.array.deleteRow(2);
    g.array.deleteRow(1);
    g.array.setValue(0, 4, "3.75");
    g.array.setValue(0, 5, "O'Neil");
    // The new row has no id in column 0, so the save inserts it. Row 0 still carries id 1 and is
    // updated in place.
    g.array.appendRow();
    g.array.setValue(1, 2, 22);
    // Both columns that store ItemAuto get the same id, as they do when a lookup fills them.
    g.array.setValue(1, 3, 22);
    g.array.setValue(1, 4, "6");
    g.grid.reBind();
    const Grid_Save_Result r = Save_Grid_Rows(&g.grid, QString(Detail_Sql) + "9", Year_Conn, g.array, removed, 9);
    EXPECT_TRUE(r.ok());
    // 70000 was the highest id, so the inserted line gets 70001 although that last line has just
    // been deleted.
    EXPECT_EQ(r.lastId, 70001);
    db::Recordset rs = Year_Conn.execute("SELECT Autotrno, MainAuto, ItemAuto, Qty, Note FROM TestSub ORDER BY Autotrno");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.value("Autotrno").toInt(), 1);
    EXPECT_DOUBLE_EQ(rs.value("Qty").toDouble(), 3.75);
    EXPECT_EQ(rs.text("Note"), "O\"Neil");
    rs.moveNext();
    // MainAuto was not set in the appended row; the 9 is the header id passed as the last
    // argument.
    EXPECT_EQ(rs.value("MainAuto").toInt(), 9);
    EXPECT_EQ(rs.value("ItemAuto").toInt(), 22);
    EXPECT_DOUBLE_EQ(rs.value("Qty").toDouble(), 6);
    EXPECT_FALSE(rs.value("Note").isValid()); // a Null cell writes NULL
}

TEST_F(EngineTest, NewDocumentLinesTakeTheHeaderIdAndAFailedRowUndoesTheSave)
{
    Line_Grid g;
    // Two rows of Null cells, as in a new document: without an id in column 0 both lines will be
    // inserted.
    g.array.redim(2, 7);
    g.array.setValue(0, 2, 21);
    g.array.setValue(1, 2, 22);
    g.grid.setArray(&g.array);
    // The 0 in the list of removed ids matches no row, so nothing is deleted.
    Grid_Save_Result r = Save_Grid_Rows(&g.grid, QString(Detail_Sql) + "0", Year_Conn, g.array, {0}, 31);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(Field("SELECT COUNT(*) FROM TestSub WHERE MainAuto = 31").toInt(), 2);

    // A column the table lacks makes each row's UPDATE fail: reported, and nothing stays.
    g.grid.addColumn("Ghost", "Ghost");
    // The array must be as wide as the grid, which now has eight columns.
    g.array.redim(2, 8);
    // With column 0 set to Null both rows count as new, whatever the first save left there.
    g.array.setValue(0, 0, QVariant());
    g.array.setValue(1, 0, QVariant());
    r = Save_Grid_Rows(&g.grid, QString(Detail_Sql) + "0", Year_Conn, g.array, {0}, 32);
    EXPECT_FALSE(r.ok());
    // These two are the lines saved under header 31; none was added under 32.
    EXPECT_EQ(Count("TestSub"), 2);
}

TEST_F(EngineTest, HeaderAndLinesSaveInTheWindowsTransaction)
{
    Test_Window w;
    w.code->setText("DOC");
    Line_Grid g;
    g.array.redim(1, 7);
    g.array.setValue(0, 2, 21);
    g.grid.setArray(&g.array);
    {
        // Both saves run inside a transaction that the caller opens. It is undone when the scope
        // is left without a commit, as the second half of the test shows.
        db::Transaction tx(Year_Conn);
        bool adding = true;
        const qint32 id = Save_Form_Record(&w, "TestMast", 0, Year_Conn, adding);
        ASSERT_GT(id, 0);
        // The id returned for the header goes to the lines, so the header has to be saved first.
        ASSERT_TRUE(Save_Grid_Rows(&g.grid, QString(Detail_Sql) + "0", Year_Conn, g.array, {0}, id).ok());
        tx.commit();
    }
    EXPECT_EQ(Count("TestMast"), 1);
    EXPECT_EQ(Count("TestSub"), 1);

    // The lines fail: the window's transaction takes the header back too.
    g.grid.addColumn("Ghost", "Ghost");
    g.array.redim(1, 8);
    g.array.setValue(0, 0, QVariant());
    // Records the message boxes raised while it lives, so that the prompt can be compared below.
    test::Box_Answers boxes;
    bool failed = false;
    {
        db::Transaction tx(Year_Conn);
        bool adding = true;
        const qint32 id = Save_Form_Record(&w, "TestMast", 0, Year_Conn, adding);
        // An id of 0 means that the header failed, and the || then skips the lines, which would
        // otherwise be saved under no header.
        failed = id == 0 || !Save_Grid_Rows(&g.grid, QString(Detail_Sql) + "0", Year_Conn, g.array, {0}, id).ok();
        if (!failed)
            tx.commit();
    }
    // Told once the transaction has ended: its rows are not held while the clerk reads.
    if (failed)
        Msg_Box("Cannot Save Record !!! ", vbCritical, "");
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! ");
    // The header was stored within the transaction, so a count of 1 shows that it was taken back
    // with its lines.
    EXPECT_EQ(Count("TestMast"), 1);
    EXPECT_EQ(Count("TestSub"), 1);
}

TEST_F(EngineTest, SetGridValueItemStoresTheIdAndShowsTheText)
{
    Line_Grid g;
    g.array.redim(2, 7);
    g.grid.setArray(&g.array);
    // The value goes into the current row at the column given in the call. The current column 4
    // plays no part; it differs from 3 to show this.
    g.grid.setCurrentCell(1, 4);
    Set_Grid_Value_Item(&g.grid, 21, 3, "Teak log");
    EXPECT_EQ(g.array.value(1, 3).toInt(), 21);
    EXPECT_EQ(g.grid.cellText(1, 3), "Teak log");
    EXPECT_TRUE(g.grid.column(3).translate);
}

// ---- grid cell lookup --------------------------------------------------------

struct Lookup_Fixture : Line_Grid {
    // Counts presses of the right arrow, key code 39, which the lookup uses to move on from a
    // filled cell. In these tests 13 is Enter and 121 is F10.
    int rights = 0;
    Lookup_Fixture()
    {
        g().array.redim(1, 7);
        g().grid.setArray(&g().array);
        g().grid.show();
        QObject::connect(&grid, &DataGrid::keyDown, [this](int code, int) { rights += code == 39; });
    }
    Line_Grid &g() { return *this; }
    // Leaves the cell in the middle of an edit: the text is in the editor and not yet in the
    // array. edit() has to come first, because it creates the line edit that findChild then finds.
    void typeInto(int column, const QString &text)
    {
        grid.setCurrentCell(0, column);
        grid.edit(grid.model()->index(0, column));
        grid.findChild<QLineEdit *>()->setText(text);
    }
    // The lookup's keystrokes are queued and arrive when events are processed, so rights and the
    // current column are checked after this call.
    void settle() { QApplication::processEvents(); }
};

TEST_F(EngineTest, LookupSqlFromTheColumnSpec)
{
    // The bracket joins a second table through the id column before it. With ™ this is a left
    // outer join, which keeps items without a unit in the list; without that mark it is an inner
    // join, as in the last case. The parts after « are the columns taken from the joined table.
    EXPECT_EQ(Grid_Lookup_Sql("ItemAuto»ItemMaster»ItemCode»ItemDesc»UnitAuto[™UnitMast«Code]", ""),
              "SELECT ItemMaster.Autotrno , ItemMaster.ItemCode,ItemMaster.ItemDesc,UnitMast.Code FROM ItemMaster  Left"
              " Outer join UnitMast on UnitMast.Autotrno = ItemMaster.UnitAuto");
    // The form without a bracket sorts by the first column shown, and the filter goes in before
    // the sort.
    EXPECT_EQ(Grid_Lookup_Sql("UnitAuto»unitmast»code»name", " where code <> ''"),
              "SELECT unitmast.Autotrno,unitmast.code,unitmast.name FROM unitmast where code <> '' Order by code");
    EXPECT_EQ(Grid_Lookup_Sql("ItemAuto»ItemMaster»ItemCode»GSTAuto[FormMast«TPER3«Code]", ""),
              "SELECT ItemMaster.Autotrno , ItemMaster.ItemCode,FormMast.TPER3,FormMast.Code FROM ItemMaster  inner join"
              " FormMast on FormMast.Autotrno = ItemMaster.GSTAuto");
}

TEST_F(EngineTest, TypedCodeWithEnterTakesTheIdWithoutTheWindow)
{
    Lookup_Fixture f;
    int opened = 0;
    // Takes the place of the lookup window, so a call that wanted to open it would be counted.
    Set_Lookup_Window_Opener([&] { ++opened; });
    f.typeInto(2, "teak");
    // The list names the columns to fill: the first is the one being looked up, and those after it
    // follow from the same item.
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 13, 0, Year_Conn, "MainConn", "");
    f.settle();
    EXPECT_EQ(opened, 0);
    // The typed small letters find TEAK, so the match does not depend on case. The cell stores the
    // item's id and not the text.
    EXPECT_EQ(f.array.value(0, 2).toInt(), 21);
    EXPECT_EQ(f.grid.cellText(0, 2), "TEAK"); // the code as stored
    EXPECT_EQ(f.array.value(0, 3).toInt(), 21);
    EXPECT_EQ(f.grid.cellText(0, 3), "Teak log");
    EXPECT_EQ(f.rights, 1); // one for the description column
    // The Help_ globals are the request handed to the lookup window. They are filled in even
    // though the typed code was found and no window opened.
    EXPECT_EQ(Help_Kind, "HELPGRID");
    EXPECT_EQ(Help_Sql, "SELECT ItemMaster.Autotrno,ItemMaster.ItemCode,ItemMaster.ItemDesc FROM ItemMaster Order by ItemCode");
    EXPECT_EQ(Help_Conn, "MainConn");
    EXPECT_EQ(Help_Field1, "Autotrno");
    EXPECT_EQ(Help_Field2, "ItemCode");
    EXPECT_EQ(Help_Search_Col, 1);
    // The hook refers to a local variable of this test, so it must be removed before that variable
    // goes away.
    Set_Lookup_Window_Opener(nullptr);
}

TEST_F(EngineTest, UnknownTypedCodeOrCancelledLookupChangesNothing)
{
    Lookup_Fixture f;
    // Another item's id stands in the description column, so a failed lookup that wrote or cleared
    // it would show.
    f.array.setValue(0, 3, 22);
    f.typeInto(2, "PINE");
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 13, 0, Year_Conn, "", "");
    f.settle();
    EXPECT_EQ(f.grid.currentText(), "PINE"); // the cell keeps the typed text
    EXPECT_EQ(f.array.value(0, 3).toInt(), 22);
    EXPECT_EQ(f.rights, 0);
    // An empty connection name is replaced by CONN, while a name that is given is passed on as it
    // stands.
    EXPECT_EQ(Help_Conn, "CONN");

    int opened = 0;
    // Two empty values are what the window leaves behind when the user closes it without a pick.
    Set_Lookup_Window_Opener([&] { ++opened; Help_Value1.clear(); Help_Value2.clear(); });
    f.grid.updateRow();
    f.array.setValue(0, 2, 21);
    f.grid.setCurrentCell(0, 2);
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 121, 0, Year_Conn, "MainConn", "");
    f.settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.array.value(0, 2).toInt(), 21);
    EXPECT_EQ(f.array.value(0, 3).toInt(), 22);
    EXPECT_EQ(f.rights, 0);
    Set_Lookup_Window_Opener(nullptr);
}

TEST_F(EngineTest, PickInTheLookupWindowFillsTheCellAndItsFollowers)
{
    Lookup_Fixture f;
    QString sqlSeen;
    // Plays the part of a user who picks a row: the id comes back in Help_Value1 and the shown
    // text in Help_Value2. The field names are blanked as well, so the lookup must not depend on
    // them after the window has closed.
    Set_Lookup_Window_Opener([&] {
        sqlSeen = Help_Sql;
        Help_Value1 = "22";
        Help_Value2 = "SAL";
        Help_Field1.clear();
        Help_Field2.clear();
    });
    f.array.setValue(0, 2, 21); // F10 on a filled cell opens the window too
    f.grid.setCurrentCell(0, 2);
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 121, 0, Year_Conn, "MainConn", " where ItemCode <> ''");
    EXPECT_EQ(f.rights, 0); // the keystrokes arrive after the handler
    f.settle();
    EXPECT_EQ(sqlSeen, "SELECT ItemMaster.Autotrno,ItemMaster.ItemCode,ItemMaster.ItemDesc FROM ItemMaster where ItemCode <> '' Order by ItemCode");
    EXPECT_EQ(f.array.value(0, 2).toInt(), 22);
    EXPECT_EQ(f.grid.cellText(0, 2), "SAL");
    EXPECT_EQ(f.array.value(0, 3).toInt(), 22);
    EXPECT_EQ(f.grid.cellText(0, 3), "Sal wood");
    // One keystroke leaves the code column and one the description filled with it. F10, unlike
    // Enter, does not move the cell by itself.
    EXPECT_EQ(f.rights, 2);

    // Enter on an empty cell opens the window; the grid's own Enter moves on, so one keystroke less.
    f.rights = 0;
    f.array.setValue(0, 2, QVariant());
    f.grid.setCurrentCell(0, 2);
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 13, 0, Year_Conn, "MainConn", "");
    f.settle();
    EXPECT_EQ(f.array.value(0, 2).toInt(), 22);
    EXPECT_EQ(f.rights, 1);
    Set_Lookup_Window_Opener(nullptr);
}

TEST_F(EngineTest, LookupActsOnlyOnAMarkedListedColumnAndItsKeys)
{
    Lookup_Fixture f;
    int opened = 0;
    // This hook always hands back a pick, so a call that got through by mistake would show in the
    // counter and in the cells.
    Set_Lookup_Window_Opener([&] { ++opened; Help_Value1 = "21"; Help_Value2 = "TEAK"; });
    f.grid.setCurrentCell(0, 2);
    Lookup_Grid_Cell(&f.grid, "2", 0, 121, 0, Year_Conn, "", "");   // one entry
    Lookup_Grid_Cell(&f.grid, "3,4", 0, 121, 0, Year_Conn, "", ""); // not listed
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 65, 0, Year_Conn, "", "");  // another key
    f.grid.setCurrentCell(0, 3);
    Lookup_Grid_Cell(&f.grid, "2,3", 0, 121, 0, Year_Conn, "", ""); // no lookup mark
    f.settle();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(f.array.value(0, 2).isValid());
    EXPECT_FALSE(f.array.value(0, 3).isValid());

    // The grid's own key handler, as a window wires it: F10 pressed on the grid.
    QObject::connect(&f.grid, &DataGrid::keyDown, [&](int code, int shift) {
        Lookup_Grid_Cell(&f.grid, "2,3", f.grid.row(), code, shift, Year_Conn, "MainConn", "");
    });
    f.grid.setCurrentCell(0, 2);
    // A real key event, so the test also covers the way from Qt's key to the code 121 that the
    // handler receives.
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(&f.grid, &f10);
    f.settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.array.value(0, 3).toInt(), 21);
    // From column 2 the two right-arrow presses lead past the description in column 3 to the
    // quantity in column 4.
    EXPECT_EQ(f.grid.col(), 4);
    Set_Lookup_Window_Opener(nullptr);
}

// ---- key filter and date validation ------------------------------------------

TEST_F(EngineTest, KeyFilterByHint)
{
    QDialog w;
    auto *number = new QLineEdit(&w);
    Bind_Control(number, "Qty", "DEC½0.00");
    auto *plain = new QLineEdit(&w);
    Bind_Control(plain, "Note");
    auto *date = new MaskDateBox(&w);
    w.show();
    // kept is the key that the filter lets through, and 0 means that it is swallowed.
    struct Case { QWidget *focus; const char *event; int key; int kept; };
    // A number box takes digits, point and minus, along with Backspace, Enter and the blank, and
    // drops letters, commas and quotes. A box without a number hint drops both kinds of quote
    // mark, which would interfere with SQL text. For a date box the answer is 0. The event name
    // may be in small letters.
    const Case cases[] = {
        {number, "KEYDOWN", '7', '7'}, {number, "keydown", '.', '.'}, {number, "KEYDOWN", '-', '-'},
        {number, "KEYDOWN", 8, 8},     {number, "KEYDOWN", 13, 13},   {number, "KEYDOWN", 32, 32},
        {number, "KEYDOWN", 'a', 0},   {number, "KEYDOWN", '\'', 0},  {number, "KEYDOWN", ',', 0},
        {plain, "KEYDOWN", 'a', 'a'},  {plain, "KEYDOWN", '\'', 0},   {plain, "KEYDOWN", '"', 0},
        {plain, "KEYDOWN", '5', '5'},  {date, "KEYDOWN", '5', 0},
    };
    for (const Case &c : cases) {
        // The filter is given the window and not the control, so the focus decides whose hint
        // applies.
        c.focus->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(Filter_Field_Key(&w, c.event, c.key), c.kept) << c.event << " " << c.key;
    }
    number->setFocus();
    number->setText("12.5");
    // Losing the focus rewrites the number in the box by its pattern: 12.5 becomes 12.50.
    EXPECT_EQ(Filter_Field_Key(&w, "LOSTFOCUS", 0), 0);
    EXPECT_EQ(number->text(), "12.50");
}

TEST_F(EngineTest, DateValidationCompletesChecksAndRanges)
{
    // Validate_Date_Field reads the limits from these globals as day/month/year text. Both end
    // days belong to the year, as the cases for 01/04/2017 and 31/03/2018 show.
    Year_Start_Date = "01/04/2017";
    Year_End_Date = "31/03/2018";
    // The refusal names the date and what is wrong with it.
    auto invalid = [](const char *named) {
        return "Date you have enterd is not valid\r\n" + QString(named) + "\r\nPlease Insert The Valid Date . . .";
    };
    const QString range = "Please Enter Date In Between\r\n01/04/2017 and 31/03/2018. . .";
    const QString unreadable = "Please insert Valid Date";
    const QString blank = "Insert The Date !!! \r\n Blank Date Not Allow ! ! !";
    // After the typed text come the two flags, for refusing a blank and for checking the range,
    // then the expected answer, the text left in the box and the message, empty if none is due.
    struct Case { const char *typed; bool blankRefused; bool rangeCheck; bool ok; const char *shown; QString message; };
    // A short year is completed: 7 gives 2007, 98 gives 1998 and 50 gives 2050, but three digits
    // are refused. A refused date stays as typed, so 12/04/7 with the range check is not rewritten
    // although it was read as a year outside the range. A blank passes when it is not refused,
    // even with the range check on.
    const Case cases[] = {
        {"12/04/17", true, true, true, "12/04/2017", ""},
        {"12/04/7", true, true, false, "12/04/7___", range},
        {"12/04/7", true, false, true, "12/04/2007", ""},
        {"12/04/98", true, false, true, "12/04/1998", ""},
        {"12/04/50", true, false, true, "12/04/2050", ""},
        {"29/02/2016", true, false, true, "29/02/2016", ""},
        {"29/02/2017", true, false, false, "29/02/2017", invalid("29/02/2017 does not exist: February 2017 has 28 days.")},
        {"31/04/2017", true, false, false, "31/04/2017", invalid("31/04/2017 does not exist: April 2017 has 30 days.")},
        {"00/01/2017", true, false, false, "00/01/2017", invalid("00/01/2017 does not exist: a month's days begin at 01.")},
        {"15/13/2017", true, false, false, "15/13/2017", invalid("15/13/2017 does not exist: a year has no month 13.")},
        {"31/03/2017", true, true, false, "31/03/2017", range},
        {"31/03/2018", true, true, true, "31/03/2018", ""},
        {"01/04/2017", true, true, true, "01/04/2017", ""},
        {"5_/04/2017", true, false, false, "5_/04/2017", unreadable},
        {"12/04/201", true, false, false, "12/04/201_", unreadable},
        {"", true, true, false, "__/__/____", blank},
        {"", false, true, true, "__/__/____", ""},
    };
    for (const Case &c : cases) {
        MaskDateBox box;
        box.setMaskText(c.typed);
        // A new recorder for each case, so that the count of one message belongs to this date
        // alone.
        test::Box_Answers boxes;
        EXPECT_EQ(Validate_Date_Field(&box, c.blankRefused, c.rangeCheck), c.ok) << c.typed;
        EXPECT_EQ(box.maskText(), c.shown) << c.typed;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.calls().isEmpty()) << c.typed;
        } else {
            ASSERT_EQ(boxes.calls().size(), 1) << c.typed;
            EXPECT_EQ(boxes.calls().at(0).prompt, c.message) << c.typed;
            EXPECT_EQ(boxes.calls().at(0).style, vbInformation);
            EXPECT_EQ(boxes.calls().at(0).title, "Velmora");
        }
    }
    MaskDateBox box;
    box.setMaskText("12/04/17");
    EXPECT_TRUE(Validate_Date_Field(&box, true, 0, true)); // the form with the unread argument
}

// ---- text widths -------------------------------------------------------------

// The account groups' table exactly as declared: Ct_Code varchar(20), ct_name varchar(100).
void Make_Declared_Category()
{
    // SetUp does not touch Category, so the table is dropped here. It is then built from the
    // schema's own declaration, which makes the widths in the database the ones the engine looks
    // up.
    Year_Conn.exec("DROP TABLE IF EXISTS Category");
    Year_Conn.exec(schema::Create_Table_Sql(*schema::Find_Table("Category")));
}

void Type_Into(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        // QLineEdit inserts the text carried by the event, so the key code can be 0.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &key);
    }
}

struct Group_Window : QDialog {
    QLineEdit *code = new QLineEdit(this);
    QLabel *nameCaption = new QLabel("&Group Name :", this);
    QLineEdit *name = new QLineEdit(this);
    QLineEdit *marker = new QLineEdit(this);     // the window allows less than the column
    QLineEdit *nameLookup = new QLineEdit(this); // shows a name, stores nothing
    QLineEdit *search = new QLineEdit(this);     // unbound
    Group_Window()
    {
        Bind_Control(code, "Ct_Code");
        Bind_Control(name, "ct_name");
        // The message about a text that is too long takes the field's name from the buddy label,
        // without the & and the colon: "&Group Name :" becomes "Group Name".
        nameCaption->setBuddy(name);
        Bind_Control(marker, "branchstr");
        marker->setMaxLength(5);
        Bind_Control(nameLookup, "ct_name", "Master»Ac_Name");
    }
};

TEST_F(EngineTest, BoundTextBoxesStopAtTheirColumnsDeclaredWidth)
{
    Make_Declared_Category();
    Year_Conn.exec("INSERT INTO Category (Autotrno, Ct_Code, ct_name) VALUES (4, 'SD', 'Sundry Debtors')");
    Group_Window w;
    qint32 id = 4;
    // Loading the record is what sets the limits here; the window does not call Limit_Form_Text
    // itself.
    ASSERT_TRUE(Load_Form_Record(&w, "Category", id, Year_Conn));
    EXPECT_EQ(w.code->maxLength(), 20);
    EXPECT_EQ(w.name->maxLength(), 100);
    EXPECT_EQ(w.marker->maxLength(), 5) << "a narrower limit of the window stays";
    // A new QLineEdit has Qt's default limit, so equality means that the lookup box and the
    // unbound box were left alone.
    EXPECT_EQ(w.nameLookup->maxLength(), QLineEdit().maxLength());
    EXPECT_EQ(w.search->maxLength(), QLineEdit().maxLength());

    w.name->clear();
    Type_Into(w.name, QString(150, 'n'));
    EXPECT_EQ(w.name->text(), QString(100, 'n'));
    w.code->clear();
    // A paste brings its whole text at once, so it is tested apart from typing. It too stops at
    // the column's width.
    QApplication::clipboard()->setText(QString(30, 'c'));
    w.code->paste();
    EXPECT_EQ(w.code->text(), QString(20, 'c'));

    // A window that adds before any record was loaded limits its boxes itself.
    Group_Window fresh;
    // The name may carry a database before the point; the declaration is found by the part after
    // it.
    Limit_Form_Text(&fresh, "ac_comp_mast_pravesta.Category");
    EXPECT_EQ(fresh.name->maxLength(), 100);
}

TEST_F(EngineTest, ATextLongerThanItsColumnIsRefusedAtSaveNotCut)
{
    Make_Declared_Category();
    Year_Conn.exec("INSERT INTO Category (Autotrno, Ct_Code, ct_name) VALUES (4, 'SD', 'Sundry Debtors')");
    Group_Window w;
    w.code->setText("NEW");
    w.name->setText(QString(101, 'n')); // set from code into a box that was never limited
    test::Box_Answers boxes;
    bool adding = true;
    // The text is one character over the width of 100. The save answers 0, as for a failed
    // statement, but tells the user which field is at fault.
    EXPECT_EQ(Save_Form_Record(&w, "Category", 0, Year_Conn, adding), 0);
    EXPECT_EQ(boxes.lastPrompt(), "Group Name Can't Be Longer Than 100 Characters........");
    EXPECT_EQ(Count("Category"), 1) << "no placeholder row stays behind";
    adding = false;
    EXPECT_EQ(Save_Form_Record(&w, "Category", 4, Year_Conn, adding), 0);
    EXPECT_EQ(Field("SELECT ct_name FROM Category WHERE Autotrno = 4").toString(), "Sundry Debtors");

    // Exactly the width, in characters of two bytes each, is stored whole.
    const QString full = QString(100, QChar(0xE9));
    // The full text takes 200 bytes in UTF-8 but has 100 characters, so a check that counted bytes
    // would refuse it.
    w.name->setText(full);
    // The refusals above are dropped, so that the later check sees just the boxes of this save.
    boxes.clear();
    adding = true;
    const qint32 id = Save_Form_Record(&w, "Category", 0, Year_Conn, adding);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(Field(QString("SELECT ct_name FROM Category WHERE Autotrno = %1").arg(id)).toString(), full);
}

TEST_F(EngineTest, GridCellsTakeTheirColumnsWidthAndALongerCellStopsTheSave)
{
    Make_Declared_Category();
    Year_Conn.exec("INSERT INTO Category (Autotrno, Ct_Code, ct_name, BalFlag) VALUES (4, 'SD', 'Sundry Debtors', 3)");
    DataGrid grid;
    XArray array;
    grid.setProperty("Tag", "Category");
    grid.addColumn("Id", "Autotrno");
    grid.addColumn("Code", "Ct_Code");
    grid.addColumn("Group\nName", "ct_name");
    grid.addColumn("Kind", "BalFlag»Grp»Name");
    const QString sql = "Select Autotrno, Ct_Code, ct_name, BalFlag from Category";
    // Besides filling the array, the load gives each text column its declared width as maxLength.
    Load_Grid_Array(&grid, array, sql, Year_Conn);
    // 0 means no limit, as for this numeric id.
    EXPECT_EQ(grid.column(0).maxLength, 0);
    EXPECT_EQ(grid.column(1).maxLength, 20);
    EXPECT_EQ(grid.column(2).maxLength, 100);
    EXPECT_EQ(grid.column(3).maxLength, 0) << "a lookup column stores an id";

    // The new code would fit by itself. That SD is still stored afterwards shows that one cell
    // that is too long stops the whole save and not just its own column.
    array.setValue(0, 1, "SDX");
    array.setValue(0, 2, QString(101, 'n'));
    test::Box_Answers boxes;
    // No line was removed and there is no header, hence the empty list and the 0.
    Grid_Save_Result r = Save_Grid_Rows(&grid, sql, Year_Conn, array, {}, 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(boxes.lastPrompt(), "Group Name Can't Be Longer Than 100 Characters........");
    // The grid is moved to the cell that was refused, so the user can correct it there.
    EXPECT_EQ(grid.row(), 0);
    EXPECT_EQ(grid.col(), 2);
    EXPECT_EQ(Field("SELECT Ct_Code FROM Category WHERE Autotrno = 4").toString(), "SD") << "nothing written";

    // Shortened to exactly 100 characters the same row is accepted, so the width itself is still
    // allowed.
    array.setValue(0, 2, QString(100, 'n'));
    r = Save_Grid_Rows(&grid, sql, Year_Conn, array, {}, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(Field("SELECT ct_name FROM Category WHERE Autotrno = 4").toString(), QString(100, 'n'));
}

} // namespace
