// The trading reports' window: each mode's frame, heading, dates, focus and
// keys; the choice of rows; what View presets on each document and which
// report it asks for; a failing request; the menu entries that open it.

#include "trading_fixture.h"

#include "app/launchers.h"
#include "lookup/SelectedHelpFilter.h"
#include "mainwin/menutree.h"
#include "platform/datepicker.h"
#include "records/depreciation.h"
#include "reports/trading/FrmReport.h"
#include "viewer/catalogue.h"
#include "reports/trading/orderreports.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/tradingqueries.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace report;

namespace {

// Runs the report window without a real viewer or picker. A test sets Report_Mode, and
// Report_Sub_Mode where it matters, builds an FrmReport, calls Form_Load and then CmdView_Click.
// View marks the chosen rows, presets the document and asks for the viewer, which here just notes
// the key. The tests then read the keys, the branchstr marks in the tables and the formulas left
// on Report_Instance.
class Report_Window : public Trading_Fixture {
protected:
    // Grows over the whole test, in the order of the requests. Tests that loop clear it before the
    // next View, and others look at its last entry or its size.
    QStringList Shown; // the keys the viewer was asked for

    void SetUp() override
    {
        Trading_Fixture::SetUp();
        // Report_Key is read at the moment the window asks for its viewer, so the list holds what
        // the viewer would have opened.
        FrmReport::Set_Viewer_Opener([this](QWidget *) { Shown << Report_Key; });
    }
    void TearDown() override
    {
        // The opener holds a pointer to this fixture, so it has to go before the fixture does; a
        // window opened later would otherwise write into a destroyed list.
        FrmReport::Set_Viewer_Opener({});
        Trading_Fixture::TearDown();
    }

    // The picker: ticks the rows with these ids, or cancels when none.
    static void Picker_Ticks(const QList<qint32> &ids, QStringList *listed = nullptr)
    {
        // The ids are copied into the opener because it runs later, when View asks for the picker.
        // The listed pointer is kept as it is, so the caller's list must outlive that click.
        Set_Lookup_Window_Opener([ids, listed] {
            SelectedHelpFilter &w = SelectedHelpFilter::Instance();
            if (!w.Form_Load()) {
                w.Form_Activate(); // an empty list cancels
                return;
            }
            for (int r = 0; r < w.Full_Array.rowCount(); ++r) {
                // Column 3 holds the name, column 1 the id and column 0 the tick. Names are noted
                // for the whole list, ticked or not, so a test can check what was offered as well
                // as what was chosen.
                if (listed)
                    *listed << w.Full_Array.value(r, 3).toString();
                if (ids.contains(w.Full_Array.value(r, 1).toInt()))
                    w.Full_Array.setValue(r, 0, 1);
            }
            if (ids.isEmpty())
                w.CmdCancle_Click();
            else
                w.BtnList_Click();
        });
    }
    static void Picker_Cancels()
    {
        // Entry_Mode is how the picker reports a cancel. An opener that leaves it alone does not
        // end the request, which later tests use to get past the picker without ticking anything.
        Set_Lookup_Window_Opener([] { Entry_Mode = QStringLiteral("Cancel"); });
    }

