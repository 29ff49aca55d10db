/*
 * Runs one lookup window in two ways, chosen by Help_Kind: a single pick that returns up to three
 * cells of a row in Help_Value1 to Help_Value3, or a list whose ticked rows are marked in the
 * database. Form_Load drives an opening: Make_Query picks the SQL, Mode_Connection the database,
 * and Grid_Setting fills Full_Array and shapes the grid. While a search filters the list, the grid
 * shows Filter_Array, whose last column links a row back to Full_Array. BtnList_Click confirms,
 * CmdCancle_Click gives up, and both close through End_Window.
 */
#include "lookup/SelectedHelpFilter.h"

#include "core/session.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"
#include "viewer/request.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace {
// The selection modes address columns 0 to 7 by number, so this must stay at 8 or more. A single
// pick widens the grid itself when its query has more than 23 fields.
constexpr int Designed_Columns = 23;

// Handed to the base constructor, so the same rules serve the single pick and the selection modes.
// With Contains, typing 12 finds both 1204 and 3120.
Lookup_Rules Filter_Rules()
{
    Lookup_Rules r;
    r.match = Match_Rule::Contains;
    r.filterAsYouType = true;
    r.wideNumbers = true;
    r.tickCounterPrefix = QStringLiteral(" Selecting : ");
    return r;
}
} // namespace

