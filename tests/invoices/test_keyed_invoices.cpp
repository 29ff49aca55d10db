// Each family of invoice window keyed from Add to Save as a clerk keys it,
// every key to the focus, the lookups and boxes answered inside their own
// windows, then the stored rows and the ledgers' balances.

#include "keyed_fixture.h"

#include "invoices/frmInvoice.h"
#include "invoices/frmInvoiceCMT.h"
#include "invoices/frmInvoiceGST12.h"
#include "invoices/frmInvoiceGST11.h"
#include "invoices/frmInvoiceGST13.h"
#include "invoices/frmInvoiceGST14.h"
#include "orders/frmSJOEntry.h"
#include "support/deadlock.h"
#include "support/invariants.h"
#include "support/keyedyear.h"
#include "support/lookuplist.h"

#include <QElapsedTimer>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

using test::Focus;


class Keyed_Round_Wood : public Keyed_Invoice {};
class Keyed_Sawn_Size : public Keyed_Invoice {};
class Keyed_One_Grid : public Keyed_Invoice {};
class Keyed_Vat_Era : public Keyed_Invoice {
protected:
    // Three VAT classes (4 %, 5 % and 12.5 %, one part each) over one output
    // ledger, the sales ledger that brings the 5 % class, a second party
    // and three goods items counted in numbers.
    void Add_Vat_Masters()
    {
        Add_Masters();
        vatOutput = Add_Ledger(QStringLiteral("VO5"), QStringLiteral("VAT OUTPUT 5%"), 18);
        for (const auto &[code, name, rate] :
             {std::tuple{"V4", "VAT 4%", 4.0}, std::tuple{"V5", "VAT 5%", 5.0}, std::tuple{"V12", "VAT 12.5%", 12.5}})
            Year_Conn.exec(QStringLiteral("INSERT INTO FormMast (Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3,"
                                          " Flat_CalcReq, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, ExciseFlg) VALUES ('%1',"
                                          " '%2', %3, 1, %3, 0, 0, 0, 0, 0, %4, 0, 0, 0)")
                               .arg(QLatin1String(code), QLatin1String(name))
                               .arg(rate)
                               .arg(vatOutput));
        vat5 = Id("SELECT Autotrno FROM FormMast WHERE Code='V5'");
        vatSales = Add_Ledger(QStringLiteral("SVT"), QStringLiteral("SALES VAT"), Sales_Group);
        Year_Conn.exec(QStringLiteral("UPDATE Master SET TaxAuto=%1 WHERE Autotrno=%2").arg(vat5).arg(vatSales));
        Add_Ledger(QStringLiteral("P05"), QStringLiteral("SHYAM TRADERS"), Sundry_Debtors);
        nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
        Add_Item(QStringLiteral("GD1"), QStringLiteral("PLYWOOD 6MM"), {});
        frames = Add_Item(QStringLiteral("GD3"), QStringLiteral("DOOR FRAMES"), {});
        Add_Item(QStringLiteral("GD4"), QStringLiteral("LAMINATES"), {});
        Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0").arg(nos));
    }
    // From the bill date to the lines grid: Taxable, the sales ledger with
    // its class, party P02 and the rest of the header left as Add made it.
    static test::Keyboard &Key_Vat_Header(test::Keyboard &kb, Invoice_Form &w)
    {
        return kb.enter()
            .enter()             // Taxable
            .type("SVT").enter() // the sales ledger brings its VAT class
            .type("P02").enter()
            .enter()             // Debit
            .enter().enter().enter() // order number and date, no sales job order
            .enter().enter()     // DC number and date
            .enter().enter().enter().enter() // pay terms, vehicle, freight, item name
            .until([&w] { return Focus_In(w.TDB1); }, "the lines grid takes the focus");
    }
    qint64 vatOutput = 0, vat5 = 0, vatSales = 0, nos = 0, frames = 0;
};



// Three logs (two of one item in two ranges, one of another item picked
// with F10), priced line by line, GST 18 % within the state.
TEST_F(Keyed_Round_Wood, ThreeLogsKeyedFromAddToSavePostTheInvoice)
{
    Add_Masters();
    Add_Item(QStringLiteral("TL1"), QStringLiteral("TEAK LOGS SMALL"), {{20, 29.99}});
    const qint64 teak = Add_Item(QStringLiteral("TL2"), QStringLiteral("TEAK LOGS"), {{30, 39.99}, {40, 49.99}});
    const qint64 sal = Add_Item(QStringLiteral("SL1"), QStringLiteral("SAL LOGS"), {{30, 49.99}});
    Add_Item(QStringLiteral("NL1"), QStringLiteral("NEEM LOGS"), {{30, 49.99}});

    frmInvoiceGST14 w;
    Open(w);
    test::Keyboard kb;
    Add_In_Series_B(kb, w)
        .check([&] { EXPECT_EQ(w.txt[0]->text(), "B013"); })
        .enter()              // today
        .type("G").enter()    // GST, within the state
        .enter()              // B2B
        .f10()                // the sales ledger from its lookup
        .waitDialog()
        .type("SGR")
        .enter()
        .until([&] { return Focus_In(w.txt[1]); }, "the pick leaves the focus in the account box")
        .check([&] { EXPECT_EQ(w.lblAcName->text(), "SALES GST ROUND"); })
        .enter()
        .type("P02").enter()  // the party by its code, over the series' own
        .enter()              // DC number
        .enter()              // DC date
        .type("ORD-7").enter()
        .enter()              // order date
        .type("RJ20GA1234").enter()
        .enter()              // the wood name: into the pieces
        .until([&] { return Focus_In(w.TDB2); }, "the pieces grid takes the focus").type("TL2").enter()  // item by its code
        .type("20").enter().type("40").enter().type("2").enter() // 27.78 CFT in 40-49.99
        .enter()              // on the CFT: a copy of the row
        .type("10").enter().type("35").enter().type("1").enter() // 5.32 CFT in 30-39.99
        .enter()
        .key(Qt::Key_Left).key(Qt::Key_Left) // back to the item code
        .f10()
        .waitDialog()
        .type("SL1")
        .enter()
        .until([&] { return Focus_In(w.TDB2); }, "the item pick gives the grid back")
        .type("12").enter().type("45").enter().type("3").enter() // 31.64 CFT
        .check([&] {
            EXPECT_EQ(w.lblTotalpiece->text(), "6.00");
            EXPECT_EQ(w.lblTotalCFT->text(), "64.74");
        })
        .alt('o') // the pieces confirmed: the lines, the cursor on the first rate
        .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
        .check([&] { EXPECT_EQ(w.Lines_Array.rowCount(), 3); });
    ASSERT_TRUE(kb.run());
    if (testing::Test::HasFailure())
        return;

    // Lines come in the server's order: each is priced by what it holds.
    auto rateOf = [&](int row) {
        const qint64 item = w.Lines_Array.value(row, 2).toLongLong();
        const qint64 range = w.Lines_Array.value(row, 4).toLongLong();
        return item == sal ? QStringLiteral("900") : range == Range_Of(teak, 40) ? QStringLiteral("1250") : QStringLiteral("1000");
    };
    for (int row = 0; row < 3; ++row) {
        kb.check([&, row] { EXPECT_EQ(w.TDB1->row(), row); EXPECT_EQ(w.TDB1->col(), 8); })
            .type(rateOf(row))
            .enter()  // to the amount
            .enter(); // the next line's rate
    }
    kb.key(Qt::Key_Tab) // out of the grid to the tax class
        .until([&] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus")
        .f10()
        .waitDialog()
        .type("G18")
        .enter()
        .until([&] { return Focus_In(w.txt[5]); }, "the class pick leaves the focus in its box")
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved")
        .alt('r') // the print choices, in sight and under the keyboard however short the screen
        .until([&] { return Focus_In(w.Print_Buttons.value("withletter")); }, "the first print choice takes the focus")
        .until([&] { return In_Sight(w.MMain1); }, "the print choices are in sight");
    ASSERT_TRUE(kb.run());

    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"BillNo", QStringLiteral("B013")},
                                        {"AcAuto", sales},
                                        {"PartyAuto", party},
                                        {"TaxAuto", gst18},
                                        {"BillType", 1},
                                        {"TranMode", 1},
                                        {"TranType", 2},
                                        {"OrderNo", QStringLiteral("ORD-7")},
                                        {"VehicleNo", QStringLiteral("RJ20GA1234")},
                                        {"EntryMode", 2},
                                        {"BillMode", 4},
                                        // 27.78 x 1250 + 5.32 x 1000 + 31.64 x 900 = 34725 + 5320 + 28476
                                        {"AMOUNT", 68521.0},
                                        {"TAXAMT1", 6166.89},
                                        {"TAXAMT2", 6166.89},
                                        {"TAXAMT3", 0.0},
                                        {"NetAmount", 80854.78},
                                        {"TotQty", 64.74}}));

    const auto piece = [&](qint64 item, double length) {
        return Year_Conn.execute(QStringLiteral("SELECT Diameter, Qty, QtyCFT, LrAuto FROM Inv_Multisub WHERE MainAuto=%1 AND ItemAuto=%2"
                                                " AND Length=%3").arg(id).arg(item).arg(length));
    };
    EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM Inv_Multisub WHERE MainAuto=%1").arg(id)), 3);
    for (const auto &[item, length, dia, qty, cubic, from] :
         {std::tuple{teak, 20.0, 40.0, 2.0, 27.78, 40.0}, std::tuple{teak, 10.0, 35.0, 1.0, 5.32, 30.0},
          std::tuple{sal, 12.0, 45.0, 3.0, 31.64, 30.0}}) {
        const db::Recordset p = piece(item, length);
        ASSERT_EQ(p.recordCount(), 1) << "piece of length " << length;
        EXPECT_DOUBLE_EQ(p.value("Diameter").toDouble(), dia);
        EXPECT_DOUBLE_EQ(p.value("Qty").toDouble(), qty);
        EXPECT_DOUBLE_EQ(p.value("QtyCFT").toDouble(), cubic);
        EXPECT_EQ(p.value("LrAuto").toLongLong(), Range_Of(item, from));
    }
    for (const auto &[item, from, cubic, rate, amount] :
         {std::tuple{teak, 40.0, 27.78, 1250.0, 34725.0}, std::tuple{teak, 30.0, 5.32, 1000.0, 5320.0},
          std::tuple{sal, 30.0, 31.64, 900.0, 28476.0}}) {
        const db::Recordset l = Year_Conn.execute(QStringLiteral("SELECT CFT, Rate, Amount FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2"
                                                                 " AND LrAuto=%3").arg(id).arg(item).arg(Range_Of(item, from)));
        ASSERT_EQ(l.recordCount(), 1) << "line of range " << from;
        EXPECT_DOUBLE_EQ(l.value("CFT").toDouble(), cubic);
        EXPECT_DOUBLE_EQ(l.value("Rate").toDouble(), rate);
        EXPECT_DOUBLE_EQ(l.value("Amount").toDouble(), amount);
    }
    Expect_Balances({{party, 80854.78}, {sales, -68521}, {cgst, -6166.89}, {sgst, -6166.89}, {igst, 0}});
    EXPECT_NEAR(Balance(cashParty), 0, 1e-9) << "the series' party was replaced";
    EXPECT_EQ(Id("SELECT LastNo FROM billsrno WHERE srno='B'"), 13);
    EXPECT_EQ(Id("SELECT LastNo FROM billsrno WHERE srno='A'"), 4);
}