    // Reads the marks on one row. View adds this workstation's letter, "B" in these tests, to the
    // letters already there.
    static QString Branch(const QString &table, qint32 id)
    {
        return Text(QString("SELECT branchstr FROM %1 WHERE Autotrno=%2").arg(table).arg(id));
    }
};

// The test compares the names of the visible frames with a list of one, so a second frame left
// showing fails as surely as the wrong one.
QList<QFrame *> Frames(FrmReport &w)
{
    return {w.FrameGST, w.frmPurReg, w.FramePurSale, w.FrameItemStock, w.frameForm, w.FrameDepri};
}

TEST_F(Report_Window, EachModeShowsItsFrameHeadingDatesAndFocus)
{
    // The sub-mode tells apart reports that share a mode: PurchaseRegister is the Sale Register
    // under 2 and the RCM Register under 7. A null "from" marks a window without date boxes, and
    // "pair" stands for the All option shown together with Label4.
    const struct {
        const char *mode;
        int subMode;
        const char *heading;
        const char *frame;
        const char *from;
        bool pair, excel;
        const char *focus;
    } cases[] = {
        {"InwardRegister", 1, "Inward Goods Register (Purchase)", "frmPurReg", "DTPicker1", false, false, "DTPicker1"},
        {"OutwardRegister", 2, "Outward Goods Register (Sale)", "frmPurReg", "DTPicker1", false, false, "DTPicker1"},
        {"PurchaseRegister", 2, "Sale Register", "frmPurReg", "DTPicker1", true, true, "DTPicker1"},
        {"PurchaseRegister", 7, "RCM Register", "frmPurReg", "DTPicker1", true, true, "DTPicker1"},
        {"rptPendingOrder", 0, "Pending Order", "frmPurReg", "DTPicker1", true, false, "DTPicker1"},
        {"PartywiseMonthlyReport", 6, "Partywise Sale Monthly Report", "frmPurReg", "DTPicker1", true, false, "DTPicker1"},
        {"GSTReports", 0, "GST Reports", "FrameGST", "DTPicker51", false, true, "DTPicker51"},
        {"rptDepreciation", 0, "Depreciation Report", "FrameDepri", nullptr, false, false, "CmdView"},
        {"PurItemDet", 0, "Itemwise Purchase Detail", "FramePurSale", "DTPicker9", false, false, "DTPicker9"},
        {"ItemStkSummVal", 0, "Item Stock Summary With Value", "FrameItemStock", "DTPicker5", false, false, "DTPicker5"},
        {"FORM201C", 0, "Form 201 C ", "FrameItemStock", "DTPicker5", false, true, "DTPicker5"},
        {"Purchase201ARegister", 0, "FORM 201 B PURCHASE", "frameForm", "DTPicker3", false, true, "DTPicker3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        // Both globals are set before the window is built, since Form_Load takes the frame,
        // heading and focus from them.
        Report_Mode = c.mode;
        Report_Sub_Mode = c.subMode;
        FrmReport w;
        // Children of a hidden window do not count as visible, and the focus widget is known only
        // for an active window. The window is therefore shown and activated before loading, and
        // the pending events are run before anything is checked.
        w.show();
        QApplication::setActiveWindow(&w);
        w.Form_Load();
        QApplication::processEvents();
        EXPECT_EQ(w.lblCaption->text(), c.heading);
        QStringList shown;
        for (QFrame *f : Frames(w))
            if (f->isVisible())
                shown << f->objectName();
        EXPECT_EQ(shown, QStringList{c.frame});
        EXPECT_EQ(w.cmdEXCEL->isVisible(), c.excel);
        EXPECT_EQ(w.OptPartyAll->isVisible() && w.Label4->isVisible(), c.pair);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.focus);
        if (c.from) {
            auto *from = w.findChild<DatePicker *>(c.from);
            ASSERT_TRUE(from);
            EXPECT_EQ(from->value().toDateTime().date(), QDate(2019, 4, 1));
            // "DTPicker" is eight characters long, so "DTPicker51" leaves 51 and the To box is
            // DTPicker52. The boxes of a period are numbered in pairs.
            const int n = QString(c.from).mid(8).toInt();
            auto *to = w.findChild<DatePicker *>(QString("DTPicker%1").arg(n + 1));
            ASSERT_TRUE(to);
            // Without any input the period is the whole accounting year of the fixture, 1 April
            // 2019 to 31 March 2020.
            EXPECT_EQ(to->value().toDateTime().date(), QDate(2020, 3, 31));
        }
    }
    // The item and party summaries share one frame, whose label is reworded by the mode. Form_Load
    // sets the label, so the windows need not be shown.
    Report_Mode = "SaleItemSumm";
    FrmReport w;
    w.Form_Load();
    EXPECT_EQ(w.LabelPurSale->text(), "Item");
    Report_Mode = "SalePartySumm";
    FrmReport party;
    party.Form_Load();
    EXPECT_EQ(party.LabelPurSale->text(), "Party");
}

TEST_F(Report_Window, EnterMovesAlongTheTabOrderAndEscClosesKeepingTheMode)
{
    Report_Mode = "GSTReports";
    FrmReport w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.Form_Load();
    QApplication::processEvents();
    QStringList visited;
    // The key goes to whichever widget has the focus at that moment. A widget that kept the focus
    // on Enter would appear twice in the list instead of handing over to the next.
    for (int i = 0; i < 8; ++i) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at);
        visited << at->objectName();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(at, &enter);
        QApplication::processEvents();
    }
    EXPECT_EQ(visited, (QStringList{"DTPicker51", "DTPicker52", "OptB2B", "OptB2CDetail", "OptGST1", "OptGSTR3b3_1", "OptGSTR3b3_2",
                                    "CmdView"}));
    // The walk ends at View, so the place of the exit button is checked on the tab order itself.
    EXPECT_EQ(w.Tab_Order().last()->objectName(), "CmdExit");

    w.DTPicker52->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc and the exit button differ in what they leave behind: Esc hides the window and keeps
    // Report_Mode, while CmdExit_Click empties it. The second window can load without setting the
    // mode again because Esc kept it.
    QApplication::sendEvent(w.DTPicker52, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Report_Mode, "GSTReports");

    FrmReport again;
    again.Form_Load();
    again.CmdExit_Click();
    EXPECT_EQ(Report_Mode, "");
}

