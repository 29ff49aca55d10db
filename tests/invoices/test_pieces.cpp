// The pieces grid against real length ranges: each row's range and cubic
// feet, the checks on leaving a cell, the copy of the last row, removal,
// and the lines rebuilt from the stored pieces.

#include "invoice_fixture.h"

#include "invoices/lines.h"
#include "invoices/pieces.h"

namespace {

class Pieces : public Invoice_Fixture {};

TEST_F(Pieces, RoundLogsTakeTheirRangeByDiameterAndItsDivisor)
{
    const Piece_Layout &l = Piece_Layout_For(Pieces_Kind::Round_Logs);
    XArray a;
    a.redim(3, l.columnCount());
    const double logs[3][3] = {{20, 40, 2}, {10, 35, 1}, {12, 45, 3}};
    for (int r = 0; r < 3; ++r) {
        a.setValue(r, l.item, Item_A);
        a.setValue(r, l.length, logs[r][0]);
        a.setValue(r, l.diameter, logs[r][1]);
        a.setValue(r, l.quantity, logs[r][2]);
        Assign_Piece_Range(l, a, r);
        Write_Piece_Cft(l, a, r);
    }
    EXPECT_EQ(Cell(a, 0, l.cft), "27.78");
    EXPECT_EQ(Cell(a, 1, l.cft), "5.32");
    EXPECT_EQ(Cell(a, 2, l.cft), "31.64");
    EXPECT_EQ(a.value(0, l.range).toInt(), Range_R2);
    EXPECT_EQ(a.value(1, l.range).toInt(), Range_R1);
    EXPECT_EQ(a.value(0, l.divisor).toInt(), 144);
    const Piece_Totals t = Sum_Pieces(l, a);
    EXPECT_DOUBLE_EQ(t.quantity, 6);
    EXPECT_DOUBLE_EQ(t.cft, 64.74);

    // An inch range gives the divisor 1728.
    Year_Conn.exec(QString("UPDATE lengthrangemaster SET CalcOn=1 WHERE Autotrno=%1").arg(Range_R2));
    Assign_Piece_Range(l, a, 0);
    Write_Piece_Cft(l, a, 0);
    EXPECT_EQ(Cell(a, 0, l.cft), "2.31");

    // A diameter no range holds: no range, divisor 1, and no volume.
    a.setValue(0, l.diameter, 55);
    EXPECT_EQ(Assign_Piece_Range(l, a, 0), 0);
    Write_Piece_Cft(l, a, 0);
    EXPECT_EQ(a.value(0, l.divisor).toInt(), 1);
    EXPECT_EQ(Cell(a, 0, l.cft), "0.00");
    EXPECT_EQ(First_Piece_Without_Range(l, a), 0);
}

TEST_F(Pieces, LeavingACellRefusesEmptyMeasuresAndMeasuresNoRangeHolds)
{
    struct Case {
        Pieces_Kind kind;
        int column;
        double value;
        const char *refusal;
    };
    const Case cases[] = {
        {Pieces_Kind::Round_Logs, 4, 0, "Length Cannot Be Empty...Please Enter"},
        {Pieces_Kind::Round_Logs, 5, 0, "Dia Meter Cannot Be Empty...Please Enter"},
        {Pieces_Kind::Round_Logs, 5, 29.5, "Given Dia Meter is not valid... So enter valid Die Meter...."},
        {Pieces_Kind::Round_Logs, 5, 30, ""}, // both ends of a range hold
        {Pieces_Kind::Round_Logs, 5, 49.99, ""},
        {Pieces_Kind::Round_Logs, 6, 0, "Qty Cannot Be Empty...Please Enter"},
        {Pieces_Kind::Sawn_Sizes, 6, 0, "Length Cannot Be Empty...Please Enter"},
        {Pieces_Kind::Sawn_Sizes, 6, 16.5, "Given Length is not valid... So enter valid length...."},
        {Pieces_Kind::Sawn_Sizes, 6, 6, ""},
        {Pieces_Kind::Sawn_Sizes, 7, 0, "Qty Cannot Be Empty...Please Enter"},
        {Pieces_Kind::Challan_Sizes, 6, 17, "Given Length is not valid... So enter valid length...."},
    };
    for (const Case &c : cases) {
        const Piece_Layout &l = Piece_Layout_For(c.kind);
        XArray a;
        a.redim(1, l.columnCount());
        a.setValue(0, l.item, c.kind == Pieces_Kind::Round_Logs ? Item_A : Item_B);
        for (int column : {l.width, l.thick, l.length, l.diameter, l.quantity})
            if (column >= 0)
                a.setValue(0, column, l.kind == Pieces_Kind::Round_Logs && column == l.diameter ? 40 : 8);
        a.setValue(0, c.column, c.value);
        EXPECT_EQ(Check_Piece_Cell(l, a, 0, c.column), QString::fromLatin1(c.refusal))
            << int(c.kind) << " column " << c.column << " value " << c.value;
    }
    // A typed code that matched no item is no item: its length finds no range.
    const Piece_Layout &sawn = Piece_Layout_For(Pieces_Kind::Sawn_Sizes);
    XArray a;
    a.redim(1, sawn.columnCount());
    a.setValue(0, sawn.item, QStringLiteral("12X"));
    a.setValue(0, sawn.length, 10);
    EXPECT_EQ(Check_Piece_Cell(sawn, a, 0, sawn.length), sawn.noRangeMessage);
}

TEST_F(Pieces, CopyTakesTheLastRowWhateverRowIsCurrent)
{
    const Piece_Layout &round = Piece_Layout_For(Pieces_Kind::Round_Logs);
    XArray a;
    a.redim(2, round.columnCount());
    a.setValue(0, round.item, Item_A);
    a.setValue(1, round.item, Item_A);
    a.setValue(1, 0, 501);
    a.setValue(1, round.length, 12);
    a.setValue(1, round.diameter, 45);
    a.setValue(1, round.quantity, 3);
    a.setValue(1, round.divisor, 144);
    a.setValue(1, round.cft, QStringLiteral("31.64"));
    a.setValue(1, round.range, Range_R2);
    const int added = Append_Copy_Of_Last_Piece(round, a, 125);
    EXPECT_EQ(added, 2);
    EXPECT_EQ(a.value(2, 1).toInt(), 125);
    EXPECT_EQ(a.value(2, round.description).toInt(), Item_A);
    EXPECT_DOUBLE_EQ(a.value(2, round.cft).toDouble(), 31.64);
    EXPECT_TRUE(a.value(2, 0).isNull());            // a new row
    EXPECT_TRUE(a.value(2, round.divisor).isNull()); // worked out again when a cell is edited
    EXPECT_EQ(a.value(2, round.range).toInt(), 0);
    // Until then the copy has no volume of its own to offer: no division by its empty divisor.
    EXPECT_DOUBLE_EQ(Piece_Row_Cft(round, a, 2), 0);

    const Piece_Layout &sawn = Piece_Layout_For(Pieces_Kind::Sawn_Sizes);
    XArray s;
    s.redim(1, sawn.columnCount());
    s.setValue(0, sawn.item, Item_B);
    s.setValue(0, sawn.range, Range_S);
    Append_Copy_Of_Last_Piece(sawn, s, 0);
    EXPECT_EQ(s.value(1, sawn.range).toInt(), Range_S); // sawn copies keep the range
    // A challan's copy looks its range up from its own item and length.
    const Piece_Layout &challan = Piece_Layout_For(Pieces_Kind::Challan_Sizes);
    XArray c;
    c.redim(1, challan.columnCount());
    c.setValue(0, challan.item, Item_B);
    c.setValue(0, challan.length, 10);
    c.setValue(0, challan.range, 999);
    Append_Copy_Of_Last_Piece(challan, c, 0);
    EXPECT_EQ(c.value(1, challan.range).toInt(), Range_S);
}

TEST_F(Pieces, GridRecordsRemovedStoredRowsAtFullWidthAndOnlyWhileEntering)
{
    DataGrid grid;
    XArray array;
    Pieces_Grid pieces(&grid, &array, Piece_Layout_For(Pieces_Kind::Round_Logs));
    bool entry = false;
    pieces.Is_Entry = [&] { return entry; };
    pieces.Setup();
    array.redim(3, 10);
    array.setValue(0, 0, qint64(70001)); // an id beyond a 16-bit list
    array.setValue(1, 0, QVariant());   // never stored
    array.setValue(2, 0, qint64(70003));
    grid.reBind();
    grid.setCurrentCell(0, 4);
    boxes.queue(vbYes);
    pieces.Key_Down(46);
    EXPECT_EQ(array.rowCount(), 3) << "browsing: the key does nothing";
    entry = true;
    pieces.Key_Down(46);
    EXPECT_EQ(boxes.lastPrompt(), "Are You Sure You Want To Delete Record ? ");
    EXPECT_EQ(pieces.Removed_Ids, QVector<qint64>{70001});
    grid.setCurrentCell(0, 4);
    boxes.queue(vbYes);
    pieces.Key_Down(46); // the unsaved row: removed, nothing recorded
    boxes.queue(vbNo);
    grid.setCurrentCell(0, 4);
    pieces.Key_Down(46);
    EXPECT_EQ(array.rowCount(), 1);
    EXPECT_EQ(pieces.Removed_Ids, QVector<qint64>{70001});
    // The key filter: numbers in measure columns, no quotes elsewhere.
    EXPECT_TRUE(pieces.Key_Allowed(4, '7'));
    EXPECT_FALSE(pieces.Key_Allowed(4, 'a'));
    EXPECT_FALSE(pieces.Key_Allowed(6, ' '));
    EXPECT_FALSE(pieces.Key_Allowed(2, '\''));
    EXPECT_TRUE(pieces.Key_Allowed(2, 'A'));
    pieces.Reset();
    EXPECT_TRUE(pieces.Removed_Ids.isEmpty());
}

TEST_F(Pieces, LinesAreRebuiltPerRangeAndItemFromTheStoredPieces)
{
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno) VALUES (300)");
    // Item A twice in R2 and once in R1, item B once in its range.
    Year_Conn.exec(QString("INSERT INTO Inv_Multisub (MainAuto, ItemAuto, Qty, QtyCFT, LrAuto) VALUES"
                           " (300, %1, 2, 27.78, %2), (300, %1, 1, 5.32, %3), (300, %1, 3, 31.64, %2),"
                           " (300, %4, 4, 2.5, %5), (300, %1, 9, 9.99, 0)")
                       .arg(Item_A).arg(Range_R2).arg(Range_R1).arg(Item_B).arg(Range_S));
    const QVector<Rebuilt_Line> lines = Rebuild_Lines_From_Pieces(Year_Conn, 300);
    ASSERT_EQ(lines.size(), 3); // the piece without a range is in no line
    auto find = [&](int item, int range) {
        for (const Rebuilt_Line &l : lines)
            if (l.item == item && l.range == range)
                return l;
        ADD_FAILURE() << "no line for item " << item << " range " << range;
        return Rebuilt_Line{};
    };
    const Rebuilt_Line r2 = find(Item_A, Range_R2);
    EXPECT_DOUBLE_EQ(r2.qty, 5);
    EXPECT_NEAR(r2.cft, 59.42, 1e-9);
    EXPECT_EQ(r2.rangeName, "R2");
    EXPECT_EQ(r2.itemCode, "A");
    EXPECT_EQ(r2.unitCode, "CFT");
    EXPECT_DOUBLE_EQ(r2.ratePer.toDouble(), 1);
    EXPECT_DOUBLE_EQ(find(Item_A, Range_R1).cft, 5.32);
    EXPECT_DOUBLE_EQ(find(Item_B, Range_S).qty, 4);
    EXPECT_TRUE(Rebuild_Lines_From_Pieces(Year_Conn, 301).isEmpty());
}

} // namespace

