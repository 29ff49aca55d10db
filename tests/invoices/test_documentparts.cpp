// Every tax invoice laid out by what it prints: its columns as wide as its
// own figures, so that an everyday bill reads on one sheet with its total
// under its lines; at a firm's limits every figure and name still whole at
// body size; each quantity and rate as kept; no two columns' texts reading
// as one. The challans and Form 402 are laid out the same way.

#include "invoice_fixture.h"

#include "invoices/gstonegrid.h"
#include "invoices/gstprints.h"
#include "invoices/settings.h"
#include "invoices/vatprints.h"
#include "invoices/vatsettings.h"
#include "platform/report/fit.h"

#include <iostream>

using namespace report;

namespace {

class Invoice_Sheets : public Invoice_Fixture {
protected:
    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        Register_Vat_Invoice_Documents();
        Year_Conn.exec("UPDATE ItemMaster SET SaleRate=0, GSTAuto=0");
    }

    // A print of an invoice of one window, as the bill type on its screen
    // chooses it, and the object its goods print in.
    struct Sheet {
        const char *name;
        const Invoice_Settings &settings;
        Stored_Kind kind;
        const char *billType, *key, *goods;
    };
    static QVector<Sheet> Goods_Sheets()
    {
        return {{"GST goods", Gst_Goods_Settings(), Stored_Kind::Goods, "GST", "InvoicePrintGST", "ItemDesc"},
                {"first GST design", First_Gst_Design_Settings(), Stored_Kind::Goods, "GST", "InvoicePrintGST", "ItemDesc"},
                {"NIL GST", Gst_Goods_Settings(), Stored_Kind::Goods, "NIL GST", "InvoicePrint4", "ItemDesc"},
                {"VAT goods", Vat_Goods_Settings(), Stored_Kind::Goods, "Tax", "InvoicePrint", "Goods"}};
    }
    // Every tax invoice print: the goods', those of lines keyed in cubic
    // metres, and those of sawn sizes.
    static QVector<Sheet> Every_Sheet()
    {
        return Goods_Sheets()
            + QVector<Sheet>{{"GST cubic metres", Gst_Cmt_Settings(), Stored_Kind::Cmt, "GST", "InvoicePrintGST12", "ItemDesc"},
                             {"VAT cubic metres", Vat_Cmt_Settings(), Stored_Kind::Cmt, "Tax", "InvoicePrintCMT", "Goods"},
                             {"GST sawn sizes", Sawn_Size_Gst_Settings(), Stored_Kind::Pieces, "GST", "InvoicePrintGST13", "ItemDesc"},
                             {"VAT sawn sizes", Sawn_Size_Vat_Settings(), Stored_Kind::Pieces, "Tax", "InvoicePrint_Size", "ItemDesc"}};
    }
    static Layout Printed(const Sheet &sheet, const QVector<Stored_Line> &lines, qint32 *id = nullptr)
    {
        const qint32 stored = Store_Invoice(sheet.settings, sheet.kind, lines);
        if (id)
            *id = stored;
        const Layout l = Rendered(sheet.settings, stored, QLatin1String(sheet.billType));
        EXPECT_EQ(Report_Key, QLatin1String(sheet.key));
        return l;
    }
    // Under VELMORA_SHOTS: the pages and the goods' room, to compare builds by.
    static void Tell(const Sheet &sheet, const char *invoice, const Layout &l, double goodsWidth)
    {
        if (!qEnvironmentVariableIsSet("VELMORA_SHOTS"))
            return;
        std::cout << invoice << " invoice, " << sheet.name << ": " << l.pages.size() << " page(s), goods " << goodsWidth << " pt\n";
        Keep_Pictures(l, QStringLiteral("%1-%2").arg(QLatin1String(invoice), QString::fromLatin1(sheet.name).replace(' ', '-')));
    }
};