TEST_F(Report_Window, AllMarksEveryRowAndACancelledPickerEndsTheRequest)
{
    // Three starting points for the mark: a null, another letter, and a text that already holds
    // "B". The null needs care, because in MySQL joining a text to null gives null and the mark
    // would be lost.
    const qint32 none = Ledger("A1", "No Mark", {{"branchstr", QVariant()}});
    const qint32 other = Ledger("A2", "Other Mark", {{"branchstr", "AC"}});
    const qint32 mine = Ledger("A3", "Mine", {{"branchstr", "XB"}});
    Report_Mode = "PartywiseMonthlyReport";
    Report_Sub_Mode = 6;
    FrmReport w;
    w.Form_Load();
    w.CmdView_Click();
    EXPECT_EQ(Shown, QStringList{"PartywiseMonthlyReport"});
    EXPECT_EQ(Branch("Master", none), "B");
    EXPECT_EQ(Branch("Master", other), "ACB");
    // The letter is not added a second time.
    EXPECT_EQ(Branch("Master", mine), "XB");
    // With All chosen this report filters by date alone, although the rows were marked. Other
    // documents below keep the marker clause even under All.
    EXPECT_EQ(Report_Instance("PartywiseMonthlyReport").recordSelectionFormula(),
              "({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})");
    EXPECT_EQ(Report_Sub_Mode, 6);

    // Selected, and the picker cancelled: nothing marked, no viewer, the
    // earlier selection formula and the window's choices stay.
    Year_Conn.exec("UPDATE Master SET branchstr='Z'");
    w.OptPartySel->setChecked(true);
    w.DTPicker1->setValue(QDate(2019, 6, 1));
    Picker_Cancels();
    w.CmdView_Click();
    EXPECT_EQ(Shown.size(), 1);
    // GROUP_CONCAT over distinct values gives a lone "Z" when the marks were left as they were.
    // One marked row would add a second value such as "ZB".
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(DISTINCT branchstr) FROM Master"), "Z");
    EXPECT_EQ(Report_Instance("PartywiseMonthlyReport").recordSelectionFormula(),
              "({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})");
    EXPECT_TRUE(w.OptPartySel->isChecked());
    EXPECT_EQ(w.DTPicker1->value().toDateTime().date(), QDate(2019, 6, 1));
}

