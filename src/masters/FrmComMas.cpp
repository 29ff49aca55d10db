/*
 * Edits one small table at a time in a grid. Form_Load runs List_Sql, copies the rows into
 * Grid_Array and lays out the columns by their names and by Com_Mas_Table, so the request globals
 * have to be set before it. New rows, changed cells and deletions stay in memory until
 * CmdSave_Click writes them in one transaction. Column 0 holds the row's Autotrno, and an empty
 * one marks a new row; removed rows live on in Deleted_Ids. Code that writes cells itself has to
 * hold m_codeWrite, or Cell_Committed would take the change for the clerk's.
 */
#include "masters/FrmComMas.h"

#include "core/rightsgate.h"
#include "core/session.h"
#include "core/sqlhelpers.h"
#include "lookup/request.h"
#include "masters/editlock.h"
#include "masters/request.h"
#include "masters/unitlines.h"
#include "platform/msgbox.h"
#include "platform/numbox.h"
#include "records/formsetup.h"
#include "core/textwidth.h"
#include "schema/tables.h"
#include "schema/unitmeasures.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

namespace {

// Sizes are kept in twips, 1440 to the inch, which makes 15 to a pixel at 96 dots per inch. The
// designed width of 11295 twips is thus 753 pixels.
constexpr int Twips_Per_Pixel = 15;
constexpr int Designed_Width = 11295;

// A deleted row another user's edit holds: the save is abandoned and rolled back.
struct Row_Held {};
// A grid row whose table row another workstation deleted meanwhile: its
// UPDATE would store nothing, so the save is abandoned and rolled back.
struct Row_Gone {
    int row;
};
// A unit whose new measure (or whose deletion) would read again the lines
// keyed in it: the save is abandoned and rolled back. Row -1: a deleted unit.
struct Unit_Refused {
    int row;
    QString message;
};

// The workstation's local time, in the form MySQL reads as a date and time.
QString Now_Text()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Cell_Text(const QVariant &v)
{
    return db::Recordset::toText(v);
}

// Expects the name in capitals. These four columns are hidden by Grid_Setting but still written by
// the save, see Column_Written.
bool Is_Audit_Name(const QString &upper)
{
    return upper == QLatin1String("ADDUSER") || upper == QLatin1String("EDITUSER")
        || upper == QLatin1String("ADDDATETIME") || upper == QLatin1String("EDITDATETIME");
}

// Shows the wait cursor for the length of a scope, so an early return or an exception takes it off
// too. Qt stacks override cursors: code that opens a message box inside such a scope takes one off
// before and puts one back after, which leaves the destructor exactly its own to remove.
class Override_Cursor {
public:
    Override_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Override_Cursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// All widths are in twips and follow from the total of the columns. Below 5880 a least size
// applies, up to 11229 the window grows with the total, and beyond that the designed width stays.
// A total of 6000 gives a window of 6700, a grid of 6530 and a title of 6670, or of 5670 for the
// balance update.
Com_Mas_Widths Com_Mas_Window_Widths(int total, bool balanceUpdate)
{
    Com_Mas_Widths w;
    if (total < 5880) {
        w.window = 5880;
        w.grid = 5700;
        w.title = balanceUpdate ? 4880 : 5880;
        w.shape1 = 5880;
        w.shape2 = 5800;
        w.shape3 = 5880;
    } else if (total <= 11229) {
        w.window = total + 700;
        w.grid = total + 530;
        w.title = balanceUpdate ? total - 330 : total + 670;
        w.shape1 = total + 670;
        w.shape2 = total + 630;
        w.shape3 = total + 670;
    } else {
        w.kept = true;
        w.window = w.grid = w.title = w.shape1 = w.shape3 = Designed_Width;
        w.shape2 = Designed_Width;
    }
    return w;
}

FrmComMas::FrmComMas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmComMas"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    auto px = [](int twips) { return twips / Twips_Per_Pixel; };
    resize(px(11295), px(7455));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(0, 0, px(11295), px(720));
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setGeometry(0, px(720), px(11295), px(6255));
    Shape3 = new QFrame(this);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    Shape3->setFrameShape(QFrame::Box);
    Shape3->setGeometry(0, px(6975), px(11295), px(480));

    LblTitle = new QLabel(this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setAlignment(Qt::AlignCenter);
    LblTitle->setGeometry(0, 0, px(11295), px(360));
    LblDet = new QLabel(QStringLiteral("Velmora"), this);
    LblDet->setObjectName(QStringLiteral("LblDet"));
    LblDet->setAlignment(Qt::AlignCenter);
    LblDet->setGeometry(0, px(360), px(11295), px(360));

    TDB1 = new DataGrid(this);
    TDB1->setObjectName(QStringLiteral("TDB1"));
    TDB1->setGeometry(0, px(720), px(11295), px(6255));

    CmdSave = new QPushButton(QStringLiteral("&Save"), this);
    CmdSave->setObjectName(QStringLiteral("CmdSave"));
    CmdSave->setGeometry(px(240), px(7020), px(1035), px(405));
    CmdCancel = new QPushButton(QStringLiteral("E&xit"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    CmdCancel->setGeometry(px(1290), px(7020), px(1035), px(405));
    CmdPrn = new QPushButton(QStringLiteral("P&rint"), this);
    CmdPrn->setObjectName(QStringLiteral("CmdPrn"));
    CmdPrn->setGeometry(px(2370), px(7020), px(1035), px(405));
    CmdPrn->hide(); // the editor prints nothing
    LblF10Help = new QLabel(QStringLiteral("*  Press F10 For Help"), this);
    LblF10Help->setObjectName(QStringLiteral("LblF10Help"));
    LblF10Help->move(px(3450), px(7110));
    LblF10Help->hide();

    ask = new QMenu(QStringLiteral("Ask"), this);
    ask->setObjectName(QStringLiteral("ask"));
    find = ask->addAction(QStringLiteral("&Find"));
    find->setObjectName(QStringLiteral("find"));
    find->setShortcut(QKeySequence(Qt::Key_F3));
    findNext = ask->addAction(QStringLiteral("Find &Next"));
    findNext->setObjectName(QStringLiteral("findNext"));
    findNext->setShortcut(QKeySequence(Qt::Key_F4));
    connect(find, &QAction::triggered, this, [this] { find_Click(); });
    connect(findNext, &QAction::triggered, this, [this] { findNext_Click(); });

    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
    connect(TDB1, &DataGrid::keyDown, this, [this](int code, int) { Grid_KeyDown(code); });
    // This is how an edit reaches Cell_Committed. Changes that span several cells are passed over,
    // and so are those made under m_codeWrite; without that flag the cells which Cell_Committed
    // itself writes would bring it back here.
    connect(TDB1->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &tl, const QModelIndex &br) {
                if (!m_codeWrite && tl == br && tl.isValid())
                    Cell_Committed(tl.row(), tl.column());
            });
    // Runs for moves by key, mouse and code alike, so the value a refused edit goes back to is
    // noted before typing begins.
    connect(TDB1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (current.isValid())
                    Current_Cell_Changed(current.row(), current.column());
            });
    connect(TDB1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Column_Heading_Clicked(column); });
    // The cell editors appear as children of the viewport; watching it lets eventFilter attach
    // itself to each new one.
    TDB1->viewport()->installEventFilter(this);
    // Answers false only while Keep_Cell is holding the cursor on a refused cell.
    TDB1->Before_Cell_Move = [this](int, int, int, int) { return !m_keepCell; };
}

// Made at the first use and not deleted, so its members outlast a closing. What belongs to a
// single opening has to be reset in Form_Load.
FrmComMas &FrmComMas::Instance()
{
    static FrmComMas *window = new FrmComMas();
    return *window;
}

db::Connection *FrmComMas::Master_Conn() const
{
    return m_conn;
}

// The Save button itself is the flag for unsaved edits: Mark_Unsaved shows it, Form_Load and a
// completed save hide it. isHidden is asked because isVisible would also be false while the window
// as a whole is not on screen.
bool FrmComMas::Unsaved() const
{
    return !CmdSave->isHidden();
}

void FrmComMas::Mark_Unsaved()
{
    CmdSave->setVisible(true);
}

// The two bill tables in which column 1 is a tick and the save writes Form_Number and Form_Date
// into the ticked rows.
bool FrmComMas::Is_Form_Grid() const
{
    return Com_Mas_Table == QLatin1String("PUR_MAST") || Com_Mas_Table == QLatin1String("INV_MAST");
}

// ---- loading ----------------------------------------------------------------

bool FrmComMas::Form_Load()
{
    Set_Form_Controls(this, true, false, false);
    CmdSave->hide();
    m_closing = false;
    Override_Cursor wait;

    // A table with no title of its own in the chain below keeps the request's Report_Key as its
    // title.
    QString title = Report_Key;
    const QString t = Com_Mas_Table;
    if (t == QLatin1String("ItemMaster"))
        title = QStringLiteral("Item Master");
    else if (t == QLatin1String("INVTAX"))
        title = QStringLiteral("Other Tax Master");
    else if (t == QLatin1String("TransportMast"))
        title = QStringLiteral("Transport Master");
    else if (t == QLatin1String("itemgrp"))
        title = QStringLiteral("Wood Master");
    else if (t == QLatin1String("station"))
        title = QStringLiteral("Station Master");
    else if (t == QLatin1String("itemgroupmaster"))
        title = QStringLiteral("Item Group Master");
    else if (t == QLatin1String("PUR_MAST"))
        title = QStringLiteral("Form Issue For Purchase Entry     (") + Form_Party_Name + ')';
    else if (t == QLatin1String("INV_MAST"))
        title = QStringLiteral("Form Received For Invoice Entry     (") + Form_Party_Name + ')';
    else if (t == QLatin1String("master"))
        title = QStringLiteral("Multiple Balance Update"); // the request sets no title of its own
    LblTitle->setText(title);

    // The reading connection and the writing one name the same database for
    // every request; the master's own connection is the one that counts.
    db::Connection *reading = &Year_Conn;
    // The key "Conn" means the common database. Any other non-empty key means it only together
    // with one of the three report names; the rest reads the year database.
    if (Com_Mas_Key == QLatin1String("Conn"))
        reading = &Common_Conn;
    else if (!Com_Mas_Key.isEmpty()) {
        if (Report_Key == QLatin1String("station Master") || Report_Key == QLatin1String("Transport Master")
            || Report_Key == QLatin1String("Wood Master"))
            reading = &Common_Conn;
    }
    // A connection named by the request wins over the choice made above. From here on the grid is
    // read and saved through m_conn.
    m_conn = Com_Mas_Conn.isEmpty() ? reading : &Conn_For(Com_Mas_Conn);
    try {
        List_Rs = m_conn->execute(List_Sql);
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    // The window object outlives each opening. Ids left in Deleted_Ids from another table would
    // otherwise be deleted from this one at the next save.
    Deleted_Ids.clear();
    Session_Unit_Ids.clear();
    m_cleanedIds.clear();
    m_measureChanges.clear();
    Measure_Col = -1;
    if (Com_Mas_Table == QLatin1String("master"))
        Grid_Setting1();
    else
        Grid_Setting();
    return true;
}

bool FrmComMas::Form_Activate()
{
    // Only the balance update closes when it has no rows, as none can be added to it; the other
    // tables open with one blank row. The dialog is closed through done(), so Form_Unload runs
    // here as well.
    if (Com_Mas_Table == QLatin1String("master") && List_Rs.recordCount() <= 0) {
        Msg_Box(QStringLiteral("No Record Exists.."), vbOKOnly, QString());
        const qint16 kept = Com_Mas_Simple;
        done(QDialog::Rejected);
        Com_Mas_Simple = kept;
        return false;
    }
    return true;
}

void FrmComMas::showEvent(QShowEvent *event)
{
    // The one window serves every opening of the run. Each opening is placed
    // in the centre of the screen, as the first is, and not left wherever
    // the last closing left it; its keys go to the grid, not to the button
    // that closed it last time (where a code typed ahead and Return would
    // close it again).
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The screen's own x and y are added because a second screen does not start at 0.
        const QRect room = screen->availableGeometry();
        move(room.x() + (room.width() - width()) / 2, room.y() + (room.height() - height()) / 2);
    }
    TDB1->setFocus();
    QDialog::showEvent(event);
    // Left to the event loop, because Form_Activate may open a message and close the window, which
    // has to wait until the showing is over. The window may have been closed by then, hence the
    // test.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            Form_Activate();
    });
}