// Two sizes of one item, the thickness of the first keyed from its point
// (".5"), both in one length range: one line, the item's stock taken off.
TEST_F(Keyed_Sawn_Size, SizesKeyedFromAddToSaveGiveOneLineAndTakeTheStockOff)
{
    Add_Masters();
    Add_Item(QStringLiteral("SZ1"), QStringLiteral("SAL SIZES"), {{6, 16}});
    const qint64 teak = Add_Item(QStringLiteral("SZ2"), QStringLiteral("TEAK SIZES"), {{1, 5.99}, {6, 16}});
    Add_Item(QStringLiteral("SZ3"), QStringLiteral("NEEM SIZES"), {{6, 16}});

    frmInvoiceGST13 w;
    Open(w);
    test::Keyboard kb;
    Add_In_Series_B(kb, w)
        .enter()
        .type("G").enter()
        .enter()
        .type("SGR").enter()  // the sales ledger by its code
        .type("P02").enter()
        .enter().enter()
        .type("ORD-9").enter()
        .enter()
        .type("RJ20GB77").enter()
        .enter()
        .until([&] { return Focus_In(w.TDB2); }, "the pieces grid takes the focus")
        .type("SZ2").enter()
        .type("6").enter().type(".5").enter().type("10").enter().type("12").enter() // 2.50 CFT
        .check([&] { EXPECT_EQ(w.Pieces_Array.rowCount(), 1) << "typing the point removes or adds no row"; })
        .enter() // on the CFT: a copy of the row
        .type("4").enter().type("3").enter().type("12").enter().type("5").enter() // 5.00 CFT
        .check([&] {
            EXPECT_EQ(w.lblTotalpiece->text(), "17.00");
            EXPECT_EQ(w.lblTotalCFT->text(), "7.50");
        })
        .alt('o')
        .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
        .check([&] { EXPECT_EQ(w.Lines_Array.rowCount(), 1); })
        .type("800").enter()
        .key(Qt::Key_Tab)
        .until([&] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus")
        .type("GST 18%").enter() // the class by its name
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());

    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"BillNo", QStringLiteral("B013")},
                                        {"AcAuto", sales},
                                        {"PartyAuto", party},
                                        {"TaxAuto", gst18},
                                        {"EntryMode", 2},
                                        {"BillMode", 2},
                                        {"AMOUNT", 6000.0},
                                        {"TAXAMT1", 540.0},
                                        {"TAXAMT2", 540.0},
                                        {"NetAmount", 7080.0},
                                        {"TotQty", 7.5},
                                        {"NetQty", 17.0}}));

    const db::Recordset pieces = Year_Conn.execute(QStringLiteral(
        "SELECT Width, Thick, Length, Qty, QtyCFT, LrAuto FROM Inv_Multisub WHERE MainAuto=%1 ORDER BY Autotrno").arg(id));
    ASSERT_EQ(pieces.recordCount(), 2);
    const double expected[2][5] = {{6, 0.5, 10, 12, 2.5}, {4, 3, 12, 5, 5}};
    for (int r = 0; r < 2; ++r) {
        const char *columns[] = {"Width", "Thick", "Length", "Qty", "QtyCFT"};
        for (int c = 0; c < 5; ++c)
            EXPECT_DOUBLE_EQ(pieces.valueAt(r, pieces.fieldIndex(columns[c])).toDouble(), expected[r][c]) << columns[c] << " of size " << r;
        EXPECT_EQ(pieces.valueAt(r, pieces.fieldIndex("LrAuto")).toLongLong(), Range_Of(teak, 6));
    }
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Sub WHERE MainAuto=%1").arg(id),
                                       {{"ItemAuto", teak}, {"Qty", 17.0}, {"CFT", 7.5}, {"Rate", 800.0}, {"Amount", 6000.0}}));

    Expect_Balances({{party, 7080}, {sales, -6000}, {cgst, -540}, {sgst, -540}});
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT ClQty FROM ItemMaster WHERE Autotrno=%1").arg(teak)), 83);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT ClValue FROM ItemMaster WHERE Autotrno=%1").arg(teak)), 44000);
    EXPECT_EQ(Id("SELECT LastNo FROM billsrno WHERE srno='B'"), 13);

    // Edited: Return in the item name, where the header ends, moves on to
    // a grid as it does while adding, instead of keeping the focus there.
    kb.alt('e')
        .until([&] { return Focus_In(w.MSK[0]); }, "the bill date takes the focus")
        .check([&] { w.txt[33]->setFocus(); }) // the clerk has walked the header to the item name
        .enter()
        .until([&] { return !Focus_In(w.txt[33]); }, "Return leaves the item name")
        .until([&] { return Focus_In(w.TDB1); }, "the lines take the focus")
        .check([&] { EXPECT_EQ(w.TDB1->col(), w.Lines->layout().rate); })
        // A new rate: the tax and the totals on the screen follow it at once,
        // before the focus leaves the lines (7.5 CFT x 900 = 6750, 9 % each 607.50).
        .type("900")
        .enter()
        .check([&] {
            EXPECT_EQ(w.lblAmount->text(), "6750.00");
            EXPECT_EQ(w.lblTAXAMT[0]->text(), "607.50");
            EXPECT_EQ(w.lblTAXAMT[1]->text(), "607.50");
            EXPECT_EQ(w.lblGrossAmt->text(), "7965.00");
            EXPECT_EQ(w.lblNetAmount->text(), "7965.00");
        })
        // Cancelled: the invoice and its postings stay as saved.
        .alt('c')
        .until([&] { return !w.Is_Editing; }, "the edit is cancelled");
    ASSERT_TRUE(kb.run());
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT NetAmount FROM Inv_Mast WHERE Autotrno=%1").arg(id)), 7080);
    Expect_Balances({{party, 7080}, {sales, -6000}, {cgst, -540}, {sgst, -540}});
}

