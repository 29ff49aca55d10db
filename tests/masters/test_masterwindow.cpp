// The shared steps of the data-bound master window, shown on the item
// master and on a small master of a scratch table: edit flags taken once,
// deletes that respect them, closing during an entry, failed saves that
// leave nothing behind, moves and the keys.

#include "trading_fixture.h"

#include "masters/editlock.h"
#include "masters/frmConsignee.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "masters/frmItemMaster.h"
#include "masters/frmLengthRangeMast.h"
#include "masters/masterwindow.h"
#include "viewer/RepForm.h"
#include "reports/prints/masterreports.h"
#include "viewer/request.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

// Drives real master windows through their button handlers, then reads the year database, the
// message boxes and the widgets to see what happened. InEdit runs through most of it: an edit sets
// it to 1 on the row, while save, cancel and closing put it back to 0, and a delete must find it
// free. A second connection plays the other workstation. Answers to question boxes are queued
// before the call that asks for them, and the box log is cleared where an older prompt could blur
// a check.
const QString Busy = "Another User Exists In Same Record... \r        Please Try After Some Time...";

class MasterWindow : public Masters_Fixture {
protected:
    void SetUp() override { Use({"ItemMaster", "Pur_Sub", "Inv_Sub"}); }

    static qint64 Add_Item(const QString &code)
    {
        Year_Conn.exec("insert into ItemMaster (ItemCode, ItemDesc, InEdit) values ('" + code + "','Item " + code + "',0)");
        return Year_Conn.scalar("select max(autotrno) from ItemMaster").toLongLong();
    }
    // Reads the table, not the window, so it shows what another workstation would see.
    static double Flag(qint64 id) { return Year_Number("select InEdit from ItemMaster where autotrno=" + QString::number(id)); }

    // sendEvent returns after the key is handled, so the effect can be checked on the next line.
    // The key goes straight to the given widget, whichever one has the focus.
    static void Press(QWidget *w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(MasterWindow, EditFlagIsTakenOnceAndGivenBackBySaveOrCancel)
{
    const qint64 id = Add_Item("A");
    Year_Conn.exec("update ItemMaster set InEdit = NULL"); // Null counts as free
    frmItemMaster first, second;
    first.Form_Load();
    // Both windows load while the row is free, so the refusal below has to come from the flag in
    // the table at the click and not from what this window loaded.
    second.Form_Load();
    first.CmdEdit_Click();
    ASSERT_TRUE(first.Is_Editing);
    EXPECT_EQ(Flag(id), 1);
    EXPECT_EQ(first.Kept_Id, id);
    // The same lock function the windows' rule rests on, asked from another session: with InEdit
    // already 1 it answers false and leaves the holder alone.
    auto other = Other_Workstation();
    EXPECT_FALSE(Take_Row_Edit_Lock(*other, "ItemMaster", id));

    boxes.clear();
    second.CmdEdit_Click();
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), Busy);
    EXPECT_EQ(boxes.calls().last().title, "Velmora");
    EXPECT_FALSE(second.Is_Editing);
    EXPECT_FALSE(second.CmdSave->isEnabled());

    first.CmdCancel_Click();
    EXPECT_EQ(Flag(id), 0);
    // No reload is needed in between: the flag given back by the cancel is enough for the window
    // that was refused.
    second.CmdEdit_Click();
    EXPECT_TRUE(second.Is_Editing);
    second.txt[1]->setText("Changed");
    ASSERT_TRUE(second.CmdSave_Click());
    EXPECT_EQ(Flag(id), 0);
    EXPECT_EQ(Year_Conn.scalar("select EditUser from ItemMaster").toInt(), 7);
}

TEST_F(MasterWindow, DeleteRefusesARowAnotherUserIsEditing)
{
    const qint64 id = Add_Item("A");
    frmItemMaster editor, deleter;
    editor.Form_Load();
    deleter.Form_Load();
    editor.CmdEdit_Click();
    boxes.clear();
    boxes.queue(vbYes);
    deleter.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), Busy);
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 1);
    // A refused delete must not clear a flag it did not take, or a third user could start editing
    // under the editor.
    EXPECT_EQ(Flag(id), 1); // still the editor's

    // The editor saves its change; then the delete goes through.
    editor.txt[1]->setText("Kept until now");
    ASSERT_TRUE(editor.CmdSave_Click());
    boxes.queue(vbYes);
    deleter.CmdDelete_Click();
    EXPECT_EQ(boxes.lastPrompt(), " Record Deleted ");
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 0);
    // With the last row gone the window falls back to its empty state, where Add is the way on and
    // Edit has nothing to work on.
    EXPECT_EQ(deleter.LblREcNo->text(), "Total Record: 0");
    EXPECT_FALSE(deleter.CmdEdit->isEnabled());
    EXPECT_TRUE(deleter.CmdAdd->isEnabled());

    // A refused answer deletes nothing.
    Add_Item("B");
    // B was inserted behind the window's back, so it must load again before it has a row to
    // delete.
    deleter.Form_Load();
    boxes.queue(vbNo);
    deleter.CmdDelete_Click();
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 1);
}

