// The preview window: the request, the shared instances, the empty preview
// for keys without a document, failures while binding, paging and resize.
#include "viewer/RepForm.h"

#include "core/session.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QSet>

using namespace report;

namespace {

// A one-table document: formula 1 a heading, formula 4 a caption the ledger
// window presets, a detail of names.
ReportDef Small_Document()
{
    ReportDef d;
    d.tables = {{QStringLiteral("ledger"), QString(), QString(), QString(), QString()}};
    // Formulas are numbered from 1 in the order they are appended here, so setFormulaText(4, ...)
    // in the tests reaches Caption. Inserting a name ahead of it would shift that number and send
    // the preset to another heading.
    for (const char *name : {"Company", "Address", "Phone", "Caption"})
        d.formulas << FormulaDef{QLatin1String(name), QString()};
    SectionDef head;
    head.name = QStringLiteral("PageHeaderSection1");
    head.kind = SectionKind::PageHeader;
    for (int i = 0; i < 4; ++i) {
        ObjectDef o;
        o.kind = ObjectDef::Formula;
        o.name = d.formulas[i].name;
        o.source = d.formulas[i].name;
        o.x = i * 120;
        head.objects << o;
    }
    SectionDef detail;
    detail.name = QStringLiteral("Section3");
    detail.kind = SectionKind::Detail;
    detail.height = 20;
    ObjectDef f;
    f.kind = ObjectDef::Field;
    f.name = QStringLiteral("Name");
    // The source is written as table, dot, column. Whatever a block binds to table 1 must
    // therefore yield a column called Name, which is why the queries below alias their literals
    // with AS Name.
    f.source = QStringLiteral("ledger.Name");
    detail.objects << f;
    d.sections = {head, detail};
    return d;
}

// The constructor does all the work: it registers two documents built by the same function, then
// three blocks keyed by request. CashBook and BankBook both fetch the BCLedger instance and so
// share its state, while Bank works on BankTran, whose failure leaves the ledger's instance alone.
struct Registered {
    Registered()
    {
        Register_Report_Document("BCLedger", Small_Document);
        Register_Report_Document("BankTran", Small_Document);
        // The blocks as a family would write them: heading, data, show.
        Register_Binding_Block("CashBook", [] {
            Report &rep = Report_Instance("BCLedger");
            rep.DiscardSavedData();
            Table_Logon(rep);
            Bind_Recordset(rep, 1, Common_Conn, "SELECT 'Cash' AS Name UNION ALL SELECT 'Sales'");
            Company_Heading(rep);
            return &rep;
        });
        // Unlike CashBook this block calls no Bind_Recordset. It still prints rows when CashBook
        // ran earlier, because the recordset bound to the shared BCLedger instance is expected to
        // outlive DiscardSavedData.
        Register_Binding_Block("BankBook", [] {
            Report &rep = Report_Instance("BCLedger");
            rep.DiscardSavedData();
            Table_Logon(rep);
            Company_Heading(rep);
            return &rep;
        });
        Register_Binding_Block("Bank", [] {
            Report &rep = Report_Instance("BankTran");
            Table_Logon(rep);
            // The table does not exist, so the query fails inside the block before it can return a
            // report. The table's name doubles as the marker that the failure test looks for in
            // the message shown.
            Bind_Recordset(rep, 1, Common_Conn, "SELECT Name FROM no_such_table_here");
            return &rep;
        });
    }
};

// The function-local static makes the registrations happen on the first call in the process, while
// the databases and the company globals are set again on each call. Registered blocks and changes
// to shared report instances therefore carry over from one test to the next, and a test that
// depends on a caption or on data must set it itself.
void Use_Report_Fixture()
{
    static Registered once;
    test::Use_Test_Databases();
    Company_Name = "Shree Ram's Timber";
    Company_Address = "Main Road";
    Company_Phone = "12345";
}

} // namespace