// A column is never narrower than its heading, drawn bold when its column
// is the current one: a cut heading leaves the clerk guessing what to key.
int FrmComMas::Shown_Column_Width(const DataGrid *grid, int column, int width)
{
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics heading(bold);
    int widest = 0;
    for (const QString &line : grid->column(column).caption.split('\n'))
        widest = qMax(widest, heading.horizontalAdvance(line));
    // A 60-pixel column whose longest heading line measures 80 pixels becomes 96 wide.
    return qMax(width, widest + 16);
}

// The window the name rules give can be narrower than the columns the layout
// shows; the grid would then scroll sideways under the cursor and hide the
// start of the cell being typed. The window grows to show every column,
// within the screen.
void FrmComMas::Keep_Columns_In_Sight(int shownColumns)
{
    // Besides the columns the grid needs room for the row header, the vertical scroll bar and its
    // frame on both sides.
    const int needed = shownColumns + TDB1->verticalHeader()->sizeHint().width()
        + TDB1->verticalScrollBar()->sizeHint().width() + 2 * TDB1->frameWidth() + 4;
    // The window only ever grows here: a grid that is wide enough gives 0 or less. The growth is
    // cut to what the screen has left. A grid and window of 753 pixels that need 900 would grow by
    // 147, but on a screen 800 wide they grow by 47.
    int grow = needed - TDB1->width();
    if (const QScreen *screen = this->screen())
        grow = qMin(grow, screen->availableGeometry().width() - width());
    if (grow > 0) {
        resize(width() + grow, height());
        TDB1->resize(TDB1->width() + grow, TDB1->height());
        for (QWidget *w : {static_cast<QWidget *>(LblTitle), static_cast<QWidget *>(Shape1),
                           static_cast<QWidget *>(Shape2), static_cast<QWidget *>(Shape3)})
            w->resize(w->width() + grow, w->height());
    }
    LblDet->resize(width(), LblDet->height());
}

// Sets widths only; the heights stay as the constructor made them. The division drops fractions,
// so 6700 twips become 446 pixels.
void FrmComMas::Size_Window()
{
    const bool balance = Com_Mas_Table == QLatin1String("master");
    Widths = Com_Mas_Window_Widths(Width_Total, balance);
    auto px = [](int twips) { return twips / Twips_Per_Pixel; };
    resize(px(Widths.window), height());
    TDB1->resize(px(Widths.grid), TDB1->height());
    LblTitle->resize(px(Widths.title), LblTitle->height());
    Shape1->resize(px(Widths.shape1), Shape1->height());
    Shape2->resize(px(Widths.shape2), Shape2->height());
    Shape3->resize(px(Widths.shape3), Shape3->height());
    // Centred in the window it is in, not in the widest window's width.
    LblDet->resize(width(), LblDet->height());
}

namespace {

// Measures the caption and each cell as the grid displays it, adds 12 pixels and answers in twips:
// 88 pixels of text give 100 times 15, that is 1500. It reads through the grid, so the array must
// already be attached to it.
int Fitted_Twips(const DataGrid *grid, const XArray &array, int column, const QString &caption)
{
    const QFontMetrics fm(grid->font());
    int widest = fm.horizontalAdvance(caption);
    for (int r = 0; r < array.rowCount(); ++r)
        widest = qMax(widest, fm.horizontalAdvance(grid->cellText(r, column)));
    return (widest + 12) * Twips_Per_Pixel;
}

} // namespace

// Expects the name in capitals; other names are ignored. The positions noted here are where new
// and edited rows get their user and time.
void FrmComMas::Note_Audit_Column(const QString &upper, int column)
{
    if (upper == QLatin1String("ADDUSER"))
        Add_User_Col = column;
    else if (upper == QLatin1String("EDITUSER"))
        Edit_User_Col = column;
    else if (upper == QLatin1String("ADDDATETIME"))
        Add_Time_Col = column;
    else if (upper == QLatin1String("EDITDATETIME"))
        Edit_Time_Col = column;
}