// The buttons are wired here and not in Form_Load, which runs at each opening and would add
// another connection each time. Whatever depends on the request is left to Form_Load.
SelectedHelpFilter::SelectedHelpFilter(QWidget *parent) : LookupWindow(Filter_Rules(), parent)
{
    setObjectName(QStringLiteral("SelectedHelpFilter"));
    setWindowTitle(QStringLiteral("Velmora Help"));
    connect(BtnList, &QPushButton::clicked, this, [this] { BtnList_Click(); });
    connect(CmdCancle, &QPushButton::clicked, this, [this] { CmdCancle_Click(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { CmdAdd_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    Reset_Grid_Design();
    Watch_Keys();
}

SelectedHelpFilter &SelectedHelpFilter::Instance()
{
    // Built at the first call, so the QApplication must exist by then. The static is a plain
    // pointer, so no widget destructor runs when statics are destroyed at program exit.
    static SelectedHelpFilter *window = new SelectedHelpFilter;
    return *window;
}

void Open_Selected_Help_Filter()
{
    SelectedHelpFilter::Instance().Show_Modal();
}

// Read from Help_Kind at each call, not remembered. Changing Help_Kind while the window is open
// would switch the connection, the keys and the way of confirming midway.
bool SelectedHelpFilter::Is_Single_Pick() const
{
    return Help_Kind == QLatin1String("HELPGRID");
}

// The window outlives a request, so captions, hidden columns, locks and widths of the last one
// would show through in the next without this reset.
void SelectedHelpFilter::Reset_Grid_Design()
{
    TDBGrid1->setArray(nullptr);
    // Going through zero makes the second call a real change even when the grid already has 23
    // columns.
    TDBGrid1->setGridColumnCount(0);
    TDBGrid1->setGridColumnCount(Designed_Columns);
    m_widths = QVector<int>(Designed_Columns, 1500);
    for (int i = 0; i < Designed_Columns; ++i) {
        Grid_Column &c = TDBGrid1->column(i);
        c.visible = i <= 2;
        c.locked = false;
        c.checkBox = i == 0;
        c.caption = i == 0 ? QStringLiteral("Show") : QString();
        c.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // m_widths holds twips while the column takes pixels, at 15 twips to a pixel: 1500 / 15 =
        // 100.
        c.width = 1500 / 15;
    }
    TDBGrid1->setAllowUpdate(true);
    TDBGrid1->applyColumns();
}

// A single pick names its database in Help_Conn, in any letter case; an unknown name gives null,
// which Form_Load turns into an exception. The selection modes get a non-null pointer on both
// branches, and BtnList_Click depends on that when it dereferences the result.
db::Connection *SelectedHelpFilter::Mode_Connection() const
{
    if (Is_Single_Pick()) {
        const QString conn = Help_Conn.toUpper();
        if (conn == QLatin1String("MAINCONN") || conn == QLatin1String("YEAR"))
            return &Year_Conn;
        if (conn == QLatin1String("CONN"))
            return &Common_Conn;
        return nullptr;
    }
    return Help_Kind == QLatin1String("CATEGORY") ? &Common_Conn : &Year_Conn;
}

void SelectedHelpFilter::Make_Query()
{
    const QString m = Branch_Str;
    if (Is_Single_Pick()) {
        // Help_Value1 arrives holding the heading and later carries the answer, so it is read
        // before the values are cleared. A second call in the same opening would lose the heading.
        Query_Text = Help_Sql;
        Label11->setText(Help_Value1);
        Clear_Help_Values();
        FemKeys->hide();
        return;
    }
    FemKeys->show();
    // The selection queries built here return Autotrno first, then a constant 0 as the starting
    // tick, then code and name. Grid_Setting reads the fields by position, so a new mode must keep
    // this order.
    if (Help_Kind == QLatin1String("CATEGORY")) {
        Query_Text = QStringLiteral("Select Autotrno,0, ct_code, ct_name from Category order by Ct_Name");
        Label11->setText(QStringLiteral("Group Master"));
    } else if (Help_Kind == QLatin1String("MASTER")) {
        static const QStringList bank = {"Bank Book", "DailyBank", "Bank ReconC", "Bank ReconU", "ChkBankP", "ChkBankR"};
        static const QStringList cash = {"Cash Book", "DailyCash", "ChkCashR", "ChkCashP"};
        // For "DailyBank", isBank is true, Flg_Type becomes B and only rows with FlgType='B' are
        // listed; "DailyCash" gives C in the same way. A mode in neither list falls through to the
        // full ledger help.
        if (bank.contains(Report_Mode) || cash.contains(Report_Mode)) {
            const bool isBank = bank.contains(Report_Mode);
            Flg_Type = isBank ? QStringLiteral("B") : QStringLiteral("C");
            Query_Text = "Select Autotrno,0,Ac_Code,Ac_Name From Master Where FlgType='" + db::Escape_Text(Flg_Type)
                + "' Order By Ac_Code";
            Label11->setText(isBank ? QStringLiteral(" B A N K   H E L P  ") : QStringLiteral(" C A S H   H E L P  "));
        } else {
            // Unless All_Groups is set, a ledger is listed only if its category has Branch_Str
            // somewhere in its Branchstr. Category sits in the other database, so the join names
            // it through Common_Db_Name while the query itself runs on Year_Conn.
            if (!All_Groups)
                Query_Text = "Select Master.Autotrno,0,Ac_Code,Ac_Name From Master inner join " + Common_Db_Name
                    + ".Category C on C.Autotrno=master.ct_Code Where C.Branchstr like '%" + Marker_Like(m)
                    + "%' Order By C.Ct_Name,Ac_Code";
            else
                Query_Text = QStringLiteral("Select Autotrno,0,Ac_Code,Ac_Name From Master Order By Ac_Code");
            Label11->setText(QStringLiteral(" L E D G E R   M A S T E R   H E L P  "));
        }
    } else if (Help_Kind == QLatin1String("ItemMaster")) {
        Query_Text = QStringLiteral("Select Autotrno,0,ItemCode as Code,ItemDesc as Name from ItemMaster");
        Label11->setText(QStringLiteral("I T E M   G R O U P   H E L P"));
    } else if (Help_Kind == QLatin1String("ItemHelp")) {
        // An unknown sub-mode lists nothing rather than an earlier request's rows.
        Query_Text.clear();
        // The join limits the list to items used in Pur_Sub or Inv_Sub. An item used on many rows
        // there would come back once for each, and Distinct folds these into one.
        if (Report_Sub_Mode == 1 || Report_Sub_Mode == 2)
            Query_Text = QStringLiteral("Select Distinct(M.Autotrno),0,ItemCode,M.ItemDesc From ItemMaster M Inner Join ")
                + (Report_Sub_Mode == 1 ? "Pur_Sub" : "Inv_Sub") + " P On P.ItemAuto=M.Autotrno";
        Label11->setText(QStringLiteral(" I T E M M A S T E R   H E L P  "));
    } else if (Help_Kind == QLatin1String("PartyHelp")) {
        Query_Text.clear();
        const QString head = QStringLiteral("Select Distinct(M.Autotrno),0,Ac_Code,M.ac_Name From master M Inner Join ");
        Label11->setText(QStringLiteral(" A C C O U N T   T Y P E   H E L P  "));
        // The sub-mode chooses both the table and the link: 2 and 6 both read Inv_Mast, but 2
        // joins on ACAUTO and 6 on PartyAuto. Another number leaves the query empty, and Form_Load
        // then reports no records.
        switch (Report_Sub_Mode) {
        case 1: Query_Text = head + "PurchaseEntry P On P.ACAUTO=M.Autotrno"; break;
        case 2: Query_Text = head + "Inv_Mast P On P.ACAUTO=M.Autotrno"; break;
        case 5: Query_Text = head + "PUR_Mast P On P.PartyAuto=M.Autotrno"; break;
        case 6: Query_Text = head + "Inv_Mast P On P.PartyAuto=M.Autotrno"; break;
        case 7: Query_Text = head + "Po_Main P On P.PartyAuto=M.Autotrno"; break;
        default: break;
        }
        if (Report_Sub_Mode >= 5 && Report_Sub_Mode <= 7)
            Label11->setText(QStringLiteral(" P A R T Y   H E L P  "));
    } else if (Help_Kind == QLatin1String("VatHelp")) {
        // The caller's SQL is used as given, so it must return the same order as the built-in
        // queries: key, starting tick, code, name.
        Query_Text = Help_Sql;
        Label11->setText(QStringLiteral("S E L E C T   F O R M   C O D E "));
    } else if (Help_Kind == QLatin1String("AccountHelp")) {
        Query_Text = Help_Sql;
        Label11->setText(QStringLiteral(" A C C O U N T   H E L P  "));
    }
}

// Returns false when there is nothing to show, and throws when the request names no known
// connection. The query must be made before it is run, and the grid reset before Grid_Setting
// adjusts it.
bool SelectedHelpFilter::Form_Load()
{
    m_confirmed = false;
    Set_Form_Controls(this, true, false, false, nullptr, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor pops the wait cursor on each way out, including the throw below and errors
    // from the queries. Qt keeps override cursors on a stack, so each push needs exactly one pop.
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    Label2->setText(QStringLiteral("CTRL + N For Next Col\r\nCTRL + P For Prev Col"));
    Key_Col = Help_Search_Col;
    // The pair is set only for a single pick with a second column given. Help_Search_Col 2 with
    // Help_Search_Also 5 gives 2 and 5; with Help_Search_Also -1 both entries are -1.
    Either_Col[0] = Is_Single_Pick() && Help_Search_Also >= 0 ? Help_Search_Col : -1;
    Either_Col[1] = Either_Col[0] >= 0 ? Help_Search_Also : -1;
    CmdAdd->setVisible(Help_Add_Allowed);
    const bool named = Is_Selection_Mode(Help_Kind);
    Make_Query();
    db::Connection *conn = Mode_Connection();
    if (!conn)
        throw std::runtime_error("The lookup has no connection for \"" + Help_Conn.toStdString() + "\"");
    // Old marks go before the list opens, so BtnList_Click only has to add new ones. This runs
    // ahead of the transaction opened there, so it stands even when the user then cancels.
    if (named)
        conn->exec(Selection_Strip_Sql(Help_Kind, Branch_Str));
    // A year-sized list opens with its first page; the rest as it is scrolled or searched.
    Pages = Is_Single_Pick() ? Help_Pages : Paged_List();
    Pages_Conn = conn;
    Filter_Pages = List_Pages();
    if (Is_Paged()) {
        Lookup_Rs = conn->execute(Paged_Rows_Sql(Pages, QString(), QVariant(), Page_Rows));
        // A page with fewer than Page_Rows rows is the whole list and its own count is the total,
        // which saves the count query. If Page_Rows were 100, 40 rows would mean complete with a
        // total of 40, while 100 rows would send the count query.
        Full_Pages = List_Pages{QString(), Lookup_Rs.recordCount(), Lookup_Rs.recordCount() < Page_Rows};
        if (!Full_Pages.complete)
            Full_Pages.total = conn->scalar(Paged_Count_Sql(Pages, QString())).toInt();
    } else {
        // An unknown sub-mode leaves Query_Text empty; an empty recordset stands in for it, so no
        // blank SQL is sent and the message below appears.
        Lookup_Rs = (named && Query_Text.isEmpty()) ? db::Recordset() : conn->execute(Query_Text);
    }
    Full_Array.clear();
    Reset_Grid_Design();
    if (Lookup_Rs.recordCount() < 1) {
        // The wait cursor is popped early so that the message box shows a normal pointer. The
        // arrow pushed afterwards gives the guard something to pop on return, which keeps the
        // cursor stack level.
        QApplication::restoreOverrideCursor();
        Msg_Box(QStringLiteral("There are no Records"), vbCritical);
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        resize(1, 1);
        return false;
    }
    Grid_Setting();
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(Shown_Total()));
    Close_Search();
    setWindowTitle(QStringLiteral("Velmora Help"));
    if (!Is_Single_Pick()) {
        // Clears a "Cancel" left by an earlier opening, which could otherwise be taken for the
        // outcome of this one.
        Entry_Mode.clear();
        TDBGrid1->setCurrentCell(0, 1);
    }
    // An opening without rows shrinks this kept window to 1 by 1, so the height is set again each
    // time: 6600 / 15 = 440 pixels.
    resize(width(), 6600 / 15);
    return true;
}

// Needs an open Lookup_Rs and a freshly reset grid. The earlier filter is dropped first, because
// its links point into the old contents of Full_Array. The single pick returns halfway; what
// follows it is for the selection modes only.
void SelectedHelpFilter::Grid_Setting()
{
    Filter_Array.clear();
    Is_Filtered = false;
    const int n = Lookup_Rs.recordCount();
    const int m = Lookup_Rs.fieldCount();
    Layout_Applied = Helpgrid_Layout();
    if (Is_Single_Pick()) {
        LblHint->hide();
        // The grid and m_widths grow together because both are addressed by the same column
        // number.
        if (m > Designed_Columns) {
            TDBGrid1->setGridColumnCount(m);
            m_widths.resize(m);
        }
        Load_Full_Array();
        // The reset left columns 1 and 2 visible. Set_Helpgrid_Column runs only for fields the
        // query has, so hiding them here keeps columns past the last field out of sight.
        for (int i = 1; i <= 7 && i < TDBGrid1->gridColumnCount(); ++i)
            TDBGrid1->column(i).visible = false;
        TDBGrid1->column(0).checkBox = false;
        TDBGrid1->column(0).alignment = Qt::AlignLeft | Qt::AlignVCenter;
        int total = 0;
        for (int j = 0; j < m; ++j) {
            const Helpgrid_Width w = Set_Helpgrid_Column(j);
            // Sums the visible widths in twips, taking a hidden column off again. Widths 3000,
            // 2000 (hidden), 8000 and 4000 give 3000, 3000, 11000 and 15000. The limit is tested
            // before adding, so the sum can end above 12000.
            if (total < 12000)
                total += w.width;
            if (!TDBGrid1->column(j).visible)
                total -= w.width;
            const QString upper = TDBGrid1->column(j).caption.toUpper();
            // Answer fields are matched to captions, ignoring case. The empty test stops an unused
            // field from matching a blank caption, and when two columns share a caption the later
            // one wins.
            if (upper == Help_Field1.toUpper() && !Help_Field1.isEmpty())
                Field1_Col = j;
            else if (upper == Help_Field2.toUpper() && !Help_Field2.isEmpty())
                Field2_Col = j;
            else if (upper == Help_Field3.toUpper() && !Help_Field3.isEmpty())
                Field3_Col = j;
        }
        TDBGrid1->applyColumns();
        TDBGrid1->setArray(&Full_Array);
        Layout_Applied = Helpgrid_Window_Layout(total);
        if (Layout_Applied.window > 0) {
            resize(Layout_Applied.window / 15, height());
            TDBGrid1->setMinimumWidth(Layout_Applied.grid / 15);
        }
        LblSel->hide();
        // Column 0 may have been hidden by the layout, in which case the cursor starts in column
        // 1.
        TDBGrid1->setCurrentCell(0, TDBGrid1->column(0).visible ? 0 : 1);
        BtnList->setDefault(true);
        TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
        return;
    }
    // Only the tick in column 0 stays open to editing.
    for (int i = 1; i <= 7; ++i)
        TDBGrid1->column(i).locked = true;
    for (int i = 3; i <= 7; ++i)
        TDBGrid1->column(i).visible = false;
    Set_Column_Width_Twips(0, 800);
    Set_Column_Width_Twips(1, 1000);
    Set_Column_Width_Twips(2, 1500);
    TDBGrid1->column(0).checkBox = true;
    TDBGrid1->column(0).alignment = Qt::AlignCenter;
    LblHint->show();
    LblSel->show();
    Full_Array.clear();
    Full_Array.redim(n, 4);
    // Swaps the first two fields, so that the tick comes first and the key second: a record 57, 0,
    // A01, Cash is stored as 0, 57, A01, Cash. BtnList_Click marks by column 1. A query with fewer
    // than four fields leaves the missing cells empty.
    for (int i = 0; i < n; ++i) {
        Full_Array.setValue(i, 0, Lookup_Rs.valueAt(i, 1));
        Full_Array.setValue(i, 1, Lookup_Rs.valueAt(i, 0));
        Full_Array.setValue(i, 2, m > 2 ? Lookup_Rs.valueAt(i, 2) : QVariant());
        Full_Array.setValue(i, 3, m > 3 ? Lookup_Rs.valueAt(i, 3) : QVariant());
    }
    Lookup_Rs.setPosition(n);
    // A mode not named below, such as AccountHelp, keeps these captions and the 4200 twip name
    // column.
    QString code = QStringLiteral("Code"), name = QStringLiteral("Name");
    int nameWidth = 4200;
    if (Help_Kind == QLatin1String("VatHelp") || Help_Kind == QLatin1String("ItemMaster")) {
        nameWidth = 4000;
    } else if (Help_Kind == QLatin1String("MASTER")) {
        code = QStringLiteral("Ledger Code");
        name = QStringLiteral("Ledger Name");
    } else if (Help_Kind == QLatin1String("ItemHelp")) {
        code = QStringLiteral("Item Code");
        name = QStringLiteral("Item Desc ");
    } else if (Help_Kind == QLatin1String("PartyHelp")) {
        code = QStringLiteral("AC Code");
        name = QStringLiteral("AC Name");
    } else if (Help_Kind == QLatin1String("CATEGORY")) {
        code = QStringLiteral("Group Code");
        name = QStringLiteral("Group Name");
    }
    TDBGrid1->column(0).caption = QStringLiteral("Show");
    TDBGrid1->column(1).caption = QStringLiteral("Autotrno");
    TDBGrid1->column(2).caption = code;
    TDBGrid1->column(3).caption = name;
    // The key is hidden from the user but stays in the array, where confirming reads it.
    TDBGrid1->column(1).visible = false;
    TDBGrid1->column(2).visible = true;
    TDBGrid1->column(3).visible = true;
    Set_Column_Width_Twips(3, nameWidth);
    TDBGrid1->applyColumns();
    TDBGrid1->setArray(&Full_Array);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    Show_Tick_Count();
}

// Text and number columns share Text1 and dates use MyDate. A column of another class gets its
// caption but no box.
void SelectedHelpFilter::Open_Search(int column)
{
    Search_Col = column;
    Search_Field_Type = QString::number(Field_Type_At(column));
    // A column outside the recordset gives an empty name instead of an out-of-range read.
    Search_Field_Name = column >= 0 && column < Lookup_Rs.fieldCount() ? Lookup_Rs.fieldInfo(column).name : QString();
    if (Sort_Col >= 0 && Sort_Col < TDBGrid1->gridColumnCount() && TDBGrid1->row() >= 0)
        TDBGrid1->setCurrentCell(TDBGrid1->row(), Sort_Col);
    CmdPrev->setEnabled(false);
    CmdNext->setEnabled(false);
    Hide_Search_Boxes();
    Label1->setText(QString());
    switch (Class_At(column)) {
    case Column_Class::Text:
    case Column_Class::Number:
        Search_Kind = QStringLiteral("S");
        Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case Column_Class::Date:
        Search_Kind = QStringLiteral("D");
        MyDate->show();
        MyDate->setText(Blank_Date_Box);
        // In Qt a dialog's default button answers Return, so BtnList gives up that role while a
        // date is typed.
        BtnList->setDefault(false);
        MyDate->setFocus();
        break;
    default:
        break;
    }
    Label1->setText(QStringLiteral(" ") + Column_Caption(column));
    Label1->show();
    CmdSearch->setEnabled(true);
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

void SelectedHelpFilter::BtnList_Click()
{
    if (!Is_Single_Pick()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        TDBGrid1->updateRow();
        // Ticks set on a filtered list are carried to Full_Array through the link: a ticked row
        // with link 12 sets row 12. Only ticks are copied here; Text1_Enter writes both 1 and 0 at
        // the moment of the toggle.
        if (Is_Filtered) {
            const int link = Filter_Array.columnCount() - 1;
            for (int r = 0; r < Filter_Array.rowCount(); ++r)
                if (Is_Ticked(Filter_Array.value(r, 0)))
                    Full_Array.setValue(Filter_Array.value(r, link).toInt(), 0, 1);
        }
        db::Connection *conn = Mode_Connection();
        db::Transaction t(*conn);
        // The key in column 1 says which record to mark. If one statement throws, both the commit
        // and End_Window are skipped, so the window does not close as confirmed.
        for (int i = 0; i < Lookup_Rs.recordCount() && i < Full_Array.rowCount(); ++i)
            if (Is_Ticked(Full_Array.value(i, 0)))
                conn->exec(Selection_Mark_Sql(Help_Kind, Branch_Str, db::Recordset::toText(Full_Array.value(i, 1))));
        t.commit();
        End_Window(true);
        return;
    }
    int row = -1;
    const XArray *rows = &Full_Array;
    if (Is_Filtered) {
        if (Filter_Array.rowCount() == 0 || TDBGrid1->row() < 0)
            return;
        // The grid row counts filtered rows, so the link is needed to find the real one. Grid row
        // 3 with link 41 reads row 41 of Full_Array; with link -1 it reads row 3 of Filter_Array.
        row = Filter_Array.value(TDBGrid1->row(), Filter_Array.columnCount() - 1).toInt();
        if (row < 0 && TDBGrid1->row() < Filter_Array.rowCount()) {
            // A row of a paged search holds its own cells.
            rows = &Filter_Array;
            row = TDBGrid1->row();
        }
    } else {
        row = TDBGrid1->row();
    }
    // Without a valid row the window stays open and the request is left untouched.
    if (row < 0 || row >= rows->rowCount())
        return;
    // A field the caller left blank keeps its value as it is, and a null cell gives an empty
    // string. The test against fieldCount also keeps the link column of Filter_Array from being
    // returned as data.
    auto answer = [&](const QString &field, int column, QString &value) {
        if (field.isEmpty() || column < 0 || column >= Lookup_Rs.fieldCount() || column >= rows->columnCount())
            return;
        const QVariant v = rows->value(row, column);
        value = v.isValid() && !v.isNull() ? db::Recordset::toText(v).trimmed() : QString();
    };
    answer(Help_Field1, Field1_Col, Help_Value1);
    answer(Help_Field2, Field2_Col, Help_Value2);
    answer(Help_Field3, Field3_Col, Help_Value3);
    // Must follow the three answers, since they test Help_Field1 to Help_Field3.
    Clear_Help_Fields();
    End_Window(true);
}

// A selection mode reports the cancel in Entry_Mode, while a single pick shows it by empty answer
// values.
void SelectedHelpFilter::CmdCancle_Click()
{
    if (!Is_Single_Pick())
        Entry_Mode = QStringLiteral("Cancel");
    Clear_Help_Fields();
    Clear_Help_Values();
    End_Window(false);
}

// Only sets two flags; nothing is added here and the window stays open.
void SelectedHelpFilter::CmdAdd_Click()
{
    Help_Add_Allowed = false;
    Help_Add_Done = true;
}

void SelectedHelpFilter::CmdSearch_Click()
{
    if (!Has_Rows()) {
        Msg_Box(QStringLiteral("No Records to Search...."), vbInformation);
        return;
    }
    const int column = Chosen_Field();
    if (column < 0)
        return;
    Search_Field_Type = QString::number(Field_Type_At(column));
    Search_Field_Name = Lookup_Rs.fieldInfo(column).name;
    if (!Run_Open_Search())
        return;
    // This column is highlighted as a whole and gets no search box, so there is nothing to step
    // through.
    if (Search_Field_Name.toUpper() == QLatin1String("CT_CODE")) {
        TDBGrid1->selectColumn(column);
        CmdPrev->setEnabled(false);
        CmdNext->setEnabled(false);
        CmdSearch->setEnabled(true);
        return;
    }
    Show_Search_Box(column, false);
}

// Puts the search boxes away and returns to the grid without closing the window or touching the
// ticks.
void SelectedHelpFilter::Named_Esc()
{
    Text1->clear();
    if (!MyDate->displayText().left(2).trimmed().isEmpty())
        MyDate->setText(Blank_Date_Box);
    MyNum1->clear();
    Text1->hide();
    Label1->setText(QString());
    MyDate->hide();
    MyNum1->hide();
    TDBGrid1->setFocus();
}

// Return confirms a single pick but toggles a tick in a selection mode; Esc likewise cancels the
// one and only closes the search boxes in the other. Ticks changed on a filtered list are copied
// back before leaving.
void SelectedHelpFilter::Grid_KeyDown(int keyCode, int shift)
{
    if (!Has_Rows())
        return;
    if (Is_Single_Pick()) {
        if (keyCode == 13) {
            TDBGrid1->swallowKey();
            BtnList_Click();
            return;
        }
        if (keyCode == 27) {
            TDBGrid1->swallowKey();
            CmdCancle_Click();
            return;
        }
    } else {
        switch (keyCode) {
        case 13:
            // The tick toggles and the cursor stays on its cell.
            Toggle_Current_Tick();
            TDBGrid1->swallowKey();
            Show_Tick_Count();
            break;
        case 116: case 117: case 118:
            Tick_Key(keyCode);
            Copy_Back_If_Filtered();
            return;
        case 27:
            TDBGrid1->swallowKey();
            Named_Esc();
            break;
        default:
            break;
        }
    }
    if (keyCode == 83 && shift == 4)
        Alt_S();
    Copy_Back_If_Filtered();
}

// Return in the search box acts on the current grid row, so the user can type, tick and type again
// without leaving the box.
void SelectedHelpFilter::Text1_Enter()
{
    if (Is_Single_Pick()) {
        BtnList_Click();
        return;
    }
    const int r = TDBGrid1->row();
    XArray &list = Shown_List();
    if (r < 0 || r >= list.rowCount())
        return;
    const int tick = Toggled_Tick(list.value(r, 0));
    TDBGrid1->setCellValue(r, 0, tick);
    // The grid shows Filter_Array here, so the new state is also written to the linked row, 0 as
    // well as 1. Without this, unticking a filtered row would leave it ticked in Full_Array.
    if (Is_Filtered)
        Full_Array.setValue(Filter_Array.value(r, Filter_Array.columnCount() - 1).toInt(), 0, tick == 1 ? 1 : 0);
    // The count follows the tick, as it does for Return in the grid.
    Show_Tick_Count();
}

void SelectedHelpFilter::keyPressEvent(QKeyEvent *event)
{
    // In the selection modes Esc closes the search boxes; only "&Cancel" cancels.
    if (event->key() == Qt::Key_Escape && !Is_Single_Pick()) {
        Named_Esc();
        return;
    }
    LookupWindow::keyPressEvent(event);
}
