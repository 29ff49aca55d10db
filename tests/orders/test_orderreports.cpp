// The order reports bound from the year's orders and invoices, preset as
// the report window presets them: the period in fields 4 and 5, and a
// selection on the order date and the picked parties' marker.

#include "orders_fixture.h"

#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "reports/trading/orderreports.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

class Order_Reports : public Orders_Fixture {
protected:
    static constexpr int Other_Party = 43;

    void SetUp() override
    {
        Orders_Fixture::SetUp();
        Register_Order_Reports();
        Reset_Report_Instances();
        // The picked party carries this workstation's marker among others'.
        Year_Conn.exec(QString("UPDATE Master SET branchstr='AQ' WHERE Autotrno=%1").arg(Party));
        Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, CT_CODE, branchstr) VALUES (%1, 'P2', 'Mahesh Timber', 9, 'A')")
                           .arg(Other_Party));
        Year_Conn.exec(QString("INSERT INTO PO_Main (Autotrno, PONo, PODate, PartyPONO, PartyAuto) VALUES"
                               " (1, 'SJO/00001', '2018-05-10', 'PO-7', %1), (2, 'SJO/00002', '2018-06-12', 'PO-3', %1),"
                               " (3, 'SJO/00003', '2018-05-10', 'PO-9', %2), (4, 'SJO/00004', '2018-12-01', 'PO-1', %1)")
                           .arg(Party)
                           .arg(Other_Party));
        Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES"
                               " (1, 1, %1, 10, 275.5, 6), (1, 2, %2, 3, 90, 3), (2, 1, %1, 5, 280, 0),"
                               " (3, 1, %1, 2, 275.5, 0), (4, 1, %1, 8, 275.5, 0)")
                           .arg(Item_B)
                           .arg(Item_A));
        Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, OrderAuto) VALUES"
                       " (500, 'A015', '2018-05-20', 1), (501, 'A011', '2018-05-14', 1), (504, 'A012', '2018-05-14', 1),"
                       " (502, 'A020', '2018-06-20', 2), (503, 'A030', '2018-05-21', 3)");
        Year_Conn.exec(QString("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Rate) VALUES (500, %1, 4, 275.5), (501, %1, 2, 275.5),"
                               " (504, %2, 3, 90), (502, %1, 1, 280), (503, %1, 2, 275.5)")
                           .arg(Item_B)
                           .arg(Item_A));
    }

    // What the report window sets for the period April to September 2018
    // and the parties picked under the marker "Q".
    static report::Report &Preset(const QString &key)
    {
        report::Report &rep = Report_Instance(key);
        rep.setFormulaText(4, Formula_Date(QDate(2018, 4, 1)));
        rep.setFormulaText(5, Formula_Date(QDate(2018, 9, 30)));
        rep.setRecordSelectionFormula("({command.PODate} >= {@Date1} and {command.PODate} <= {@Date2}) and 'Q' in {Command.Branchstr}");
        return rep;
    }
    static QStringList Texts(const report::Layout &l, const QString &object)
    {
        QStringList out;
        for (const report::Page &p : l.pages)
            out << p.texts(object);
        return out;
    }
};

