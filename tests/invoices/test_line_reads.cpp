// An invoice window reads, rewrites and removes its document's lines through
// the lines' index on their document, and steps through and lists the
// invoices of its kind through theirs, never by a scan of the year: the
// server's plan of each statement the window sends while it is opened,
// moved, saved, edited and deleted, among other invoices' lines.

#include "gst_fixture.h"

#include "invoices/frmInvoiceGST11.h"
#include "lookup/request.h"

#include <QRegularExpression>

#include <initializer_list>
#include <tuple>

namespace {

class Line_Reads : public Gst_Fixture {
protected:
    void SetUp() override
    {
        Gst_Fixture::SetUp();
        // Other invoices' lines, enough that a scan and an index look up differ in cost.
        QStringList lines, pieces;
        for (int i = 0; i < 600; ++i) {
            lines << QString("(%1, %2, 1, 100)").arg(1000 + i / 3).arg(Item_B);
            pieces << QString("(%1, %2, 1)").arg(1000 + i / 3).arg(Item_A);
        }
        Year_Conn.exec("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount) VALUES " + lines.join(','));
        Year_Conn.exec("INSERT INTO Inv_Multisub (MainAuto, ItemAuto, Qty) VALUES " + pieces.join(','));
        // And invoices of other kinds, which the window steps over.
        QStringList invoices;
        for (int i = 0; i < 300; ++i)
            invoices << QString("(%1, 0, 2, %2)").arg(2000 + i).arg(Party);
        Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto) VALUES " + invoices.join(','));
        Year_Conn.execute("ANALYZE TABLE Inv_Mast, Inv_Sub, Inv_Multisub");
    }
};

