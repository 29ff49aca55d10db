/*
 * Shows a list of account groups or ledgers to tick, and on confirming replaces the old marks in
 * the table with marks on the ticked rows. Form_Load runs the query from Make_Query, then
 * Grid_Setting shapes the grid and, through Set_Mode_Layout and Load_Pick_Array, fills Full_Array.
 * The array keeps the order of the query, so the tick is column 0 and the key column 4, and
 * BtnList_Click depends on both. The three ways to start a search meet in Open_Editor.
 */
#include "lookup/SelectedHelpXarray.h"

#include "core/session.h"
#include "core/settings.h"
#include "lookup/marker.h"
#include "lookup/request.h"
#include "platform/datalabel.h"
#include "platform/msgbox.h"
#include "records/formsetup.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// More than the queries fill: they return five fields, and only the first three columns are made
// visible.
constexpr int Picker_Columns = 8;

// With Prefix, typing 12 finds 1204 but not 3120.
Lookup_Rules Picker_Rules()
{
    Lookup_Rules r;
    r.match = Match_Rule::Prefix;
    r.tickCounterPrefix = QStringLiteral(" Selected : ");
    return r;
}
} // namespace

SelectedHelpXarray::SelectedHelpXarray(QWidget *parent) : LookupWindow(Picker_Rules(), parent)
{
    setObjectName(QStringLiteral("SelectedHelpXarray"));
    CmdAdd->hide();
    FemKeys->hide();
    desortAction->setVisible(false);
    sortAction->setText(QStringLiteral("Sort"));
    ask->setTitle(QStringLiteral("&Ask For"));
    // Removing the action and inserting it again moves the search entry to just before the sort
    // entry.
    ask->removeAction(searchAction);
    ask->insertAction(sortAction, searchAction);
    LblArray0 = Data_Label(this);
    LblArray0->setObjectName(QStringLiteral("LblArray_0"));
    LblValArr0 = Data_Label(this);
    LblValArr0->setObjectName(QStringLiteral("LblValArr_0"));
    // The row's code and name, one a line: a long name takes the window's width.
    if (auto *l = qobject_cast<QVBoxLayout *>(layout())) {
        l->insertWidget(2, LblArray0);
        l->insertWidget(3, LblValArr0);
    }
    connect(BtnList, &QPushButton::clicked, this, [this] { BtnList_Click(); });
    connect(CmdCancle, &QPushButton::clicked, this, [this] { CmdCancle_Click(); });
    connect(CmdSearch, &QPushButton::clicked, this, [this] { CmdSearch_Click(); });
    // Tied to the selection model the grid has now. In Qt a later setModel on the view brings a
    // new selection model, and the row labels would then stop following the cursor.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &, const QModelIndex &) { Row_Labels(); });
    Watch_Keys();
}

// The window lives for one call, so nothing but the shared request and session values carries over
// to the next.
void Show_Selected_Help_Xarray()
{
    SelectedHelpXarray window;
    window.Show_Modal();
}

db::Connection &SelectedHelpXarray::Mode_Connection() const
{
    return Help_Kind == QLatin1String("CATEGORY") ? Common_Conn : Year_Conn;
}

// Both queries must return tick, code, name, one further field and autotrno in this order, because
// the layout and the confirm step address them by position.
void SelectedHelpXarray::Make_Query()
{
    if (Help_Kind == QLatin1String("CATEGORY")) {
        Query_Text = QStringLiteral("Select 0, ct_code, ct_name, BranchStr, autotrno from Category order by ct_code");
        return;
    }
    // "D" and "Aging" list ledgers of type R, and "C" those of type P. Another Report_Mode uses
    // Flg_Type as it was already set.
    if (Report_Mode == QLatin1String("D") || Report_Mode == QLatin1String("Aging"))
        Flg_Type = QStringLiteral("R");
    else if (Report_Mode == QLatin1String("C"))
        Flg_Type = QStringLiteral("P");
    Query_Text = "Select 0, master.ac_code, master.ac_name, master.ct_code,master.autotrno   from master   where master.FlgType = '"
        + db::Escape_Text(Flg_Type) + "' order by master.ac_code";
}