TEST_F(Report_Window, ViewPresetsEachDocumentForTheChosenReport)
{
    const qint32 cls = 5;
    // The tax class to be ticked, referred to by the bill on the next line through TaxAuto 5. Its
    // empty branchstr makes the mark stand alone as "B" afterwards.
    Insert("FormMast", {{"Autotrno", cls}, {"Code", "V4"}, {"Name", "VAT 4%"}, {"branchstr", ""}});
    Year_Conn.exec("INSERT INTO Pur_Mast (Autotrno, BillNo, PartyAuto, TaxAuto) VALUES (1, 'P', 1, 5)");
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, BillNo, PartyAuto) VALUES (1, 'S', %1)").arg(party));

    // The VAT form's detail register, tax invoices of the ticked classes.
    Report_Mode = "Sale201ARegister";
    {
        FrmReport w;
        w.Form_Load();
        // A period outside the default year, so the dates found in the formulas must have come
        // from these boxes.
        w.DTPicker3->setValue(QDate(2010, 4, 1));
        w.DTPicker4->setValue(QDate(2011, 3, 31));
        w.OptTaxable->setChecked(true);
        Picker_Ticks({cls});
        w.CmdView_Click();
        Report &rep = Report_Instance("SaleDetail");
        // Three parts joined with "and": the period, the marker of the ticked classes, and bill
        // type 2 for the taxable option.
        EXPECT_EQ(rep.recordSelectionFormula(), "({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'B' in "
                                                "{Command.Branchstr} and {Command.billtype}=2");
        // Formulas are addressed by their position in the document, and the positions differ: the
        // From date is 3 here, 9 in SaleSummary, 6 in ItemDetail and 4 in B2CDetail. Moving a
        // formula within a document shifts these numbers.
        EXPECT_EQ(rep.formulaText(3), "Date(2010,4,1)");
        EXPECT_EQ(rep.formulaText(4), "Date(2011,3,31)");
        EXPECT_EQ(Branch("FormMast", cls), "B");
        EXPECT_EQ(Shown.last(), "SaleDetail");

        // Summary and "All": the summary's own fields, no bill-type clause.
        w.OptSummary->setChecked(true);
        // The same window is used again with its dates kept. All drops the bill-type clause, but
        // the marker clause remains for this form.
        w.OptAll->setChecked(true);
        w.CmdView_Click();
        Report &summary = Report_Instance("SaleSummary");
        EXPECT_EQ(summary.formulaText(9), "Date(2010,4,1)");
        EXPECT_EQ(summary.recordSelectionFormula(),
                  "({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'B' in {Command.Branchstr}");
    }

    // The party-wise sale detail: grouped by the party's code, under its title.
    Report_Mode = "SalePartyDet";
    {
        FrmReport w;
        w.Form_Load();
        w.CmdView_Click();
        // The viewer is asked for SalePartyDet while the presets land on the document ItemDetail.
        // Several modes share that document, so View has to set its first group: the party's code
        // here, the item for an itemwise report.
        Report &rep = Report_Instance("ItemDetail");
        EXPECT_EQ(Shown.last(), "SalePartyDet");
        ASSERT_FALSE(rep.definition().groups.isEmpty());
        EXPECT_EQ(rep.definition().groups.first().condition, "{Command.ac_code}");
        // Runs the bound report, so the title is checked as printed. It writes dates as
        // 01/04/2019, whereas the formula text below uses Date(2019,4,1).
        const Layout l = Bind_Report("SalePartyDet")->run();
        ASSERT_FALSE(l.pages.isEmpty());
        EXPECT_EQ(l.pages.first().texts("Title"),
                  QStringList{"Partywise Sales Detail Report : From Date 01/04/2019 To Date : 31/03/2020"});
        EXPECT_EQ(rep.formulaText(6), "Date(2019,4,1)");
        EXPECT_EQ(rep.recordSelectionFormula(), "({command.BillDate} >= {@Date1} and {command.BillDate} <= {@Date2})");
    }
    Report_Mode = "PurItemSumm";
    {
        FrmReport w;
        w.Form_Load();
        w.OptPurSel->setChecked(true);
        Picker_Ticks({});
        {
            // Collects the message boxes of this one request. The inner block ends the collecting
            // before the next View.
            test::Box_Answers boxes;
            w.CmdView_Click(); // the picker finds no purchase lines and ends the request
            EXPECT_EQ(boxes.lastPrompt(), "There are no Records");
        }
        // The last key is still that of the earlier report, which shows that the ended request
        // opened no viewer.
        EXPECT_EQ(Shown.last(), "SalePartyDet");
        // Reset so that the opener can tell that View itself sets 1 for the item picker. The
        // opener neither ticks nor cancels, so the request carries on and the presets below are
        // made.
        Report_Sub_Mode = 0;
        Set_Lookup_Window_Opener([] { EXPECT_EQ(Report_Sub_Mode, 1); });
        w.CmdView_Click();
        EXPECT_EQ(Report_Instance("ItemSummary").definition().groups.first().condition, "{Command.itemauto}");
        // The marker is tested on itembranchstr here, because the rows chosen are items and not
        // parties or tax classes.
        EXPECT_TRUE(Report_Instance("ItemSummary").recordSelectionFormula().endsWith(" and 'B' in {Command.itembranchstr}"));
    }

    // Pending orders with chosen parties: the order date and the marker.
    Register_Order_Reports();
    Report_Mode = "rptPendingOrder";
    {
        FrmReport w;
        w.Form_Load();
        w.OptPartySel->setChecked(true);
        // The picker learns what to list from Report_Sub_Mode, which is 7 for the parties of
        // pending orders.
        Set_Lookup_Window_Opener([] { EXPECT_EQ(Report_Sub_Mode, 7); });
        w.CmdView_Click();
        EXPECT_EQ(Shown.last(), "rptPendingOrder");
        // Orders are selected by PODate where the bill reports use BillDate.
        EXPECT_EQ(Report_Instance("rptPendingOrder").recordSelectionFormula(),
                  "({command.PODate} >= {@Date1} and {command.PODate} <= {@Date2}) and 'B' in {Command.Branchstr}");
        EXPECT_EQ(Report_Instance("rptPendingOrder").formulaText(5), "Date(2020,3,31)");
    }
}

TEST_F(Report_Window, GstReportsHandTheirPeriodToTheViewer)
{
    Report_Mode = "GSTReports";
    FrmReport w;
    w.Form_Load();
    w.CmdView_Click();
    EXPECT_EQ(Shown, QStringList{"B2CDetail"}) << "B2C Detail is chosen when the window opens";
    EXPECT_EQ(Report_Instance("B2CDetail").formulaText(4), "Date(2019,4,1)");
    EXPECT_EQ(Report_Instance("B2CDetail").formulaText(5), "Date(2020,3,31)");
    // The period travels two ways: as formulas on the document and as these two globals. The
    // globals are passed to Gst_Report_Sql just below, and the SQL text must show the same two
    // dates.
    EXPECT_EQ(Trading_Report_From, QDate(2019, 4, 1));
    EXPECT_EQ(Trading_Report_To, QDate(2020, 3, 31));
    const QString sql = Gst_Report_Sql("B2CDetail", Trading_Report_From, Trading_Report_To);
    EXPECT_TRUE(sql.contains("billdate >= '2019-04-01' and billdate <= '2020-03-31'")) << sql.toStdString();
    w.OptGSTR3b3_2->setChecked(true);
    w.CmdView_Click();
    EXPECT_EQ(Shown.last(), "GSTR3b3_2");
    Report *rep = Bind_Report("GSTR3b3_2");
    ASSERT_TRUE(rep);
    // The inner quotes belong to the value: a preset is the source of a formula, so a text has to
    // be written as a quoted literal.
    EXPECT_EQ(rep->formulaText(3), "'GSTIN: 08AAACS1234F1Z5'");
}