// Eleven lines of goods with names of 15 to 32 letters and amounts under a
// lakh print on one sheet on every tax invoice, the totals, taxes and
// amount in words under the lines; each name reads on one line.
TEST_F(Invoice_Sheets, AnEverydayInvoicePrintsOnOneSheetWithItsTotalUnderItsLines)
{
    const QVector<Stored_Line> lines = Everyday_Lines();
    for (const Sheet &sheet : Every_Sheet()) {
        SCOPED_TRACE(sheet.name);
        const Layout l = Printed(sheet, lines);
        const double goods = Expect_Reads_Whole(l, lines, QLatin1String(sheet.goods));
        Tell(sheet, "everyday", l, goods);
        EXPECT_EQ(l.pages.size(), 1);
        EXPECT_EQ(Texts(l, QLatin1String(sheet.goods)).size(), lines.size()) << "a name wrapped in the goods' room of " << goods << " pt";
    }
}

// At a firm's limits, 44 lines of names of 32 letters, rates of crores to
// four decimals: every figure and every letter prints whole at body size,
// no two columns' texts run together, and the bill's total never stands on
// a page without a line.
TEST_F(Invoice_Sheets, AtAFirmsLimitsEveryFigureAndNamePrintsWholeAtBodySize)
{
    const QVector<Stored_Line> lines = Limit_Lines();
    for (const Sheet &sheet : Every_Sheet()) {
        SCOPED_TRACE(sheet.name);
        const Layout l = Printed(sheet, lines);
        Tell(sheet, "limit", l, Expect_Reads_Whole(l, lines, QLatin1String(sheet.goods)));
        EXPECT_EQ(Texts(l, "Rate"), QStringList(lines.size(), QStringLiteral("99,999,999.9999")));
    }
}

// A name of one word longer than its column ("FlushDoor32mmBothSideTeakVeneered",
// "Teak/Sal/Shisham/Neem/Babul/Mango") is never broken, at its slashes or
// between its letters: it prints whole on its line at body size, in the room
// beside it or on a line of its own.
TEST_F(Invoice_Sheets, ANameOfOneWordLongerThanItsColumnPrintsWholeAtBodySize)
{
    QVector<Stored_Line> lines = Limit_Lines().mid(0, 3);
    lines[0].name = "FlushDoor32mmBothSideTeakVeneered";
    lines[1].name = "Teak/Sal/Shisham/Neem/Babul/Mango";
    for (const Sheet &sheet : Goods_Sheets()) {
        SCOPED_TRACE(sheet.name);
        const Layout l = Printed(sheet, lines);
        Expect_Reads_Whole(l, lines, QLatin1String(sheet.goods));
        const QStringList names = Texts(l, QLatin1String(sheet.goods));
        EXPECT_TRUE(names.contains(lines[0].name)) << names.join('|').toStdString();
        EXPECT_TRUE(names.contains(lines[1].name)) << names.join('|').toStdString();
    }
}