// Two goods lines keyed in the one grid, the second item picked with F10;
// GST 18 % on the header.
TEST_F(Keyed_One_Grid, GoodsLinesKeyedFromAddToSavePostTheInvoice)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD1"), QStringLiteral("PLYWOOD 6MM"), {});
    const qint64 doors = Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    const qint64 frames = Add_Item(QStringLiteral("GD3"), QStringLiteral("DOOR FRAMES"), {});
    Add_Item(QStringLiteral("GD4"), QStringLiteral("LAMINATES"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));

    frmInvoiceGST11 w;
    Open(w);
    test::Keyboard kb;
    Add_In_Series_B(kb, w)
        .enter()
        .type("G").enter()
        .type("SGS").enter()
        .type("P02").enter()
        .enter()               // Debit
        .type("PO-31").enter()
        .enter()               // order date
        .enter()               // no sales job order
        .enter().enter()       // DC number and date
        .type("30").enter()    // pay terms
        .type("RJ14CA9").enter()
        .enter()               // freight
        .enter()               // B2B
        .enter()
        .type("GD2").enter()
        .enter()               // no second description
        .type("4").enter()
        .enter()
        .type("2500").enter()
        .key(Qt::Key_Insert)   // a new line
        .f10()
        .waitDialog()
        .type("GD3").enter()
        .enter()
        .type("10").enter()
        .enter()
        .type("1250").enter()
        .key(Qt::Key_Tab)      // out of the grid
        .until([&] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus")
        .type("GST 18%").enter()
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());

    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"BillNo", QStringLiteral("B013")},
                                        {"AcAuto", Ledger("SGS")},
                                        {"PartyAuto", party},
                                        {"TaxAuto", gst18},
                                        {"BillType", 1},
                                        {"TranType", 2},
                                        {"TranMode", 1},
                                        {"OrderNo", QStringLiteral("PO-31")},
                                        {"Cdays", QStringLiteral("30")},
                                        {"VehicleNo", QStringLiteral("RJ14CA9")},
                                        {"EntryMode", 2},
                                        {"BillMode", 1},
                                        {"AMOUNT", 22500.0},
                                        {"TAXAMT1", 2025.0},
                                        {"TAXAMT2", 2025.0},
                                        {"TAXAMT3", 0.0},
                                        {"NetAmount", 26550.0},
                                        {"TotQty", 14.0}}));
    for (const auto &[item, qty, rate, amount] : {std::tuple{doors, 4.0, 2500.0, 10000.0}, std::tuple{frames, 10.0, 1250.0, 12500.0}}) {
        const db::Recordset l = Year_Conn.execute(
            QStringLiteral("SELECT Qty, UnitAuto, Rate, Amount FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(item));
        ASSERT_EQ(l.recordCount(), 1) << "line of item " << item;
        EXPECT_DOUBLE_EQ(l.value("Qty").toDouble(), qty);
        EXPECT_EQ(l.value("UnitAuto").toLongLong(), nos);
        EXPECT_DOUBLE_EQ(l.value("Rate").toDouble(), rate);
        EXPECT_DOUBLE_EQ(l.value("Amount").toDouble(), amount);
    }
    EXPECT_EQ(Id(QStringLiteral("SELECT COUNT(*) FROM Inv_Sub WHERE MainAuto=%1").arg(id)), 2);
    Expect_Balances({{party, 26550}, {Ledger("SGS"), -22500}, {cgst, -2025}, {sgst, -2025}, {sales, 0}});
    EXPECT_EQ(Id("SELECT LastNo FROM billsrno WHERE srno='B'"), 13);

    // Edited at the keyboard: through the header into the lines, the first
    // line's quantity changed, saved and posted again.
    kb.alt('e')
        .until([&] { return Focus_In(w.MSK[0]); }, "the bill date takes the focus")
        .enter().enter().enter().enter()  // date, bill type, account, party
        .enter().enter().enter().enter()  // tran type, order number and date, sales job order
        .enter().enter().enter().enter()  // DC number and date, pay terms, vehicle
        .enter().enter().enter()          // freight, business mode, item name
        .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
        .check([&] { EXPECT_EQ(w.TDB1->row(), 0) << "the first line, not the one left at the save"; EXPECT_EQ(w.TDB1->col(), 2); })
        .enter().enter()                  // over the item and the second description
        .type("6").enter()                // 6 doors: 15000
        .enter().enter().enter()          // over the unit, the rate and the amount
        .enter().enter().enter()          // over the second line's item and second description, its quantity
        .key(Qt::Key_Tab)
        .alt('s')
        .until([&] { return !w.Is_Editing; }, "the edit is saved");
    ASSERT_TRUE(kb.run());
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT Amount FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(doors)), 15000);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT NetAmount FROM Inv_Mast WHERE Autotrno=%1").arg(id)), 32450);
    Expect_Balances({{party, 32450}, {Ledger("SGS"), -27500}, {cgst, -2475}, {sgst, -2475}});
}

// A rate keyed to four decimals on the goods window stays as keyed however
// the clerk leaves its line: 4 doors at 987.6543 make 3,951 in whole
// rupees, and the rate is not worked back from that amount (to 987.75) when
// the amount's cell is passed over or left by Insert, Return, Tab or a
// click. Only an amount the clerk keys works a rate back.
TEST_F(Keyed_One_Grid, AKeyedRateStaysAsKeyedHoweverItsLineIsLeft)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD1"), QStringLiteral("PLYWOOD 6MM"), {});
    const qint64 doors = Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    const qint64 frames = Add_Item(QStringLiteral("GD3"), QStringLiteral("DOOR FRAMES"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));

    using Leave = std::function<void(test::Keyboard &, frmInvoiceGST11 &)>;
    // A second line of ten frames at 1,250, keyed on the line Insert opened.
    const auto frameLine = [](test::Keyboard &kb) { kb.type("GD3").enter().enter().type("10").enter().enter().type("1250").enter(); };
    const std::pair<const char *, Leave> cases[] = {
        {"Return, then Insert", [&](test::Keyboard &kb, frmInvoiceGST11 &) { frameLine(kb.enter().key(Qt::Key_Insert)); kb.key(Qt::Key_Tab); }},
        {"Insert from the rate", [&](test::Keyboard &kb, frmInvoiceGST11 &) { frameLine(kb.key(Qt::Key_Insert)); kb.key(Qt::Key_Tab); }},
        {"Return, then Return over the amount", [](test::Keyboard &kb, frmInvoiceGST11 &) { kb.enter().enter().key(Qt::Key_Tab); }},
        {"Return, then Tab", [](test::Keyboard &kb, frmInvoiceGST11 &) { kb.enter().key(Qt::Key_Tab); }},
        {"Return, then a click on the quantity and one out of the lines",
         [](test::Keyboard &kb, frmInvoiceGST11 &w) {
             kb.enter()
                 .check([&w] {
                     const QRect cell = w.TDB1->visualRect(w.TDB1->model()->index(0, w.Lines->layout().quantity));
                     test::Click_At(w.TDB1->viewport(), QPointF(cell.center()));
                 })
                 .click([&w] { return w.txt[5]; });
         }},
    };
    for (const auto &[what, leave] : cases) {
        SCOPED_TRACE(what);
        frmInvoiceGST11 w;
        Open(w);
        test::Keyboard kb;
        Key_Goods_Header(kb, w).type("GD2").enter().enter().type("4").enter().enter().type("987.6543");
        leave(kb, w);
        kb.until([&] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus")
            .type("GST 18%").enter()
            .alt('s')
            .until([&] { return !w.Is_Adding; }, "the invoice is saved");
        ASSERT_TRUE(kb.run());
        const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
        const db::Recordset l =
            Year_Conn.execute(QStringLiteral("SELECT Rate, Amount FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(doors));
        ASSERT_EQ(l.recordCount(), 1);
        EXPECT_DOUBLE_EQ(l.value("Rate").toDouble(), 987.6543);
        EXPECT_DOUBLE_EQ(l.value("Amount").toDouble(), 3951);
        if (Id(QStringLiteral("SELECT COUNT(*) FROM Inv_Sub WHERE MainAuto=%1").arg(id)) == 2)
            EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT Rate FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(frames)), 1250);
    }

    // An amount keyed works the rate back: 4 doors for 3,952 are 988 each.
    frmInvoiceGST11 w;
    Open(w);
    test::Keyboard kb;
    Key_Goods_Header(kb, w).type("GD2").enter().enter().type("4").enter().enter().type("987.6543").enter()
        .type("3952").enter()
        .key(Qt::Key_Tab)
        .until([&] { return Focus_In(w.txt[5]); }, "the rate class box takes the focus")
        .type("GST 18%").enter()
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());
    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT Rate FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(doors)), 988);
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("SELECT Amount FROM Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(doors)), 3952);
}