TEST_F(Line_Reads, OpeningMovingSavingAndDeletingAnInvoiceReachItsLinesByTheirIndex)
{
    frmInvoiceGST11 w;
    const QStringList sent = test::Statements_Sent(Year_Conn, [&] {
        w.Form_Load();
        for (int invoice = 0; invoice < 3; ++invoice) {
            w.CmdAdd_Click();
            Key_Goods(w, Item_B, "10", "100");
            Key_Goods(w, Item_A, "2.5", "150", "100");
            Choose_Tax(w, Gst18, "GST");
            w.Show_Invoice_Totals();
            ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
        }
        for (int mode : {1, 3, 3, 2, 4})
            w.Navigate(mode);
        w.CmdEdit_Click();
        Type(w, 0, 7, "120");
        ASSERT_TRUE(w.CmdSave_Click());
        boxes.queue(vbYes);
        w.CmdDelete_Click();
    });
    ASSERT_EQ(Count("Inv_Mast", "EntryMode = 2 AND BillMode = 1"), 2) << "the three saved, the last deleted";

    // Every statement on the lines: none scans them, and those that pick
    // the lines by their document go through the document's index.
    const QRegularExpression onLines("\\b(inv_sub|inv_multisub)\\b", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression byDocument("\\bwhere\\b.*\\bmainauto\\s*=",
                                        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QMap<QString, int> kinds;
    for (const QString &sql : sent) {
        if (!onLines.match(sql).hasMatch())
            continue;
        const QString verb = sql.trimmed().section(' ', 0, 0).toLower();
        if (verb != "select" && verb != "delete" && verb != "update")
            continue;
        const bool picksByDocument = byDocument.match(sql).hasMatch();
        if (picksByDocument)
            ++kinds[verb];
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + sql);
        for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
            const QString table = plan.text("table").toLower();
            if (table != "inv_sub" && table != "inv_multisub")
                continue;
            const QString access = plan.text("type");
            EXPECT_TRUE(access != "ALL" && access != "index") << "a scan of " << table.toStdString() << " for: " << sql.toStdString();
            if (picksByDocument)
                EXPECT_EQ(plan.text("key").toLower().toStdString(), "ix_mainauto") << sql.toStdString();
        }
    }
    // The moves and the count step through the invoices of the window's kind
    // by their index too: the newest, first, last, next and previous bill
    // each by one seek in the kind's index (the server reads no bill for
    // them), and the count from the kind's narrowest index.
    const QRegularExpression byKind("\\bentrymode\\s*=", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression seek("^select\\s+(min|max)\\s*\\(", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression count("^select\\s+count\\s*\\(", QRegularExpression::CaseInsensitiveOption);
    int kindReads = 0, seeks = 0, counts = 0;
    for (const QString &sql : sent) {
        if (!byKind.match(sql).hasMatch() || !sql.trimmed().startsWith("select", Qt::CaseInsensitive))
            continue;
        ++kindReads;
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + sql);
        if (seek.match(sql.trimmed()).hasMatch()) {
            ++seeks;
            // The server seeks while it plans: either it found the bill or none is there.
            plan.moveFirst();
            const QString extra = plan.text("Extra");
            EXPECT_TRUE(extra == "Select tables optimized away" || extra == "No matching min/max row")
                << sql.toStdString() << ": " << extra.toStdString();
            continue;
        }
        const bool counting = count.match(sql.trimmed()).hasMatch();
        counts += counting;
        for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
            if (plan.text("table").compare("inv_mast", Qt::CaseInsensitive) != 0)
                continue;
            EXPECT_TRUE(plan.text("type") != "ALL" && plan.text("type") != "index") << sql.toStdString();
            if (counting)
                EXPECT_EQ(plan.text("key").toLower().toStdString(), "ix_billmode_entrymode") << sql.toStdString();
        }
    }
    EXPECT_GT(kindReads, 5);
    EXPECT_GE(seeks, 7) << "the newest at the load, five moves and the next or previous beside each";
    EXPECT_GT(counts, 0);

    // Posting the saved and deleted invoices reads and writes the ledgers by
    // their keys, and finds ledgers without an opening balance by its index.
    int ledgerSteps = 0;
    const QRegularExpression onLedgers("^(select\\b.*\\bfrom|update)\\s+master\\b",
                                       QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    for (const QString &sql : sent) {
        if (!onLedgers.match(sql.trimmed()).hasMatch())
            continue;
        ++ledgerSteps;
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + sql);
        for (plan.moveFirst(); !plan.eof(); plan.moveNext())
            if (plan.text("table").compare("master", Qt::CaseInsensitive) == 0)
                EXPECT_TRUE(plan.text("type") != "ALL" && plan.text("type") != "index") << "a scan of the ledgers for: " << sql.toStdString();
    }
    EXPECT_GT(ledgerSteps, 5);
    EXPECT_GT(kinds.value("select"), 5) << "the lines read at each move and after each save";
    EXPECT_GT(kinds.value("delete"), 0) << "the lines rewritten and removed";
}

// The find-by-number list of the window's kind comes from the kind's index
// alone, in bill-date order: the invoices are neither sorted nor read row
// by row, among as many invoices of the kind as of another.
TEST_F(Line_Reads, TheListOfTheKindComesFromItsIndexInDateOrder)
{
    QStringList invoices;
    for (int i = 0; i < 300; ++i)
        invoices << QString("(%1, 2, 1, %2, '2019-%3-01', 'K%1', 100)").arg(3000 + i).arg(Party).arg(4 + i % 9, 2, 10, QChar('0'));
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto, BillDate, BillNo, NetAmount) VALUES " + invoices.join(','));
    Year_Conn.execute("ANALYZE TABLE Inv_Mast");
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdView_Click();
    ASSERT_TRUE(Help_Sql.contains("order by Billdate", Qt::CaseInsensitive)) << Help_Sql.toStdString();
    db::Recordset plan = Year_Conn.execute("EXPLAIN " + Help_Sql);
    int invoiceReads = 0;
    for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
        const QString extra = plan.text("Extra");
        EXPECT_FALSE(extra.contains("filesort", Qt::CaseInsensitive)) << plan.text("table").toStdString() << ": " << extra.toStdString();
        if (plan.text("table").compare("inv_mast", Qt::CaseInsensitive) != 0)
            continue;
        ++invoiceReads;
        EXPECT_TRUE(plan.text("key").startsWith("ix_BillMode_EntryMode", Qt::CaseInsensitive)) << plan.text("key").toStdString();
        EXPECT_TRUE(extra.contains("Using index", Qt::CaseInsensitive)) << extra.toStdString();
    }
    EXPECT_EQ(invoiceReads, 1);
}

