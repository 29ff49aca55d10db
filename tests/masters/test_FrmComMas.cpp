// The generic grid editor of the small masters against a real server.

#include "masters_fixture.h"

#include "core/rightsgate.h"
#include "core/settings.h"
#include "lookup/request.h"
#include "masters/FrmComMas.h"
#include "masters/request.h"
#include "masters/unitlines.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class GridEditor : public Masters_Fixture {
protected:
    void Request(const QString &table, const QString &key, const QString &conn, const QString &title, qint16 simple,
                 const QString &sql)
    {
        Com_Mas_Table = table;
        Com_Mas_Key = key;
        Com_Mas_Conn = conn;
        Report_Key = title;
        Com_Mas_Simple = simple;
        List_Sql = sql;
    }
    void Station()
    {
        Request("station", "stationmaster", "Conn", "station Master", 1, "Select Autotrno,Name from station order by Name");
    }
    void Unit()
    {
        Request("unitmast", "unitmaster", "MainConn", "Unit Master", 1, "Select * from unitmast order by Code");
    }
    // Every table of item lines of the year.
    static QStringList Line_Tables() { return {"Pur_Sub", "PurSub", "Inv_Sub", "PO_Sub", "Cr_Sub", "Db_Sub", "delivery_Sub"}; }
    // The last grid row, after a new one was added with Insert.
    int Add_Row(FrmComMas &w)
    {
        w.Grid_KeyDown(45);
        return w.Grid_Array.upperBound(1);
    }
};

TEST(GridEditorWidths, WindowFollowsTheColumnTotal)
{
    struct Case { int total; int window; int grid; bool kept; };
    const Case cases[] = {{3800, 5880, 5700, false}, {5879, 5880, 5700, false}, {5880, 6580, 6410, false},
                          {11229, 11929, 11759, false}, {11230, 0, 0, true}};
    for (const Case &c : cases) {
        const Com_Mas_Widths w = Com_Mas_Window_Widths(c.total, false);
        EXPECT_EQ(w.kept, c.kept) << c.total;
        if (!c.kept) {
            EXPECT_EQ(w.window, c.window) << c.total;
            EXPECT_EQ(w.grid, c.grid) << c.total;
        }
    }
    EXPECT_EQ(Com_Mas_Window_Widths(5000, true).title, 4880);
    EXPECT_EQ(Com_Mas_Window_Widths(9000, true).window, 9700);
}

TEST_F(GridEditor, StationLayoutTitleAndEmptyPlaceholderRow)
{
    Use({}, {"station"});
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.LblTitle->text(), "Station Master");
    EXPECT_EQ(w.Width_Total, 3800);
    EXPECT_EQ(w.Widths.window, 5880);
    EXPECT_EQ(w.Widths.grid, 5700);
    // Both captions are centred over the window as sized, not over the
    // widest window, so neither runs past its right edge cut.
    for (QLabel *caption : {w.LblTitle, w.LblDet}) {
        EXPECT_LE(caption->geometry().right(), w.width() - 1) << caption->objectName().toStdString();
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()))
            << caption->objectName().toStdString();
    }
    EXPECT_EQ(w.TDB1->column(1).caption, "Station");
    EXPECT_FALSE(w.TDB1->column(0).visible);
    EXPECT_EQ(w.TDB1->col(), 1);
    EXPECT_EQ(w.Grid_Array.rowCount(), 1);
    EXPECT_FALSE(w.Unsaved());
    EXPECT_TRUE(w.LblF10Help->isHidden());

    // Saving the untouched placeholder row writes nothing.
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select count(*) from station").toInt(), 0);
}