// "31042026" in the bill date, a day April lacks, left while every box is
// answered at once: by Tab, Return, or a click on the party box, the lines
// or Save. Each leaving names the date once and keeps the focus on it with
// what was typed, for the clerk to mend; the click reaches nothing, so Save
// saves nothing and the lines open no cell. The date mended moves on.
TEST_F(Keyed_One_Grid, ADayTheMonthLacksIsRefusedOnceHoweverTheBillDateIsLeft)
{
    Add_Masters();
    frmInvoiceGST11 w;
    Open(w);
    using Leave = std::function<void(test::Keyboard &)>;
    const std::pair<const char *, Leave> cases[] = {
        {"Tab", [](test::Keyboard &kb) { kb.key(Qt::Key_Tab); }},
        {"Return", [](test::Keyboard &kb) { kb.enter(); }},
        {"a click on the party box", [&w](test::Keyboard &kb) { kb.click([&w] { return w.txt[2]; }); }},
        {"a click on the lines' first cell",
         [&w](test::Keyboard &kb) {
             kb.check([&w] {
                 const QRect cell = w.TDB1->visualRect(w.TDB1->model()->index(0, w.Lines->layout().item));
                 test::Click_At(w.TDB1->viewport(), QPointF(cell.center()));
             });
         }},
        {"a click on Save", [&w](test::Keyboard &kb) { kb.click([&w] { return w.CmdSave; }); }},
    };
    for (const auto &[what, leave] : cases) {
        SCOPED_TRACE(what);
        std::optional<test::Box_Answers> answers;
        QElapsedTimer since;
        test::Keyboard kb;
        Add_In_Series_B(kb, w).check([&] { answers.emplace(); }).type("31042026");
        leave(kb);
        // Longer than a double click takes: a cell clicked opens only then.
        kb.check([&] { since.start(); }).until([&] { return since.elapsed() > 2 * QApplication::doubleClickInterval(); }, "a while");
        kb.check([&] {
            ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
            EXPECT_TRUE(answers->lastPrompt().contains("31/04/2026 does not exist: April 2026 has 30 days."))
                << answers->lastPrompt().toStdString();
            EXPECT_EQ(Focus(), w.MSK[0]);
            EXPECT_EQ(w.MSK[0]->maskText(), "31/04/2026") << "kept as typed";
            EXPECT_FALSE(w.TDB1->isEditing());
            EXPECT_TRUE(w.Is_Adding) << "nothing saved";
            answers->clear();
        });
        kb.type("30042026").enter().until([&] { return !Focus_In(w.MSK[0]); }, "the mended date moves on");
        kb.check([&] {
            EXPECT_TRUE(answers->calls().isEmpty()) << answers->lastPrompt().toStdString();
            EXPECT_EQ(w.MSK[0]->maskText(), "30/04/2026");
        });
        ASSERT_TRUE(kb.run());
        answers.reset();
        {
            test::Box_Answers quiet;
            w.CmdCancel_Click();
        }
        ASSERT_FALSE(w.Is_Adding);
    }
    EXPECT_EQ(Id("SELECT COUNT(*) FROM Inv_Mast"), 0);
    EXPECT_EQ(Id("SELECT LastNo FROM billsrno WHERE srno='B'"), 12);
}

// A date the bill date box refuses, then Alt+S straight from the box: the
// letter leaves the box as a click on Save does, so the date is refused
// once, by name, the focus kept on it, and nothing is stored. The letter
// used to press Save with the box never left: the save's first check spoke
// instead ("Please Select Vat Code..."), and a bill keyed whole was stored
// without its date or dated in the next year.
TEST_F(Keyed_One_Grid, AltSFromARefusedBillDateSavesNothingInEveryInvoiceWindow)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    struct Window {
        const char *name;
        std::function<Invoice_Form *()> make;
    };
    const Window windows[] = {{"GST goods", [] { return new frmInvoiceGST11; }},
                              {"GST cubic metres", [] { return new frmInvoiceGST12; }},
                              {"VAT cubic metres", [] { return new frmInvoiceCMT; }},
                              {"VAT", [] { return new frmInvoice; }}};
    struct Date {
        const char *typed, *refusal;
    };
    const Date dates[] = {{"31042026", "31/04/2026 does not exist: April 2026 has 30 days."},
                          {"01042027", "Please Enter Date In Between\r\n01/04/2026 and 31/03/2027. . ."}};
    for (const Window &window : windows) {
        std::unique_ptr<Invoice_Form> w(window.make());
        Open(*w);
        for (const Date &date : dates) {
            SCOPED_TRACE(std::string(window.name) + ", " + date.typed);
            std::optional<test::Box_Answers> answers;
            test::Keyboard kb;
            Add_In_Series_B(kb, *w).check([&] { answers.emplace(); }).type(date.typed).altKey('s');
            kb.check([&] {
                ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
                EXPECT_TRUE(answers->lastPrompt().contains(date.refusal)) << answers->lastPrompt().toStdString();
                EXPECT_EQ(Focus(), w->MSK[0]);
                EXPECT_TRUE(w->Is_Adding) << "nothing saved";
            });
            ASSERT_TRUE(kb.run());
            answers.reset();
            test::Box_Answers quiet;
            w->CmdCancel_Click();
            ASSERT_FALSE(w->Is_Adding);
        }
    }

    // A bill keyed whole, its date then changed to one of the next year and
    // Alt+S pressed from it.
    frmInvoiceGST11 w;
    Open(w);
    std::optional<test::Box_Answers> answers;
    test::Keyboard kb;
    Key_Doors_Line(Key_Goods_Header(kb, w), w)
        .type("GST 18%").enter();
    test::Key_Date(kb, &w, [&w] { return w.MSK[0]; }, {test::Date_Reach::Click, 0}, QString());
    kb.check([&] { answers.emplace(); }).type("01042027").altKey('s').check([&] {
        ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
        EXPECT_TRUE(answers->lastPrompt().startsWith("Please Enter Date In Between")) << answers->lastPrompt().toStdString();
        EXPECT_EQ(Focus(), w.MSK[0]);
        EXPECT_TRUE(w.Is_Adding) << "nothing saved";
    });
    ASSERT_TRUE(kb.run());
    answers.reset();
    EXPECT_EQ(Id("SELECT COUNT(*) FROM Inv_Mast"), 0);
    EXPECT_EQ(Id("SELECT COUNT(*) FROM a_mast"), 0);
    Expect_Balances({{party, 0}, {Ledger("SGS"), 0}});
    // Mended, the same keys save it.
    kb.type("30042026").altKey('s').until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(Text("SELECT DATE_FORMAT(BillDate, '%d/%m/%Y') FROM Inv_Mast"), "30/04/2026");
}