void FrmComMas::Grid_Setting()
{
    // 99 stands for a list without an ADDUSER column, and rows are stamped only when the value is
    // another one.
    Add_User_Col = 99;
    const int fields = List_Rs.fieldCount();
    Grid_Array = XArray();
    // An empty table still gets one blank row to type into. Its empty column 0 makes the save
    // insert it, and if nothing is typed Row_Is_Blank_New has it skipped.
    if (List_Rs.recordCount() <= 0) {
        Grid_Array.redim(1, fields);
        for (int j = 0; j < fields; ++j)
            Grid_Array.setValue(0, j, QString());
    } else {
        Grid_Array.redim(List_Rs.recordCount(), fields);
        for (int r = 0; r < List_Rs.recordCount(); ++r)
            for (int j = 0; j < fields; ++j)
                Grid_Array.setValue(r, j, List_Rs.valueAt(r, j));
    }
    // On until the layout is finished, so that filling the grid and placing the cursor are not
    // taken for edits.
    m_codeWrite = true;
    TDB1->setGridColumnCount(0);
    TDB1->setGridColumnCount(fields);
    TDB1->setArray(&Grid_Array);
    Column_Twips = QVector<int>(fields, 0);
    m_checkColumn = QVector<bool>(fields, false);

    qint16 total = 0;
    int current = TDB1->col() < 0 ? 0 : TDB1->col();
    for (int i = 0; i < fields; ++i) {
        Grid_Column &c = TDB1->column(i);
        const QString name = List_Rs.fieldInfo(i).name;
        const QString n = name.toUpper();
        c = Grid_Column();
        c.caption = name;
        int width = 0;
        // The first matching rule wins, so the order counts: a name holding both CODE and NAME is
        // measured as a code, and one holding DATE is a date even if NO occurs in it as well.
        // Widths that are not measured are fixed twips, such as 3800 for a name and 1800 for a
        // part of one.
        if (n.contains(QLatin1String("CODE")) || n.contains(QLatin1String("TYPE")) || n.contains(QLatin1String("AUTO"))) {
            width = Fitted_Twips(TDB1, Grid_Array, i, c.caption);
        } else if (n.contains(QLatin1String("NAME")) || n.contains(QLatin1String("REASON"))) {
            width = (n.contains(QLatin1String("FST")) || n.contains(QLatin1String("MID")) || n.contains(QLatin1String("LAST")))
                ? 1800 : 3800;
        } else if (n.contains(QLatin1String("DATE"))) {
            c.numberFormat = QStringLiteral("Short Date");
            width = Fitted_Twips(TDB1, Grid_Array, i, c.caption);
        } else if (n.startsWith(QLatin1String("FLG"))) {
            // A column whose name starts with FLG is a tick box, and its heading loses those
            // letters. m_checkColumn is what later makes the save write 0 or 1 for it and the
            // width check pass over it.
            c.checkBox = true;
            c.alignment = Qt::AlignCenter;
            m_checkColumn[i] = true;
            c.caption = QString(n).remove(QStringLiteral("FLG"));
            width = Fitted_Twips(TDB1, Grid_Array, i, c.caption);
        } else if (n.contains(QLatin1String("NO")) || n.contains(QLatin1String("AMOUNT")) || n.contains(QLatin1String("CARET"))) {
            width = 1550;
        } else {
            width = Fitted_Twips(TDB1, Grid_Array, i, c.caption);
        }
        Column_Twips[i] = width;
        // Adding stops once the sum reaches 12000. That is already beyond 11229, above which
        // Com_Mas_Window_Widths no longer uses the total.
        if (total < 12000)
            total = qint16(total + width);
        c.visible = true;
        // The row's edit flag is the system's, never the clerk's to key.
        const bool hide = n.left(8) == QLatin1String("AUTOTRNO") || n == QLatin1String("BRANCHSTR") || Is_Audit_Name(n)
            || n.indexOf(QLatin1String("AUTO")) == 2 || n == QLatin1String("INEDIT");
        // Ids, the audit columns and the edit flag are hidden. The test for AUTO at position 2
        // catches names with two characters before it, such as ACAUTO; the tables that need such a
        // column make it visible again further down.
        if (hide) {
            c.visible = false;
            Note_Audit_Column(n, i);
            // Keeps the cursor out of hidden columns. The loop runs from left to right, so with
            // columns 0 and 1 hidden a start at 0 moves to 1 and then to 2.
            if (current == i)
                current = i + 1;
            total = qint16(total - width);
        }
        c.caption.replace('_', ' ');
    }
    // The window is sized from the widths of the name rules. The widths of the single tables come
    // later, and Keep_Columns_In_Sight makes up the difference.
    Width_Total = total;
    Size_Window();

    // A position beyond the list is skipped, so a layout also fits a SELECT with fewer columns. A
    // null caption or a width of 0 keeps what the name rules gave.
    auto set = [&](int pos, const QString &caption, int width) {
        if (pos >= fields)
            return;
        Grid_Column &c = TDB1->column(pos);
        if (!caption.isNull())
            c.caption = caption;
        if (width > 0)
            Column_Twips[pos] = width;
    };
    auto hideColumn = [&](int pos) {
        if (pos < fields)
            TDB1->column(pos).visible = false;
    };
    const QString t = Com_Mas_Table;
    const QString upper = t.toUpper();
    LblF10Help->hide();
    if (upper == QLatin1String("STATION")) {
        hideColumn(0);
        set(1, QStringLiteral("Station"), 0);
    } else if (upper == QLatin1String("UNITMAST")) {
        hideColumn(0);
        set(1, QStringLiteral("Unit Code"), 0);
        set(2, QStringLiteral("Unit Name"), 0);
        hideColumn(3);
        // What each unit measures, shown by name and keyed by its letter or
        // name; the column is as wide as the longest name.
        for (int j = 4; j < fields; ++j)
            if (List_Rs.fieldInfo(j).name.compare(QLatin1String("Measure"), Qt::CaseInsensitive) == 0)
                Measure_Col = j;
        // Measure_Col stays at -1 for the other tables and for a list without that column, and the
        // measure steps of this window test it before they act.
        if (Measure_Col > 0) {
            const QFontMetrics fm(TDB1->font());
            int widest = 0;
            // The array holds the measure's code while the cell shows its name. Code reading
            // Grid_Array therefore gets the code, and code reading cellText gets the name.
            TDB1->clearValueItems(Measure_Col);
            TDB1->setTranslate(Measure_Col, true);
            for (Unit_Measure m : All_Unit_Measures()) {
                TDB1->addValueItem(Measure_Col, Measure_Code(m), Measure_Name(m));
                widest = qMax(widest, fm.horizontalAdvance(Measure_Name(m)));
            }
            set(Measure_Col, QStringLiteral("Measure"), (widest + 12) * Twips_Per_Pixel);
        }
    } else if (t == QLatin1String("itemgrp")) {
        hideColumn(0);
        set(1, QStringLiteral("Wood Name"), 4500);
    } else if (t == QLatin1String("itemgroupmaster")) {
        hideColumn(0);
        set(1, QStringLiteral("Code"), 1800);
        set(2, QStringLiteral("Name"), 4500);
    } else if (t == QLatin1String("TransportMast")) {
        hideColumn(0);
        set(1, QStringLiteral("Name"), 3000);
        set(2, QStringLiteral("Owner"), 3000);
        set(3, QStringLiteral("Address"), 4000);
    } else if (t == QLatin1String("EntryType")) {
        hideColumn(0);
        set(1, QStringLiteral("Sr No"), 800);
        if (fields > 1)
            TDB1->column(1).alignment = Qt::AlignCenter;
        set(2, QStringLiteral("Name"), 2400);
        set(3, QStringLiteral("Party Code *"), 2000);
        set(4, QStringLiteral("Ac Code *"), 2000);
        // Both columns hold ledger ids shown as codes. The name rules may have hidden them for
        // their names, so they are made visible again.
        if (fields > 4) {
            TDB1->column(3).visible = true;
            TDB1->column(4).visible = true;
            Set_Ledger_Code_List(3);
            Set_Ledger_Code_List(4);
        }
    } else if (t == QLatin1String("Descrip")) {
        hideColumn(0);
        set(1, QStringLiteral("Description"), 4500);
        for (int j = 2; j <= 5; ++j)
            hideColumn(j);
    } else if (t == QLatin1String("INVTAX")) {
        hideColumn(0);
        set(1, QStringLiteral("Tax Name"), 3500);
        set(2, QStringLiteral("Tax A/C  *"), 2500);
        if (fields > 2) {
            TDB1->column(2).visible = true;
            Set_Ledger_Code_List(2);
        }
        LblF10Help->show();
    } else if (t == QLatin1String("ItemMaster")) {
        hideColumn(0);
        set(1, QStringLiteral("Item Code"), 1800);
        set(2, QStringLiteral("Item Desc"), 4000);
        set(3, QStringLiteral("Sale Rate"), 2000);
        set(4, QStringLiteral("Op. Qty"), 2000);
        set(5, QStringLiteral("Op. Value"), 2000);
        // Locking does more than stop the typing: Column_Written leaves locked columns out of the
        // UPDATE, so the item's code and description are not written back.
        for (int j = 1; j <= 2 && j < fields; ++j)
            TDB1->column(j).locked = true;
        for (int j = 3; j <= 5 && j < fields; ++j) {
            TDB1->column(j).alignment = Qt::AlignRight | Qt::AlignVCenter;
            TDB1->column(j).numberFormat = QStringLiteral("0.00");
        }
    } else if (Is_Form_Grid()) {
        const bool purchase = t == QLatin1String("PUR_MAST");
        hideColumn(0);
        set(1, purchase ? QStringLiteral("Issue") : QStringLiteral("Receive"), 0);
        // Made a tick box whatever the column is called, and entered in m_checkColumn so that the
        // save stores it as one.
        if (fields > 1) {
            Grid_Column &c = TDB1->column(1);
            c.checkBox = true;
            c.alignment = Qt::AlignCenter;
            m_checkColumn[1] = true;
            Column_Twips[1] = Fitted_Twips(TDB1, Grid_Array, 1, c.caption);
        }
        set(2, QStringLiteral("Bill No"), purchase ? 1800 : 1600);
        set(3, QStringLiteral("Bill Date"), purchase ? 1600 : 1400);
        set(4, QStringLiteral("Net Amount"), purchase ? 2000 : 1800);
        set(5, QStringLiteral("From Station"), purchase ? 1600 : 1500);
        set(6, QStringLiteral("To Station"), purchase ? 1600 : 1500);
        for (int j = 2; j <= 6 && j < fields; ++j)
            TDB1->column(j).locked = true;
        if (fields > 4)
            TDB1->column(4).alignment = Qt::AlignRight | Qt::AlignVCenter;
        if (purchase) {
            for (int j = 7; j <= 9; ++j)
                hideColumn(j);
        } else {
            set(7, QStringLiteral("C Amount"), 1800);
            if (fields > 7)
                TDB1->column(7).alignment = Qt::AlignRight | Qt::AlignVCenter;
            hideColumn(8);
            hideColumn(9);
        }
    }
    int shown = 0;
    for (int i = 0; i < fields; ++i) {
        // Only now do twips become pixels, once the table's own widths have replaced those of the
        // name rules; the heading still sets the least width.
        TDB1->column(i).width = Shown_Column_Width(TDB1, i, Column_Twips[i] / Twips_Per_Pixel);
        if (TDB1->column(i).visible)
            shown += TDB1->column(i).width;
        // A cell takes no more text than the master's column holds.
        TDB1->column(i).maxLength = schema::Declared_Width(Com_Mas_Table, List_Rs.fieldInfo(i).name);
    }
    Keep_Columns_In_Sight(shown);

    // The blank row of an empty table is a new row like those made by Insert, so it gets the same
    // user and time.
    if (List_Rs.recordCount() <= 0 && Add_User_Col != 99) {
        const QString now = Now_Text();
        Grid_Array.setValue(0, Add_User_Col, User_Id);
        if (Edit_User_Col < fields)
            Grid_Array.setValue(0, Edit_User_Col, User_Id);
        if (Add_Time_Col < fields)
            Grid_Array.setValue(0, Add_Time_Col, now);
        if (Edit_Time_Col < fields)
            Grid_Array.setValue(0, Edit_Time_Col, now);
    }
    TDB1->applyColumns();
    TDB1->setAllowUpdate(true);
    TDB1->reBind();
    // Skipping hidden columns may have pushed the cursor past the last one.
    if (current >= fields)
        current = fields - 1;
    if (fields > 0)
        TDB1->setCurrentCell(0, qMax(0, current));
    TDB1->refresh();
    m_codeWrite = false;
    // If the cursor already stood on this cell no change of cell is signalled, so the value to go
    // back to is taken here as well.
    if (fields > 0)
        Cell_Old_Value = TDB1->cellText(0, qMax(0, current));
}