TEST_F(Report_Window, RegisterChoiceListsTheAccountsOfItsOwnBills)
{
    // Three accounts that could be offered. "Voucher Purchases" is used by a PurchaseEntry alone,
    // the other two by purchase bills, so the list shows which table the picker read.
    const qint32 purchases = Ledger("PUR", "Purchase A/c"), vouchers = Ledger("PV", "Voucher Purchases"), freight = Ledger("FR", "Freight A/c");
    const qint32 supplier = Ledger("S1", "Ganesh Saw Mill");
    Insert("PurchaseEntry", {{"Autotrno", 1}, {"AcAuto", vouchers}, {"PartyAuto", supplier}, {"VoucherDate", QDate(2019, 5, 1)}});
    Document("Pur_Mast", "P-1", QDate(2019, 5, 1), supplier, {}, {{"AcAuto", purchases}, {"TaxableAmt", 100}});
    Document("Pur_Mast", "P-2", QDate(2019, 5, 2), supplier, {}, {{"AcAuto", freight}, {"TaxableAmt", 40}});
    Report_Mode = "PurchaseRegister";
    Report_Sub_Mode = 1;
    FrmReport w;
    w.Form_Load();
    w.OptPartySel->setChecked(true);
    QStringList listed;
    // Freight is offered but not ticked, so bill P-2 must be absent from the printed register.
    Picker_Ticks({purchases}, &listed);
    w.CmdView_Click();
    // Sorted because the order in which the picker lists accounts is not what is being checked.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Freight A/c", "Purchase A/c"})) << "the purchase bills' accounts, not the vouchers'";
    ASSERT_EQ(Shown, QStringList{"PurchaseRegister"});
    // The sub-mode chooses the register, and the bound report still prints the purchase title
    // further down. The picker's use of it must not leave another number behind.
    EXPECT_EQ(Report_Sub_Mode, 1);
    const Layout l = Bind_Report("PurchaseRegister")->run();
    ASSERT_FALSE(l.pages.isEmpty());
    EXPECT_EQ(l.pages.first().texts("BILLNO"), QStringList{"P-1"});
    EXPECT_EQ(l.pages.first().texts("Title"), QStringList{"Purchase Register From Date : 01/04/2019 To Date : 31/03/2020"});
}

TEST_F(Report_Window, AFailingRequestShowsItsTextKeepsNothingAndOpensNoViewer)
{
    const qint32 teak = Item("TK", "Teak", 1, 1, 1);
    // Leaves one summary row for this workstation, as an earlier request would. The failing
    // request below must not remove it.
    Fill_Item_Summary(Year_Conn, Workstation_Key(), "B", QDate(2019, 4, 1), QDate(2020, 3, 31), true);
    Year_Conn.exec("UPDATE ItemMaster SET branchstr='Q'");
    // Takes away a table the stock report reads, so that the request fails with a database error
    // that names it.
    Year_Conn.exec("RENAME TABLE db_Sub TO db_Sub_away");
    // Puts the table back even when an assertion leaves the test early, since the tests that
    // follow need it. The flag keeps the destructor from renaming a second time after now() has
    // been called by hand.
    struct Put_Back {
        bool done = false;
        void now()
        {
            if (!done)
                Year_Conn.exec("RENAME TABLE db_Sub_away TO db_Sub");
            done = true;
        }
        ~Put_Back() { now(); }
    } putBack;
    Report_Mode = "ItemStkSumm";
    FrmReport w;
    w.Form_Load();
    {
        test::Box_Answers boxes;
        w.CmdView_Click();
        // One box for one failure, and the count is asserted before the first call is read from
        // the list.
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_TRUE(boxes.lastPrompt().contains("db_Sub", Qt::CaseInsensitive)) << boxes.lastPrompt().toStdString();
        EXPECT_EQ(boxes.calls().first().title, Application_Title) << "no title of the window's own";
    }
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_EQ(Branch("ItemMaster", teak), "Q") << "the marks of All were rolled back";
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary WHERE WsKey='" + Workstation_Key() + "'"), 1.0) << "the earlier rows stay";
    // A wait cursor set for the request must be taken off on the failing path too; otherwise it
    // would cover the application from then on.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The window is still there for the next request.
    putBack.now();
    // The same window is used again, to show that the failure left nothing in it that blocks a new
    // request.
    w.CmdView_Click();
    EXPECT_EQ(Shown, QStringList{"ItemStkSumm"});
    EXPECT_EQ(Branch("ItemMaster", teak), "QB") << "another workstation's mark stays beside this one's";
}