TEST_F(Order_Reports, PendingRegisterListsEveryLineAndCountsThoseStillToInvoice)
{
    Preset("rptPendingOrder");
    report::Report *rep = Bind_Report("rptPendingOrder");
    ASSERT_NE(rep, nullptr);
    const report::Layout l = rep->run();
    EXPECT_EQ(Texts(l, "CompanyName"), QStringList{"Shree Ram's Timber"});
    EXPECT_EQ(Texts(l, "Period"), QStringList{"From 01/04/2018  To 30/09/2018"});
    EXPECT_EQ(Texts(l, "PONo"), (QStringList{"SJO/00001", "SJO/00002"})) << "the other party and December fall outside";
    EXPECT_EQ(Texts(l, "PartyPONo"), (QStringList{"PO-7", "PO-3"}));
    // An order's lines come as the server gives them: compared line by line, in any order.
    const QStringList codes = Texts(l, "ItemCode"), ordered = Texts(l, "Qty"), sold = Texts(l, "SaleQty"), pending = Texts(l, "Pending");
    QStringList lines;
    for (int i = 0; i < codes.size(); ++i)
        lines << codes.value(i) + ' ' + ordered.value(i) + ' ' + sold.value(i) + ' ' + pending.value(i);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.last(), "B 5.000 0.000 5.000") << "the second order's line";
    lines.sort();
    EXPECT_EQ(lines, (QStringList{"A 3.000 3.000 0.000", "B 10.000 6.000 4.000", "B 5.000 0.000 5.000"}))
        << "fully invoiced lines are listed too";
    EXPECT_EQ(Texts(l, "OrderPendingQty"), (QStringList{"4.000", "5.000"}));
    EXPECT_EQ(Texts(l, "PendingLines"), QStringList{"2"});
    EXPECT_EQ(Texts(l, "PendingQty"), QStringList{"9.000"});
    EXPECT_TRUE(Texts(l, "Heading3").value(0).isEmpty()) << "no third heading line is written";

    // Written to a PDF, the register reads back.
    const QString path = QDir(test::Temp_Folder()).filePath("pending.pdf");
    report::Write_Pdf(l, path);
    const QString gs = QStandardPaths::findExecutable("gs");
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char *expected : {"PENDING ORDER REGISTER", "SJO/00001", "10/05/2018", "PO-7", "Ganesh Saw Mill", "Sal Sizes", "275.50",
                                 "Pending Lines : 2"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(Order_Reports, OrderDetailListsTheInvoiceLinesByPartyOrderAndBillNumber)
{
    Preset("rptOrderDetail");
    report::Report *rep = Bind_Report("rptOrderDetail");
    ASSERT_NE(rep, nullptr);
    const report::Layout l = rep->run();
    EXPECT_EQ(Texts(l, "PartyPONo"), (QStringList{"PO-3", "PO-7", "PO-7", "PO-7"}));
    EXPECT_EQ(Texts(l, "BillNo"), (QStringList{"A020", "A011", "A012", "A015"}));
    EXPECT_EQ(Texts(l, "ItemCode"), (QStringList{"B", "B", "A", "B"}));
    EXPECT_EQ(Texts(l, "Qty"), (QStringList{"1.000", "2.000", "3.000", "4.000"}));
    EXPECT_EQ(Texts(l, "BillDate"), (QStringList{"20/06/2018", "14/05/2018", "14/05/2018", "20/05/2018"}));
    EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"10.000"});

    // An order no invoice was made against has no rows; without a party
    // pick every order of the period is there.
    Report_Instance("rptOrderDetail").setRecordSelectionFormula("({command.PODate} >= {@Date1} and {command.PODate} <= {@Date2})");
    EXPECT_EQ(Texts(Bind_Report("rptOrderDetail")->run(), "BillNo"), (QStringList{"A020", "A011", "A012", "A015", "A030"}));
}

// Quantities are totalled unit by unit: the sizes in cubic feet and the
// numbered goods of one order, and of the period, are never one figure, and
// an order of one unit names it beside its total.
TEST_F(Order_Reports, QuantityTotalsAddOnlyWithinAUnit)
{
    constexpr int Unit_Nos = 7;
    Year_Conn.exec(QString("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'NOS', 'Numbers')").arg(Unit_Nos));
    Year_Conn.exec(QString("INSERT INTO PO_Sub (MainAuto, SrNO, ItemAuto, Qty, Rate, SaleQty) VALUES (1, 3, %1, 12, 90, 2)").arg(Item_A));
    for (const char *lines : {"PO_Sub", "Inv_Sub"})
        Year_Conn.exec(QString("UPDATE %1 SET UnitAuto = IF(ItemAuto = %2, %3, %4)").arg(QLatin1String(lines)).arg(Item_A).arg(Unit_Nos).arg(Unit_Cft));
    struct Case {
        const char *key, *total;
        QStringList expected;
    };
    for (const Case &c : {Case{"rptPendingOrder", "OrderPendingQty", {"4.000 CFT", "10.000 NOS", "5.000 CFT"}},
                          Case{"rptPendingOrder", "PendingQty", {"9.000 CFT", "10.000 NOS"}},
                          Case{"rptOrderDetail", "TotalQty", {"7.000 CFT", "3.000 NOS"}}}) {
        SCOPED_TRACE(c.total);
        Preset(QLatin1String(c.key));
        EXPECT_EQ(Texts(Bind_Report(QLatin1String(c.key))->run(), QLatin1String(c.total)), c.expected);
    }
}

} // namespace