// Each quantity prints with its own decimals, a count as counted beside a
// measure of four decimals; each unit's total with the most decimals of
// the lines it sums, the same on every print; the rate as kept, so that
// quantity x rate / per gives the amount beside it.
TEST_F(Invoice_Sheets, EachQuantityAndRatePrintsAsKeptAndTheTotalsAtTheirLinesDecimals)
{
    const QVector<Stored_Line> lines = {{"Cement Bags 50kg Grade 53", "2523", "BORI", 30, 385, 1},
                                        {"Hinges Steel 4in Heavy", "8302", "SET", 24, 142.5, 1},
                                        {"Teak Logs Sawn Rough", "4403", "CU.MTR", 1.2345, 38500, 1},
                                        {"Sal Wood Beams 4x4 in", "4407", "C.F.", 9999.9999, 987.6543, 1},
                                        {"Wire Nails 2in Bright", "7317", "NOS", 4500, 1250.1234, 1000},
                                        {"Hinges Brass 3in Light", "8302", "SET", 6, 96, 1}};
    const QStringList quantities = {"30", "24", "1.2345", "9999.9999", "4500", "6"};
    const QStringList rates = {"385.00", "142.50", "38,500.00", "987.6543", "1,250.1234", "96.00"};
    const QString totals = "30 BORI + 9999.9999 C.F. + 1.2345 CU.MTR + 4500 NOS + 30 SET";
    for (const Sheet &sheet : Goods_Sheets()) {
        SCOPED_TRACE(sheet.name);
        qint32 id = 0;
        const Layout l = Printed(sheet, lines, &id);
        QStringList qty = Texts(l, "Qty");
        qty.replaceInStrings(",", "");
        EXPECT_EQ(qty, quantities);
        EXPECT_EQ(Texts(l, "Rate"), rates);
        EXPECT_EQ(Texts(l, "TotalQty").join(' ').replace(",", "").replace(No_Break, ' '), totals);
        const QStringList amounts = Texts(l, "LineAmount");
        ASSERT_EQ(amounts.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i) {
            const double worked = qty[i].toDouble() * QString(rates[i]).remove(',').toDouble() / lines[i].per;
            EXPECT_LE(std::fabs(worked - QString(amounts[i]).remove(',').toDouble()), 0.5)
                << qty[i].toStdString() << " x " << rates[i].toStdString() << " / " << lines[i].per << " is no " << amounts[i].toStdString();
        }
        Expect_Reads_Whole(l, lines, QLatin1String(sheet.goods));
    }
}

// The pieces and the cubic metres of a CMT invoice's total row stand apart
// as their lines do, on the GST and the VAT print.
TEST_F(Invoice_Sheets, TheCubicMetreTotalRowsFiguresStandApart)
{
    const QVector<Stored_Line> lines = {{"Teak Logs Sawn Rough", "4403", "CMT", 5005.0862, 400, 1, 515},
                                        {"Sal Logs Sawn Rough", "4403", "CMT", 5005.0862, 400, 1, 515}};
    for (const Sheet &sheet : Every_Sheet()) {
        if (sheet.kind != Stored_Kind::Cmt)
            continue;
        SCOPED_TRACE(sheet.name);
        const Layout l = Printed(sheet, lines);
        EXPECT_EQ(Texts(l, "TotalQty"), QStringList{"1,030"});
        EXPECT_EQ(Texts(l, "TotalCmt"), QStringList{"10,010.1724"});
        Expect_Reads_Whole(l, lines, QLatin1String(sheet.goods));
    }
}

class Side_Papers : public Invoice_Sheets {
protected:
    // The papers that travel with an invoice: the challans and Form 402,
    // each of the window whose print frame offers it.
    struct Side_Paper {
        const char *name;
        const Invoice_Settings &settings;
        Stored_Kind kind;
        const char *button, *key;
    };
    static QVector<Side_Paper> Papers()
    {
        return {{"goods challan", Gst_Goods_Settings(), Stored_Kind::Goods, "btndeliverychallan", "DeliveryChallan"},
                {"cubic-metre challan", Gst_Cmt_Settings(), Stored_Kind::Cmt, "btndeliverychallan", "DeliveryChallan"},
                {"round wood challan", Round_Wood_Gst_Settings(), Stored_Kind::Pieces, "btnDC", "DeliveryChallan1"},
                {"Form 402 of goods", Gst_Goods_Settings(), Stored_Kind::Goods, "btnform402", "Form402"},
                {"Form 402 of sizes", Sawn_Size_Gst_Settings(), Stored_Kind::Pieces, "btnform402", "Form402"}};
    }
    static Layout Printed(const Side_Paper &paper, const QVector<Stored_Line> &lines)
    {
        const qint32 id = Store_Invoice(paper.settings, paper.kind, lines);
        const Layout l = Rendered(paper.settings, id, QStringLiteral("GST"), QLatin1String(paper.button));
        EXPECT_EQ(Report_Key, QLatin1String(paper.key));
        return l;
    }
    // The captions, the lines' texts and the totals of a challan's or
    // Form 402's table.
    static QStringList Table_Objects()
    {
        return {"HeadCode", "HeadDesc", "HeadDesc1", "HeadQty", "HeadUnit", "HeadMeasure", "MeasureHeading", "HeadCft", "HeadAmount",
                "ItemCode", "ItemDesc", "Desc1", "Qty", "UnitCode", "Measure", "Cft", "Amount", "TotalCaption", "TotalQty",
                "TotalCft"};
    }
    static QVector<Stored_Line> Lines_Of(int count)
    {
        const QVector<Stored_Line> day = Everyday_Lines();
        QVector<Stored_Line> lines;
        for (int i = 0; i < count; ++i)
            lines << day[i % day.size()];
        return lines;
    }
};

