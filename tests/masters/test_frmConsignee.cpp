// The consignee master on the common database: one list for every company
// and year, the name check, deletes without a usage rule and Print.

#include "trading_fixture.h"

#include "masters/frmConsignee.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the consignee window through its click handlers and compares its boxes and buttons with
// the rows read back through Common_Conn. One test takes a record through add, edit and print; the
// other deletes down to an empty list. Form_Load comes before the handlers, and an answer to a
// question is queued in boxes before the click that asks it.
class Consignee : public Masters_Fixture {
protected:
    // The first list stays empty because these tests use no table of Year_Conn.
    void SetUp() override { Use({}, {"Consignee"}); }
};

TEST_F(Consignee, NamesAreKeptInTheCommonDatabase)
{
    frmConsignee w;
    w.Form_Load();
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 0");
    EXPECT_EQ(w.CmdPrint->text(), "P&rint");
    w.CmdAdd_Click();
    // A refused save leaves the entry open, so the boxes filled below still belong to the same
    // Add.
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Please Insert Value In Name ");
    EXPECT_EQ(boxes.calls().last().style, vbInformation);
    w.txt[0]->setText("Ravi Timbers");
    w.txt[1]->setText("12, Mill Road");
    w.txt[3]->setText("Nagpur");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select Add3 from Consignee where Name='Ravi Timbers'").toString(), "Nagpur");
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");

    // Every field stays open in an edit.
    w.CmdEdit_Click();
    EXPECT_TRUE(w.txt[0]->isEnabled());
    // InEdit is 1 in the stored row from Edit until the save, which must put it back to 0.
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Consignee").toInt(), 1);
    w.txt[0]->setText("Ravi Timber Co.");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select Name from Consignee").toString(), "Ravi Timber Co.");
    EXPECT_EQ(Common_Conn.scalar("select InEdit from Consignee").toInt(), 0);

    boxes.clear();
    w.CmdPrint_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Pending");
}

TEST_F(Consignee, DeletingNeedsOnlyTheQuestionAndTheLastRowLeavesNoRecord)
{
    Common_Conn.exec("insert into Consignee (Name) values ('One'), ('Two')");
    frmConsignee w;
    w.Form_Load();
    // Form_Load shows the last row, not the first.
    EXPECT_EQ(w.txt[0]->text(), "Two");
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(w.LblREcNo->text(), "Total Record: 1");
    EXPECT_EQ(w.txt[0]->text(), "One");
    boxes.queue(vbYes);
    w.CmdDelete_Click();
    EXPECT_EQ(w.LblREcNo->text(), "No Record");
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    EXPECT_TRUE(w.CmdAdd->isEnabled());
    // Add and Cancel on the empty list stays empty.
    w.CmdAdd_Click();
    w.txt[0]->setText("Never");
    w.CmdCancel_Click();
    EXPECT_EQ(w.txt[0]->text(), "");
    EXPECT_FALSE(w.CmdEdit->isEnabled());
    // The cancelled name must not have reached the table.
    EXPECT_EQ(Common_Conn.scalar("select count(*) from Consignee").toInt(), 0);
}

} // namespace