// Each small master's fixed widths (twips) by position, against the same
// list laid out by the name rules alone (a table name no layout matches):
// positions the layout leaves alone keep the name-rule width, and the
// layout never changes the window, which the name rules alone decide.
TEST_F(GridEditor, SmallMasterLayoutsGiveTheirFixedWidthsAndLeaveTheWindowToTheNameRules)
{
    Use({"unitmast", "itemgroupmaster", "EntryType", "INVTAX", "ItemMaster", "Pur_Mast", "Inv_Mast", "Master"},
        {"station", "itemgrp", "TransportMast", "descrip"});
    struct Case {
        const char *table;
        const char *conn;
        const char *sql;
        std::vector<std::pair<int, int>> fixed; // position, twips
        std::vector<int> ruled;                 // positions that keep the name-rule width
        int total;                              // exact total when no fitted column counts, else 0
    };
    const Case cases[] = {
        {"station", "Conn", "Select Autotrno,Name from station order by Name", {{1, 3800}}, {}, 3800},
        {"unitmast", "MainConn", "Select * from unitmast order by Code", {{2, 3800}}, {1}, 0},
        {"itemgrp", "Conn", "Select Autotrno,Name from itemgrp order by Name", {{1, 4500}}, {}, 3800},
        {"itemgroupmaster", "MainConn", "Select Autotrno,Code,Name from itemgroupmaster order by Code",
         {{1, 1800}, {2, 4500}}, {}, 0},
        {"TransportMast", "Conn", "Select Autotrno,Name,Owner,Address from TransportMast order by Name",
         {{1, 3000}, {2, 3000}, {3, 4000}}, {}, 0},
        {"EntryType", "MainConn", "Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno",
         {{1, 800}, {2, 2400}, {3, 2000}, {4, 2000}}, {}, 0},
        {"Descrip", "Conn", "select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc",
         {{1, 4500}}, {}, 0},
        {"INVTAX", "MainConn", "SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX", {{1, 3500}, {2, 2500}}, {}, 0},
        {"ItemMaster", "MainConn", "Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno",
         {{1, 1800}, {2, 4000}, {3, 2000}, {4, 2000}, {5, 2000}}, {}, 0},
        {"PUR_MAST", "MainConn",
         "Select distinct(Pur_Mast.Autotrno),FormFlag,BillNo,BillDate,Pur_Mast.NetAmount,FromStation,ToStation,FormNo,FormDate,CAmount"
         " From Pur_Mast  Where Pur_Mast.Partyauto= 1 And Pur_mast.TaxAuto=1",
         {{2, 1800}, {3, 1600}, {4, 2000}, {5, 1600}, {6, 1600}}, {}, 0},
        {"INV_MAST", "MainConn",
         "Select distinct(Inv_Mast.Autotrno),FormFlag,BillNo,BillDate,Inv_Mast.NetAmount,FromStation,ToStation,CAmount,FormNo,FormDate"
         " From Inv_Mast  Where Inv_Mast.Partyauto= 1 And Inv_Mast.TaxAuto=1",
         {{2, 1600}, {3, 1400}, {4, 1800}, {5, 1500}, {6, 1500}, {7, 1800}}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        Request("no layout", "Conn", c.conn, "Rules", 0, c.sql);
        FrmComMas rules;
        ASSERT_TRUE(rules.Form_Load());
        Request(c.table, "Conn", c.conn, "Layout", 0, c.sql);
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        for (const auto &[pos, twips] : c.fixed) {
            EXPECT_EQ(w.Column_Twips.at(pos), twips) << "position " << pos;
            // On screen a column widens only as far as its heading needs.
            EXPECT_GE(w.TDB1->column(pos).width, twips / 15) << "position " << pos;
            EXPECT_LE(w.TDB1->column(pos).width, std::max(twips / 15, 140)) << "position " << pos;
            EXPECT_TRUE(w.TDB1->column(pos).visible) << "position " << pos;
        }
        for (int pos : c.ruled)
            EXPECT_EQ(w.Column_Twips.at(pos), rules.Column_Twips.at(pos)) << "position " << pos;
        EXPECT_EQ(w.Width_Total, rules.Width_Total);
        if (c.total) {
            EXPECT_EQ(w.Width_Total, c.total);
        }
        const Com_Mas_Widths expected = Com_Mas_Window_Widths(w.Width_Total, false);
        EXPECT_EQ(w.Widths.window, expected.window);
        EXPECT_EQ(w.Widths.grid, expected.grid);
    }

    // The totals the name rules give: "Srno" counts 1550 as a number column,
    // Name 3800, PartyAuto its fitted width, and the hidden AcAuto nothing.
    Request("no layout", "Conn", "MainConn", "Rules", 0,
            "Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno");
    FrmComMas entryRules;
    ASSERT_TRUE(entryRules.Form_Load());
    EXPECT_EQ(entryRules.Width_Total, 1550 + 3800 + entryRules.Column_Twips.at(3));
    EXPECT_FALSE(entryRules.TDB1->column(4).visible);
    // Other taxes: TAXNAME 3800 and the fitted party_autotrno, which stays shown.
    Request("no layout", "Conn", "MainConn", "Rules", 0, "SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX");
    FrmComMas taxRules;
    ASSERT_TRUE(taxRules.Form_Load());
    EXPECT_EQ(taxRules.Width_Total, 3800 + taxRules.Column_Twips.at(2));
    EXPECT_TRUE(taxRules.TDB1->column(2).visible);
    // Units: the fitted code column follows its longest code.
    Year_Conn.exec("insert into unitmast (Code, Name) values ('KG','Kilogram')");
    Unit();
    FrmComMas shortCodes;
    ASSERT_TRUE(shortCodes.Form_Load());
    Year_Conn.exec("insert into unitmast (Code, Name) values ('CUBICMETRES','Cubic metres')");
    Unit();
    FrmComMas longCodes;
    ASSERT_TRUE(longCodes.Form_Load());
    EXPECT_GT(longCodes.Column_Twips.at(1), shortCodes.Column_Twips.at(1));
    EXPECT_EQ(longCodes.Column_Twips.at(2), 3800);
}

TEST_F(GridEditor, StationSaveChecksEveryRowBeforeDeletingAnything)
{
    Use({}, {"station"});
    Common_Conn.exec("insert into station (Name) values ('Agra'),('Bhopal')");
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.Grid_Array.rowCount(), 2);

    // Delete the first row, then add a row whose code is taken by the second.
    boxes.queue(vbYes);
    w.TDB1->setCurrentCell(0, 1);
    w.Grid_KeyDown(46);
    EXPECT_TRUE(w.Unsaved());
    ASSERT_EQ(w.Deleted_Ids.size(), 1);
    const int r = Add_Row(w);
    w.Edit_Cell(r, 1, " bhopal ");
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    ASSERT_FALSE(boxes.calls().isEmpty());
    EXPECT_EQ(boxes.lastPrompt().toStdString(), std::string("Code Already Given To Another Records \nBhopal - bhopal"));
    EXPECT_EQ(boxes.calls().last().title, "Dublicate Code");
    EXPECT_EQ(Common_Conn.scalar("select count(*) from station").toInt(), 2); // nothing deleted yet

    boxes.clear();
    // Two new rows with the same code are caught against each other.
    w.Edit_Cell(r, 1, "Indore");
    const int r2 = Add_Row(w);
    w.Edit_Cell(r2, 1, "INDORE");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Code Already Given To Another Records "));

    w.Edit_Cell(r2, 1, "Jaipur");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Common_Conn.execute("select Name, adduser from station order by Name");
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(rs.valueAt(0, 0).toString(), "Bhopal");
    EXPECT_EQ(rs.valueAt(1, 0).toString(), "Indore");
    EXPECT_EQ(rs.valueAt(1, 1).toInt(), 7);
    EXPECT_FALSE(w.Grid_Array.value(r2, 0).toString().isEmpty()); // new rows learn their ids
    // A second save writes the same contents.
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select count(*) from station").toInt(), 3);
}

TEST_F(GridEditor, CellsStopAtTheirColumnsWidthAndALongerCellStopsTheSave)
{
    Use({"unitmast"});
    Year_Conn.exec("insert into unitmast (Code, Name) values ('KG','Kilogram')");
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.TDB1->column(0).maxLength, 0);
    EXPECT_EQ(w.TDB1->column(1).maxLength, 20);
    EXPECT_EQ(w.TDB1->column(2).maxLength, 100);

    w.show();
    w.TDB1->setCurrentCell(0, 2);
    w.TDB1->edit(w.TDB1->model()->index(0, 2));
    auto *editor = w.TDB1->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    for (QChar c : QString(150, 'n')) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    w.TDB1->updateRow();
    EXPECT_EQ(w.Grid_Array.value(0, 2).toString(), QString(100, 'n'));

    // A code set from outside the cell editor is refused at save, not cut.
    w.Edit_Cell(0, 1, QString(21, 'K'));
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Unit Code Can't Be Longer Than 20 Characters........");
    EXPECT_EQ(w.TDB1->row(), 0);
    EXPECT_EQ(w.TDB1->col(), 1);
    EXPECT_EQ(Year_Conn.scalar("select Code from unitmast").toString(), "KG");
    EXPECT_EQ(Year_Conn.scalar("select Name from unitmast").toString(), "Kilogram") << "nothing of the row is written";

    w.Edit_Cell(0, 1, QString(20, 'K'));
    EXPECT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Conn.scalar("select Code from unitmast").toString(), QString(20, 'K'));
    EXPECT_EQ(Year_Conn.scalar("select Name from unitmast").toString(), QString(100, 'n'));
    w.hide();
}

TEST_F(GridEditor, ARowAnotherUserIsEditingIsNotDeletedAndNothingElseIsWritten)
{
    Use({}, {"station"});
    Common_Conn.exec("insert into station (Name, InEdit) values ('Agra', 1),('Bhopal', 0)");
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.Grid_Array.rowCount(), 2);
    boxes.queue(vbYes);
    w.TDB1->setCurrentCell(0, 1); // Agra, held by another user's edit
    w.Grid_KeyDown(46);
    ASSERT_EQ(w.Deleted_Ids.size(), 1);
    w.Edit_Cell(0, 1, "Bhopal Junction");
    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Another User Exists In Same Record... \r        Please Try After Some Time...");
    EXPECT_EQ(Common_Conn.scalar("select group_concat(Name order by Name) from station").toString(), "Agra,Bhopal");
    EXPECT_TRUE(w.Unsaved());

    // Once that edit is over, the same save goes through.
    Common_Conn.exec("update station set InEdit = 0");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select group_concat(Name order by Name) from station").toString(), "Bhopal Junction");
}