// The valued stock summary and Form 201C name the items valued at a cost
// kept for want of a purchase, as the year end names its items; a line the
// item's unit cannot count stops the request with the item and the bill.
TEST_F(Report_Window, ValuedStockNamesItemsWithoutACostAndRefusesALineItCannotCount)
{
    Insert("UnitMast", {{"Autotrno", 2}, {"Code", "PCS"}, {"Name", "Pieces"}});
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    // No opening and no purchase, so there is nothing to value it from. It is counted in pieces,
    // which matters for the last part of the test.
    const qint32 never = Item("NB", "Never bought", 0, 1, 0, 1, {{"UnitAuto", 2}});
    const qint32 teak = Item("TK", "Teak", 10, 1, 1000);
    // Opened with 2, both sent back and one sold: no cost of the year either.
    const qint32 returned = Item("RT", "Returned", 2, 100, 200);
    // The stock left is 0 - 5 = -5 for the first item and 2 - 2 - 1 = -1 for the returned one,
    // counting the debit note below. The latter is valued at its opening cost of 100, hence
    // -100.00. Teak keeps 8 of its opening 10, has a cost and is not named.
    Document("Inv_Mast", "S-1", QDate(2019, 6, 1), party, {{never, 5, 500}, {teak, 2, 300}, {returned, 1, 150}});
    Document("db_Mast", "DN-1", QDate(2019, 5, 1), party, {{returned, 2, 200}});
    for (const char *mode : {"ItemStkSummVal", "FORM201C", "ItemStkSumm"}) {
        SCOPED_TRACE(mode);
        Report_Mode = mode;
        FrmReport w;
        w.Form_Load();
        test::Box_Answers boxes;
        Shown.clear();
        w.CmdView_Click();
        // The notice does not stop the report: the viewer is still asked for, unlike the refusal
        // at the end of the test.
        EXPECT_EQ(Shown, QStringList{mode});
        if (QLatin1String(mode) == QLatin1String("ItemStkSumm")) {
            EXPECT_TRUE(boxes.calls().isEmpty()) << "a summary of quantities values nothing";
            continue;
        }
        ASSERT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(boxes.lastPrompt(), "The opening and the purchases less the debit notes of these items come to nothing or less up to "
                                      "31/03/2020, so they have no cost of the year: they are valued at their last known cost, or at "
                                      "nothing; please check their entries:\r\n\r\n"
                                      "NB Never bought: -5.000, value 0.00\r\nRT Returned: -1.000, value -100.00");
    }

    // The bill is made without lines so that its one line can be written by hand with a volume of
    // 1.5 and no pieces. An item counted in pieces cannot take that into its stock.
    const qint32 bill = Document("Pur_Mast", "P-9", QDate(2019, 7, 3), party, {});
    Insert("Pur_Sub", {{"MainAuto", bill}, {"ItemAuto", never}, {"Qty", 0}, {"CFT", 1.5}, {"Amount", 900}});
    Report_Mode = "ItemStkSummVal";
    FrmReport w;
    w.Form_Load();
    test::Box_Answers boxes;
    Shown.clear();
    w.CmdView_Click();
    // Here the request ends before the viewer, and the box names both the item and the bill to
    // correct.
    EXPECT_TRUE(Shown.isEmpty());
    EXPECT_EQ(boxes.lastPrompt(), "NB Never bought is counted in pieces, but purchase bill P-9 of 03/07/2019 gives it a volume without a "
                                  "number of pieces: its stock cannot be added up. Please key the pieces on that bill.");
    // Teak's row comes from the last round of the loop above. Exactly one means the refused
    // request neither cleared the summary nor added to it.
    EXPECT_EQ(Number("SELECT COUNT(*) FROM ItemSummary WHERE WsKey='" + Workstation_Key() + "' AND ItemCode='TK'"), 1.0)
        << "the earlier rows stay";
}