// Lays out the balance update of master. Behind the columns of the list it adds one more, a hidden
// copy of the opening balance in column 6, from which Cell_Committed knows the opening that the
// closing balance on screen already contains.
void FrmComMas::Grid_Setting1()
{
    Add_User_Col = 99;
    const int fields = List_Rs.fieldCount();
    const int n = List_Rs.recordCount();
    Grid_Array = XArray();
    m_loadedOpening.clear();
    if (n >= 1) {
        Grid_Array.redim(n, fields + 1);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < fields; ++j) {
                const QVariant v = List_Rs.valueAt(i, j);
                Grid_Array.setValue(i, j, v.isValid() && !v.isNull() ? QVariant(Cell_Text(v).trimmed()) : QVariant());
            }
            if (fields > 6) {
                // The copy follows each edit, while m_loadedOpening keeps the value as loaded or
                // last saved. The cell arithmetic works from the first, the save compares with the
                // second.
                Grid_Array.setValue(i, fields, Grid_Array.value(i, 6));
                m_loadedOpening << Leading_Number(Cell_Text(Grid_Array.value(i, 6)));
            }
        }
    } else {
        Grid_Array.redim(1, fields + 1);
        for (int j = 0; j <= fields; ++j)
            Grid_Array.setValue(0, j, QString());
        m_loadedOpening << 0.0;
    }
    m_codeWrite = true;
    TDB1->setGridColumnCount(0);
    TDB1->setGridColumnCount(fields + 1);
    TDB1->setArray(&Grid_Array);
    Column_Twips = QVector<int>(fields + 1, 0);
    m_checkColumn = QVector<bool>(fields + 1, false);

    qint16 total = 0;
    for (int j = 0; j < fields; ++j) {
        Grid_Column &c = TDB1->column(j);
        c = Grid_Column();
        c.caption = List_Rs.fieldInfo(j).name;
        const QString upper = c.caption.toUpper();
        int width;
        if (j == 2 || j == 4) {
            width = 3800;
        } else {
            if (j == 10 || j == 11)
                c.numberFormat = QStringLiteral("Short Date");
            width = Fitted_Twips(TDB1, Grid_Array, j, c.caption);
        }
        Column_Twips[j] = width;
        // Column 0 holds the id and is hidden, so it does not count towards the window's width.
        if (j != 0 && total < 12000)
            total = qint16(total + width);
        c.visible = j != 0;
        Note_Audit_Column(upper, j);
    }
    Width_Total = total;
    Size_Window();

    // The columns are known by position alone, so List_Sql has to deliver them in this order. Only
    // the opening balance can be typed; the closing balance is worked out from it.
    struct Final { int col; const char *caption; int width; Qt::Alignment align; bool locked; };
    const Final finals[] = {
        {1, "Category Code", 1200, Qt::AlignLeft | Qt::AlignVCenter, true},
        {2, "Category Name", 2500, Qt::AlignLeft | Qt::AlignVCenter, true},
        {3, "Party Code", 1000, Qt::AlignLeft | Qt::AlignVCenter, true},
        {4, "Party Name", 2500, Qt::AlignLeft | Qt::AlignVCenter, true},
        {5, "Cr\r\nDr", 600, Qt::AlignCenter, true},
        {6, "Opening Balance", 1500, Qt::AlignRight | Qt::AlignVCenter, false},
        {7, "Closing Balance", 1500, Qt::AlignRight | Qt::AlignVCenter, true},
    };
    for (const Final &f : finals) {
        // The grid has one column more than the list, so a position equal to the number of fields
        // still exists.
        if (f.col > fields)
            continue;
        Grid_Column &c = TDB1->column(f.col);
        c.caption = QString::fromLatin1(f.caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        Column_Twips[f.col] = f.width;
        c.alignment = f.align;
        c.locked = f.locked;
        if (f.col == 6 || f.col == 7)
            c.numberFormat = QStringLiteral("####0.000");
    }
    TDB1->column(0).visible = false;
    // The last of these is the copy of the opening balance, which must stay out of the clerk's
    // reach for the closing balance to come out right.
    for (int j = 8; j <= fields; ++j) {
        TDB1->column(j).visible = false;
        TDB1->column(j).locked = true;
    }
    for (int j = 0; j <= fields; ++j)
        TDB1->column(j).width = Column_Twips[j] / Twips_Per_Pixel;
    TDB1->applyColumns();
    TDB1->setAllowUpdate(true);
    TDB1->reBind();
    if (fields > 5)
        TDB1->setCurrentCell(0, 5);
    TDB1->refresh();
    m_codeWrite = false;
    Cell_Old_Value = TDB1->currentText();
}

// Makes a column of ledger ids show the ledgers' codes. The array keeps the ids, which is what the
// save writes.
void FrmComMas::Set_Ledger_Code_List(int column)
{
    db::Recordset rs;
    try {
        rs = Year_Conn.execute(QStringLiteral("select autotrno,ac_code from Master"));
    } catch (const db::DbError &) {
        return; // the column then shows the stored ids
    }
    if (rs.isEmpty())
        return;
    TDB1->clearValueItems(column);
    TDB1->setTranslate(column, true);
    for (int r = 0; r < rs.recordCount(); ++r)
        TDB1->addValueItem(column, Cell_Text(rs.valueAt(r, 0)), Cell_Text(rs.valueAt(r, 1)));
    // An id of 0 means no ledger and shows as an empty cell.
    TDB1->addValueItem(column, QStringLiteral("0"), QString());
}

// ---- find -------------------------------------------------------------------

void FrmComMas::find_Click()
{
    // Find_Col comes from the cell in which F3 was pressed or from the heading clicked, and may be
    // left from an earlier, wider table, so it is tested before use. The last text looked for is
    // offered again.
    const QString caption = Find_Col >= 0 && Find_Col < TDB1->gridColumnCount() ? TDB1->column(Find_Col).caption : QString();
    Find_Text = Input_Box(QStringLiteral("Enter Value To Find ") + caption, QStringLiteral("Find"), Find_Text);
    if (Find_Text.isEmpty())
        return;
    if (Find_Col < 0 || Find_Col >= TDB1->gridColumnCount())
        return;
    TDB1->setCurrentCell(qMax(0, TDB1->row()), Find_Col);
    if (Find_Col < List_Rs.fieldCount() && List_Rs.fieldInfo(Find_Col).name.toUpper() == QLatin1String("CT_CODE")) {
        TDB1->selectColumn(Find_Col);
        return;
    }
    TDB1->clearSelection();
    TDB1->setCurrentCell(qMax(0, TDB1->row()), Find_Col);
    Search_String(QStringLiteral("MAIN"));
}

void FrmComMas::findNext_Click()
{
    // A column kept from a wider master is beyond this one: nothing to search.
    if (Find_Text.isEmpty() || Find_Col < 0 || Find_Col >= TDB1->gridColumnCount())
        return;
    Search_String(QStringLiteral("NEXT"));
}

// "MAIN" searches from the first row, anything else from the row below the cursor, and neither
// goes round to the top. The displayed text is compared in capitals and a part is enough, so "oak"
// finds "Red Oak". The cursor travels with the search: after a miss it stands on the last row.
void FrmComMas::Search_String(const QString &callFrom)
{
    const int last = Grid_Array.upperBound(1);
    const int first = callFrom == QLatin1String("MAIN") ? 0 : TDB1->row() + 1;
    const QString wanted = Find_Text.toUpper();
    bool found = false;
    for (int r = first; r <= last; ++r) {
        TDB1->setCurrentCell(r, Find_Col);
        const QVariant v = Grid_Array.value(r, Find_Col);
        if (!v.isValid() || v.isNull())
            continue;
        if (TDB1->cellText(r, Find_Col).toUpper().contains(wanted)) {
            found = true;
            break;
        }
    }
    if (!found)
        Msg_Box(QStringLiteral("Not Found ......!"), vbCritical | vbOKOnly, QString());
    TDB1->setCurrentCell(qMax(0, TDB1->row()), Find_Col);
}

// ---- leaving ----------------------------------------------------------------

void FrmComMas::CmdCancel_Click()
{
    // Answering No closes the window with the edits unsaved; the next Form_Load builds the grid
    // anew from the table.
    if (Unsaved()) {
        if (Msg_Box(QStringLiteral(" Do You Want To Save Record "), vbYesNo | vbQuestion, QStringLiteral(" Save Entry ?"))
            == vbYes) {
            // A save stopped by a check keeps the window open, so the
            // edits it refused are not lost with it.
            if (!CmdSave_Click())
                return;
        }
    }
    Com_Mas_Simple = 0;
    done(QDialog::Rejected);
}

// 27 is Escape. The question has No as its default button, and a Yes goes on to CmdCancel_Click,
// which asks about unsaved edits separately.
void FrmComMas::Form_KeyDown(int keyCode)
{
    if (keyCode != 27)
        return;
    if (Msg_Box(QStringLiteral("Do You want to exit ?"), vbYesNo | vbQuestion | vbDefaultButton2,
                QStringLiteral("Velmora"))
        == vbYes)
        CmdCancel_Click();
}

// QDialog turns Escape into reject(), which would close the window without a question.
// CmdCancel_Click closes through done() and so does not come back here.
void FrmComMas::reject()
{
    Form_KeyDown(27);
}

// m_closing makes Form_Unload run once for an opening, even if done() is called again while a
// message from it is on screen. Form_Load clears it.
void FrmComMas::done(int result)
{
    if (!m_closing) {
        m_closing = true;
        Form_Unload();
    }
    QDialog::done(result);
}

void FrmComMas::Form_Unload()
{
    // The request is used up. A connection name left here would be taken by the next opening that
    // brings none.
    Com_Mas_Key.clear();
    Com_Mas_Conn.clear();
    if (Com_Mas_Table == QLatin1String("unitmast") && !Session_Unit_Ids.isEmpty()) {
        // Only the rows this opening made: units that were there before
        // belong to other users and stay.
        QStringList ids;
        for (qint64 id : Session_Unit_Ids)
            ids << QString::number(id);
        try {
            Year_Conn.exec(QStringLiteral("delete from unitmast where (code is null or code= '0' or trim(code) = '') and autotrno in (")
                           + ids.join(',') + ')');
        } catch (const db::DbError &e) {
            Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
        }
        Session_Unit_Ids.clear();
    }
}