TEST_F(GridEditor, ARowDeletedElsewhereFailsTheSaveInsteadOfVanishing)
{
    Use({}, {"station"});
    Common_Conn.exec("insert into station (Name) values ('Agra'),('Bhopal')");
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.Edit_Cell(0, 1, "Agra Cantt");
    w.Edit_Cell(1, 1, "Bhopal Junction");
    db::Connection other;
    other.open(test::Server_Params(Common_Conn.databaseName()));
    other.exec("delete from station where Name = 'Agra'");

    boxes.clear();
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! ");
    EXPECT_EQ(w.TDB1->row(), 0) << "the row that is gone is shown";
    EXPECT_TRUE(w.Unsaved());
    EXPECT_EQ(Common_Conn.scalar("select group_concat(Name) from station").toString(), "Bhopal") << "nothing written";

    // Dropping that row from the grid lets the rest be saved.
    boxes.queue(vbYes);
    w.TDB1->setCurrentCell(0, 1);
    w.Grid_KeyDown(46);
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Common_Conn.scalar("select group_concat(Name) from station").toString(), "Bhopal Junction");
}

// Keyed through the focus: Enter walks the clerk's columns only, never the
// row's edit flag, and from the last column of the last row it opens the
// next row at its first column.
TEST_F(GridEditor, EnterWalksOnlyTheClerksColumnsAndOpensANewRowAtTheEnd)
{
    Use({"unitmast"});
    Year_Conn.exec("insert into unitmast (Code, Name) values ('KG','Kilogram')");
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(0, 1);
    const int code = w.TDB1->col();
    test::Keyboard kb;
    kb.enter()
        .check([&] { EXPECT_EQ(w.TDB1->column(w.TDB1->col()).caption, "Unit Name"); })
        .enter()
        .check([&] { EXPECT_EQ(w.TDB1->column(w.TDB1->col()).caption, "Measure"); })
        .enter()
        .until([&] { return w.TDB1->row() == 1; }, "a new row after the last cell")
        .check([&] { EXPECT_EQ(w.TDB1->col(), code) << "the new row's first column"; })
        .type("MTR")
        .enter()
        .type("Metre")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDB1->column(w.TDB1->col()).caption, "Measure");
            EXPECT_EQ(w.TDB1->currentText(), "As Keyed") << "proposed for a running metre";
        })
        .enter()
        .until([&] { return w.TDB1->row() == 2; }, "and another");
    ASSERT_TRUE(kb.run(30));
    for (int c = 0; c < w.TDB1->gridColumnCount(); ++c)
        if (w.List_Rs.fieldInfo(c).name.compare("InEdit", Qt::CaseInsensitive) == 0)
            EXPECT_FALSE(w.TDB1->column(c).visible) << "the edit flag is no column of the clerk's";
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Conn.scalar("select group_concat(concat(Code,'=',Name,'/',ifnull(InEdit,0),'/',Measure) order by Code) from unitmast")
                  .toString(),
              "KG=Kilogram/0/KEYED,MTR=Metre/0/KEYED");
    w.hide();
}

// Each unit shows what it measures. A new unit is proposed the measure its
// code and name spell as the clerk keys them, which the clerk changes by
// its letter or name; a saved unit keeps its measure whatever its code
// becomes, and a measure that is none is refused and the cell kept.
TEST_F(GridEditor, UnitsShowWhatTheyMeasureProposedForANewOneAndChangedByTheClerk)
{
    Use({"unitmast"});
    Year_Conn.exec("insert into unitmast (Code, Name) values ('CFT','Cubic Feet'), ('KG','Kilogram')");
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_GT(w.Measure_Col, 3);
    const int m = w.Measure_Col;
    EXPECT_TRUE(w.TDB1->column(m).visible);
    EXPECT_EQ(w.TDB1->column(m).caption, "Measure");
    EXPECT_EQ(w.TDB1->cellText(0, m), "Cubic Feet");
    EXPECT_EQ(w.TDB1->cellText(1, m), "As Keyed");
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(1, 1);
    const auto measure = [&](int row) { return w.TDB1->cellText(row, m); };
    test::Keyboard kb;
    // A saved unit's code changed: its measure stays the firm's.
    kb.type("M3")
        .enter()
        .check([&] { EXPECT_EQ(measure(1), "As Keyed"); })
        // A new unit: proposed from its code, again from its name, then chosen.
        .check([&] { w.TDB1->setCurrentCell(1, m); })
        .enter()
        .until([&] { return w.TDB1->row() == 2; }, "a new row")
        .type("Cb.Ft")
        .enter()
        .check([&] { EXPECT_EQ(measure(2), "Cubic Feet") << "proposed from the code"; })
        .type("Cubic Feet")
        .enter()
        .type("m")
        .enter()
        .until([&] { return w.TDB1->row() == 3; }, "another new row")
        .check([&] { EXPECT_EQ(measure(2), "Cubic Metres") << "chosen by its letter"; })
        .type("GDI")
        .enter()
        .check([&] { EXPECT_EQ(measure(3), "As Keyed"); })
        .type("Cu. Mtr")
        .enter()
        .check([&] { EXPECT_EQ(measure(3), "Cubic Metres") << "proposed from the name where the code says nothing"; })
        .type("pieces")
        .enter()
        .until([&] { return w.TDB1->row() == 4; }, "a third new row")
        .check([&] { EXPECT_EQ(measure(3), "Pieces") << "chosen by its name"; })
        // A measure that is none: refused, the cell as it was.
        .check([&] { w.TDB1->setCurrentCell(0, m); })
        .type("KGS")
        .enter()
        .check([&] {
            EXPECT_EQ(boxes.lastPrompt(),
                      "\"KGS\" is no measure. Please type F for Cubic Feet, M for Cubic Metres, P for Pieces or K for As Keyed.");
            EXPECT_EQ(measure(0), "Cubic Feet");
            EXPECT_EQ(w.TDB1->col(), m);
        })
        .type("K")
        .key(Qt::Key_Tab);
    ASSERT_TRUE(kb.run(30));
    ASSERT_TRUE(w.CmdSave_Click()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Conn.scalar("select group_concat(concat(Code,'=',Measure) order by Code) from unitmast").toString(),
              "Cb.Ft=CMT,CFT=KEYED,GDI=PIECES,M3=KEYED");
    w.hide();
}

