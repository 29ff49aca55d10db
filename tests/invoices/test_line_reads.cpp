// An invoice window reads, rewrites and removes its document's lines through
// the lines' index on their document, and steps through and lists the
// invoices of its kind through theirs, never by a scan of the year: the
// server's plan of each statement the window sends while it is opened,
// moved, saved, edited and deleted, among other invoices' lines.

#include "gst_fixture.h"

#include "invoices/frmInvoiceGST11.h"
#include "lookup/request.h"

#include <QRegularExpression>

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
    // by their index too.
    const QRegularExpression byKind("\\bentrymode\\s*=", QRegularExpression::CaseInsensitiveOption);
    int kindReads = 0;
    for (const QString &sql : sent) {
        if (!byKind.match(sql).hasMatch() || !sql.trimmed().startsWith("select", Qt::CaseInsensitive))
            continue;
        ++kindReads;
        db::Recordset plan = Year_Conn.execute("EXPLAIN " + sql);
        for (plan.moveFirst(); !plan.eof(); plan.moveNext())
            if (plan.text("table").compare("inv_mast", Qt::CaseInsensitive) == 0)
                EXPECT_TRUE(plan.text("type") != "ALL" && plan.text("type") != "index") << sql.toStdString();
    }
    EXPECT_GT(kindReads, 5);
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

} // namespace