// Keys typed on at once after a click into the first cell of the lines,
// before the window has turned to them (a clerk who types straight after
// the click), each land in the cell they were typed for: the item's code,
// Return past the second description, the quantity. The first of them
// were lost while the cell waited to tell a click from a double click, and
// the rest went one cell off.
TEST_F(Keyed_One_Grid, KeysTypedOnAtOnceAfterAClickIntoTheFirstCellAllLand)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD1"), QStringLiteral("PLYWOOD 6MM"), {});
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    frmInvoiceGST11 w;
    Open(w);
    const Line_Layout &lines = w.Lines->layout();
    // From the lines themselves, the first cell current already, and from
    // the header, the lines not yet visited.
    for (const bool fromHeader : {false, true}) {
        SCOPED_TRACE(fromHeader ? "from the party box" : "from the lines");
        test::Keyboard kb;
        if (fromHeader)
            Add_In_Series_B(kb, w).enter().type("G").enter().type("SGS").enter().type("P02").until([&] { return Focus_In(w.txt[2]); }, "the party");
        else
            Key_Goods_Header(kb, w);
        kb.check([&] {
            const QRect cell = w.TDB1->visualRect(w.TDB1->model()->index(0, lines.item));
            test::Click_At(w.TDB1->viewport(), QPointF(cell.center()));
            test::Post_Keys(QStringLiteral("GD2\r\r4\r"));
        });
        kb.until([&] { return !w.TDB1->cellText(0, lines.quantity).isEmpty(); }, "the quantity typed", 3000);
        kb.check([&] {
            EXPECT_EQ(w.TDB1->cellText(0, lines.item), "GD2");
            EXPECT_EQ(w.TDB1->cellText(0, lines.description), "FLUSH DOORS");
            EXPECT_EQ(w.TDB1->cellValue(0, lines.quantity).toDouble(), 4.0) << w.TDB1->cellText(0, lines.quantity).toStdString();
            EXPECT_EQ(w.TDB1->row(), 0);
            EXPECT_GT(w.TDB1->col(), lines.quantity) << "Return moved on from the quantity";
        });
        ASSERT_TRUE(kb.run());
        test::Box_Answers quiet;
        w.CmdCancel_Click();
        ASSERT_FALSE(w.Is_Adding);
    }
}

// The rate class typed by its code and Return is taken as it stands; then a
// discount keyed before tax, back in the charges, moves the GST with the
// taxable amount at once: the net shown is the net saved.
TEST_F(Keyed_One_Grid, ARateClassCodeAndADiscountAfterItShowTheNetThatIsSaved)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    const qint64 discount = Add_Ledger(QStringLiteral("DIS"), QStringLiteral("DISCOUNT ALLOWED"), Sales_Group);
    Year_Conn.exec(QStringLiteral("INSERT INTO INVTAX (TaxName, Party_Autotrno) VALUES ('DISCOUNT', %1)").arg(discount));

    frmInvoiceGST11 w;
    Open(w);
    QString netShown;
    test::Keyboard kb;
    Key_Doors_Line(Key_Goods_Header(kb, w), w)
        .type("G18").enter()
        .check([&] {
            EXPECT_TRUE(test::Open_Box_Text().isEmpty());
            EXPECT_EQ(qint64(w.lblTaxAuto->text().toDouble()), gst18);
            EXPECT_EQ(w.txt[5]->text(), "GST 18%");
            EXPECT_EQ(w.txt[6]->text(), "18.00");
            EXPECT_FALSE(Focus_In(w.txt[5])) << "Return moved on";
            EXPECT_EQ(w.lblNetAmount->text(), "11800.00");
        })
        .until([&] { return Focus_In(w.txt[6]); }, "the rate takes the focus");
    ASSERT_TRUE(kb.run());
    // On to the first charge before tax.
    for (int box = 0; box < 20 && !Focus_In(w.txt[12]); ++box) {
        kb.key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run());
    }
    kb.until([&] { return Focus_In(w.txt[12]); }, "the first charge takes the focus")
        .type("DISCOUNT").enter()
        .enter()                                   // no percentage
        .until([&] { return Focus_In(w.txt[14]); }, "the charge's amount takes the focus")
        .type("-1000").enter()
        .check([&] {
            // 10000 - 1000 taxable, 18 % on it.
            EXPECT_EQ(w.lblTaxableAmt->text(), "9000.00");
            EXPECT_EQ(w.lblTaxAmt->text(), "1620.00");
            EXPECT_EQ(w.lblGrossAmt->text(), "10620.00");
            netShown = w.lblNetAmount->text();
        })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());
    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"TaxAuto", gst18}, {"T1AMT", -1000.0}, {"TaxableAmt", 9000.0}, {"TAXAMT1", 810.0},
                                        {"TAXAMT2", 810.0}, {"NetAmount", 10620.0}}));
    EXPECT_EQ(netShown, "10620.00") << "the net shown before Save is the net saved";
}

// A text in the rate class box that is neither a class's name nor its code
// opens the class list searched for it, on the class it names: Return there
// takes that class, not the list's first.
TEST_F(Keyed_One_Grid, ARateClassTextThatIsNoCodeOpensTheListOnIt)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    const qint64 gst28 = Id(QStringLiteral("SELECT Autotrno FROM FormMast WHERE Code='G28'"));

    frmInvoiceGST11 w;
    Open(w);
    test::Keyboard kb;
    Key_Doors_Line(Key_Goods_Header(kb, w), w)
        .type("GST 2").enter()
        .waitDialog()
        .check([] { test::Expect_List_Opened_On("GST 2", "G28"); })
        .enter()
        .until([&] { return Focus_In(w.txt[5]); }, "the pick leaves the focus in the box")
        .check([&] {
            EXPECT_EQ(qint64(w.lblTaxAuto->text().toDouble()), gst28);
            EXPECT_EQ(w.txt[5]->text(), "GST 28%");
            EXPECT_EQ(w.txt[6]->text(), "28.00");
        });
    ASSERT_TRUE(kb.run());
    w.CmdCancel_Click();
}

// Three one-line invoices keyed, the first of them deleted from the record
// buttons: the count shows the two left, and from the newest, where the
// window goes, the clerk can step back to the older one.
// A header list dropped with F4: the list with the focus is marked, and one
// Return takes the entry and moves on, as in the masters.
TEST_F(Keyed_One_Grid, OneReturnInADroppedHeaderListPicksAndMovesOn)
{
    Add_Masters();
    frmInvoiceGST11 w;
    Open(w);
    const QColor mark(255, 192, 192);
    test::Keyboard kb;
    Add_In_Series_B(kb, w)
        .enter()
        .type("G").enter()
        .type("SGS").enter()
        .type("P02").enter()
        .until([&] { return Focus() == w.cboTranType; }, "the transaction type has the focus")
        .check([&] {
            EXPECT_EQ(w.cboTranType->currentText(), "Debit");
            EXPECT_EQ(w.cboTranType->palette().color(QPalette::Button), mark) << "the focus mark";
        })
        .key(Qt::Key_F4)
        .until([&] { return QApplication::activePopupWidget() != nullptr; }, "the list dropped")
        .key(Qt::Key_Up)
        .enter()
        .until([&] { return !QApplication::activePopupWidget() && Focus() != w.cboTranType; }, "one Return moved on")
        .check([&] {
            EXPECT_EQ(w.cboTranType->currentText(), "Cash");
            EXPECT_NE(w.cboTranType->palette().color(QPalette::Button), mark);
        });
    ASSERT_TRUE(kb.run());
    w.CmdCancel_Click();
}