// The valued stock summary's To box keyed as a clerk keys it, from a date
// whose month is shorter than the day typed (30/09 then 31/03, 28/02 then
// 31/01): the box keeps the date typed and the report runs to it, the
// year's last day and its sales included.
TEST_F(Report_Window, TheValuedStockRunsToTheDateTypedInItsToBox)
{
    const qint32 party = Ledger("P1", "Ganesh Saw Mill");
    const qint32 teak = Item("TK", "Teak", 10, 100, 1000);
    // The sales are of 1, 2 and 4 pieces, so the total tells which bills were counted: 7 up to 31
    // March, 5 up to 30 March without the 2, and 4 up to 31 January.
    Document("Inv_Mast", "S-30", QDate(2020, 3, 30), party, {{teak, 1, 150}});
    Document("Inv_Mast", "S-31", QDate(2020, 3, 31), party, {{teak, 2, 300}});
    Document("Inv_Mast", "S-J", QDate(2020, 1, 31), party, {{teak, 4, 600}});
    using test::Date_Reach;
    struct Case {
        const char *what;
        QDate shown;
        test::Date_Keying how; // the characters clicked: 1 the day, 4 the month, 8 the year, -1 beside
        const char *typed;
        QDate to;
        double sold;
    };
    // Starting months too short for the typed day. Typing 31 over the day of 30/09 gives a date
    // that does not exist until the month is typed as well, and the box must not settle on another
    // day in the meantime.
    const QDate september(2019, 9, 30), february(2020, 2, 28);
    const Case cases[] = {
        {"one click on the day", september, {Date_Reach::Click, 1}, "31032020", QDate(2020, 3, 31), 7},
        {"one click beside the date", february, {Date_Reach::Click, -1}, "31012020", QDate(2020, 1, 31), 4},
        {"a second click, on another part", september, {Date_Reach::Second_Click, 1, 4}, "31032020", QDate(2020, 3, 31), 7},
        {"a second click on the year", february, {Date_Reach::Second_Click, 4, 8}, "31/01/2020", QDate(2020, 1, 31), 4},
        {"Enter from the From box", september, {Date_Reach::Enter}, "31032020", QDate(2020, 3, 31), 7},
        {"typed as the window opens", september, {Date_Reach::Typed_Ahead}, "01042019\r31032020", QDate(2020, 3, 31), 7},
        {"the day before", september, {Date_Reach::Click, 4}, "30032020", QDate(2020, 3, 30), 5},
    };
    // Reads the quantity sold from the summary rows that View fills for this workstation, so it is
    // run again after each request.
    const QString sold = QString("SELECT sALEQty FROM ItemSummary WHERE Autotrno=%1 AND WsKey='%2'").arg(teak).arg(Workstation_Key());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report_Mode = "ItemStkSummVal";
        FrmReport w;
        w.Form_Load();
        w.DTPicker6->setValue(c.shown);
        Shown.clear();
        test::Keyboard kb;
        // A function rather than the widget itself, so that the box is looked up when the keyboard
        // reaches it.
        const auto to = [&w] { return static_cast<QWidget *>(w.DTPicker6); };
        // Keys typed ahead have to be lined up before the window appears. The other ways of
        // reaching the box need a window that is shown and active, so they come after it.
        if (c.how.reach == Date_Reach::Typed_Ahead)
            test::Key_Date(kb, &w, to, c.how, QString::fromLatin1(c.typed));
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        if (c.how.reach != Date_Reach::Typed_Ahead)
            test::Key_Date(kb, &w, to, c.how, QString::fromLatin1(c.typed));
        // Alt+V is the shortcut of the View button, pressed straight after the last digit, with no
        // other key to leave the date box first.
        kb.altKey('v');
        ASSERT_TRUE(kb.run(30));
        EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
        // The From box must be as it was. In the typed-ahead case 01042019 is keyed into it first,
        // and the carriage return moves on to the To box.
        EXPECT_EQ(w.DTPicker5->value().toDate(), QDate(2019, 4, 1));
        EXPECT_EQ(w.DTPicker6->value().toDate(), c.to) << "shown " << w.DTPicker6->text().toStdString();
        EXPECT_EQ(Shown, QStringList{"ItemStkSummVal"});
        EXPECT_EQ(Number(sold), c.sold);
    }

    // 31/04 is refused by its name and stays typed; View waits for a date
    // the box can take and runs to it.
    Report_Mode = "ItemStkSummVal";
    FrmReport w;
    w.Form_Load();
    w.DTPicker6->setValue(september);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    Shown.clear();
    test::Keyboard kb;
    // Character 4 lies in the month, so the click lands there, yet the eight digits are still
    // taken as a whole date from the day onwards.
    kb.clickText([&w] { return static_cast<QWidget *>(w.DTPicker6); }, 4).type("31042020");
    kb.answer("31/04/2020 does not exist: April 2020 has 30 days.");
    // View is refused with the same message, because the date in the box is still the one that
    // does not exist.
    kb.altKey('v').answer("31/04/2020 does not exist");
    // A step of the script, so it looks at the window between the refusal and the next typing.
    // After run() the box would already hold the valid date.
    kb.check([&] {
        EXPECT_EQ(w.DTPicker6->text(), "31/04/2020");
        // The text and the value part company here: the box shows what was typed while its value
        // stays at the last date it could take.
        EXPECT_EQ(w.DTPicker6->value().toDate(), september) << "nothing adjusted";
        EXPECT_TRUE(Shown.isEmpty()) << "no report on the date shown before";
    });
    kb.type("31032020").altKey('v');
    ASSERT_TRUE(kb.run(30));
    EXPECT_EQ(Shown, QStringList{"ItemStkSummVal"});
    // The sum for 31 March, so the report ran to the date finally typed and not to 30 September,
    // which would give 0.
    EXPECT_EQ(Number(sold), 7.0);
}