// Returns false after a message when the query has no rows, before the grid is touched.
bool SelectedHelpXarray::Form_Load()
{
    m_confirmed = false;
    Label2->setText(QStringLiteral("CTRL + N For Next Col\r\nCTRL + P For Prev Col"));
    Key_Col = Help_Search_Col;
    Set_Form_Controls(this, true, false, false, nullptr, true);
    Make_Query();
    Lookup_Rs = Mode_Connection().execute(Query_Text);
    if (Lookup_Rs.recordCount() < 1) {
        Msg_Box(QStringLiteral("There is no Records to display ... "), vbInformation, QStringLiteral("Velmora"));
        resize(1, 1);
        return false;
    }
    Grid_Setting();
    Close_Search();
    setWindowTitle(QStringLiteral(" Select From the Help  "));
    // Drops a "Cancel" left by an earlier window, so that only this one's outcome can be read from
    // it.
    Entry_Mode.clear();
    // Moving the cursor fires Row_Labels, which reads the captions and cells, so it has to come
    // after Grid_Setting.
    TDBGrid1->setCurrentCell(0, 1);
    return true;
}

// Only column 0 is left unlocked, so ticks are the one thing the user can edit. Widths for columns
// 0 and 1 must be set before Set_Mode_Layout, which subtracts them from the grid's width.
void SelectedHelpXarray::Grid_Setting()
{
    TDBGrid1->setArray(nullptr);
    TDBGrid1->setGridColumnCount(Picker_Columns);
    m_widths = QVector<int>(Picker_Columns, 0);
    for (int i = 0; i < Picker_Columns; ++i) {
        Grid_Column &c = TDBGrid1->column(i);
        c.locked = i >= 1;
        c.visible = i <= 2;
        c.checkBox = i == 0;
        c.alignment = i == 0 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
    }
    Set_Column_Width_Twips(0, 800);
    Set_Column_Width_Twips(1, 2000);
    Set_Column_Width_Twips(2, 3000);
    TDBGrid1->setAllowUpdate(true);
    Set_Mode_Layout(Help_Kind);
    TDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void SelectedHelpXarray::Set_Mode_Layout(const QString &mode)
{
    // The name column takes what the tick and code leave over, with a floor of 3000 twips. At the
    // least width of 530 pixels that is 530 * 15 = 7950, less 800 and 2000, so 5150.
    const int gridTwips = qMax(TDBGrid1->width(), 530) * 15;
    Set_Column_Width_Twips(2, qMax(3000, gridTwips - Column_Width_Twips(0) - Column_Width_Twips(1)));
    Load_Pick_Array(Lookup_Rs.fieldCount());
    TDBGrid1->column(0).caption = QStringLiteral("Show");
    if (mode == QLatin1String("CATEGORY")) {
        TDBGrid1->column(1).caption = QStringLiteral("Category Code");
        TDBGrid1->column(2).caption = QStringLiteral("Category Name");
        Label11->setText(QStringLiteral("HELP OF CATEGORY MASTER WITH CATEGORY CODE/NAME"));
    } else {
        TDBGrid1->column(1).caption = QStringLiteral("A/C Code");
        TDBGrid1->column(2).caption = QStringLiteral("A/C Name");
        TDBGrid1->column(3).caption = QStringLiteral("Category");
        Set_Column_Width_Twips(3, 2000);
        Label11->setText(QStringLiteral("LEDGER MASTER HELP"));
    }
    TDBGrid1->applyColumns();
    TDBGrid1->reBind();
}

// The array gets one column more than the query has fields, and at most five fields are copied.
// With five fields it has six columns, and the last stays empty.
void SelectedHelpXarray::Load_Pick_Array(int fieldCount)
{
    const int n = Lookup_Rs.recordCount();
    Full_Array.clear();
    Full_Array.redim(n, fieldCount + 1);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < fieldCount && j < 5; ++j)
            Full_Array.setValue(i, j, Lookup_Rs.valueAt(i, j));
    Lookup_Rs.setPosition(n);
    TDBGrid1->setArray(&Full_Array);
}

// Called whenever the current cell changes. The guard covers an empty list and the moment when no
// cell is current. The tick total is refreshed here too.
void SelectedHelpXarray::Row_Labels()
{
    if (!Has_Rows() || TDBGrid1->row() < 0)
        return;
    const int r = TDBGrid1->row();
    LblArray0->setText(TDBGrid1->column(1).caption + " : " + TDBGrid1->cellText(r, 1));
    LblValArr0->setText(TDBGrid1->column(2).caption + " : " + TDBGrid1->cellText(r, 2));
    Count_Ticks();
}

void SelectedHelpXarray::BtnList_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    TDBGrid1->updateRow();
    db::Connection &conn = Mode_Connection();
    db::Transaction t(conn);
    // The strip has to come first, or it would take away the marks written below. Both run inside
    // one transaction, and confirming with no ticks strips the old marks and writes none.
    conn.exec(Picker_Strip_Sql(Help_Kind, Branch_Str));
    for (int i = 0; i < Lookup_Rs.recordCount() && i < Full_Array.rowCount(); ++i)
        if (Is_Ticked(Full_Array.value(i, 0)))
            conn.exec(Picker_Mark_Sql(Help_Kind, Branch_Str, db::Recordset::toText(Full_Array.value(i, 4))));
    t.commit();
    End_Window(true);
}