// The same list as the window reads it, a page at a time: its first page,
// the page after a bill and a day's bills seek through the kind's index and
// read it in its order, the bill a page follows found by its key; read to
// its end, the pages hold the statement's rows in the statement's order.
TEST_F(Line_Reads, TheListOfTheKindIsReadPageByPageThroughItsIndex)
{
    QStringList invoices;
    for (int i = 0; i < 2 * Page_Rows + 11; ++i)
        invoices << QString("(%1, 2, 1, %2, '2019-%3-01', 'K%4', %5)")
                        .arg(3000 + i)
                        .arg(i == 5 ? 999999 : Party) // a bill whose party is not there is not listed
                        .arg(4 + i % 9, 2, 10, QChar('0'))
                        .arg(i % 40)
                        .arg(i % 7 == 0 ? QString("NULL") : QString::number(100 + i));
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto, BillDate, BillNo, NetAmount) VALUES " + invoices.join(','));
    Year_Conn.execute("ANALYZE TABLE Inv_Mast");
    Paged_List pages;
    QString whole;
    Set_Lookup_Window_Opener([&] {
        pages = Help_Pages;
        whole = Help_Sql;
        Clear_Help_Values();
    });
    frmInvoiceGST11 w;
    w.Form_Load();
    w.CmdView_Click();
    No_Lookup_Answer();
    ASSERT_TRUE(pages.isSet());

    const QStringList statements = {Paged_Rows_Sql(pages, QString(), QVariant(), Page_Rows),
                                    Paged_Rows_Sql(pages, QString(), 3005, Page_Rows),
                                    Paged_Rows_Sql(pages, Paged_Day_Condition(pages, 2, QDate(2019, 6, 1)), QVariant(), Page_Rows),
                                    Paged_Rows_Sql(pages, Paged_Text_Condition(pages, 1, "k1"), 3005, Page_Rows)};
    int anchors = 0, bills = 0;
    for (const QString &sql : statements) {
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + sql);
        for (plan.moveFirst(); !plan.eof(); plan.moveNext()) {
            const QString table = plan.text("table"), extra = plan.text("Extra");
            EXPECT_FALSE(extra.contains("filesort", Qt::CaseInsensitive)) << table.toStdString() << ": " << extra.toStdString();
            if (table.compare("inv_mast", Qt::CaseInsensitive) != 0)
                continue;
            if (plan.text("type") == "const") { // the bill the page follows, by its key
                EXPECT_EQ(plan.text("key"), "PRIMARY") << sql.toStdString();
                ++anchors;
                continue;
            }
            ++bills;
            EXPECT_TRUE(plan.text("key").startsWith("ix_BillMode_EntryMode", Qt::CaseInsensitive)) << sql.toStdString();
            EXPECT_TRUE(plan.text("type") == "ref" || plan.text("type") == "range") << sql.toStdString();
            EXPECT_TRUE(extra.contains("Using index", Qt::CaseInsensitive)) << extra.toStdString();
        }
    }

    EXPECT_EQ(anchors, 2);
    EXPECT_EQ(bills, statements.size());

    db::Recordset all = Year_Conn.execute(whole);
    QStringList expected, read;
    for (int i = 0; i < all.recordCount(); ++i)
        expected << db::Recordset::toText(all.valueAt(i, 0));
    QVariant after;
    for (;;) {
        db::Recordset page = Year_Conn.execute(Paged_Rows_Sql(pages, QString(), after, Page_Rows));
        for (int i = 0; i < page.recordCount(); ++i)
            read << db::Recordset::toText(page.valueAt(i, 0));
        if (page.recordCount() < Page_Rows)
            break;
        after = page.valueAt(page.recordCount() - 1, 0);
    }
    EXPECT_GT(expected.size(), 2 * Page_Rows);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(Year_Conn.scalar(Paged_Count_Sql(pages, QString())).toInt(), expected.size());
}

} // namespace