// What is keyed in a unit: its items' opening stock and every kind of line
// of them (purchases, URD purchases, sales, orders, credit and debit notes,
// challans), and the lines that name the unit as their own whatever their
// item; the items named in code order, a few, then how many more.
TEST_F(GridEditor, EveryKindOfLineKeyedInAUnitIsCountedWithItsItem)
{
    const QStringList lineTables = Line_Tables();
    Use(QStringList{"unitmast", "ItemMaster"} + lineTables);
    Year_Conn.exec("insert into unitmast (Autotrno, Code, Name) values (1,'KGS','Kilograms'), (2,'NOS','Numbers'), (3,'SET','Sets')");
    // I1 ... I7 kept in kilograms, I1 with an opening; J counted.
    for (int i = 1; i <= 7; ++i)
        Year_Conn.exec(QString("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, OpQty) values (%1, 'I%1', 'Item %1', 1, %2)")
                           .arg(i)
                           .arg(i == 1 ? 5 : 0));
    Year_Conn.exec("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, OpQty) values (8, 'J', 'Item J', 2, 0)");
    for (int t = 0; t < lineTables.size(); ++t)
        Year_Conn.exec(QString("insert into %1 (MainAuto, ItemAuto) values (1, %2)").arg(lineTables[t]).arg(t + 1));
    // A sale line of J in kilograms, and one of I3 in numbers.
    Year_Conn.exec("insert into Inv_Sub (MainAuto, ItemAuto, UnitAuto) values (2, 8, 1), (2, 3, 2)");

    struct Case {
        qint64 unit;
        qint64 count;
        const char *items;
    };
    for (const Case &c : {Case{1, 10, "(the items I1, I2, I3, I4, I5 and 3 more)"}, Case{2, 2, "(the items I3 and J)"}, Case{3, 0, ""}}) {
        SCOPED_TRACE(c.unit);
        const Keyed_Lines lines = Lines_Keyed_In_Unit(Year_Conn, c.unit);
        EXPECT_EQ(lines.count, c.count);
        if (c.count > 0)
            EXPECT_TRUE(Unit_Measure_Refusal("U", Unit_Measure::Keyed, Unit_Measure::Pieces, lines).contains(QLatin1String(c.items)))
                << Unit_Measure_Refusal("U", Unit_Measure::Keyed, Unit_Measure::Pieces, lines).toStdString();
    }
    EXPECT_EQ(Lines_Keyed_For_Item(Year_Conn, 1).count, 2) << "its opening and its purchase";
    EXPECT_EQ(Lines_Keyed_For_Item(Year_Conn, 3).count, 2) << "its sale in numbers too";
    EXPECT_EQ(Lines_Keyed_For_Item(Year_Conn, 8).count, 1);
}

// A measure changed where nothing was keyed in the unit, and a line keyed
// in it on another workstation before the save: the save asks again, in its
// own transaction, refuses, and stores nothing.
TEST_F(GridEditor, AMeasureChangeIsRefusedAtTheSaveWhereALineWasKeyedMeanwhile)
{
    Use(QStringList{"unitmast", "ItemMaster"} + Line_Tables());
    Year_Conn.exec("insert into unitmast (Autotrno, Code, Name, Measure) values (1,'C.F.','C.F.','KEYED'), (2,'GDI','Gaddi','KEYED')");
    Year_Conn.exec("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto) values (1, 'KIKAR', 'Kikar Logs', 1)");
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.Edit_Cell(0, w.Measure_Col, "F");
    w.Edit_Cell(1, w.Measure_Col, "M");
    EXPECT_TRUE(boxes.calls().isEmpty()) << "nothing keyed in either yet";
    Other_Workstation()->exec("insert into Pur_Sub (MainAuto, ItemAuto, Qty, CFT) values (1, 1, 1, 100)");
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt().toStdString(),
              "The unit C.F. cannot change from As Keyed to Cubic Feet: 1 line of this year's opening stock and documents is keyed in "
              "it (the item KIKAR), and every statement would read it in the new measure.\r\nA unit's measure can change only while "
              "nothing is keyed in it.");
    EXPECT_EQ(std::make_pair(w.TDB1->row(), w.TDB1->col()), std::make_pair(0, w.Measure_Col));
    EXPECT_EQ(Year_Conn.scalar("select group_concat(concat(Code,'=',Measure) order by Code) from unitmast").toString(),
              "C.F.=KEYED,GDI=KEYED")
        << "neither saved";
}

// A change the firm said Yes to over one line, and a second line keyed in
// the unit on another workstation before the save: the save refuses it,
// naming both counts, and stores nothing; the lines keep no measure.
TEST_F(GridEditor, AMeasureChangeSaidYesToIsRefusedAtTheSaveWhereALineWasKeyedSince)
{
    Use(QStringList{"unitmast", "ItemMaster"} + Line_Tables());
    Year_Conn.exec("insert into unitmast (Autotrno, Code, Name, Measure) values (1,'C.F.','C.F.','KEYED')");
    Year_Conn.exec("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto) values (1, 'KIKAR', 'Kikar Logs', 1)");
    Year_Conn.exec("insert into Pur_Sub (MainAuto, ItemAuto, Qty, CFT) values (1, 1, 1, 100)");
    int asked = 0;
    Set_Measure_Change_Asker([&](db::Connection &, qint64, Unit_Measure from, Unit_Measure to) -> std::optional<Lines_Origin> {
        ++asked;
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(Unit_Measure::Keyed, Unit_Measure::Cubic_Feet));
        return Lines_Origin::As_Headed;
    });
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.Edit_Cell(0, w.Measure_Col, "F");
    EXPECT_EQ(asked, 1);
    Other_Workstation()->exec("insert into Pur_Sub (MainAuto, ItemAuto, Qty, CFT) values (2, 1, 1, 3)");
    EXPECT_FALSE(w.CmdSave_Click());
    Set_Measure_Change_Asker({});
    EXPECT_EQ(boxes.lastPrompt().toStdString(),
              "The unit C.F. was not changed to Cubic Feet: when the change was shown, 1 line of this year was keyed in it; now 2 "
              "are.\r\nPlease choose its measure again to see what the change does now.");
    EXPECT_EQ(Year_Conn.scalar("select group_concat(concat(Code,'=',Measure)) from unitmast").toString(), "C.F.=KEYED");
    EXPECT_EQ(Year_Conn.scalar("select count(*) from Pur_Sub where KeyedIn is not null").toInt(), 0);
}

TEST_F(GridEditor, EmptyMandatoryCellStopsTheSave)
{
    Use({}, {"station"});
    Common_Conn.exec("insert into station (Name) values ('Agra')");
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.Grid_Array.setValue(0, 1, QString());
    EXPECT_FALSE(w.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "You Can not Leave Station Empty");
    EXPECT_EQ(Common_Conn.scalar("select Name from station").toString(), "Agra");
}