// No report is requested and Load is not called, so this covers the bare window. A null text in
// the table, as for Command1, means that the button's caption is left unchecked. In the resize
// loop the viewer must follow the form to each size while Frame1 keeps the position it had after
// show.
TEST(RepForm, WindowHasItsCaptionButtonsAndFillsTheClientArea)
{
    RepForm form;
    EXPECT_EQ(form.windowTitle(), "Velmora place for Software Devlopemnt...      ");
    const struct { const char *name, *text, *tip; } buttons[] = {
        {"CmdFirst", "&First", ""}, {"CmdPrev", "&Previous", "Move Previous"}, {"CmdNext", "&Next", "Move Next"},
        {"CmdLast", "&Last", "Move Last"}, {"CmdExit", "E&xit", "Exit Window"}, {"Command1", nullptr, "Printer Setup"}};
    for (const auto &b : buttons) {
        auto *w = form.findChild<QPushButton *>(b.name);
        ASSERT_TRUE(w) << b.name;
        if (b.text) {
            EXPECT_EQ(w->text(), b.text);
        }
        EXPECT_EQ(w->toolTip(), b.tip);
    }
    ASSERT_TRUE(form.findChild<QWidget *>("Frame1"));
    form.show();
    QPoint framePos = form.findChild<QWidget *>("Frame1")->pos();
    for (QSize size : {QSize(400, 300), QSize(1200, 900), QSize(640, 200)}) {
        form.resize(size);
        QApplication::processEvents();
        EXPECT_EQ(form.viewer()->geometry(), QRect(QPoint(0, 0), form.size()));
        EXPECT_EQ(form.findChild<QWidget *>("Frame1")->pos(), framePos);
    }
}

// Each key gets a fresh form because Load reads the global Report_Key. An unknown or document-less
// key must be quiet: no report source, page count 0, a current page that stays 0 when Next is
// clicked, and, after the whole loop, no message box and no override cursor left behind.
TEST(RepForm, KeysWithoutADocumentOpenAnEmptyPreview)
{
    Use_Report_Fixture();
    test::Box_Answers boxes;
    for (const char *key : {"voucher", "Company", "Document", "BillSeries", "FormMas", "lengthrangemaster",
                            "Voucher", "B2CDetail", "no such key"}) {
        Report_Key = key;
        RepForm form;
        form.Load();
        EXPECT_EQ(form.viewer()->reportSource(), nullptr) << key;
        EXPECT_EQ(form.viewer()->pageCount(), 0) << key;
        form.findChild<QPushButton *>("CmdNext")->click();
        EXPECT_EQ(form.viewer()->currentPage(), 0);
    }
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RepForm, SharedInstanceKeepsWhatARequesterSetAcrossRequests)
{
    Use_Report_Fixture();
    // The ledger window presets the caption, then asks for the cash book.
    Report_Instance("BCLedger").setFormulaText(4, Formula_Text("Cash Book"));
    Report_Key = "CashBook";
    {
        RepForm form;
        form.Load();
        ASSERT_EQ(form.viewer()->pageCount(), 1);
        const Page &p = form.viewer()->layout().pages[0];
        EXPECT_EQ(p.texts("Company"), QStringList{"Shree Ram's Timber"}); // apostrophe escaped for the formula
        EXPECT_EQ(p.texts("Caption"), QStringList{"Cash Book"});
        EXPECT_EQ(p.texts("Name"), (QStringList{"Cash", "Sales"}));
    }
    // The bank book binds no data of its own and sets no caption: both stay.
    Report_Key = "BankBook";
    RepForm form;
    form.Load();
    const Page &p = form.viewer()->layout().pages[0];
    EXPECT_EQ(p.texts("Caption"), QStringList{"Cash Book"});
    EXPECT_EQ(p.texts("Name"), (QStringList{"Cash", "Sales"}));
    // Comparing addresses shows that both requests worked on one object, not on two reports that
    // happen to hold equal text.
    EXPECT_EQ(&Report_Instance("BCLedger"), form.viewer()->reportSource());
}

TEST(RepForm, PrinterSetupActsOnTheShownReport)
{
    Use_Report_Fixture();
    QStringList opened;
    RepForm::Set_Printer_Dialog([&](Report &rep, QWidget *) { opened << rep.name(); });
    Report_Key = "CashBook";
    RepForm form;
    form.Load();
    form.findChild<QPushButton *>("Command1")->click();
    Report_Key = "Company";
    RepForm empty;
    empty.Load();
    empty.findChild<QPushButton *>("Command1")->click();
    // Two clicks but one entry: the first form shows BCLedger, the second was opened for a key
    // without a document, so its button must not reach the dialog callback.
    EXPECT_EQ(opened, QStringList{"BCLedger"});
}