// ---- row editing ------------------------------------------------------------

void FrmComMas::Set_Array_Value(int row, int column, const QVariant &value)
{
    // The earlier state is put back instead of false, so a call from within a longer write by the
    // code does not let its later changes pass for edits.
    const bool was = m_codeWrite;
    m_codeWrite = true;
    TDB1->setCellValue(row, column, value);
    m_codeWrite = was;
}

void FrmComMas::Current_Cell_Changed(int row, int column)
{
    // An opening balance of 0 is left as it is: merely entering a cell
    // must not change a balance.
    Cell_Old_Value = TDB1->cellText(row, column);
    if (column == 1)
        Edited_Text = Cell_Old_Value;
}

// Judges one key by the type of its column: types 3, 5 and 20 take digits, minus and point, type
// 135 digits and slash, and the rest take anything. 8 is Backspace and 27 Escape. A column outside
// the list, like the copy of the opening balance, is not restricted.
bool FrmComMas::Grid_Key_Accepted(int keyCode, int column) const
{
    if (column < 0 || column >= List_Rs.fieldCount())
        return true;
    const int type = List_Rs.fieldInfo(column).type;
    const bool digit = keyCode >= '0' && keyCode <= '9';
    if (type == 3 || type == 5 || type == 20)
        return digit || keyCode == '-' || keyCode == '.' || keyCode == 8 || keyCode == 27;
    if (type == 135)
        return digit || keyCode == '/' || keyCode == 8 || keyCode == 27;
    return true;
}