TEST_F(GridEditor, ExitAsksAfterACommittedEditAndAfterADelete)
{
    Use({}, {"station"});
    Common_Conn.exec("insert into station (Name) values ('Agra')");
    Station();
    {
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        w.Edit_Cell(0, 1, "Ajmer");
        EXPECT_TRUE(w.Unsaved());
        boxes.queue(vbYes);
        w.CmdCancel_Click();
        EXPECT_EQ(boxes.calls().first().prompt, " Do You Want To Save Record ");
        EXPECT_EQ(Common_Conn.scalar("select Name from station").toString(), "Ajmer");
        EXPECT_TRUE(Com_Mas_Key.isEmpty());
        EXPECT_TRUE(Com_Mas_Conn.isEmpty());
        EXPECT_EQ(Com_Mas_Simple, 0);
    }
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    boxes.clear();
    w.CmdCancel_Click(); // nothing changed: no question
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(GridEditor, ExitAfterADeleteAsksAndSavesOrDropsTheDelete)
{
    struct Case { const char *name; bool viaEsc; int answer; QStringList left; };
    const Case cases[] = {
        {"Exit, save", false, vbYes, {"Bhopal"}},
        {"Exit, don't save", false, vbNo, {"Agra", "Bhopal"}},
        {"Esc, save", true, vbYes, {"Bhopal"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Use({}, {"station"});
        Common_Conn.exec("insert into station (Name) values ('Agra'),('Bhopal')");
        Station();
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        ASSERT_FALSE(w.Unsaved());
        boxes.clear();
        boxes.queue(vbYes); // the delete question
        w.TDB1->setCurrentCell(0, 1);
        w.Grid_KeyDown(46);
        ASSERT_EQ(w.Grid_Array.rowCount(), 1);
        EXPECT_TRUE(w.Unsaved());
        EXPECT_EQ(Common_Conn.scalar("select count(*) from station").toInt(), 2); // only the save deletes

        if (c.viaEsc)
            boxes.queue(vbYes); // "Do You want to exit ?"
        boxes.queue(c.answer);
        if (c.viaEsc)
            w.Form_KeyDown(27);
        else
            w.CmdCancel_Click();
        ASSERT_EQ(boxes.calls().size(), c.viaEsc ? 3 : 2);
        EXPECT_EQ(boxes.calls().last().prompt, " Do You Want To Save Record ");
        EXPECT_EQ(boxes.calls().last().title, " Save Entry ?");
        QStringList left;
        const db::Recordset rs = Common_Conn.execute("select Name from station order by Name");
        for (int r = 0; r < rs.recordCount(); ++r)
            left << rs.valueAt(r, 0).toString();
        EXPECT_EQ(left, c.left);
    }

    // A delete answered No leaves nothing to ask about.
    Use({}, {"station"});
    Common_Conn.exec("insert into station (Name) values ('Agra')");
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    boxes.clear();
    boxes.queue(vbNo);
    w.TDB1->setCurrentCell(0, 1);
    w.Grid_KeyDown(46);
    EXPECT_FALSE(w.Unsaved());
    EXPECT_TRUE(w.Deleted_Ids.isEmpty());
    w.CmdCancel_Click();
    EXPECT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(Common_Conn.scalar("select count(*) from station").toInt(), 1);
}

TEST_F(GridEditor, UnitMasterChecksCodesAndCleansOnlyItsOwnRowsOnClose)
{
    Use({"unitmast"});
    Year_Conn.exec("insert into unitmast (Code, Name) values ('0','left by someone'),('KG','Kilogram'),('MT','Metre')");
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.LblTitle->text(), "Unit Master");
    EXPECT_EQ(w.TDB1->column(1).caption, "Unit Code");
    EXPECT_EQ(w.TDB1->column(2).caption, "Unit Name");
    EXPECT_FALSE(w.TDB1->column(3).visible);
    EXPECT_EQ(w.Add_User_Col, 3);

    // A code typed twice in the grid is put back at once.
    w.Edit_Cell(2, 1, " kg");
    EXPECT_EQ(boxes.lastPrompt(), "Unit Code Is Being Duplicated");
    EXPECT_EQ(boxes.calls().last().title, "Duplication Error..");
    EXPECT_EQ(w.Grid_Array.value(2, 1).toString(), "MT");

    const int r = Add_Row(w);
    w.Edit_Cell(r, 1, "LTR");
    w.Edit_Cell(r, 2, "Litre");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(w.Session_Unit_Ids.size(), 1);
    w.CmdCancel_Click();
    // The row that was there before the window opened stays.
    EXPECT_EQ(Year_Number("select count(*) from unitmast where code='0'"), 1);
    EXPECT_EQ(Year_Number("select count(*) from unitmast"), 4);
}

// A unit row this opening made whose code ends up empty ('0' or blank) goes
// on close, also one saved with a real code first and recoded later; older
// empty-coded rows, rows another workstation made meanwhile and this
// opening's real units stay.
TEST_F(GridEditor, UnitCleanUpOnCloseDeletesThisOpeningsEmptyCodedRows)
{
    struct Case { const char *older; const char *first; const char *last; };
    const Case cases[] = {{"0", " ", " "}, {" ", "0", "0"}, {"0", "LTR", " "}, {" ", "LTR", "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("older '") + c.older + "', typed '" + c.first + "' then '" + c.last + "'");
        Use({"unitmast"});
        Year_Conn.exec(QString("insert into unitmast (Code, Name) values ('%1','older empty'),('KG','Kilogram')").arg(c.older));
        Unit();
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        const int r = Add_Row(w);
        w.Edit_Cell(r, 1, c.first);
        w.Edit_Cell(r, 2, "made here");
        const int kept = Add_Row(w);
        w.Edit_Cell(kept, 1, "MT");
        w.Edit_Cell(kept, 2, "Metre");
        ASSERT_TRUE(w.CmdSave_Click());
        if (QString(c.last) != c.first) {
            w.Edit_Cell(r, 1, c.last);
            ASSERT_TRUE(w.CmdSave_Click());
        }
        EXPECT_EQ(Year_Number("select count(*) from unitmast where Name='made here'"), 1);
        EXPECT_EQ(w.Session_Unit_Ids.size(), 2);
        auto other = Other_Workstation();
        other->exec("insert into unitmast (Code, Name) values (NULL,'other workstation')");

        w.CmdCancel_Click();
        EXPECT_EQ(Year_Number("select count(*) from unitmast where Name='made here'"), 0);
        EXPECT_EQ(Year_Number("select count(*) from unitmast where Name='older empty'"), 1);
        EXPECT_EQ(Year_Number("select count(*) from unitmast where Name='other workstation'"), 1);
        EXPECT_EQ(Year_Number("select count(*) from unitmast where Code in ('KG','MT')"), 2);
    }
}

TEST_F(GridEditor, EntryTypeCleansRowsWithoutSerialAndZeroesEmptyLedgers)
{
    Use({"EntryType", "Master"});
    Year_Conn.exec("insert into Master (AC_Code, AC_NAME) values ('CASH','Cash')");
    const QString cash = Year_Conn.scalar("select max(autotrno) from Master").toString();
    Request("EntryType", QString(), "MainConn", "Entry Type", 0,
            "Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno");
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.LblTitle->text(), "Entry Type");
    EXPECT_EQ(w.TDB1->column(1).caption, "Sr No");
    EXPECT_EQ(w.TDB1->column(4).caption, "Ac Code *");
    EXPECT_TRUE(w.TDB1->column(4).visible);
    EXPECT_TRUE(w.TDB1->column(3).translate);
    EXPECT_GE(w.Width_Total, 1550 + 3800); // "Sr No" counts as a number column, Name as a name
    EXPECT_TRUE(w.LblF10Help->isHidden());

    w.Edit_Cell(0, 1, "1");
    w.Edit_Cell(0, 2, "Cash sale");
    w.TDB1->setCurrentCell(0, 4);
    Set_Lookup_Window_Opener([&] {
        EXPECT_EQ(Help_Value1, "Ledger Master");
        EXPECT_EQ(Help_Search_Col, 1);
        Help_Value1 = cash;
    });
    w.Grid_KeyDown(121);
    Set_Lookup_Window_Opener(nullptr);
    EXPECT_EQ(w.TDB1->cellText(0, 4), "CASH");
    const int r = Add_Row(w);
    w.Edit_Cell(r, 2, "no serial");
    ASSERT_TRUE(w.CmdSave_Click());
    // The row the clean-up removed is no row deleted by someone else: a
    // second save goes through as well.
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Year_Conn.execute("select Srno, Name, PartyAuto, AcAuto from EntryType");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.valueAt(0, 2).toInt(), 0);
    EXPECT_EQ(rs.valueAt(0, 3).toString(), cash);
}

TEST_F(GridEditor, OtherTaxShowsTheHelpLegendAndStampsAdds)
{
    Use({"INVTAX", "Master"});
    Request("INVTAX", QString(), "MainConn", "whatever came before", 1, "SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX");
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.LblTitle->text(), "Other Tax Master");
    EXPECT_FALSE(w.LblF10Help->isHidden());
    EXPECT_EQ(w.TDB1->column(2).caption, "Tax A/C  *");
    w.Edit_Cell(0, 1, "Freight");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_EQ(Year_Number("select adduser from INVTAX where TaxName='Freight'"), 7);
}