TEST_F(Keyed_One_Grid, DeletingTheFirstInvoiceCountsAgainAndLetsTheClerkStepBack)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));

    frmInvoiceGST11 w;
    Open(w);
    test::Keyboard kb;
    for (const char *quantity : {"2", "3", "4"})
        Key_Doors_Invoice(kb, w, QString::fromLatin1(quantity));
    kb.check([&] { EXPECT_EQ(w.LblREcNo->text(), "Total Records: 3"); })
        .alt('f')
        .check([&] { EXPECT_EQ(w.txt[0]->text(), "B013"); })
        .alt('d')
        .answer("Delete this Record", Qt::Key_Y)
        .answer("Record Deleted")
        .check([&] {
            EXPECT_EQ(w.txt[0]->text(), "B015") << "the newest is shown";
            EXPECT_EQ(w.LblREcNo->text(), "Total Records: 2");
            EXPECT_TRUE(w.CmdPrev->isEnabled()) << "an older invoice is left to step back to";
            EXPECT_TRUE(w.CmdFirst->isEnabled());
        })
        .alt('p')
        .check([&] { EXPECT_EQ(w.txt[0]->text(), "B014"); });
    ASSERT_TRUE(kb.run(120));
    EXPECT_EQ(Id("SELECT COUNT(*) FROM Inv_Mast"), 2);
}

// Tab from cell to cell, as a clerk leaves the lines grid from within it,
// until the rate class box has the keys.
static void Tab_To_Rate_Class(test::Keyboard &kb, Invoice_Form &w)
{
    for (int cell = 0; cell < 40 && Focus() != w.txt[5]; ++cell) {
        kb.key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run());
    }
    ASSERT_EQ(Focus(), w.txt[5]) << "the rate class box takes the focus";
}

// The totals follow every change of a line: another item picked on a
// priced line prices it at that item's rate, and a line deleted leaves them.
TEST_F(Keyed_One_Grid, TheTotalsFollowAnItemChangedAndALineDeleted)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Add_Item(QStringLiteral("GD3"), QStringLiteral("DOOR FRAMES"), {});
    const qint64 laminates = Add_Item(QStringLiteral("GD4"), QStringLiteral("LAMINATES"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET SaleRate=3000 WHERE Autotrno=%1").arg(laminates));

    frmInvoiceGST11 w;
    Open(w);
    test::Keyboard kb;
    Key_Goods_Header(kb, w)
        .type("GD2").enter().enter().type("4").enter().enter().type("2500").enter()
        .key(Qt::Key_Insert)
        .type("GD3").enter().enter().type("10").enter().enter().type("1250").enter()
        .check([&] { EXPECT_EQ(w.lblAmount->text(), "22500.00"); })
        .key(Qt::Key_Up);
    ASSERT_TRUE(kb.run());
    for (int step = 0; step < 10 && w.TDB1->col() != 2; ++step) {
        kb.key(Qt::Key_Left);
        ASSERT_TRUE(kb.run());
    }
    kb.check([&] { ASSERT_EQ(w.TDB1->row(), 0); ASSERT_EQ(w.TDB1->col(), 2); })
        .f10()
        .waitDialog()
        .type("GD4").enter()
        .until([&] { return Focus_In(w.TDB1); }, "the pick gives the grid back")
        .check([&] {
            EXPECT_EQ(w.TDB1->cellText(0, 7), "3000.00");
            EXPECT_EQ(w.TDB1->cellText(0, 9), "12000.00") << "4 at the new item's rate";
            EXPECT_EQ(w.lblAmount->text(), "24500.00");
        })
        .key(Qt::Key_Down)
        .key(Qt::Key_Delete)
        .answer("Are You sure to Delete this Record", Qt::Key_Y)
        .check([&] {
            EXPECT_EQ(w.Lines_Array.rowCount(), 1);
            EXPECT_EQ(w.lblAmount->text(), "12000.00");
            EXPECT_EQ(w.lblNetAmount->text(), "12000.00");
        });
    ASSERT_TRUE(kb.run());
    ASSERT_NO_FATAL_FAILURE(Tab_To_Rate_Class(kb, w));
    kb.type("G18").enter()
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());
    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id), {{"AMOUNT", 12000.0}, {"NetAmount", 14160.0}}));
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Sub WHERE MainAuto=%1").arg(id),
                                       {{"ItemAuto", laminates}, {"Qty", 4.0}, {"Rate", 3000.0}, {"Amount", 12000.0}}));
}

// A year without a bill series: Add says where series are made and is
// withdrawn, so that Exit, or Esc, leaves the window.
TEST_F(Keyed_One_Grid, WithoutABillSeriesAddSaysWhereSeriesAreMadeAndTheWindowCanBeLeft)
{
    frmInvoiceGST11 w;
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Exit");
        Open(w);
        test::Keyboard kb;
        kb.alt('a')
            .answer("Bill series are made in Master Entry > Trading Master > Bill Series.")
            .until([&] { return Focus_In(w.CmdAdd); }, "Add takes the focus again")
            .check([&] {
                EXPECT_FALSE(w.Is_Adding);
                EXPECT_TRUE(w.CmdExit->isEnabled());
                EXPECT_FALSE(w.CmdSave->isEnabled());
            });
        if (byEsc)
            kb.esc();
        else
            kb.alt('x');
        kb.until([&] { return !w.isVisible(); }, "the window is left");
        ASSERT_TRUE(kb.run());
    }
    EXPECT_EQ(Id("SELECT COUNT(*) FROM Inv_Mast"), 0);
}

// Two workstations: RAMESH opens an invoice in Edit on ACCOUNTS-PC; the
// clerk on BILLING-PC who presses Edit, or Delete, is told who has it.
TEST_F(Keyed_One_Grid, AnInvoiceInEditOnAnotherWorkstationNamesItsHolder)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    const QString clerk = User_Name, computer = Workstation_Name;
    struct Restore {
        QString user, computer;
        ~Restore() { User_Name = user, Workstation_Name = computer; }
    } restore{clerk, computer};

    frmInvoiceGST11 billing;
    Open(billing);
    test::Keyboard kb;
    Key_Doors_Invoice(kb, billing);
    ASSERT_TRUE(kb.run());
    billing.hide();

    // The accounts workstation, on a session of its own, opens it in Edit.
    db::Connection accounts;
    accounts.open(test::Server_Params(Year_Conn.databaseName()));
    frmInvoiceGST11 other;
    User_Name = QStringLiteral("RAMESH");
    Workstation_Name = QStringLiteral("ACCOUNTS-PC");
    test::As_Other_Session(accounts, [&] {
        Open(other);
        kb.alt('e').until([&] { return other.Is_Editing; }, "the accounts workstation edits the invoice");
        ASSERT_TRUE(kb.run());
    });
    other.hide();

    User_Name = QStringLiteral("SURESH");
    Workstation_Name = QStringLiteral("BILLING-PC");
    const QString busy = QStringLiteral("Another User Exists In Same Record... \rRAMESH has it open in Edit on ACCOUNTS-PC (program ")
        + Program_Number + QStringLiteral(").\r        Please Try After Some Time...");
    Open(billing);
    kb.alt('e')
        .answer(busy)
        .check([&] { EXPECT_FALSE(billing.Is_Editing); })
        .alt('d')
        .answer("Delete this Record", Qt::Key_Y)
        .answer(busy);
    ASSERT_TRUE(kb.run());
    EXPECT_TRUE(kb.boxes().contains(busy)) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(Id("SELECT COUNT(*) FROM Inv_Mast"), 1);
    test::As_Other_Session(accounts, [&] { other.CmdCancel_Click(); });
    test::Expect_Sound_Books(Year_Conn);
}

// Party P02's sales job order for 30 flush doors at 1750 and 40 door
// frames at 1050, keyed in the order window; answers its id.
static qint64 Key_Sales_Order()
{
    frmSJOEntry o;
    test::Show_Keyed_Window(o);
    test::Keyboard kb;
    kb.alt('a')
        .until([&] { return Focus() == o.MSK[0]; }, "the order date has the focus")
        .type("10072026").enter()
        .until([&] { return Focus() == o.txt[1]; }, "the party's order number has the focus")
        .type("PO-77").enter()
        .until([&] { return Focus() == o.txt[2]; }, "the party has the focus")
        .type("P02").enter()
        .until([&] { return Focus() == o.txt[4]; }, "the delivery place has the focus")
        .enter().enter() // delivery place and remark
        .until([&] { return Focus() == o.TDB1 || o.TDB1->isAncestorOf(Focus()); }, "the lines have the focus")
        .type("GD2").enter()
        .enter()
        .type("30").enter()
        .type("1750").enter()
        .answer("Do You Want to add another records...? ", Qt::Key_Y)
        .until([&] { return o.TDB1->row() == 1; }, "a second line")
        .type("GD3").enter() // typed on the line's number, it lands in its item
        .enter()
        .type("40").enter()
        .type("1050").enter()
        .answer("Do You Want to add another records...? ", Qt::Key_N)
        .alt('s')
        .until([&] { return !o.Is_Adding; }, "the order saved");
    EXPECT_TRUE(kb.run(60));
    o.hide();
    return Year_Conn.scalar(QStringLiteral("SELECT MAX(Autotrno) FROM PO_Main")).toLongLong();
}