// Calls the shared delete without a window, so that its four results can be told apart: In_Use,
// Gone, Being_Edited and Deleted.
TEST_F(MasterWindow, DeleteTakesTheRowsFlagForItsWholeTransaction)
{
    const qint64 id = Add_Item("A");
    Year_Conn.exec("insert into Pur_Sub (ItemAuto) values (" + QString::number(id) + ")");
    // The usage refusal rolls back: the flag it took is free again.
    const Master_Delete used = Delete_Master_Row(Year_Conn, "ItemMaster", id,
                                                 "SELECT 'PURCHASE' FROM PUR_SUB WHERE ITEMAUTO=" + QString::number(id));
    EXPECT_EQ(used.result, Master_Delete_Result::In_Use);
    // The text comes from the usage query itself: what its first row selects is handed back as the
    // place of use.
    EXPECT_EQ(used.usedIn, "PURCHASE");
    EXPECT_EQ(Flag(id), 0);
    // A row nobody has any more.
    EXPECT_EQ(Delete_Master_Row(Year_Conn, "ItemMaster", id + 100, QString()).result, Master_Delete_Result::Gone);
    // Held by another workstation.
    auto other = Other_Workstation();
    ASSERT_TRUE(Take_Row_Edit_Lock(*other, "ItemMaster", id));
    EXPECT_EQ(Delete_Master_Row(Year_Conn, "ItemMaster", id, QString()).result, Master_Delete_Result::Being_Edited);
    // Cleared by hand, since this connection took the lock outside a window and no cancel will
    // give it back.
    other->exec("update ItemMaster set InEdit = 0");
    // The Pur_Sub line from above still names the item, yet the row goes: called without a usage
    // query, the delete looks for no use. A caller that wants that protection must pass the query.
    EXPECT_EQ(Delete_Master_Row(Year_Conn, "ItemMaster", id, QString()).result, Master_Delete_Result::Deleted);
}

TEST_F(MasterWindow, AnEditOfARowDeletedMeanwhileStartsNothing)
{
    Add_Item("A");
    const qint64 b = Add_Item("B");
    frmItemMaster w;
    w.Form_Load();
    // The window opens on the newest row, so B is the one shown when it is deleted elsewhere.
    ASSERT_EQ(w.Record_Id, b);
    Other_Workstation()->exec("delete from ItemMaster where autotrno=" + QString::number(b));
    w.CmdEdit_Click();
    EXPECT_FALSE(w.In_Entry());
    // The click finds no row to lock, so the window reloads and lands on the remaining one instead
    // of opening an entry on stale text.
    EXPECT_EQ(w.txt[0]->text(), "A");
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 1); // nothing written back
}

// Three ways out of an entry: reject, done and the destructor. Each block edits or adds with a
// window of its own, so a flag left over from one would stop the next edit of the same row.
TEST_F(MasterWindow, ClosingDuringAnEditOrAnAddCancelsIt)
{
    const qint64 id = Add_Item("A");
    {
        frmItemMaster w;
        w.Form_Load();
        w.CmdEdit_Click();
        ASSERT_EQ(Flag(id), 1);
        w.reject(); // the window's close box
        EXPECT_FALSE(w.In_Entry());
        EXPECT_EQ(Flag(id), 0);
    }
    {
        frmItemMaster w;
        w.Form_Load();
        w.CmdAdd_Click();
        w.txt[0]->setText("NEW");
        w.txt[1]->setText("Never saved");
        w.done(0);
        // Still the one row from the start: the typed add was dropped, not stored.
        EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 1);
    }
    {
        // A window torn down in the middle of an edit gives the row back too.
        auto w = std::make_unique<frmItemMaster>();
        w->Form_Load();
        w->CmdEdit_Click();
        ASSERT_EQ(Flag(id), 1);
        // Held by pointer so the destructor runs here and the flag can be read straight after it.
        w.reset();
        EXPECT_EQ(Flag(id), 0);
    }
}