TEST(RepForm, AFailureWhileBindingClosesTheViewerAndTellsTheRequester)
{
    Use_Report_Fixture();
    test::Box_Answers boxes;
    Report_Key = "Bank";
    RepForm::Show_Report(nullptr); // returns at once: the viewer never opens
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    EXPECT_TRUE(boxes.lastPrompt().contains("no_such_table_here"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(RepForm, TheHourglassShowsWhileTheBlockBindsAndGoesEitherWay)
{
    Use_Report_Fixture();
    // What the pointer was while the block ran; -1 for no override at all.
    int during = -1;
    bool fail = false;
    // The lambda captures during and fail by reference, so one registered block serves both runs:
    // it records the cursor first, and then either binds good data or fails on the missing table,
    // depending on fail.
    Register_Binding_Block("Trial", [&] {
        const QCursor *c = QApplication::overrideCursor();
        during = c ? int(c->shape()) : -1;
        if (fail)
            Bind_Recordset(Report_Instance("BCLedger"), 1, Common_Conn, "SELECT Name FROM no_such_table_here");
        Report &rep = Report_Instance("BCLedger");
        Bind_Recordset(rep, 1, Common_Conn, "SELECT 'Cash' AS Name");
        return &rep;
    });
    Report_Key = "Trial";
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        RepForm form;
        form.Load();
        EXPECT_EQ(during, int(Qt::WaitCursor));
        EXPECT_EQ(form.viewer()->pageCount(), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Resetting to -1 makes the second check meaningful; otherwise the wait cursor recorded by the
    // successful run would satisfy it even if the failing block had not run.
    during = -1;
    fail = true;
    {
        test::Box_Answers boxes;
        RepForm::Show_Report(nullptr);
        EXPECT_EQ(during, int(Qt::WaitCursor));
        EXPECT_EQ(boxes.calls().size(), 1);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Back to a key that binds nothing; the block above points at this test's locals.
    Register_Binding_Block("Trial", []() -> Report * { return nullptr; });
}

TEST(RepForm, PageButtonsMoveThroughThePreview)
{
    Use_Report_Fixture();
    // An ASSERT that fails below leaves the test before its closing DROP, so a table from an
    // earlier run may still be there.
    Common_Conn.exec("DROP TABLE IF EXISTS rep_names");
    Common_Conn.exec("CREATE TABLE rep_names (Name VARCHAR(20))");
    QStringList values;
    for (int i = 0; i < 120; ++i)
        values << QString("('N%1')").arg(i);
    Common_Conn.exec("INSERT INTO rep_names VALUES " + values.join(','));
    Register_Binding_Block("SumLed", [] {
        Register_Report_Document("SumLed", Small_Document);
        Report &rep = Report_Instance("SumLed");
        Bind_Recordset(rep, 1, Common_Conn, "SELECT Name FROM rep_names");
        return &rep;
    });
    Report_Key = "SumLed";
    RepForm form;
    form.Load();
    const int pages = form.viewer()->pageCount();
    // 120 rows at the detail height of 20 need 2400 points, which gives the more than two pages
    // that the button steps need to tell Next from Last.
    ASSERT_GT(pages, 2);
    auto click = [&](const char *name) { form.findChild<QPushButton *>(name)->click(); return form.viewer()->currentPage(); };
    EXPECT_EQ(form.viewer()->currentPage(), 1);
    // The ends are limits: Previous on page 1 stays on 1, and Next on the last page stays there.
    EXPECT_EQ(click("CmdPrev"), 1);
    EXPECT_EQ(click("CmdNext"), 2);
    EXPECT_EQ(click("CmdLast"), pages);
    EXPECT_EQ(click("CmdNext"), pages);
    EXPECT_EQ(click("CmdFirst"), 1);
    Common_Conn.exec("DROP TABLE rep_names");
}

TEST(RepForm, CatalogueHoldsEveryKeyOnceWithItsFixedReport)
{
    QSet<QString> keys, reports;
    int entries = 0;
    for (const Catalogue_Entry &e : Report_Catalogue()) {
        ++entries;
        for (const QString &k : e.keys) {
            EXPECT_FALSE(keys.contains(k)) << k.toStdString();
            keys << k;
        }
        if (!e.report.isEmpty())
            reports << e.report;
    }
    // There are more keys than entries, so some entries answer to several keys. Both totals have
    // to be raised together with any addition to the catalogue, and the loop above rejects a key
    // listed twice.
    EXPECT_EQ(entries, 73);
    EXPECT_EQ(keys.size(), 79);
    // The ledger window's checklists, which the system's own catalogue lacked.
    EXPECT_EQ(Find_Report_Key("ChkCashP")->chain, 1);
    EXPECT_EQ(Find_Report_Key("ChkCashR")->report, "ChkList");
    EXPECT_EQ(Find_Report_Key("Bank ReconU")->report, "BRecList");
    EXPECT_EQ(Find_Report_Key("voucher"), nullptr);
    EXPECT_EQ(Find_Report_Key("SaleItemSumm")->chain, 3);
}