TEST_F(Report_Window, DepreciationReportRebuildsTheScheduleOfTheYear)
{
    // An opening balance of 100000 at 15 per cent, flagged for depreciation.
    const qint32 machine = Ledger("MC", "Machinery", {{"OP_BAL", 100000}, {"DeprecitionReq", 1}, {"DeprecitionRate", 15}});
    auto line = [&](const char *type, const char *date, double amount) {
        Insert("mast_trm", {{"code", machine}, {"amount", amount}, {"typetra", type}, {"tr_date", QDate::fromString(date, "yyyy-MM-dd")}});
    };
    // The two purchases lie on either side of the half-year line: 30 September goes to above180
    // and 1 October to Below180. A day's shift in the comparison would move one of them.
    line("BP", "2019-09-30", 20000);
    line("CP", "2019-10-01", 10000);
    line("BR", "2019-12-15", 5000);
    Report_Mode = "rptDepreciation";
    FrmReport w;
    w.Form_Load();
    w.CmdView_Click();
    ASSERT_EQ(Shown, QStringList{"rptDepreciation"});
    Report &rep = Report_Instance("rptDepreciation");
    // This mode has no date boxes, so both dates come from the accounting year.
    EXPECT_EQ(rep.formulaText(4), "Date(2019,4,1)");
    EXPECT_EQ(rep.formulaText(5), "Date(2020,3,31)");
    const Layout l = Bind_Report("rptDepreciation")->run();
    ASSERT_FALSE(l.pages.isEmpty());
    const Page &p = l.pages.first();
    // The total is 100000 + 20000 + 10000 - 5000 = 125000. The full rate on 115000 gives 17250 and
    // half the rate on the 10000 bought late gives 750, together 18000, which leaves 107000.
    const QStringList expected[] = {{"above180", "20000.00"}, {"Below180", "10000.00"}, {"Deletion", "5000.00"},
                                    {"Total", "125000.00"},   {"DepreciationAmt", "18000.00"}, {"ClBal", "107000.00"}};
    for (const QStringList &e : expected)
        EXPECT_EQ(p.texts(e[0]), QStringList{e[1]}) << e[0].toStdString();
}

TEST_F(Report_Window, TheNewMenuEntriesOpenTheirModes)
{
    Register_Launchers();
    Is_Admin = true; // each entry asks its right; an administrator holds them all
    // Control names are matched as written here, and their capitals differ from the modes in
    // places: mnuPuritemDet opens PurItemDet.
    const struct {
        const char *control, *mode;
    } entries[] = {
        {"mnuPurPartyDet", "PurPartyDet"},     {"mnuPurPartySumm", "PurPartySumm"},       {"mnuPuritemDet", "PurItemDet"},
        {"mnuPuritemSumm", "PurItemSumm"},     {"mnuStockDetailQty", "ItemStkDetail"},    {"mnuStockDetailVal", "ItemStkDetailVal"},
        {"mnuStockSummaryQty", "ItemStkSumm"}, {"mnuStockSummaryVal", "ItemStkSummVal"},  {"form201c", "FORM201C"},
    };
    QStringList headings;
    // Replaces the window's opener with one that loads a window, notes its heading and lets it go.
    // The heading shows that the mode was set before the window was opened, not afterwards.
    Register_Menu_Window("FrmReport", [&] {
        FrmReport w;
        w.Form_Load();
        headings << w.lblCaption->text();
    });
    for (const auto &e : entries) {
        const Menu_Entry *entry = Find_Menu_Entry(e.control);
        // Checked first because the entry is dereferenced on the next line.
        ASSERT_TRUE(entry) << e.control;
        EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened) << e.control;
        EXPECT_EQ(Report_Mode, e.mode);
    }
    // The headings follow the order of the entries above, so a new entry needs its heading at the
    // same place.
    EXPECT_EQ(headings, (QStringList{"Partywise Purchase Detail", "Partywise Purchase Summary", "Itemwise Purchase Detail",
                                     "Itemwise Purchase Summary", "Item Stock Detail", "Item Stock Detail With Value",
                                     "Item Stock Summary", "Item Stock Summary With Value", "Form 201 C "}));
    // The opener above refers to the local list of headings and must not stay registered once this
    // test has ended.
    Register_Launchers(); // the real window again for the tests that follow
}

} // namespace
