// The generic grid editor of the small masters against a real server.

#include "masters_fixture.h"

#include "core/rightsgate.h"
#include "core/settings.h"
#include "lookup/request.h"
#include "masters/FrmComMas.h"
#include "masters/request.h"

#include <QLabel>
#include <QPushButton>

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

TEST_F(BalanceUpdate, NoMarkedLedgerShowsNoRecordAndCloses)
{
    Common_Conn.exec("update Category set branchstr=''");
    FrmComMas w;
    ASSERT_TRUE(w.Form_Load());
    EXPECT_FALSE(w.Form_Activate());
    EXPECT_EQ(boxes.lastPrompt(), "No Record Exists..");
}

} // namespace