// Writes nothing to the table, so marks from an earlier confirm stay as they were. Esc in the text
// or date box ends here too.
void SelectedHelpXarray::CmdCancle_Click()
{
    Entry_Mode = QStringLiteral("Cancel");
    End_Window(false);
}

// The entry decides the details. The menu moves the cursor to the sort column and turns stepping
// off, the search button leaves the cursor alone, and Alt+S skips the test for columns that have
// no search box.
void SelectedHelpXarray::Open_Editor(int column, Entry entry)
{
    Search_Field_Type = QString::number(Field_Type_At(column));
    Search_Field_Name = column >= 0 && column < Lookup_Rs.fieldCount() ? Lookup_Rs.fieldInfo(column).name : QString();
    Hide_Search_Boxes();
    Label1->setText(QString());
    if (entry == Entry::Menu) {
        if (TDBGrid1->row() >= 0 && Sort_Col >= 0)
            TDBGrid1->setCurrentCell(TDBGrid1->row(), Sort_Col);
        CmdPrev->setEnabled(false);
        CmdNext->setEnabled(false);
    }
    if (entry != Entry::AltS) {
        const QString name = Search_Field_Name.toUpper();
        // These three fields are highlighted as a whole instead of being searched, so the method
        // leaves before a box is shown.
        if (name == QLatin1String("CT_CODE") || name == QLatin1String("INREPORT") || name == QLatin1String("FD_SHOW")) {
            TDBGrid1->selectColumn(column);
            if (entry == Entry::SearchButton) {
                CmdSearch->setEnabled(true);
                CmdPrev->setEnabled(false);
                CmdNext->setEnabled(false);
            }
            return;
        }
    }
    TDBGrid1->clearSelection();
    Show_Search_Box(column, entry == Entry::Menu);
    if (entry == Entry::Menu) {
        CmdSearch->setEnabled(true);
        CmdNext->setEnabled(false);
        CmdPrev->setEnabled(false);
    }
    if (entry == Entry::AltS)
        Search_Col = TDBGrid1->col();
}

void SelectedHelpXarray::Grid_KeyDown(int keyCode, int shift)
{
    // Handled before the test for rows, so the menu opens on an empty list as well. With no
    // current cell col() can be negative, hence the floor of 0. The menu appears 1500 / 15 = 100
    // pixels below the grid's top.
    if (keyCode == 93) {
        Search_Col = qMax(0, TDBGrid1->col());
        ask->popup(mapToGlobal(QPoint(Menu_X_Twips(Search_Col) / 15, TDBGrid1->y() + 1500 / 15)));
        return;
    }
    if (!Has_Rows())
        return;
    if (keyCode == 13) {
        Toggle_Current_Tick();
        TDBGrid1->swallowKey();
        Count_Ticks();
        TDBGrid1->setFocus();
    } else if (keyCode >= 116 && keyCode <= 118) {
        Tick_Key(keyCode);
        Count_Ticks();
    } else if (keyCode == 83 && shift == 4) {
        CmdPrev->setEnabled(true);
        CmdNext->setEnabled(true);
        const int column = Chosen_Field(vbInformation, QStringLiteral("Velmora"));
        if (column >= 0)
            Open_Editor(column, Entry::AltS);
    }
}

// Return works in two steps: the first runs the search, and once a row is found the next toggles
// its tick. Editing the date clears Search_Run through MyDate_Change, so the following Return
// searches again.
void SelectedHelpXarray::MyDate_Enter()
{
    if (Search_Run && !Last_Not_Found) {
        Toggle_Current_Tick();
        return;
    }
    const bool any = MyDate->displayText() != Blank_Date_Box;
    CmdNext->setEnabled(any);
    CmdPrev->setEnabled(any);
    CmdSearch->setEnabled(!any);
    {
        // Text1 carries the date as the search text. Its signals are held back so that setting it
        // does not set off the handling of typed text, and the inner block ends this before
        // Search_String runs.
        const QSignalBlocker quiet(Text1);
        Text1->setText(any ? MyDate->displayText() : QString());
    }
    Search_String(QStringLiteral("MAIN"));
}

void SelectedHelpXarray::CmdSearch_Click()
{
    if (!Has_Rows()) {
        Msg_Box(QStringLiteral("No Records to Search...."));
        return;
    }
    const int column = Chosen_Field(vbInformation, QStringLiteral("Velmora"));
    if (column < 0)
        return;
    // The box for the column opens only when Run_Open_Search succeeds.
    if (Run_Open_Search())
        Open_Editor(column, Entry::SearchButton);
}