TEST_F(MasterWindow, EscapeClosesInBrowseOnlyAndPageDownGoesToSave)
{
    Add_Item("A");
    frmItemMaster w;
    w.Form_Load();
    // Shown first, because a window that was never visible would pass the last check without
    // Escape doing anything.
    w.show();
    w.CmdEdit_Click();
    Press(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Is_Editing);
    Press(&w, Qt::Key_PageDown);
    // focusWidget() names the window's own focus child, so this holds even when the desktop has
    // not made the window active.
    EXPECT_EQ(w.focusWidget(), w.CmdSave);
    w.CmdCancel_Click();
    Press(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MasterWindow, MovesStopAtBothEndsAndACancelledViewReloads)
{
    const qint64 a = Add_Item("A"), b = Add_Item("B"), c = Add_Item("C");
    frmItemMaster w;
    w.Form_Load();
    EXPECT_EQ(w.Record_Id, c); // opens on the newest
    // As the checks show, 1 goes to the first row, 2 back and 3 forward. The path here is C, C (no
    // next), A, A (no previous), B.
    w.Navigate(3);
    EXPECT_EQ(w.Record_Id, c);
    EXPECT_FALSE(w.CmdNext->isEnabled());
    EXPECT_FALSE(w.CmdLast->isEnabled());
    w.Navigate(1);
    EXPECT_EQ(w.Record_Id, a);
    EXPECT_EQ(w.txt[0]->text(), "A");
    w.Navigate(2);
    EXPECT_EQ(w.Record_Id, a);
    EXPECT_FALSE(w.CmdPrev->isEnabled());
    w.Navigate(3);
    EXPECT_EQ(w.Record_Id, b);
    EXPECT_TRUE(w.CmdPrev->isEnabled() && w.CmdNext->isEnabled());

    {
        // The default answer clears the help values, which is how a lookup closed without a pick
        // looks to the window. The scope matters: the destructor takes the answer away again
        // before the next one is installed.
        Lookup_Answers cancelled;
        w.txt[0]->setText("scribbled");
        w.CmdView_Click();
        EXPECT_EQ(cancelled.opened, 1);
        EXPECT_EQ(Help_Sql, "select ItemMaster.autotrno,itemcode,itemdesc from ItemMaster ");
        EXPECT_EQ(Help_Field2, "itemcode");
    }
    EXPECT_EQ(w.Record_Id, b);
    // The scribble is gone although the row is the same, so the cancelled lookup read the row
    // again from the table.
    EXPECT_EQ(w.txt[0]->text(), "B");
    {
        Lookup_Answers picked(Pick(QString::number(a), "A", ""));
        w.CmdView_Click();
    }
    EXPECT_EQ(w.Record_Id, a);
}

TEST_F(MasterWindow, TwoWorkstationsSavingOneNewCodeStoreItOnce)
{
    for (int i = 0; i < 20; ++i)
        Add_Item("E" + QString::number(i));
    std::atomic<int> stored{0}, refused{0}, failed{0};
    auto save = [&] {
        // Each thread needs its own connection: the race is between two sessions, and one
        // connection cannot be shared by two threads at once.
        auto conn = Other_Workstation();
        try {
            db::Transaction tx(*conn);
            if (Master_Code_Taken(*conn, "ItemMaster", "ItemCode", "SAME", 0)) {
                ++refused;
                return;
            }
            // Holds the gap between check and insert open, so the other thread can run its check
            // inside it. Without the wait one thread could finish before the other began, and the
            // test would prove nothing.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            conn->exec("insert into ItemMaster (ItemCode, ItemDesc) values ('SAME','twice?')");
            tx.commit();
            ++stored;
        } catch (const db::DbError &) {
            ++failed; // the server picked this one to give way
        }
    };
    std::thread first(save), second(save);
    first.join();
    second.join();
    EXPECT_EQ(stored.load(), 1);
    // The loser either sees the code as taken or gets a database error. Which one depends on
    // timing, so the sum is checked and not either count.
    EXPECT_EQ(refused.load() + failed.load(), 1);
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster where ItemCode='SAME'"), 1);
}

// A master of a scratch table whose one field names a column the table
// lacks, so that every save of the engine fails.
class Broken_Master : public Master_Window {
public:
    Broken_Master() : Master_Window(Settings())
    {
        Place(Add_Text(0, "Code"), 0, 0, "Code");
        Place(Add_Text(1, "NoSuchColumn"), 1, 0, "Broken");
    }
    // Static because the constructor calls it to build the base, before this object's own part
    // exists.
    static Master_Settings Settings()
    {
        Master_Settings s;
        s.table = "scratch_master";
        s.name = "Broken_Master";
        s.title = "SCRATCH";
        return s;
    }
};

TEST_F(MasterWindow, AFailedSaveLeavesNoPlaceholderAndGivesTheRowBack)
{
    // Has the key, flag and user and time columns beside Code, so that NoSuchColumn is the one
    // thing missing.
    Year_Conn.exec("create table if not exists scratch_master (autotrno int primary key auto_increment, Code varchar(20),"
                   " InEdit int default 0, AddUser int, AddDateTime datetime, EditUser int, EditDateTime datetime)");
    // Clears what a run that stopped before the final drop may have left behind.
    Year_Conn.exec("delete from scratch_master");
    Year_Conn.exec("insert into scratch_master (Code) values ('KEEP')");
    const qint64 kept = Year_Conn.scalar("select autotrno from scratch_master").toLongLong();
    Broken_Master w;
    w.Form_Load();
    w.CmdAdd_Click();
    w.txt[0]->setText("NEW");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! \r\n Some serious Error occured !!! ");
    EXPECT_EQ(boxes.calls().last().style, vbCritical);
    EXPECT_EQ(Year_Number("select count(*) from scratch_master"), 1); // no placeholder left behind
    EXPECT_EQ(w.Record_Id, kept);
    EXPECT_EQ(w.txt[0]->text(), "KEEP");
    EXPECT_FALSE(w.In_Entry());

    w.CmdEdit_Click();
    ASSERT_EQ(Year_Number("select InEdit from scratch_master"), 1);
    w.txt[0]->setText("CHANGED");
    EXPECT_FALSE(w.CmdSave_Click());
    // Code is a valid column, yet its change is gone too: the failed save stores none of its
    // fields.
    EXPECT_EQ(Year_Conn.scalar("select Code from scratch_master").toString(), "KEEP");
    EXPECT_EQ(Year_Number("select InEdit from scratch_master"), 0);
    Year_Conn.exec("drop table scratch_master");
}

TEST_F(MasterWindow, PrintOpensTheViewerOnEachMastersKey)
{
    Register_Master_Reports();
    Add_Item("A");
    Add_Item("B");
    // A null key means Report_Key must stay as it was, and a null box that no message came. For
    // pages, -1 means no viewer opened and 0 that one opened empty.
    struct Case { std::function<std::unique_ptr<Master_Window>()> make; const char *key; int pages; const char *box; };
    const Case cases[] = {
        {[] { return std::make_unique<frmItemMaster>(); }, "ItemMaster", 1, nullptr},
        {[] { return std::make_unique<frmLengthRangeMast>(); }, "lengthrangemaster", 0, nullptr}, // no document: empty
        {[] { return std::make_unique<frmFormMaster>(); }, "FormMas", 0, nullptr},
        {[] { return std::make_unique<frmFormMasterNew>(); }, nullptr, -1, nullptr},             // Print does nothing
        {[] { return std::make_unique<frmConsignee>(); }, nullptr, -1, "Pending"},
    };
    for (const Case &c : cases) {
        auto w = c.make();
        w->Form_Load();
        Report_Key = "unchanged";
        int pages = -1;
        // Queued before the click, so that a viewer running its own event loop is found, measured
        // and closed from inside that loop. Queued afterwards, it could not run until the viewer
        // was closed by hand.
        QTimer::singleShot(0, [&pages] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<RepForm *>(top); form && form->isVisible()) {
                    pages = form->viewer()->pageCount();
                    form->reject();
                }
        });
        boxes.clear();
        w->CmdPrint_Click();
        // Runs the timer where Print opened no viewer. Left pending, it would fire in a later pass
        // with a reference to a `pages` that no longer exists.
        QApplication::processEvents();
        EXPECT_EQ(Report_Key, c.key ? c.key : "unchanged") << w->objectName().toStdString();
        EXPECT_EQ(pages, c.pages) << w->objectName().toStdString();
        EXPECT_EQ(boxes.lastPrompt(), c.box ? c.box : "") << w->objectName().toStdString();
    }
}

} // namespace