// Exit after a save leaves without asking to save what is already saved.
TEST_F(GridEditor, ExitRightAfterASaveAsksNothing)
{
    Use({"unitmast"});
    Year_Conn.exec("insert into unitmast (Code, Name) values ('KG','Kilogram'), ('MTR','Metre')");
    Unit();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(0, 1);
    boxes.clear();
    test::Keyboard kb;
    kb.key(Qt::Key_Down).type("BOX").enter().type("BOXES").key(Qt::Key_Tab)
        .check([&] { EXPECT_TRUE(w.Unsaved()); })
        .alt('s')
        .until([&] { return Year_Conn.scalar("select count(*) from unitmast where Code='BOX'").toInt() == 1; }, "the unit saved")
        .alt('x')
        .until([&] { return !w.isVisible(); }, "the editor closed");
    ASSERT_TRUE(kb.run(30));
    QStringList asked;
    for (const auto &call : boxes.calls())
        asked << call.prompt;
    EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
}

// The editor is one window for the whole run. A master opened again opens
// where it opened first and takes the keys in its grid, however it was left
// the time before (here by a click on Exit, which holds the focus then).
TEST_F(GridEditor, AMasterOpenedAgainOpensWhereItFirstDidWithTheKeysInItsGrid)
{
    Use({"itemgroupmaster"});
    Year_Conn.exec("insert into itemgroupmaster (Code, Name) values ('HW','Hard Wood'), ('PW','Ply Wood')");
    FrmComMas &w = FrmComMas::Instance();
    const auto open = [this] {
        Request("itemgroupmaster", QString(), "MainConn", "Item Group Master", 0,
                "Select Autotrno,Code,Name from itemgroupmaster order by Code");
        Show_Com_Mas(); // the next steps run inside the editor
    };
    const auto in_grid = [&w] { return test::Focus() == w.TDB1 || w.TDB1->isAncestorOf(test::Focus()); };
    QPoint first;
    test::Keyboard kb;
    kb.check(open)
        .until([&w] { return w.isVisible(); }, "the editor open")
        .check([&] {
            first = w.pos();
            EXPECT_TRUE(in_grid()) << "first opening";
        })
        .click([&w] { return static_cast<QWidget *>(w.CmdCancel); })
        .until([&w] { return !w.isVisible(); }, "the editor closed")
        .check(open)
        .until([&w] { return w.isVisible(); }, "the editor open again")
        .check([&] {
            EXPECT_EQ(w.pos(), first);
            const QRect room = w.screen()->availableGeometry();
            EXPECT_NEAR(w.geometry().center().x(), room.center().x(), 1) << "in the centre of the screen";
            EXPECT_NEAR(w.geometry().center().y(), room.center().y(), 1);
            EXPECT_TRUE(in_grid()) << "second opening";
        })
        .type("SW")
        .check([&w] { EXPECT_EQ(w.TDB1->currentText(), "SW") << "typed into the grid"; })
        .check([&w] { EXPECT_TRUE(w.isVisible()) << "the keys did not close it"; })
        .click([&w] { return static_cast<QWidget *>(w.CmdCancel); })
        .until([&w] { return !w.isVisible(); }, "the editor closed again");
    boxes.queue(vbNo); // not saved
    ASSERT_TRUE(kb.run(30));
}

// The editor is as wide as the columns it shows, and every heading and the
// line under the title are whole, whichever small master it edits.
TEST_F(GridEditor, TheEditorShowsItsColumnsAndHeadingsWhole)
{
    Use({"unitmast", "itemgroupmaster", "INVTAX", "Master"});
    const std::vector<std::pair<const char *, const char *>> masters = {
        {"unitmast", "Select * from unitmast order by Code"},
        {"itemgroupmaster", "Select Autotrno,Code,Name from itemgroupmaster order by Code"},
        {"INVTAX", "SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"},
    };
    for (const auto &[table, sql] : masters) {
        Request(table, QString(), "MainConn", table, 1, sql);
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load()) << table;
        w.show();
        QApplication::processEvents();
        EXPECT_LE(w.TDB1->horizontalHeader()->length(), w.TDB1->viewport()->width()) << table << ": the columns fit";
        EXPECT_GE(w.LblDet->width(), w.LblDet->sizeHint().width()) << table;
        EXPECT_LE(w.LblDet->geometry().right(), w.rect().right()) << table;
        QFont bold = w.TDB1->horizontalHeader()->font();
        bold.setBold(true); // the current column's heading
        const QFontMetrics fm(bold);
        for (int c = 0; c < w.TDB1->gridColumnCount(); ++c) {
            if (!w.TDB1->column(c).visible)
                continue;
            const QString caption = w.TDB1->column(c).caption;
            EXPECT_GE(w.TDB1->columnWidth(c), fm.horizontalAdvance(caption) + 8) << table << ": " << caption.toStdString();
        }
        w.hide();
    }
}