// The order picked in the sales job order box: its lines stand priced in
// the grid, the invoice's totals with them, and the keys that follow go
// to the first line's quantity. Picked again in an edit of the invoice
// (whose class is already chosen), the lines drawn show the net that Save
// stores though no row is visited.
TEST_F(Keyed_One_Grid, AnOrderPickedGivesItsPricedLinesAndTheFirstQuantityTheKeys)
{
    Add_Masters();
    const qint64 nos = Id("SELECT Autotrno FROM UnitMast WHERE Code='NOS'");
    Add_Item(QStringLiteral("GD1"), QStringLiteral("PLYWOOD 6MM"), {});
    const qint64 doors = Add_Item(QStringLiteral("GD2"), QStringLiteral("FLUSH DOORS"), {});
    const qint64 frames = Add_Item(QStringLiteral("GD3"), QStringLiteral("DOOR FRAMES"), {});
    Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=%1, SaleRate=0, GSTAuto=0").arg(nos));
    const qint64 order = Key_Sales_Order();
    ASSERT_GT(order, 0);

    frmInvoiceGST11 w;
    Open(w);
    QString netShown;
    test::Keyboard kb;
    Add_In_Series_B(kb, w)
        .check([&] {
            // The year holds today: both dates Add proposes are today.
            const QString today = QDate::currentDate().toString("dd/MM/yyyy");
            EXPECT_EQ(w.MSK[0]->maskText(), today);
            EXPECT_EQ(w.MSK[1]->maskText(), today) << "the DC date";
        })
        .enter()
        .type("G").enter()
        .type("SGS").enter()
        .type("P02").enter()
        .enter()         // Debit
        .enter().enter() // order number and date
        .until([&] { return Focus_In(w.txt[8]); }, "the sales job order box takes the focus")
        .f10()
        .waitDialog()
        .enter()         // the party's one order
        .until([&] { return Focus_In(w.TDB1) || w.TDB1->isAncestorOf(Focus()); }, "the order's lines take the keys")
        .check([&] {
            EXPECT_EQ(w.txt[8]->text(), "PO-77");
            EXPECT_EQ(w.TDB1->row(), 0);
            EXPECT_EQ(w.TDB1->col(), w.Lines->layout().quantity);
            EXPECT_EQ(w.TDB1->cellText(0, 9), "52500.00");
            EXPECT_EQ(w.TDB1->cellText(1, 9), "42000.00");
            EXPECT_EQ(w.lblAmount->text(), "94500.00");
        })
        .type("15").enter() // 15 doors: 26250
        .check([&] {
            EXPECT_EQ(w.txt[8]->text(), "PO-77") << "the order number is not typed over";
            EXPECT_EQ(w.TDB1->cellText(0, 5), "15.0000");
            EXPECT_EQ(w.lblAmount->text(), "68250.00");
        });
    ASSERT_TRUE(kb.run(120));
    ASSERT_NO_FATAL_FAILURE(Tab_To_Rate_Class(kb, w));
    kb.type("G18").enter()
        .check([&] { netShown = w.lblNetAmount->text(); })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run(120));
    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"OrderAuto", order}, {"AMOUNT", 68250.0}, {"NetAmount", 80535.0}}));
    EXPECT_EQ(netShown, "80535.00");
    const auto line = [&](qint64 item) { return QStringLiteral("Inv_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(id).arg(item); };
    ASSERT_NO_FATAL_FAILURE(Expect_Row(line(doors), {{"Qty", 15.0}, {"Rate", 1750.0}, {"Amount", 26250.0}}));
    ASSERT_NO_FATAL_FAILURE(Expect_Row(line(frames), {{"Qty", 40.0}, {"Rate", 1050.0}, {"Amount", 42000.0}}));
    const auto sold = [&](qint64 item) {
        return Number(QStringLiteral("SELECT SaleQty FROM PO_Sub WHERE MainAuto=%1 AND ItemAuto=%2").arg(order).arg(item));
    };
    EXPECT_DOUBLE_EQ(sold(doors), 15);
    EXPECT_DOUBLE_EQ(sold(frames), 40);

    // The order drawn again in an edit: all of it is pending once more.
    kb.alt('e')
        .until([&] { return Focus_In(w.MSK[0]); }, "the bill date takes the focus")
        .enter().enter().enter().enter() // date, bill type, account, party
        .enter().enter().enter()         // tran type, order number and date
        .until([&] { return Focus_In(w.txt[8]); }, "the sales job order box takes the focus")
        .f10()
        .waitDialog()
        .enter()
        .until([&] { return Focus_In(w.TDB1) || w.TDB1->isAncestorOf(Focus()); }, "the order's lines take the keys")
        .check([&] {
            // 94500 and 18 % on it.
            EXPECT_EQ(w.lblAmount->text(), "94500.00");
            EXPECT_EQ(w.lblTaxAmt->text(), "17010.00");
            netShown = w.lblNetAmount->text();
        })
        .alt('s')
        .until([&] { return !w.Is_Editing; }, "the edit is saved");
    ASSERT_TRUE(kb.run(120));
    EXPECT_EQ(netShown, "111510.00") << "the net shown before Save";
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"OrderAuto", order}, {"AMOUNT", 94500.0}, {"NetAmount", 111510.0}}));
    EXPECT_DOUBLE_EQ(sold(doors), 30);
    EXPECT_DOUBLE_EQ(sold(frames), 40);
}

// Teak kept in cubic metres, logs in cubic feet, doors counted and nails in
// kilograms, a line of each on a cubic-metre invoice of either era: the CMT
// column is headed by the current line's measure as the stock counts it,
// "KGS" over the nails' kilograms and "CMT" over the others' cubic metres,
// and whichever line the cursor is on, a line measured otherwise carries its
// own unit beside its figure.
TEST_F(Keyed_Vat_Era, TheCubicMetreInvoicesHeadEachLinesMeasureByItsItem)
{
    Add_Vat_Masters();
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name) VALUES ('KGS', 'Kilograms')");
    struct Line {
        const char *item, *name, *unit, *measure, *heading;
    };
    const Line lines[] = {{"TK", "TEAK SQUARES", "CMT", "1.5", "CMT"},
                          {"LG", "SAL LOGS", "CFT", "2", "CMT"},
                          {"DR", "FLUSH DOORS", "NOS", "0.2", "CMT"},
                          {"NL", "WIRE NAILS", "KGS", "25", "KGS"}};
    for (const Line &l : lines) {
        const qint64 item = Add_Item(QLatin1String(l.item), QLatin1String(l.name), {});
        Year_Conn.exec(QStringLiteral("UPDATE ItemMaster SET UnitAuto=(SELECT Autotrno FROM UnitMast WHERE Code='%1') WHERE Autotrno=%2")
                           .arg(QLatin1String(l.unit))
                           .arg(item));
    }
    struct Window {
        const char *name;
        std::function<Invoice_Form *()> make;
        std::function<void(test::Keyboard &, Invoice_Form &)> header; // from the bill date to the lines
    };
    const Window windows[] = {
        {"GST", [] { return new frmInvoiceGST12; },
         [](test::Keyboard &kb, Invoice_Form &) {
             // Tran type, order number and date, DC number and date, pay
             // terms, vehicle, freight, business mode; the item name.
             kb.enter().type("G").enter().type("SGS").enter().type("P02").enter().enter(9).enter();
         }},
        {"VAT", [] { return new frmInvoiceCMT; },
         [](test::Keyboard &kb, Invoice_Form &) {
             // Taxable; the same boxes but the business mode.
             kb.enter().enter().type("SVT").enter().type("P02").enter().enter(8).enter();
         }},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        std::unique_ptr<Invoice_Form> form(window.make());
        Invoice_Form &w = *form;
        Open(w);
        const auto heading = [&w] { return w.TDB1->model()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(); };
        test::Keyboard kb;
        Add_In_Series_B(kb, w);
        window.header(kb, w);
        kb.until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
            .check([&] { EXPECT_EQ(heading(), "CMT") << "a line without an item"; });
        for (const Line &l : lines) {
            const int row = int(&l - lines);
            if (row > 0)
                kb.key(Qt::Key_Insert);
            kb.type(QLatin1String(l.item)).enter()
                .enter() // no second description
                .type("2").enter()
                .check([&, row] {
                    EXPECT_EQ(std::make_pair(w.TDB1->row(), w.TDB1->col()), std::make_pair(row, 6));
                    EXPECT_EQ(heading().toStdString(), l.heading) << l.item;
                })
                .type(QLatin1String(l.measure)).enter()
                .type("100").enter();
        }
        // On the nails' line the other lines stand under "KGS": each says
        // "CMT" beside its figure; on the teak line only the nails say theirs.
        kb.check([&] {
              EXPECT_EQ(heading(), "KGS");
              EXPECT_EQ(w.TDB1->shownText(0, 6), "1.5000 CMT");
              EXPECT_EQ(w.TDB1->shownText(3, 6), "25.0000");
          })
            .key(Qt::Key_Up).key(Qt::Key_Up).key(Qt::Key_Up)
            .check([&] {
                EXPECT_EQ(w.TDB1->row(), 0);
                EXPECT_EQ(heading(), "CMT");
                const QStringList shown{w.TDB1->shownText(0, 6), w.TDB1->shownText(1, 6), w.TDB1->shownText(2, 6), w.TDB1->shownText(3, 6)};
                EXPECT_EQ(shown, QStringList({"1.5000", "2.0000", "0.2000", "25.0000 KGS"}));
            })
            .esc();
        ASSERT_TRUE(kb.run(60));
    }
}