namespace {

// A kind's list is read page by page only where the kind's index gives its
// order: both modes named; any other kind's list is read whole.
TEST(Bill_List_Pages_Of, OnlyAKindNamingBothModesIsPaged)
{
    const struct {
        const char *kind;
        bool paged;
    } cases[] = {
        {" Where  EntryMode=2 And BillMode = 4", true},
        {"Where EntryMode = 2 And BillMode = 3", true},
        {"EntryMode=0 And BillMode = 1", true},
        {" Where BillMode = 3", false},
        {"", false},
        {" Where EntryMode=2 And BillMode = 1 Or BillMode = 2", false},
    };
    for (const auto &c : cases) {
        const Paged_List list = Bill_List_Pages("Inv_Mast", c.kind);
        EXPECT_EQ(list.isSet(), c.paged) << c.kind;
        if (list.isSet())
            EXPECT_FALSE(list.where.startsWith("where", Qt::CaseInsensitive)) << c.kind;
    }
}

} // namespace

namespace {

// Stepping through the kind's bills, among bills of other kinds between
// them and with their dates out of their order: the window moves in the
// bills' order within the kind, shows each bill's number and the count of
// the kind, and sets the moves' buttons, as it always has.
TEST_F(Line_Reads, BrowsingTheKindStepsInItsOrderAndShowsEachBill)
{
    QStringList invoices;
    for (const auto &[id, kind, billNo, date] : std::initializer_list<std::tuple<int, int, const char *, const char *>>{
             {1500, 1, "K1", "2019-09-01"}, {2350, 1, "K2", "2019-05-01"}, {2351, 3, "C1", "2019-05-02"},
             {2360, 1, "K3", "2019-12-01"}, {2370, 3, "C2", "2019-04-02"}, {2400, 1, "K4", "2019-06-01"}})
        invoices << QString("(%1, 2, %2, %3, '%4', '%5', 100)").arg(id).arg(kind).arg(Party).arg(billNo, date);
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto, BillNo, BillDate, NetAmount) VALUES "
                   + invoices.join(','));
    Year_Conn.exec(QString("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto, BillNo) VALUES (2380, 1, 1, %1, 'G1')").arg(Party));
    Year_Conn.execute("ANALYZE TABLE Inv_Mast");

    frmInvoiceGST11 w;
    QStringList seen;
    auto shown = [&](const char *step) {
        seen << QString("%1: %2 %3 %4 [%5%6%7%8]")
                    .arg(step)
                    .arg(w.Record_Id)
                    .arg(w.txt[0]->text())
                    .arg(w.LblREcNo->text())
                    .arg(w.CmdFirst->isEnabled())
                    .arg(w.CmdPrev->isEnabled())
                    .arg(w.CmdNext->isEnabled())
                    .arg(w.CmdLast->isEnabled());
    };
    w.Form_Load();
    shown("load");
    for (const auto &[mode, step] : std::initializer_list<std::pair<int, const char *>>{
             {1, "first"}, {2, "previous"}, {3, "next"}, {3, "next"}, {3, "next"}, {3, "next"},
             {2, "previous"}, {2, "previous"}, {4, "last"}, {2, "previous"}, {2, "previous"}, {2, "previous"}, {2, "previous"}}) {
        w.Navigate(mode);
        shown(step);
    }
    // The first, previous, next and last buttons' states in brackets.
    const QStringList expected = {
        "load: 2400 K4 Total Records: 4 [1111]",
        "first: 1500 K1 Total Records: 4 [0011]",
        "previous: 1500 K1 Total Records: 4 [0011]",
        "next: 2350 K2 Total Records: 4 [1111]",
        "next: 2360 K3 Total Records: 4 [1111]",
        "next: 2400 K4 Total Records: 4 [1100]",
        "next: 2400 K4 Total Records: 4 [1100]",
        "previous: 2360 K3 Total Records: 4 [1111]",
        "previous: 2350 K2 Total Records: 4 [1111]",
        "last: 2400 K4 Total Records: 4 [1100]",
        "previous: 2360 K3 Total Records: 4 [1111]",
        "previous: 2350 K2 Total Records: 4 [1111]",
        "previous: 1500 K1 Total Records: 4 [0011]",
        "previous: 1500 K1 Total Records: 4 [0011]",
    };
    EXPECT_EQ(seen.join('\n').toStdString(), expected.join('\n').toStdString());
}

} // namespace