// The item openings show the item's code and description without letting
// them be edited: the save writes the openings only, so a code or
// description changed elsewhere between load and save survives, and the
// grid never adds a row.
TEST_F(GridEditor, ItemOpeningsSaveWritesOnlyTheOpeningColumns)
{
    Use({"ItemMaster"});
    Year_Conn.exec("insert into ItemMaster (ItemCode, ItemDesc, OpRate, OpQty, OpValue, HSNNo) values "
                   "('T1','Teak',10,5,50,'4403'),('S1','Sal',8,2,16,'4407')");
    Request("ItemMaster", "itemmaster", "MainConn", "ItemMaster", 1,
            "Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno");
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.LblTitle->text(), "Item Master");
    ASSERT_EQ(w.Grid_Array.rowCount(), 2);
    EXPECT_TRUE(w.TDB1->column(1).locked);
    EXPECT_TRUE(w.TDB1->column(2).locked);
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(w.Column_Written(j), j >= 3) << j;

    w.Edit_Cell(0, 4, "7");
    w.Grid_KeyDown(45); // no new rows here
    w.TDB1->setCurrentCell(1, 4);
    boxes.queue(vbYes);
    w.Grid_KeyDown(46); // nor deleted ones
    EXPECT_EQ(w.Grid_Array.rowCount(), 2);
    EXPECT_TRUE(w.Deleted_Ids.isEmpty());

    auto other = Other_Workstation();
    other->exec("update ItemMaster set ItemCode='T1X', ItemDesc='Teak, recoded' where ItemCode='T1'");
    other->exec("update ItemMaster set ItemDesc='Sal, renamed' where ItemCode='S1'");
    ASSERT_TRUE(w.CmdSave_Click());
    const db::Recordset rs = Year_Conn.execute("select ItemCode, ItemDesc, OpQty, HSNNo from ItemMaster order by Autotrno");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.valueAt(0, 0).toString(), "T1X");
    EXPECT_EQ(rs.valueAt(0, 1).toString(), "Teak, recoded");
    EXPECT_DOUBLE_EQ(rs.valueAt(0, 2).toDouble(), 7);
    EXPECT_EQ(rs.valueAt(0, 3).toString(), "4403");
    EXPECT_EQ(rs.valueAt(1, 0).toString(), "S1");
    EXPECT_EQ(rs.valueAt(1, 1).toString(), "Sal, renamed");

    // An empty item table: the placeholder row is never inserted, untouched
    // or typed into (its code, which cannot be typed, is then missing).
    Year_Conn.exec("delete from ItemMaster");
    FrmComMas empty;
    ASSERT_TRUE(empty.Form_Load());
    ASSERT_EQ(empty.Grid_Array.rowCount(), 1);
    EXPECT_TRUE(empty.CmdSave_Click());
    empty.Edit_Cell(0, 4, "3");
    EXPECT_FALSE(empty.CmdSave_Click());
    EXPECT_EQ(boxes.lastPrompt(), "You Can not Leave Item Code Empty");
    EXPECT_EQ(Year_Number("select count(*) from ItemMaster"), 0);
}

// The statutory form-number grids tick bills and stamp them with the form
// number and date; they write nothing else of the bill, and never insert.
TEST_F(GridEditor, FormNumberGridsStampTickedBillsAndNeverInsert)
{
    struct Case { const char *table; int amountCol; };
    const Case cases[] = {{"PUR_MAST", 9}, {"INV_MAST", 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString t = c.table;
        Use({"Pur_Mast", "Inv_Mast"});
        Year_Conn.exec("insert into " + t + " (PartyAuto, TaxAuto, BillNo, BillDate, NetAmount, FromStation, ToStation, "
                       "FormFlag, FormNo, CAmount) values "
                       "(5, 2, 'B1', '2024-05-02', 1000, 'Agra', 'Bhopal', 0, '', 10),"
                       "(5, 2, 'B2', '2024-05-03', 2000, 'Agra', 'Indore', 1, NULL, 20)");
        const QString amountField = t == "PUR_MAST" ? "FormNo,FormDate,CAmount" : "CAmount,FormNo,FormDate";
        auto list = [&](int party) {
            return "Select distinct(" + t + ".Autotrno),FormFlag,BillNo,BillDate," + t + ".NetAmount,FromStation,ToStation,"
                + amountField + " From " + t + "  Where " + t + ".Partyauto= " + QString::number(party) + " And " + t
                + ".TaxAuto=2 And (" + t + ".FormNo='F-12' Or (IsNull(" + t + ".FormNo) or " + t + ".FormNo=''))";
        };
        Form_Party_Name = "Party Five";
        Form_Number = " F-12 ";
        Form_Date = "2024-06-30";
        Request(t, QString(), "MainConn", t, 0, list(5));
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        ASSERT_EQ(w.Grid_Array.rowCount(), 2);
        w.Edit_Cell(0, 1, "1");
        w.Edit_Cell(1, 1, "0");
        if (t == "INV_MAST")
            w.Edit_Cell(0, 7, "15");
        w.Grid_KeyDown(45);
        EXPECT_EQ(w.Grid_Array.rowCount(), 2);

        // The bill itself changes elsewhere meanwhile.
        auto other = Other_Workstation();
        other->exec("update " + t + " set BillNo='B1-A', NetAmount=1100, FromStation='Ajmer', CAmount=11 where BillNo='B1'");
        ASSERT_TRUE(w.CmdSave_Click());
        const db::Recordset rs = Year_Conn.execute("select BillNo, NetAmount, FromStation, FormFlag, FormNo, "
                                                   "date_format(FormDate,'%Y-%m-%d'), CAmount, BillDate from " + t
                                                   + " order by Autotrno");
        ASSERT_EQ(rs.recordCount(), 2);
        EXPECT_EQ(rs.valueAt(0, 0).toString(), "B1-A");
        EXPECT_DOUBLE_EQ(rs.valueAt(0, 1).toDouble(), 1100);
        EXPECT_EQ(rs.valueAt(0, 2).toString(), "Ajmer");
        EXPECT_EQ(rs.valueAt(0, 3).toInt(), 1);
        EXPECT_EQ(rs.valueAt(0, 4).toString(), "F-12");
        EXPECT_EQ(rs.valueAt(0, 5).toString(), "2024-06-30");
        // The sales grid's C Amount is typed; the purchase grid's is hidden and left alone.
        EXPECT_DOUBLE_EQ(rs.valueAt(0, 6).toDouble(), t == "INV_MAST" ? 15 : 11);
        EXPECT_EQ(rs.valueAt(0, 7).toDate(), QDate(2024, 5, 2));
        EXPECT_EQ(rs.valueAt(1, 0).toString(), "B2");
        EXPECT_EQ(rs.valueAt(1, 3).toInt(), 0);
        EXPECT_EQ(rs.valueAt(1, 4).toString(), "");

        // A party without bills: the placeholder row, ticked, is never inserted.
        Request(t, QString(), "MainConn", t, 0, list(6));
        FrmComMas none;
        ASSERT_TRUE(none.Form_Load());
        ASSERT_EQ(none.Grid_Array.rowCount(), 1);
        none.Edit_Cell(0, 1, "1");
        EXPECT_TRUE(none.CmdSave_Click());
        EXPECT_EQ(Year_Number("select count(*) from " + t), 2);
    }
}

TEST_F(GridEditor, RefusedEditRightPutsTheCellBack)
{
    Use({}, {"station", "ParaRights"});
    Common_Conn.exec("insert into station (Name) values ('Agra')");
    Common_Conn.exec("insert into ParaRights (UserId, ProcNo, ProcFlg) values (7, '1.8.2', 0)");
    Station();
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    Is_Admin = false;
    Open_User_Rights();
    w.TDB1->setCurrentCell(0, 1);
    w.Edit_Cell(0, 1, "Ajmer");
    Is_Admin = true;
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
    EXPECT_EQ(w.Grid_Array.value(0, 1).toString(), "Agra");
    EXPECT_FALSE(w.Unsaved());

    // A unit's measure goes back as the measure it was, not as its name.
    Use({"unitmast"});
    Year_Conn.exec("insert into unitmast (Code, Name) values ('CFT','Cubic Feet')");
    Unit();
    FrmComMas units;
    ASSERT_TRUE(units.Form_Load());
    Is_Admin = false;
    boxes.clear();
    units.TDB1->setCurrentCell(0, units.Measure_Col);
    units.Edit_Cell(0, units.Measure_Col, "m");
    Is_Admin = true;
    EXPECT_EQ(boxes.lastPrompt(), "Sorry.......You Have No Rights .........");
    EXPECT_EQ(units.Grid_Array.value(0, units.Measure_Col).toString(), "CFT");
    EXPECT_EQ(units.TDB1->cellText(0, units.Measure_Col), "Cubic Feet");
}

class BalanceUpdate : public GridEditor {
protected:
    void SetUp() override
    {
        Use({"Master"}, {"Category"});
        Branch_Str = "[W1]"; // this workstation's marker
        Common_Conn.exec("insert into Category (Ct_Code, Ct_Name, branchstr) values ('SD','Debtors','" + Branch_Str + "')");
        const QString group = Common_Conn.scalar("select max(autotrno) from Category").toString();
        Common_Conn.exec("insert into Category (Ct_Code, Ct_Name, branchstr) values ('XX','Unmarked','')");
        const QString other = Common_Conn.scalar("select max(autotrno) from Category").toString();
        Year_Conn.exec("insert into Master (AC_Code, AC_NAME, CT_CODE, OP_BAL, CL_BAL, Hide_Change) values "
                       "('A1','Alpha'," + group + ",100,1000,0),('B1','Beta'," + group + ",-500,-200,0),"
                       "('C1','Gamma'," + group + ",0,300,0),('H1','Hidden'," + group + ",0,0,1),"
                       "('X1','Other'," + other + ",0,0,0)");
        Request("master", QString(), "MainConn", Report_Key, 0,
                "SELECT a.autotrno,c.Ct_Code ,c.Ct_Name,a.Ac_Code, a.Ac_Name,IF(a.op_bal <0,'Cr','Dr'),a.op_bal ,cl_bal,"
                "a.ADDUSER,a.EDITUSER,a.ADDDATETIME,a.EDITDATETIME  FROM Master AS a left outer join " + Common_Db_Name
                + ".Category AS c on a.ct_code=c.autotrno  WHERE a.hide_change=0 AND c.branchstr like '%" + Branch_Str
                + "%'  ORDER BY Ac_Code");
    }
};

TEST_F(BalanceUpdate, OpeningChangesMoveClosingRelativelyAndUnchangedRowsStayUnwritten)
{
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.Grid_Array.rowCount(), 3);
    EXPECT_EQ(w.Grid_Array.columnCount(), 13);
    EXPECT_EQ(w.TDB1->col(), 5);
    EXPECT_EQ(w.Grid_Array.value(1, 5).toString(), "Cr");
    EXPECT_TRUE(w.TDB1->column(7).locked);
    EXPECT_FALSE(w.TDB1->column(6).locked);

    // Entering the zero-opening row changes nothing.
    w.TDB1->setCurrentCell(2, 6);
    EXPECT_EQ(w.Grid_Array.value(2, 6).toString(), "0");

    w.Edit_Cell(0, 6, "150");
    EXPECT_EQ(w.Grid_Array.value(0, 7).toString(), "1050");
    w.Edit_Cell(0, 6, "120");
    EXPECT_EQ(w.Grid_Array.value(0, 7).toString(), "1020");
    w.Edit_Cell(1, 6, "500");
    EXPECT_EQ(w.Grid_Array.value(1, 6).toString(), "-500");
    EXPECT_TRUE(w.Unsaved());

    // Postings of another workstation meanwhile, on a changed and an unchanged row.
    auto other = Other_Workstation();
    other->exec("UPDATE MASTER SET CL_BAL= CL_BAL + 5 where AC_Code in ('A1','C1')");

    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select OP_BAL from Master where AC_Code='A1'"), 120);
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='A1'"), 1025);
    EXPECT_DOUBLE_EQ(Year_Number("select OP_BAL from Master where AC_Code='B1'"), -500);
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='B1'"), -200);
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='C1'"), 305);
    EXPECT_EQ(w.Grid_Array.value(0, 7).toString(), "1025");
}