// The everyday bill with a one-word name of 33 letters, and the bill at a
// firm's limits: on each challan and Form 402 every figure and name prints
// whole at body size, neighbouring columns two digits apart; the long name
// reads whole on its line, the sheet having room for it beside the figures,
// as does each unit's code; the totals stand under the last line.
TEST_F(Side_Papers, EveryFigureAndANameOfOneWordPrintWholeAtBodySize)
{
    const QString longName = QStringLiteral("FlushDoor32mmBothSideTeakVeneered");
    QVector<Stored_Line> everyday = Everyday_Lines();
    everyday[3].name = longName;
    for (const Side_Paper &paper : Papers()) {
        for (const auto &[which, lines] : {std::pair{"everyday", everyday}, std::pair{"limit", Limit_Lines()}}) {
            SCOPED_TRACE(std::string(paper.name) + ", " + which);
            const Layout l = Printed(paper, lines);
            const test::Paper_Reading read = test::Expect_Reads_Whole(l, Table_Objects());
            test::Expect_Totals_Under_A_Line(l, "ItemCode", "LoadCaption");
            QString printed, kept;
            for (const QString &piece : Texts(l, "ItemDesc"))
                printed += QString(piece).remove(' ');
            for (const Stored_Line &line : lines)
                kept += QString(line.name).remove(' ');
            EXPECT_EQ(printed, kept) << "every letter of the goods printed";
            EXPECT_EQ(Texts(l, "UnitCode").size(), lines.size())
                << "a unit's code wrapped: " << Texts(l, "UnitCode").join(' ').toStdString();
            if (QLatin1String(which) == "everyday") {
                EXPECT_TRUE(Texts(l, "ItemDesc").contains(longName)) << Texts(l, "ItemDesc").join(" | ").toStdString();
                EXPECT_EQ(l.pages.size(), 1);
            }
            Keep_Pictures(l, QStringLiteral("%1-%2").arg(QLatin1String(which), QString::fromLatin1(paper.name).replace(' ', '-')));
            if (qEnvironmentVariableIsSet("VELMORA_SHOTS"))
                std::cout << paper.name << ", " << which << ": " << l.pages.size() << " page(s), smallest font " << read.smallestFont
                          << " pt, smallest gap " << read.smallestGap << " pt\n";
        }
    }
}

// However many lines a challan has, its totals, load and signatures never
// stand on a page without a line: the last line goes over with them.
TEST_F(Side_Papers, ALongPaperNeverLeavesItsTotalsAloneOnAPage)
{
    for (const Side_Paper &paper : Papers())
        for (int count = 30; count <= 62; ++count) {
            SCOPED_TRACE(std::string(paper.name) + ", " + std::to_string(count) + " lines");
            const Layout l = Printed(paper, Lines_Of(count));
            test::Expect_Totals_Under_A_Line(l, "ItemCode", "LoadCaption");
            test::Expect_Totals_Under_A_Line(l, "ItemCode", "Signatory");
            EXPECT_EQ(Texts(l, "ItemCode").size(), count);
        }
}

} // namespace