// Does two jobs: it attaches itself to each cell editor as the grid creates one, and then sees the
// keys typed into that editor before the editor does.
bool FrmComMas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TDB1->viewport() && event->type() == QEvent::ChildAdded) {
        if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(event)->child())) {
            editor->installEventFilter(this);
            connect(editor, &QLineEdit::textEdited, this, [this](const QString &text) {
                if (TDB1->col() == 1)
                    Edited_Text = text;
            });
        }
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        // For a printable key the character takes the place of the key code, so a minus is judged
        // the same whichever key it came from.
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString text = ke->text();
        int code = DataGrid::Key_Code(ke->key());
        if (!text.isEmpty() && text.at(0).isPrint())
            code = text.at(0).unicode();
        // Enter and Escape in an editor show the Save button even when the text was not changed.
        if (code == 27 || code == 13)
            Mark_Unsaved();
        const bool printable = !text.isEmpty() && text.at(0).isPrint();
        // Answering true swallows the key, so a letter does not get into a column of numbers.
        if ((printable || code == 8) && !Grid_Key_Accepted(code, TDB1->col()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Writes through the model without m_codeWrite, so Cell_Committed treats the value as typed, with
// its check of rights and its stamps. The cursor moves there first, which makes Cell_Old_Value the
// value of this very cell.
void FrmComMas::Edit_Cell(int row, int column, const QString &text)
{
    TDB1->setCurrentCell(row, column);
    const QModelIndex index = TDB1->model()->index(row, column);
    TDB1->model()->setData(index, text, Qt::EditRole);
}

// Runs when the new text is already in the array, so each refusal has to put a former value back.
// The right is checked first, then a double unit code, then the measure; only an accepted edit
// shows Save, moves balances and stamps the row.
void FrmComMas::Cell_Committed(int row, int column)
{
    if (row < 0 || row >= Grid_Array.rowCount() || column < 0 || column >= Grid_Array.columnCount())
        return;
    // The right comes first: a refused edit must leave every balance as it was.
    if (!Check_Rights(QStringLiteral("1.8.2"))) {
        Set_Array_Value(row, column, Cell_Old_Value.isEmpty() ? QVariant() : QVariant(Cell_Old_Value));
        if (column == Measure_Col)
            Give_Units_Measures(); // the measure shown goes back as the one stored
        return;
    }
    const QString typed = Cell_Text(Grid_Array.value(row, column));
    // Column 1 is the unit code. Codes are compared trimmed and without regard to case, so "kg"
    // clashes with " KG"; empty codes are not compared here.
    if (column == 1 && Com_Mas_Table.compare(QLatin1String("unitmast"), Qt::CaseInsensitive) == 0) {
        const QString code = typed.trimmed();
        for (int r = 0; r < Grid_Array.rowCount(); ++r) {
            if (r != row && !code.isEmpty()
                && Cell_Text(Grid_Array.value(r, 1)).trimmed().compare(code, Qt::CaseInsensitive) == 0) {
                Msg_Box(QStringLiteral("Unit Code") + QStringLiteral(" Is Being Duplicated"), vbCritical,
                        QStringLiteral("Duplication Error.."));
                Set_Array_Value(row, 1, Cell_Old_Value.isEmpty() ? QVariant() : QVariant(Cell_Old_Value));
                TDB1->setCurrentCell(row, 1);
                TDB1->setFocus();
                return;
            }
        }
    }
    // The order matters: the first call turns the typed text into a code, which the second one
    // reads. Either restores the cell and holds the cursor when it answers false, so nothing is
    // left to mark as unsaved.
    if (column == Measure_Col && (!Read_Typed_Measure(row) || !Measure_Change_Allowed(row)))
        return;
    Mark_Unsaved();
    if (Measure_Col > 0 && (column == 1 || column == 2))
        Propose_Measure(row, column, Cell_Old_Value);
    if (Com_Mas_Table == QLatin1String("master") && column == 6) {
        // On a Cr row a positive amount turns negative. The closing balance then moves by the
        // difference from the copy: with a copy of -200, a closing of -350 and 500 typed, the
        // opening becomes -500 and the closing -350 + 200 - 500 = -650. The copy becomes -500, so
        // a second edit starts from there.
        const int copyCol = Grid_Array.columnCount() - 1;
        double opening = Leading_Number(typed);
        if (Cell_Text(Grid_Array.value(row, 5)) == QLatin1String("Cr") && opening > 0) {
            opening = -opening;
            Set_Array_Value(row, 6, QStringLiteral("-") + typed.trimmed());
        } else {
            Set_Array_Value(row, 6, typed.trimmed());
        }
        const double closing = Leading_Number(Cell_Text(Grid_Array.value(row, 7)))
            - Leading_Number(Cell_Text(Grid_Array.value(row, copyCol))) + opening;
        Set_Array_Value(row, 7, db::Sql_Number(closing));
        Set_Array_Value(row, copyCol, db::Sql_Number(opening));
    }
    // Only the user and time of the edit are renewed; those of the adding stay with whoever made
    // the row.
    if (Add_User_Col != 99) {
        if (Edit_User_Col < Grid_Array.columnCount())
            Set_Array_Value(row, Edit_User_Col, User_Id);
        if (Edit_Time_Col < Grid_Array.columnCount())
            Set_Array_Value(row, Edit_Time_Col, Now_Text());
    }
    // For this table the edit stamp goes to the database at once and does not wait for Save. A row
    // without an id is not stored yet and is passed over.
    if (Com_Mas_Table == QLatin1String("INVTAX")) {
        const qint64 id = Cell_Text(Grid_Array.value(row, 0)).trimmed().toLongLong();
        if (id > 0) {
            try {
                Year_Conn.exec(QStringLiteral("Update ") + Com_Mas_Table + QStringLiteral(" Set ") + QStringLiteral(" edituser = '")
                               + QString::number(User_Id) + QStringLiteral("', ") + QStringLiteral(" editdatetime =  '")
                               + Now_Text() + QStringLiteral("'  where Autotrno = ") + QString::number(id));
            } catch (const db::DbError &e) {
                Msg_Box(QString::fromUtf8(e.what()), vbCritical, QString());
            }
        }
    }
    // The accepted value is now the one a later refusal in the same cell goes back to.
    Cell_Old_Value = TDB1->cellText(row, column);
}

// Replaces what was typed, a letter or a name, by the measure's code. An emptied cell takes the
// measure proposed from the unit's code and name. Text that fits no measure is refused, the former
// measure returns and the cursor stays.
bool FrmComMas::Read_Typed_Measure(int row)
{
    const QString typed = Cell_Text(Grid_Array.value(row, Measure_Col)).trimmed();
    std::optional<Unit_Measure> measure;
    if (typed.isEmpty())
        measure = Proposed_Measure(Cell_Text(Grid_Array.value(row, 1)), Cell_Text(Grid_Array.value(row, 2)));
    else
        measure = Typed_Measure(typed);
    if (measure) {
        Set_Array_Value(row, Measure_Col, Measure_Code(*measure));
        return true;
    }
    Msg_Box(Typed_Measure_Refusal(typed), vbExclamation, QStringLiteral("Velmora"));
    // Cell_Old_Value is the name as displayed, so it is turned into a code again before it goes
    // back into the array.
    const std::optional<Unit_Measure> before = Typed_Measure(Cell_Old_Value);
    Set_Array_Value(row, Measure_Col, before ? QVariant(Measure_Code(*before)) : QVariant());
    Keep_Cell(row, Measure_Col);
    return false;
}

// Asks when the cell is left and writes nothing. A unit without an id, or without lines keyed in
// it, may change freely. A Yes is kept in m_measureChanges with the old and the new measure and
// the number of lines shown, and Check_Units_Lines lets the save make the change only if all three
// still hold.
bool FrmComMas::Measure_Change_Allowed(int row)
{
    const qint64 id = Cell_Text(Grid_Array.value(row, 0)).trimmed().toLongLong();
    if (id <= 0 || !m_conn)
        return true;
    const Unit_Measure typed = Measure_Of_Code(Cell_Text(Grid_Array.value(row, Measure_Col)));
    QString refusal;
    Unit_Row stored;
    Keyed_Lines lines;
    try {
        stored = Unit_Of_Id(*m_conn, id);
        // An earlier Yes for this unit is dropped first, since it was given for another choice or
        // for an older count of lines.
        m_measureChanges.remove(id);
        // Its own measure chosen again asks only of lines whose measure is unsaid.
        if (stored.measure == typed && Unit_Unsaid_Lines(*m_conn, id) == 0)
            return true;
        lines = Lines_Keyed_In_Unit(*m_conn, id);
        if (lines.count == 0)
            return true;
    } catch (const db::DbError &) {
        // The save asks again, in its own transaction, and says what failed.
        return true;
    }
    // Lines keyed in the unit: the firm sees what the change does to the
    // stock, and only its Yes lets the save make it.
    if (const Lines_Keyed_Asker &ask = Current_Measure_Change_Asker()) {
        if (const std::optional<Lines_Keyed> keyed = ask(*m_conn, id, stored.measure, typed)) {
            m_measureChanges.insert(id, Measure_Change{stored.measure, typed, *keyed, lines.count});
            return true;
        }
        // A No brings back the measure stored in the table, which need not be the one the cell
        // showed before this edit.
        Set_Array_Value(row, Measure_Col, Measure_Code(stored.measure));
        Keep_Cell(row, Measure_Col);
        return false;
    }
    // Without anyone to ask, a unit that lines are keyed in keeps its measure.
    refusal = Unit_Measure_Refusal(stored.code, stored.measure, typed, lines);
    Msg_Box(refusal, vbExclamation, QStringLiteral("Velmora"));
    Set_Array_Value(row, Measure_Col, Measure_Code(stored.measure));
    Keep_Cell(row, Measure_Col);
    return false;
}

// Answers true only after telling the clerk why. Other tables, and rows not saved yet, have
// nothing to refuse. It is an early warning: the binding check is in Check_Units_Lines.
bool FrmComMas::Unit_Delete_Refused(int row)
{
    if (Measure_Col <= 0 || row < 0 || row >= Grid_Array.rowCount() || !m_conn)
        return false;
    const qint64 id = Cell_Text(Grid_Array.value(row, 0)).trimmed().toLongLong();
    if (id <= 0)
        return false;
    QString refusal;
    try {
        const Keyed_Lines lines = Lines_Keyed_In_Unit(*m_conn, id);
        if (lines.count == 0)
            return false;
        const Unit_Row unit = Unit_Of_Id(*m_conn, id);
        refusal = Unit_Delete_Refusal(unit.code, unit.measure, lines);
    } catch (const db::DbError &) {
        return false; // the save asks again, in its own transaction
    }
    Msg_Box(refusal, vbExclamation, QStringLiteral("Velmora"));
    TDB1->setCurrentCell(row, TDB1->col() > 0 ? TDB1->col() : 1);
    TDB1->setFocus();
    return true;
}

void FrmComMas::Keep_Cell(int row, int column)
{
    TDB1->setCurrentCell(row, column);
    TDB1->setFocus();
    // The Enter or Tab that committed the cell moves on after it: the
    // cursor stays for the clerk to type the measure again.
    m_keepCell = true;
    // Cleared from the event loop, which is reached only after the key now being handled has tried
    // to move the cursor.
    QTimer::singleShot(0, this, [this] { m_keepCell = false; });
}

void FrmComMas::Propose_Measure(int row, int column, const QString &before)
{
    // A saved unit keeps the measure the firm gave it, whatever its code
    // becomes; a new one follows its code and name until the clerk chooses.
    if (!Cell_Text(Grid_Array.value(row, 0)).trimmed().isEmpty())
        return;
    const QString code = Cell_Text(Grid_Array.value(row, 1)), name = Cell_Text(Grid_Array.value(row, 2));
    // Works out what was proposed before this edit, by using the old text for the changed column.
    // If the cell still holds that proposal the clerk has not chosen and the new one takes its
    // place; if the proposal was one measure and the cell holds another, it was chosen and stays.
    const Unit_Measure earlier = Proposed_Measure(column == 1 ? before : code, column == 2 ? before : name);
    const QString now = Cell_Text(Grid_Array.value(row, Measure_Col)).trimmed();
    if (!now.isEmpty() && now != Measure_Code(earlier))
        return;
    Set_Array_Value(row, Measure_Col, Measure_Code(Proposed_Measure(code, name)));
}

// Leaves each row that is not blank with a measure's code in the array: a name becomes its code,
// and text that fits none becomes the proposed measure. The save needs this, and so does a refused
// edit, which puts the displayed name back.
void FrmComMas::Give_Units_Measures()
{
    if (Measure_Col <= 0)
        return;
    for (int i = 0; i < Grid_Array.rowCount(); ++i) {
        if (Row_Is_Blank_New(i))
            continue;
        const QString shown = Cell_Text(Grid_Array.value(i, Measure_Col)).trimmed();
        const std::optional<Unit_Measure> kept = Typed_Measure(shown);
        const Unit_Measure measure =
            kept ? *kept : Proposed_Measure(Cell_Text(Grid_Array.value(i, 1)), Cell_Text(Grid_Array.value(i, 2)));
        if (shown != Measure_Code(measure))
            Set_Array_Value(i, Measure_Col, Measure_Code(measure));
    }
}

// Acts only in the columns that hold a ledger id; anywhere else F10 opens nothing.
void FrmComMas::Ledger_Help()
{
    const int c = TDB1->col();
    QString title;
    int searchCol = 0;
    if (Com_Mas_Table == QLatin1String("INVTAX") && c == 2) {
        title = QStringLiteral("Help Of Ledger Master With Ledger Account Code/Name");
        searchCol = 2;
    } else if (Com_Mas_Table == QLatin1String("EntryType") && (c == 3 || c == 4)) {
        title = QStringLiteral("Ledger Master");
        searchCol = 1;
    } else {
        return;
    }
    Show_Single_Pick({.sql = QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master"),
                      .conn = QStringLiteral("MainConn"),
                      .heading = title,
                      .searchCol = searchCol,
                      .field1 = QStringLiteral("autotrno")});
    // The value picked is the ledger's id, not its code; the column shows the code through
    // Set_Ledger_Code_List. It goes in by Edit_Cell and so passes the same checks as typing.
    const QString picked = Help_Value1.trimmed();
    if (!picked.isEmpty())
        Edit_Cell(TDB1->row(), c, picked);
}

// The codes are those of the Windows keyboard: 114 and 115 are F3 and F4, 27 Escape, 13 Enter, 46
// Delete, 45 Insert and 121 F10.
void FrmComMas::Grid_KeyDown(int keyCode)
{
    const QString t = Com_Mas_Table;
    // In these tables rows are neither added nor deleted. The balance update depends on it:
    // m_loadedOpening is indexed by the grid row, so rows there must not shift.
    const bool fixedRows = t == QLatin1String("master") || t == QLatin1String("ItemMaster") || Is_Form_Grid();
    switch (keyCode) {
    case 114:
        Find_Col = TDB1->col();
        find_Click();
        return;
    case 115:
        findNext_Click();
        return;
    case 27:
        Mark_Unsaved();
        return;
    case 13: {
        Mark_Unsaved();
        // Enter from the last column of the last row offers the next row, as
        // Insert does, and goes to its first column.
        const int r = TDB1->row();
        // Away from the last row Enter is left to the grid, and so it is while a visible column
        // remains to the right of the cursor.
        if (fixedRows || r < 0 || r != Grid_Array.rowCount() - 1)
            return;
        for (int j = TDB1->col() + 1; j < TDB1->gridColumnCount(); ++j)
            if (TDB1->column(j).visible)
                return;
        // The grid must not act on this Enter as well, and the cell in hand is stored before a row
        // is added below it.
        TDB1->swallowKey();
        TDB1->updateRow();
        Grid_KeyDown(45);
        if (Grid_Array.rowCount() - 1 == r)
            return; // no right to add
        for (int j = 0; j < TDB1->gridColumnCount(); ++j)
            if (TDB1->column(j).visible && !TDB1->column(j).locked) {
                TDB1->setCurrentCell(Grid_Array.rowCount() - 1, j);
                break;
            }
        return;
    }
    case 46: {
        if (fixedRows)
            return;
        // The refusal comes before the question, so the clerk is not asked to confirm a deletion
        // that cannot be made.
        if (Unit_Delete_Refused(TDB1->row()))
            return;
        if (Msg_Box(QStringLiteral("Are You sure to Delete this Record.. ? "), vbYesNo | vbQuestion, QString()) != vbYes)
            return;
        Mark_Unsaved();
        if (!Check_Rights(QStringLiteral("1.8.3")))
            return;
        const int r = TDB1->row();
        if (r < 0 || r >= Grid_Array.rowCount())
            return;
        // Nothing is deleted from the table yet: the id waits in Deleted_Ids for the save. A row
        // without an id was not stored and simply leaves the grid.
        const QString id = Cell_Text(Grid_Array.value(r, 0)).trimmed();
        if (!id.isEmpty())
            Deleted_Ids << id.toLongLong();
        const bool was = m_codeWrite;
        m_codeWrite = true;
        Grid_Array.deleteRow(r);
        TDB1->reBind();
        m_codeWrite = was;
        return;
    }
    case 45: {
        if (fixedRows)
            return;
        if (!Check_Rights(QStringLiteral("1.8.1")))
            return;
        // Comes before m_codeWrite is set, so the cell still being typed is treated as the clerk's
        // edit.
        TDB1->updateRow();
        const bool was = m_codeWrite;
        m_codeWrite = true;
        const int c = qMax(0, TDB1->col());
        Grid_Array.appendRow();
        const int r = Grid_Array.upperBound(1);
        // The empty column 0 is what marks the row as new for the save.
        for (int j = 0; j < Grid_Array.columnCount(); ++j)
            Grid_Array.setValue(r, j, QString());
        TDB1->reBind();
        TDB1->setCurrentCell(r, c);
        if (Add_User_Col != 99) {
            const QString now = Now_Text();
            const int cols = Grid_Array.columnCount();
            if (Add_User_Col < cols) Grid_Array.setValue(r, Add_User_Col, User_Id);
            if (Edit_User_Col < cols) Grid_Array.setValue(r, Edit_User_Col, User_Id);
            if (Add_Time_Col < cols) Grid_Array.setValue(r, Add_Time_Col, now);
            if (Edit_Time_Col < cols) Grid_Array.setValue(r, Edit_Time_Col, now);
        }
        TDB1->refresh();
        m_codeWrite = was;
        return;
    }
    case 121:
        Mark_Unsaved();
        Ledger_Help();
        return;
    default:
        return;
    }
}

// Find and Find Next in the menu then search the column whose heading was clicked.
void FrmComMas::Column_Heading_Clicked(int column)
{
    Find_Col = column;
    if (isVisible())
        ask->popup(QCursor::pos());
}

// ---- saving -----------------------------------------------------------------

bool FrmComMas::Column_Written(int column) const
{
    // Decides what the save writes, and with it what counts as content of a row and what is
    // checked for width. Column 0 and columns beyond the list are out. The audit columns are
    // written though hidden, the form number and date whether shown or not, and of the rest those
    // that are visible and not locked.
    if (column <= 0 || column >= List_Rs.fieldCount() || column >= TDB1->gridColumnCount())
        return false;
    const QString n = List_Rs.fieldInfo(column).name.toUpper();
    if (n == QLatin1String("AUTOTRNO"))
        return false;
    if (Is_Audit_Name(n))
        return true;
    if (Is_Form_Grid() && (n == QLatin1String("FORMNO") || n == QLatin1String("FORMDATE")))
        return true;
    const Grid_Column &c = TDB1->column(column);
    return c.visible && !c.locked;
}

// True for a row without an id in which the clerk has typed nothing. User and time do not count,
// because Insert fills them in. The checks and the save pass over such rows, so one left open at
// the end does no harm.
bool FrmComMas::Row_Is_Blank_New(int row) const
{
    if (!Cell_Text(Grid_Array.value(row, 0)).trimmed().isEmpty())
        return false;
    for (int j = 1; j < List_Rs.fieldCount(); ++j) {
        if (!Column_Written(j))
            continue;
        const QString n = List_Rs.fieldInfo(j).name.toUpper();
        if (Is_Audit_Name(n))
            continue;
        if (!Cell_Text(Grid_Array.value(row, j)).trimmed().isEmpty())
            return false;
    }
    return true;
}

// Com_Mas_Simple is the position of the column that has to be filled and unique; 0 or a position
// outside the list turns the check off. Each code is compared first with the other rows of the
// grid, then with the table.
bool FrmComMas::Check_Save_Rows()
{
    const int k = Com_Mas_Simple;
    if (k <= 0 || k >= List_Rs.fieldCount())
        return true;
    const QString field = List_Rs.fieldInfo(k).name;
    // The rows of this grid and those it is about to delete are left out of the query, as their
    // stored codes may be changing. Two rows that swap the codes A and B therefore pass: the grid
    // holds each code once, and the table's old values are not looked at.
    QSet<qint64> known;
    for (int i = 0; i < Grid_Array.rowCount(); ++i) {
        const qint64 id = Cell_Text(Grid_Array.value(i, 0)).trimmed().toLongLong();
        if (id > 0)
            known.insert(id);
    }
    for (qint64 id : Deleted_Ids)
        known.insert(id);
    auto stop = [&](int row) {
        TDB1->setCurrentCell(row, k);
        TDB1->setFocus();
        return false;
    };
    for (int i = 0; i < Grid_Array.rowCount(); ++i) {
        if (Row_Is_Blank_New(i))
            continue;
        const QString code = Cell_Text(Grid_Array.value(i, k)).trimmed();
        if (Cell_Text(Grid_Array.value(i, k)).isEmpty()) {
            QApplication::restoreOverrideCursor();
            Msg_Box(QStringLiteral("You Can not Leave ") + TDB1->column(k).caption + QStringLiteral(" Empty"),
                    vbInformation, QStringLiteral("Velmora"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return stop(i);
        }
        // Another row of the grid (saved or new) with the same code.
        QString taken;
        for (int j = 0; j < Grid_Array.rowCount() && taken.isNull(); ++j)
            if (j != i && !Row_Is_Blank_New(j)
                && Cell_Text(Grid_Array.value(j, k)).trimmed().compare(code, Qt::CaseInsensitive) == 0)
                taken = Cell_Text(Grid_Array.value(j, k)).trimmed();
        // A row stored meanwhile by another workstation, which this grid does not show.
        if (taken.isNull()) {
            QString sql = QStringLiteral("select ") + field + QStringLiteral(" from ") + Com_Mas_Table + QStringLiteral(" Where ")
                + field + QStringLiteral(" = '") + m_conn->escape(code) + '\'';
            if (!known.isEmpty()) {
                QStringList ids;
                for (qint64 id : known)
                    ids << QString::number(id);
                sql += QStringLiteral(" And Autotrno not in (") + ids.join(',') + ')';
            }
            // A database error is not caught here; it goes to CmdSave_Click, which calls this
            // inside its try block.
            const db::Recordset rs = m_conn->execute(sql);
            if (!rs.isEmpty())
                taken = Cell_Text(rs.valueAt(0, 0));
        }
        if (!taken.isNull()) {
            QApplication::restoreOverrideCursor();
            Msg_Box(QStringLiteral("Code Already Given To Another Records ") + '\n' + code + QStringLiteral(" - ") + taken,
                    vbCritical, QStringLiteral("Dublicate Code"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return stop(i);
        }
    }
    return true;
}

// Goes through each cell the save would write and stops at the first text longer than its column,
// with the cursor on it. This also covers text that did not come in by typing, where the editor's
// own limit does not apply.
bool FrmComMas::Check_Cell_Widths()
{
    for (int i = 0; i < Grid_Array.rowCount(); ++i) {
        if (Row_Is_Blank_New(i))
            continue;
        for (int j = 0; j < List_Rs.fieldCount(); ++j) {
            // Ticks are stored as 0 or 1 whatever their text is, so their length does not matter.
            if (!Column_Written(j) || (j < m_checkColumn.size() && m_checkColumn.at(j)))
                continue;
            const QString caption = TDB1->column(j).caption.simplified();
            const QString refusal = Text_Too_Long(Com_Mas_Table, List_Rs.fieldInfo(j).name, Cell_Text(Grid_Array.value(i, j)),
                                                  caption.isEmpty() ? List_Rs.fieldInfo(j).name : caption);
            if (refusal.isEmpty())
                continue;
            QApplication::restoreOverrideCursor();
            Msg_Box(refusal, vbExclamation, QStringLiteral("Velmora"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            TDB1->setCurrentCell(i, j);
            TDB1->setFocus();
            return false;
        }
    }
    return true;
}

// The binding check of the units, run inside the save's transaction. A refusal is thrown as
// Unit_Refused, so the commit is not reached and deletions and edits of this save fall together.
void FrmComMas::Check_Units_Lines(db::Connection &conn)
{
    // Each unit row is held from here to the commit, so no line can be
    // keyed against the measure it had before the save without being seen.
    for (qint64 id : Deleted_Ids) {
        // Passing true reads the unit and holds its row; only then are the lines counted, so the
        // count cannot go stale before the commit.
        const Unit_Row stored = Unit_Of_Id(conn, id, true);
        const Keyed_Lines lines = Lines_Keyed_In_Unit(conn, id);
        if (lines.count > 0)
            throw Unit_Refused{-1, Unit_Delete_Refusal(stored.code, stored.measure, lines)};
    }
    for (int i = 0; i < Grid_Array.rowCount(); ++i) {
        const qint64 id = Cell_Text(Grid_Array.value(i, 0)).trimmed().toLongLong();
        if (id <= 0)
            continue;
        const Unit_Measure measure = Measure_Of_Code(Cell_Text(Grid_Array.value(i, Measure_Col)));
        const Unit_Row stored = Unit_Of_Id(conn, id, true);
        // The unit's own measure chosen again changes it only where the
        // firm said how its unsaid lines were keyed.
        if (stored.measure == measure && !m_measureChanges.contains(id))
            continue;
        const Keyed_Lines lines = Lines_Keyed_In_Unit(conn, id);
        if (lines.count == 0)
            continue;
        // The change the firm said Yes to, over the lines it was shown.
        const auto said = m_measureChanges.constFind(id);
        // Refused if there was no Yes, or if it was for other measures: the stored one may have
        // been changed elsewhere since the clerk answered.
        if (said == m_measureChanges.constEnd() || said->from != stored.measure || said->to != measure)
            throw Unit_Refused{i, Unit_Measure_Refusal(stored.code, stored.measure, measure, lines)};
        // The Yes holds only for the number of lines shown with it. If it was given for 12 and
        // there are 13 now, the save stops.
        if (said->lines != lines.count)
            throw Unit_Refused{i, Unit_Lines_Changed_Refusal(stored.code, measure, said->lines, lines.count)};
        // Done before the rows' own UPDATEs and in the same transaction, while the unit still has
        // its old measure stored.
        Change_Unit_Measure(conn, id, stored.measure, measure, said->keyed);
    }
}

// Stores the cell in hand, checks the rows, then deletes, inserts and updates in one transaction,
// and answers true only when all of it was committed. The grid learns new ids and balances after
// the commit. On false it still holds what the clerk typed and Save can be pressed again.
bool FrmComMas::CmdSave_Click()
{
    if (!m_conn)
        return false;
    TDB1->updateRow();
    db::Connection &conn = *m_conn;
    const QString table = Com_Mas_Table;
    const bool balance = table == QLatin1String("master");
    // A row without an id is not inserted for these tables, only passed over.
    const bool noInsert = balance || table == QLatin1String("ItemMaster") || Is_Form_Grid();
    Override_Cursor wait;

    // New ids wait here until the commit. If they went into the grid at once and the save was
    // rolled back, the next one would try to update rows that do not exist.
    struct New_Id { int row; qint64 id; };
    QVector<New_Id> newIds;
    QVector<QPair<int, double>> closings; // balance update: row, closing as stored after the save
    QSet<qint64> cleanedNow;
    // Comes before the checks, because Check_Units_Lines and the UPDATEs read the measure as a
    // code.
    Give_Units_Measures();
    try {
        // These run before the transaction begins, so no rows are held while their messages are on
        // screen.
        if (!Check_Save_Rows() || !Check_Cell_Widths())
            return false;
        db::Transaction tx(conn);
        if (Measure_Col > 0)
            Check_Units_Lines(conn);
        for (qint64 id : Deleted_Ids) {
            // One deleted row that another user is editing stops the whole save, not only its own
            // deletion.
            if (Row_Held_For_Edit(conn, table, id))
                throw Row_Held();
            // Deletions go first, so a code freed by one can be given to another row in the same
            // save.
            conn.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where autotrno = ") + QString::number(id));
        }
        const QString now = Now_Text();
        for (int i = 0; i < Grid_Array.rowCount(); ++i) {
            const QString idText = Cell_Text(Grid_Array.value(i, 0)).trimmed();
            qint64 id = idText.toLongLong();
            if (idText.isEmpty()) {
                if (noInsert || Row_Is_Blank_New(i))
                    continue;
                // A new row is inserted with nothing but its automatic number and filled by the
                // UPDATE further down, so new and old rows take one path. Last_Insert_id belongs
                // to the connection, so inserts by other workstations do not disturb it.
                conn.exec(QStringLiteral("Insert into ") + table + QStringLiteral(" (Autotrno) values (NULL) "));
                id = conn.scalar(QStringLiteral("select Last_Insert_id()")).toLongLong();
                newIds << New_Id{i, id};
                if (table == QLatin1String("INVTAX") || table == QLatin1String("itemgrp") || table == QLatin1String("station")
                    || table == QLatin1String("TransportMast"))
                    conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + QStringLiteral(" adduser = '")
                              + QString::number(User_Id) + QStringLiteral("', ") + QStringLiteral(" adddatetime =  '") + now
                              + QStringLiteral("'  where Autotrno = ") + QString::number(id));
            }
            if (balance) {
                // Only a changed opening balance is written, and the closing
                // balance moves by the change against the stored row, so
                // postings saved meanwhile elsewhere stay in it.
                const double opening = Leading_Number(Cell_Text(Grid_Array.value(i, 6)));
                // An opening balance equal to the one loaded is skipped and its row is not
                // touched.
                if (i < m_loadedOpening.size() && opening == m_loadedOpening.at(i))
                    continue;
                // MySQL assigns from left to right, so cl_bal has to come first, while op_bal
                // still holds the old value. With 100 and 250 stored and 130 typed, the closing
                // becomes 250 + (130 - 100) = 280 and only then the opening 130.
                const QString value = db::Sql_Number(opening);
                if (conn.exec(QStringLiteral("Update ") + table + QStringLiteral(" Set  cl_bal = ifnull(cl_bal,0) + (") + value
                              + QStringLiteral(" - ifnull(op_bal,0)) ,  op_bal=") + value + QStringLiteral(" where autotrno = ")
                              + QString::number(id))
                    == 0)
                    throw Row_Gone{i};
                // Read back because the stored closing may contain postings made since the grid
                // was loaded; the screen gets this value after the commit.
                closings << qMakePair(i, conn.scalar(QStringLiteral("select cl_bal from master where autotrno = ")
                                                     + QString::number(id)).toDouble());
                continue;
            }
            QString sql = QStringLiteral("Update ") + table + QStringLiteral(" Set ");
            bool any = false;
            for (int j = 0; j < List_Rs.fieldCount(); ++j) {
                if (!Column_Written(j))
                    continue;
                const QString name = List_Rs.fieldInfo(j).name;
                const QString n = name.toUpper();
                const QVariant v = Grid_Array.value(i, j);
                sql += QStringLiteral(" `") + name + QStringLiteral("` = ");
                // In the form grids column 1 is the tick. Unticking a bill empties its form number
                // and sets the zero date; a ticked one gets the number and date of the request.
                const bool unticked = Cell_Text(Grid_Array.value(i, 1)) == QLatin1String("0");
                if (j < m_checkColumn.size() && m_checkColumn.at(j)) {
                    sql += (Cell_Text(v) == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1")) + QStringLiteral(" ,");
                } else if (Is_Form_Grid() && n == QLatin1String("FORMNO")) {
                    sql += '\'' + (unticked ? QString() : conn.escape(Form_Number.trimmed())) + QStringLiteral("',");
                } else if (Is_Form_Grid() && n == QLatin1String("FORMDATE")) {
                    sql += '\'' + (unticked ? QStringLiteral("0000-00-00") : conn.escape(Form_Date)) + QStringLiteral("',");
                } else {
                    sql += Make_Sql_Value(v, QString::number(List_Rs.fieldInfo(j).type)) + QStringLiteral(" ,");
                }
                any = true;
            }
            if (!any)
                continue;
            // Each value was written with a comma behind it, and the last one is taken off here.
            sql.chop(1);
            sql += QStringLiteral(" where Autotrno = ") + QString::number(id);
            // The count has to include rows that were found but left unchanged, since unedited
            // rows are written as well. None found means the row was deleted elsewhere, unless
            // this window's own clean-up removed it in an earlier save.
            if (conn.exec(sql) == 0 && !m_cleanedIds.contains(id))
                throw Row_Gone{i};
        }
        if (table == QLatin1String("EntryType")) {
            // Rows the clean-up removes stay in the grid; a later save finds
            // them gone by this window's own hand.
            const db::Recordset cleaned =
                Year_Conn.execute(QStringLiteral("Select Autotrno From EntryType Where SrNo='' or SrNo is null"));
            // The ids are collected before the DELETE, since afterwards nothing would tell which
            // rows went.
            for (int r = 0; r < cleaned.recordCount(); ++r)
                cleanedNow << cleaned.valueAt(r, 0).toLongLong();
            Year_Conn.exec(QStringLiteral("Delete From EntryType Where SrNo='' or SrNo is null"));
            Year_Conn.exec(QStringLiteral("Update EntryType Set PartyAuto=0 Where PartyAuto is null"));
            Year_Conn.exec(QStringLiteral("Update EntryType Set AcAuto=0 Where AcAuto is null"));
        }
        tx.commit();
    } catch (const Row_Gone &gone) {
        // The transaction object is destroyed before a handler runs, so the rows are released
        // before any message waits for the clerk. The wait cursor belongs to the outer scope and
        // has to be lifted by hand.
        QApplication::restoreOverrideCursor();
        Msg_Box(QStringLiteral("Cannot Save Record !!! "), vbCritical, QStringLiteral("Velmora"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        TDB1->setCurrentCell(gone.row, TDB1->col() > 0 ? TDB1->col() : 1);
        TDB1->setFocus();
        return false;
    } catch (const Unit_Refused &refused) {
        // The Yes no longer fits what is stored. It is dropped, so the change has to be chosen and
        // confirmed again.
        if (refused.row >= 0)
            m_measureChanges.remove(Cell_Text(Grid_Array.value(refused.row, 0)).trimmed().toLongLong());
        QApplication::restoreOverrideCursor();
        Msg_Box(refused.message, vbExclamation, QStringLiteral("Velmora"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (refused.row >= 0) {
            TDB1->setCurrentCell(refused.row, Measure_Col);
            TDB1->setFocus();
        }
        return false;
    } catch (const Row_Held &) {
        // A row another user is editing stays, and so does the rest of this
        // save, until that edit is over; told once the rows are let go.
        QApplication::restoreOverrideCursor();
        Show_Row_In_Use(QStringLiteral("Velmora"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    } catch (const db::DbError &e) {
        QApplication::restoreOverrideCursor();
        Msg_Box(QString::fromUtf8(e.what()), vbCritical, QStringLiteral("Velmora"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return false;
    }
    // The grid learns the saved state only once the whole save has held.
    const bool was = m_codeWrite;
    m_codeWrite = true;
    // With its id in column 0 a row counts as saved, and the next save updates it instead of
    // inserting it twice. New units are noted so that Form_Unload can remove those left without a
    // code.
    for (const New_Id &n : newIds) {
        Grid_Array.setValue(n.row, 0, QString::number(n.id));
        if (table.compare(QLatin1String("unitmast"), Qt::CaseInsensitive) == 0)
            Session_Unit_Ids << n.id;
    }
    // The copy column and m_loadedOpening both move to the saved opening. Otherwise the next save
    // would write the row again although nothing in it had changed.
    for (const auto &c : closings) {
        const double opening = Leading_Number(Cell_Text(Grid_Array.value(c.first, 6)));
        Grid_Array.setValue(c.first, 7, db::Sql_Number(c.second));
        Grid_Array.setValue(c.first, Grid_Array.columnCount() - 1, db::Sql_Number(opening));
        if (c.first < m_loadedOpening.size())
            m_loadedOpening[c.first] = opening;
    }
    Deleted_Ids.clear(); // done; a second save has nothing left to delete
    m_measureChanges.clear();
    // Taken over only after the commit: had the save been rolled back, the cleaned rows would
    // still be in the table.
    m_cleanedIds.unite(cleanedNow);
    TDB1->refresh();
    m_codeWrite = was;
    // Saved: Exit has nothing left to ask about until the next edit shows
    // Save again. The grid keeps the keyboard the button had.
    if (CmdSave->hasFocus())
        TDB1->setFocus();
    CmdSave->hide();
    return true;
}