TEST_F(BalanceUpdate, OpeningOneHundredToOneFiftyGivesClosingTenFifty)
{
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    w.Edit_Cell(0, 6, "150");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='A1'"), 1050);
    // A debit row typed with a sign keeps it.
    w.Edit_Cell(2, 6, "-500");
    ASSERT_TRUE(w.CmdSave_Click());
    EXPECT_DOUBLE_EQ(Year_Number("select OP_BAL from Master where AC_Code='C1'"), -500);
    EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='C1'"), -200);
}

TEST_F(BalanceUpdate, CreditRowWhoseOpeningChangesKeepsItsSignAndMovesTheClosingByTheChange)
{
    // Beta, a credit ledger stored at opening -300 and closing -200; another
    // workstation posts -10 to it between load and save.
    struct Case { const char *typed; const char *shown; double opening; double closing; };
    const Case cases[] = {
        {"500", "-500", -500, -410}, // typed without a sign: stays credit
        {"-500", "-500", -500, -410},
        {"100", "-100", -100, -10},
        {"0", "0", 0, 90},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        Year_Conn.exec("update Master set OP_BAL=-300, CL_BAL=-200 where AC_Code='B1'");
        FrmComMas w;
        ASSERT_TRUE(w.Form_Load());
        ASSERT_EQ(w.Grid_Array.value(1, 3).toString(), "B1");
        ASSERT_EQ(w.Grid_Array.value(1, 5).toString(), "Cr");
        w.Edit_Cell(1, 6, c.typed);
        EXPECT_EQ(w.Grid_Array.value(1, 6).toString(), c.shown);
        EXPECT_DOUBLE_EQ(w.Grid_Array.value(1, 7).toDouble(), c.closing + 10);
        auto other = Other_Workstation();
        other->exec("UPDATE MASTER SET CL_BAL= CL_BAL - 10 where AC_Code='B1'");
        ASSERT_TRUE(w.CmdSave_Click());
        EXPECT_DOUBLE_EQ(Year_Number("select OP_BAL from Master where AC_Code='B1'"), c.opening);
        EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='B1'"), c.closing);
        EXPECT_DOUBLE_EQ(w.Grid_Array.value(1, 7).toDouble(), c.closing);
        // The other rows were not touched.
        EXPECT_DOUBLE_EQ(Year_Number("select CL_BAL from Master where AC_Code='A1'"), 1000);
    }
}

TEST_F(BalanceUpdate, NoMarkedLedgerShowsNoRecordAndCloses)
{
    Common_Conn.exec("update Category set branchstr=''");
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_FALSE(w.Form_Activate());
    EXPECT_EQ(boxes.lastPrompt(), "No Record Exists..");
}

} // namespace