namespace {

class Keyed_Lines : public Invoice_Fixture {};

TEST_F(Keyed_Lines, GoodsLinesArePricedPerQuantityAndTakeTheItemsDefaults)
{
    Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=150, OpRate=100 WHERE Autotrno=%1").arg(Item_A));
    DataGrid grid;
    XArray array;
    Lines_Grid lines(&grid, &array, Line_Layout_For(Line_Kind::General));
    bool fixed = false;
    lines.Rows_Fixed = [&] { return fixed; };
    lines.Document_Id = [] { return qint64(0); };
    lines.Setup();
    EXPECT_EQ(grid.gridColumnCount(), 10);
    EXPECT_EQ(lines.layout().loadSql(7),
              "select Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, UnitAuto, Rate, RatePer, Amount from Inv_Sub where MainAuto = 7"
              " Order By Autotrno");

    // A typed item code, Enter: the item, its unit, rate basis and sale rate.
    grid.setCurrentCell(0, 2);
    array.setValue(0, 2, QStringLiteral("A"));
    lines.Key_Down(13);
    EXPECT_EQ(array.value(0, 2).toInt(), Item_A);
    EXPECT_EQ(grid.cellText(0, 6), "CFT");
    EXPECT_DOUBLE_EQ(Number_Of(array.value(0, 8)), 100);
    EXPECT_DOUBLE_EQ(Number_Of(array.value(0, 7)), 150);

    // Qty 2 at 150 per 100: 3; an amount typed works the rate back.
    EXPECT_FALSE(lines.Leave_Cell(0, 5)) << "an empty quantity is refused";
    EXPECT_EQ(boxes.lastPrompt(), "Qty Cannot Be Empty...Please Enter");
    array.setValue(0, 5, QStringLiteral("2"));
    lines.Cell_Committed(0, 5);
    EXPECT_EQ(Cell(array, 0, 9), "3");
    array.setValue(0, 9, QStringLiteral("4"));
    lines.Cell_Committed(0, 9);
    EXPECT_EQ(Cell(array, 0, 7), "200.0000");

    // Insert appends a line (not while an order is linked); Delete records a stored line.
    lines.Key_Down(45);
    EXPECT_EQ(array.rowCount(), 2);
    EXPECT_DOUBLE_EQ(Number_Of(array.value(1, 8)), 1);
    fixed = true;
    lines.Key_Down(45);
    EXPECT_EQ(array.rowCount(), 2);
    array.setValue(0, 0, qint64(90001));
    grid.setCurrentCell(0, 5);
    boxes.queue(vbYes);
    lines.Key_Down(46);
    EXPECT_EQ(boxes.lastPrompt(), "Are You sure to Delete this Record.. ? ");
    EXPECT_EQ(lines.Removed_Ids, QVector<qint64>{90001});
    EXPECT_EQ(array.rowCount(), 1);

    const Line_Layout &cmt = Line_Layout_For(Line_Kind::Cmt);
    EXPECT_EQ(cmt.priced, 6);
    EXPECT_EQ(cmt.emptyQuantityMessage, "CMT Cannot Be Empty...Please Enter");
}

} // namespace