// A goods line under the VAT class the sales ledger brings; the party
// picked by its name in its lookup.
TEST_F(Keyed_Vat_Era, GoodsLineKeyedFromAddToSavePostsTheVat)
{
    Add_Vat_Masters();

    frmInvoice w;
    Open(w);
    test::Keyboard kb;
    Add_In_Series_B(kb, w)
        .enter()
        .enter()               // Taxable
        .type("SVT").enter()   // the sales ledger brings its VAT class
        .check([&] { EXPECT_EQ(w.txt[5]->text(), "VAT 5%"); })
        .f10()                 // the party by its name
        .waitDialog()
        .type("GANESH")
        .enter()
        .until([&] { return Focus_In(w.txt[2]); }, "the pick leaves the focus in the party box")
        .check([&] { EXPECT_EQ(w.lblPartyName->text(), "GANESH SAW MILL"); })
        .enter()
        .enter()               // Debit
        .type("PO-44").enter()
        .enter().enter()       // order date, no sales job order
        .enter().enter()       // DC number and date
        .enter()               // pay terms
        .type("RJ14CB2").enter()
        .enter()               // freight
        .enter()               // the item name: into the lines
        .until([&] { return Focus_In(w.TDB1); }, "the lines grid takes the focus")
        .type("GD3").enter()
        .enter()               // no second description
        .type("20").enter()
        .enter()               // the item's unit
        .type("450").enter()
        .key(Qt::Key_Tab)      // out of the grid: the VAT follows
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());

    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"BillNo", QStringLiteral("B013")},
                                        {"AcAuto", vatSales},
                                        {"PartyAuto", party},
                                        {"TaxAuto", vat5},
                                        {"BillType", 2},
                                        {"TranType", 2},
                                        {"OrderNo", QStringLiteral("PO-44")},
                                        {"VehicleNo", QStringLiteral("RJ14CB2")},
                                        {"EntryMode", 0},
                                        {"BillMode", 1},
                                        {"AMOUNT", 9000.0},
                                        {"TAXAMT1", 450.0},
                                        {"TaxAmt", 450.0},
                                        {"NetAmount", 9450.0},
                                        {"TotQty", 20.0}}));
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Sub WHERE MainAuto=%1").arg(id),
                                       {{"ItemAuto", frames}, {"Qty", 20.0}, {"UnitAuto", nos}, {"Rate", 450.0}, {"Amount", 9000.0}}));
    Expect_Balances({{party, 9450}, {vatSales, -9000}, {vatOutput, -450}, {sales, 0}});
    EXPECT_EQ(Id("SELECT LastNo FROM billsrno WHERE srno='B'"), 13);
}

// The VAT follows every change as the GST does: a discount keyed before
// tax moves it with the taxable amount at once. A class's code typed in the
// class box (which takes a class by its name) opens the class list on that
// class, and Return there takes it, not the list's first. The net shown
// before Save is the net saved.
TEST_F(Keyed_Vat_Era, ADiscountAndAClassTypedByItsCodeShowTheNetThatIsSaved)
{
    Add_Vat_Masters();
    const qint64 vat12 = Id("SELECT Autotrno FROM FormMast WHERE Code='V12'");
    const qint64 discount = Add_Ledger(QStringLiteral("DIS"), QStringLiteral("DISCOUNT ALLOWED"), Sales_Group);
    Year_Conn.exec(QStringLiteral("INSERT INTO INVTAX (TaxName, Party_Autotrno) VALUES ('DISCOUNT', %1)").arg(discount));

    frmInvoice w;
    Open(w);
    QString netShown;
    test::Keyboard kb;
    Add_In_Series_B(kb, w);
    Key_Vat_Header(kb, w)
        .type("GD3").enter()
        .enter()              // no second description
        .type("20").enter()
        .enter()              // the item's unit
        .type("450").enter()
        .key(Qt::Key_Tab)     // out of the grid: 9000 and 5 % VAT
        .until([&] { return Focus_In(w.txt[12]); }, "the first charge takes the focus")
        .check([&] { EXPECT_EQ(w.lblNetAmount->text(), "9450.00"); })
        .type("DISCOUNT").enter()
        .enter()              // no percentage
        .until([&] { return Focus_In(w.txt[14]); }, "the charge's amount takes the focus")
        .type("-1000").enter()
        .check([&] {
            EXPECT_EQ(w.lblTaxableAmt->text(), "8000.00");
            EXPECT_EQ(w.txt[7]->text(), "400.00") << "5 % of the taxable amount after the discount";
            EXPECT_EQ(w.lblNetAmount->text(), "8400.00");
        })
        .until([&] { return Focus_In(w.txt[15]); }, "the second charge takes the focus");
    ASSERT_TRUE(kb.run());
    // On through the other charges before tax.
    for (int box = 0; box < 12 && !Focus_In(w.txt[5]); ++box) {
        kb.enter();
        ASSERT_TRUE(kb.run());
    }
    kb.until([&] { return Focus_In(w.txt[5]); }, "the class box takes the focus")
        .type("V12").enter()
        .waitDialog()
        .check([] { test::Expect_List_Opened_On("V12", "V12"); })
        .enter()
        .until([&] { return Focus_In(w.txt[5]); }, "the pick leaves the focus in the box")
        .check([&] {
            EXPECT_EQ(qint64(w.lblTaxAuto->text().toDouble()), vat12);
            EXPECT_EQ(w.txt[5]->text(), "VAT 12.5%");
            EXPECT_EQ(w.txt[7]->text(), "1000.00");
            netShown = w.lblNetAmount->text();
        })
        .alt('s')
        .until([&] { return !w.Is_Adding; }, "the invoice is saved");
    ASSERT_TRUE(kb.run());

    const qint64 id = Id("SELECT MAX(Autotrno) FROM Inv_Mast");
    ASSERT_NO_FATAL_FAILURE(Expect_Row(QStringLiteral("Inv_Mast WHERE Autotrno=%1").arg(id),
                                       {{"TaxAuto", vat12}, {"T1AMT", -1000.0}, {"TaxableAmt", 8000.0}, {"TaxAmt", 1000.0},
                                        {"NetAmount", 9000.0}}));
    EXPECT_EQ(netShown, "9000.00") << "the net shown before Save is the net saved";
}

} // namespace
