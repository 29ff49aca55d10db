/*
 * Runs the common part of a lookup window: it opens the list, searches and filters it while the
 * clerk types, sorts it, keeps the ticks and closes. Show_Modal loads the list and Form_Activate
 * opens the search; after that the change handlers of the two boxes and the event filter drive
 * everything. The grid shows either Full_Array or Filter_Array, and Is_Filtered must name the one
 * that is bound. A long list may be read in pages, with searches answered by the server; work the
 * server cannot answer alike first reads the whole list and ends the paging.
 */
#include "lookup/lookupwindow.h"

#include "core/session.h"
#include "lookup/request.h"
#include "platform/datalabel.h"
#include "platform/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

// What the masked date box shows when empty: both slashes stay, with blanks for the digits.
const QString Blank_Date_Box = QStringLiteral("  /  /    ");

namespace {
// Widths are kept in twips and turned into pixels only for the grid and the menu position: 1500
// twips are 100 pixels.
constexpr int Twips_Per_Pixel = 15;

QPushButton *Make_Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so Return could press one of them unasked.
    b->setAutoDefault(false);
    return b;
}

// The lookups' labels show names, captions and titles their callers hand
// them, as written.
QLabel *Make_Label(QWidget *parent, const char *name)
{
    QLabel *l = Data_Label(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

// Only builds and connects the widgets; the rows come later through Form_Load. The box signals are
// live from here on, so setting a box's text in code starts a search just as typing does.
LookupWindow::LookupWindow(const Lookup_Rules &rules, QWidget *parent) : QDialog(parent), m_rules(rules)
{
    setModal(true);
    FrMain = new QFrame(this);
    FrMain->setObjectName(QStringLiteral("FrMain"));
    TDBGrid1 = new DataGrid(FrMain);
    TDBGrid1->setObjectName(QStringLiteral("TDBGrid1"));
    TDBGrid1->setAllowAddNew(false);
    Label11 = Make_Label(this, "Label11");
    Label2 = Make_Label(this, "Label2");
    Label1 = Make_Label(this, "Label1");
    LblRec = Make_Label(this, "LblRec");
    LblSel = Make_Label(this, "LblSel");
    LblHint = Make_Label(this, "LblHint");
    LblHint->setText(QStringLiteral("<F5> Select All <F6> UnSelect All"));
    // The counts, the keys' hint and the searched column's caption are the
    // window's own short words: they keep one line and their own width.
    for (QLabel *own : {Label2, Label1, LblRec, LblSel, LblHint}) {
        own->setWordWrap(false);
        own->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    MyDate = new QLineEdit(this);
    MyDate->setObjectName(QStringLiteral("MyDate"));
    // The blank is a space. With a mask text() leaves blanks out, which is why the date is read
    // through displayText(), where every digit keeps its place.
    MyDate->setInputMask(QStringLiteral("99/99/9999; "));
    MyNum1 = new QLineEdit(this);
    MyNum1->setObjectName(QStringLiteral("MyNum1"));
    MyNum1->hide();
    BtnList = Make_Button(this, "BtnList", QStringLiteral("&View"));
    CmdCancle = Make_Button(this, "CmdCancle", QStringLiteral("&Cancel"));
    CmdAdd = Make_Button(this, "CmdAdd", QStringLiteral("&Add"));
    CmdSearch = Make_Button(this, "CmdSearch", QStringLiteral("&Search"));
    CmdNext = Make_Button(this, "CmdNext", QStringLiteral("&Next"));
    CmdPrev = Make_Button(this, "CmdPrev", QStringLiteral("&Prev"));
    CmdNext->hide();
    CmdPrev->hide();
    FemKeys = new QFrame(this);
    FemKeys->setObjectName(QStringLiteral("FemKeys"));

    ask = new QMenu(QStringLiteral("Ask For"), this);
    ask->setObjectName(QStringLiteral("ask"));
    sortAction = ask->addAction(QStringLiteral("Ascending Sort"));
    sortAction->setObjectName(QStringLiteral("sort"));
    desortAction = ask->addAction(QStringLiteral("Descending Sort"));
    desortAction->setObjectName(QStringLiteral("Desort"));
    searchAction = ask->addAction(QStringLiteral("Search"));
    searchAction->setObjectName(QStringLiteral("search"));
    // The menu entries act on Search_Col, which Open_Menu_For sets before the menu appears.
    connect(sortAction, &QAction::triggered, this, [this] { Sort_Rows(false); });
    connect(desortAction, &QAction::triggered, this, [this] { Sort_Rows(true); });
    connect(searchAction, &QAction::triggered, this, [this] { Open_Search(Search_Col); });

    auto *frameLayout = new QVBoxLayout(FrMain);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(TDBGrid1);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(Label1);
    searchRow->addWidget(Text1);
    searchRow->addWidget(MyDate);
    searchRow->addWidget(MyNum1);
    searchRow->addWidget(CmdSearch);
    searchRow->addWidget(CmdPrev);
    searchRow->addWidget(CmdNext);
    auto *counters = new QHBoxLayout;
    counters->addWidget(LblRec);
    counters->addWidget(LblSel);
    counters->addWidget(LblHint);
    counters->addStretch();
    counters->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FemKeys);
    buttons->addStretch();
    buttons->addWidget(CmdAdd);
    buttons->addWidget(BtnList);
    buttons->addWidget(CmdCancle);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label11);
    layout->addWidget(FrMain, 1);
    layout->addLayout(searchRow);
    layout->addLayout(counters);
    layout->addLayout(buttons);

    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(MyDate, &QLineEdit::textChanged, this, [this] { MyDate_Change(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { Find_Next(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { Find_Previous(); });
    connect(TDBGrid1, &DataGrid::keyDown, this, [this](int code, int shift) { Grid_KeyDown(code, shift); });
    connect(TDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (Has_Rows())
            Open_Menu_For(column, true);
    });
    // Connected to the selection model the grid has now; if that were replaced, the counter and
    // the reading ahead would stop following the cursor.
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &, const QModelIndex &) {
        Show_Record_Counter();
        Read_Ahead();
    });
    connect(TDBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Read_Ahead(); });
}

void LookupWindow::Show_Modal()
{
    if (!Form_Load()) {
        Form_Activate(); // an empty list cancels at once
        return;
    }
    // Queued so that it runs inside exec(), with the window on screen. Called directly, it would
    // find Text1 not yet visible and drop the text the clerk had typed.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
    exec();
}

// Starts the search on the column the caller asked for, or cancels when there are no rows.
// Search_Col must be set before Open_Search and before the typed text is put in the box, since the
// search that text starts reads it.
void LookupWindow::Form_Activate()
{
    if (!Has_Rows()) {
        Cancel_Window();
        return;
    }
    Search_Col = Sort_Col = Help_Search_Col;
    Open_Search(Search_Col);
    // What the clerk typed in the box that asked, searched as if typed here:
    // the list opens on the first row it names. Text that names no row is
    // left in the search box over the whole list, with no "Not Found".
    const QString typed = Is_Single_Pick() ? Help_Search_Text : QString();
    if (typed.isEmpty() || !Text1->isVisible())
        return;
    const bool named = Any_Row_Holds(Search_Col, typed) || (Either_Col[1] >= 0 && Any_Row_Holds(Either_Col[1], typed));
    if (named) {
        // Setting the text fires Text1_Change, which does the search.
        Text1->setText(typed);
        return;
    }
    // With signals blocked Text1_Change does not run, so there is no search and no message; the
    // two buttons it would have enabled are enabled by hand.
    const QSignalBlocker quiet(Text1);
    Text1->setText(typed);
    CmdNext->setEnabled(true);
    CmdPrev->setEnabled(true);
}

// Covers the children that exist at the time of the call, so a widget added later needs another
// call. Keys that reach the window itself come through keyPressEvent instead.
void LookupWindow::Watch_Keys()
{
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// The bits add up: Ctrl+Shift gives 3, so a test for 2 means Ctrl without Shift or Alt.
int LookupWindow::Shift_Of(Qt::KeyboardModifiers m)
{
    int shift = 0;
    if (m & Qt::ShiftModifier) shift |= 1;
    if (m & Qt::ControlModifier) shift |= 2;
    if (m & Qt::AltModifier) shift |= 4;
    return shift;
}

int LookupWindow::Column_Width_Twips(int column) const
{
    return column >= 0 && column < m_widths.size() ? m_widths.at(column) : 0;
}

void LookupWindow::Set_Column_Width_Twips(int column, int twips)
{
    if (column < 0 || column >= TDBGrid1->gridColumnCount())
        return;
    if (m_widths.size() < TDBGrid1->gridColumnCount())
        m_widths.resize(TDBGrid1->gridColumnCount());
    // The twips are kept beside the grid's pixels because the division drops the remainder: 1300
    // twips become 86 pixels, which would read back as 1290.
    m_widths[column] = twips;
    TDBGrid1->column(column).width = twips / Twips_Per_Pixel;
}

// A column without a field answers -1, which Class_At turns into None.
int LookupWindow::Field_Type_At(int column) const
{
    if (column < 0 || column >= Lookup_Rs.fieldCount())
        return -1;
    return Lookup_Rs.fieldInfo(column).type;
}

Column_Class LookupWindow::Class_At(int column) const
{
    return Column_Class_Of(Field_Type_At(column), m_rules.wideNumbers);
}

QString LookupWindow::Column_Caption(int column) const
{
    return column >= 0 && column < TDBGrid1->gridColumnCount() ? TDBGrid1->column(column).caption : QString();
}

bool LookupWindow::Text_Passes(const QVariant &cell) const
{
    return Cell_Matches(cell, Text1->text(), m_rules.match, m_rules.emptyCellNeverMatches);
}

// An unfinished date in the box passes nothing. Without the validity test it would equal the
// invalid date of an empty cell, and all empty cells would match.
bool LookupWindow::Date_Passes(const QVariant &cell) const
{
    const QDate day = Date_Check::Parse(MyDate->displayText());
    return day.isValid() && Cell_Date(cell) == day;
}

void LookupWindow::Show_Not_Found()
{
    Msg_Box(QStringLiteral("Not Found ......!"), vbCritical);
}

// Answers the grid's current column, or -1 after telling the user to choose one; a caller must
// stop on -1.
int LookupWindow::Chosen_Field(int style, const QString &title)
{
    const int column = TDBGrid1->col();
    if (column >= 0 && column < Lookup_Rs.fieldCount())
        return column;
    Msg_Box(QStringLiteral("Select Any one Field"), style, title);
    TDBGrid1->setFocus();
    return -1;
}

// Numbers are searched as text, so they share the text box. Search_Kind records which box is in
// use, and Find_Step later relies on it. With fresh false the earlier entry stays; clearing a box
// that holds text also runs its change handler.
void LookupWindow::Show_Search_Box(int column, bool fresh)
{
    switch (Class_At(column)) {
    case Column_Class::Text:
    case Column_Class::Number:
        Search_Kind = QStringLiteral("S");
        if (fresh)
            Text1->clear();
        Text1->show();
        Text1->setFocus();
        break;
    case Column_Class::Date:
        // Without a date box a date column gets only the label, and Search_Kind keeps its earlier
        // value.
        if (!m_rules.dateBox)
            break;
        Search_Kind = QStringLiteral("D");
        if (fresh)
            MyDate->setText(Blank_Date_Box);
        MyDate->show();
        MyDate->setFocus();
        break;
    default:
        break;
    }
    Label1->setText(QStringLiteral(" Search For ") + Column_Caption(column));
    Label1->show();
}

// Runs the search from whichever box is open and then puts the boxes away. An invalid date answers
// false and leaves the box open, emptied and focused, for another try.
bool LookupWindow::Run_Open_Search()
{
    CmdSearch->setEnabled(false);
    if (Text1->isVisible() && !Text1->text().isEmpty())
        Search_String(QStringLiteral("MAIN"));
    if (MyDate->isVisible()) {
        if (!Date_Checker.IsDate(MyDate->displayText())) {
            Msg_Box(QStringLiteral("Invalid Date"));
            MyDate->setText(Blank_Date_Box);
            MyDate->setFocus();
            return false;
        }
        MyDate->setText(Date_Check::Parse(MyDate->displayText()).toString(QStringLiteral("dd/MM/yyyy")));
        Search_Date(QStringLiteral("MAIN"));
    }
    CmdPrev->setEnabled(true);
    CmdNext->setEnabled(true);
    // Hiding keeps the text and Search_Kind, so Next and Prev can go on with the same search.
    Hide_Search_Boxes();
    Label1->setText(QString());
    return true;
}

// Reopens the search on the grid's current column and keeps what was typed before, since the box
// is not shown fresh.
void LookupWindow::Alt_S()
{
    const int column = Chosen_Field();
    if (column < 0)
        return;
    Search_Field_Type = QString::number(Field_Type_At(column));
    Search_Field_Name = Lookup_Rs.fieldInfo(column).name;
    CmdPrev->setEnabled(true);
    CmdNext->setEnabled(true);
    Label1->hide();
    Hide_Search_Boxes();
    Show_Search_Box(column, false);
    Search_Col = column;
}

void LookupWindow::Load_Full_Array()
{
    const int n = Lookup_Rs.recordCount(), m = Lookup_Rs.fieldCount();
    Full_Array.clear();
    Full_Array.redim(n, m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            Full_Array.setValue(i, j, Lookup_Rs.valueAt(i, j));
    // Leaves the record set past its last row, with all its rows now in the array.
    Lookup_Rs.setPosition(n);
}

// For a paged list this is the size of the whole list or filter, not the number of rows read so
// far.
int LookupWindow::Shown_Total()
{
    if (!Is_Paged())
        return Shown_List().rowCount();
    return Is_Filtered ? Filter_Pages.total : Full_Pages.total;
}

// Appends the next page to the full or the filter array and answers whether rows were added. A
// page continues after the key of the last row read, not at a row number. False can mean a
// finished list, a read already under way or a page without new rows, so callers check complete as
// well.
bool LookupWindow::Read_Next_Page(bool filtered)
{
    List_Pages &pages = filtered ? Filter_Pages : Full_Pages;
    XArray &rows = filtered ? Filter_Array : Full_Array;
    if (!Is_Paged() || pages.complete || m_reading)
        return false;
    // Appending rows can move the cursor or the scroll bar, which calls Read_Ahead and so this
    // method again; the flag stops that second read. Done clears it on every way out, an exception
    // included.
    m_reading = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_reading};
    const int fields = Lookup_Rs.fieldCount();
    const int read = rows.rowCount();
    QVariant after = read > 0 ? rows.value(read - 1, Pages.keyColumn) : QVariant();
    db::Recordset page = Pages_Conn->execute(Paged_Rows_Sql(Pages, pages.condition, after, Page_Rows));
    // The last row read was deleted meanwhile: the page follows the row
    // before it instead, without the rows already read.
    int skip = 0;
    // Steps back one row at a time until a page has rows. With 200 rows read and the key of row
    // 199 gone, the page is asked for after row 198 and skip becomes 1; if that gives nothing and
    // row 198 is gone too, after row 197 with skip 2. It ends when a key still exists, when no
    // earlier row is left or when the total has been read.
    for (int back = 2; page.recordCount() == 0 && read - back >= 0 && read < pages.total; ++back) {
        if (Pages_Conn->execute(Paged_Key_Sql(Pages, after)).recordCount() > 0)
            break; // it is there: the list has no more rows
        after = rows.value(read - back, Pages.keyColumn);
        page = Pages_Conn->execute(Paged_Rows_Sql(Pages, pages.condition, after, Page_Rows + back));
        skip = back - 1;
    }
    // Keys of the rows between the new starting point and the end of the array. Without a step
    // back the set is empty and every row of the page is taken.
    QSet<QString> known;
    for (int i = read - skip; i < read; ++i)
        known.insert(db::Recordset::toText(rows.value(i, Pages.keyColumn)));
    QVector<int> fresh;
    for (int i = 0; i < page.recordCount(); ++i)
        if (known.isEmpty() || !known.contains(db::Recordset::toText(page.valueAt(i, Pages.keyColumn))))
            fresh << i;
    const auto fill = [&] {
        for (int i : fresh) {
            const int r = rows.rowCount();
            rows.appendRow();
            for (int j = 0; j < fields && j < rows.columnCount(); ++j)
                rows.setValue(r, j, page.valueAt(i, j));
            // A filter row read from the server has no known place in Full_Array, so its link is
            // -1, which Relink_Filter and Copy_Ticks_Back pass over.
            if (filtered)
                rows.setValue(r, rows.columnCount() - 1, -1);
        }
    };
    // The grid must hear of new rows only when they go into the array it shows; the other array is
    // filled quietly.
    if (filtered == Is_Filtered)
        TDBGrid1->appendArrayRows(int(fresh.size()), fill);
    else
        fill();
    // A short page marks the end of the list. The total can grow here but not shrink; for a
    // filter, whose total starts at 0, a first page that is also the last sets it to the rows
    // read.
    pages.complete = page.recordCount() < Page_Rows + skip;
    if (pages.complete || rows.rowCount() > pages.total)
        pages.total = qMax(pages.total, rows.rowCount());
    return !fresh.isEmpty();
}

void LookupWindow::Read_Rest(bool filtered)
{
    const List_Pages &pages = filtered ? Filter_Pages : Full_Pages;
    // A read that adds nothing and does not finish the list ends the loop, for instance when
    // another read is under way; otherwise it would spin for ever.
    while (Is_Paged() && !pages.complete)
        if (!Read_Next_Page(filtered) && !pages.complete)
            break;
}

// Ends the paging for work that needs every row in memory. The rest must be read before Pages is
// reset, because the reading depends on it.
void LookupWindow::Read_Whole_List()
{
    if (!Is_Paged())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Read_Rest(false);
    Pages = Paged_List();
    // The paged filter holds only the rows read so far, without links. It is built again from the
    // full array with the column and test it was made with, and the cursor returns to the same row
    // number.
    if (Is_Filtered && m_filterPasses) {
        const int r = TDBGrid1->row(), c = TDBGrid1->col();
        Build_Filter(Full_Array, m_filterColumn, m_filterPasses, Filter_Array);
        Bind_List(true);
        if (r >= 0 && r < Filter_Array.rowCount())
            TDBGrid1->setCurrentCell(r, qMax(0, c));
    }
    QApplication::restoreOverrideCursor();
}

// Says whether the server can answer this search as the array would. It needs a paged list and a
// known source for the column; a date search needs a date column, and other text a text column
// whose text can be searched there.
bool LookupWindow::Server_Searches(int column, const QString &text, bool date) const
{
    if (!Is_Paged() || column < 0 || column >= Pages.sources.size() || Pages.sources.at(column).isEmpty())
        return false;
    if (date)
        return Class_At(column) == Column_Class::Date;
    if (text.isEmpty())
        return true; // every cell with a value
    const int type = Field_Type_At(column);
    // Text cells only: a number's text is the program's writing, not the server's.
    return Class_At(column) == Column_Class::Text && type != QMetaType::QDate && type != QMetaType::QDateTime
        && Paged_Text_Searchable(text);
}

// More than a question: when the server cannot answer, the whole list is read and the answer is
// false. Call it before building a condition from Pages, as the callers here do.
bool LookupWindow::Searched_In_Pages(const QString &text, bool date)
{
    if (Is_Paged() && !Server_Searches(Search_Col, text, date))
        Read_Whole_List();
    return Is_Paged();
}

// Looks at the whole list, not at the filter on screen: one query where the server can answer,
// otherwise a scan of the full array.
bool LookupWindow::Any_Row_Holds(int column, const QString &text)
{
    const auto passes = [this, &text](const QVariant &v) { return Cell_Matches(v, text, m_rules.match, m_rules.emptyCellNeverMatches); };
    if (Is_Paged() && Server_Searches(column, text, false))
        return Pages_Conn->execute(Paged_Any_Sql(Pages, Paged_Text_Condition(Pages, column, text))).recordCount() > 0;
    Read_Whole_List();
    return Find_Row(Full_Array, column, QStringLiteral("MAIN"), 0, passes) >= 0;
}

// Lets one box search two columns, such as a code and a name. The first column has precedence; the
// second is taken only when the text is found there and not in the first, and text found in
// neither goes back to the first.
void LookupWindow::Follow_Typed_Text(const QString &text)
{
    const int first = Either_Col[0], second = Either_Col[1];
    if (first < 0 || second < 0 || text.isEmpty() || (Search_Col != first && Search_Col != second))
        return;
    const int column = Any_Row_Holds(first, text) ? first : Any_Row_Holds(second, text) ? second : first;
    if (column == Search_Col)
        return;
    Search_Col = column;
    // The standing filter was made on the other column, so it is dropped before the search goes
    // on.
    if (Is_Filtered)
        Bind_List(false);
    Label1->setText(QStringLiteral(" Search For ") + Column_Caption(column));
}

// Reads one page when the cursor or the scroll bar nears the end of the rows read. With a page of
// 50 and 100 rows read, for example, reaching row 75 is enough.
void LookupWindow::Read_Ahead()
{
    if (!Is_Paged() || m_reading)
        return;
    const bool filtered = Is_Filtered;
    if ((filtered ? Filter_Pages : Full_Pages).complete)
        return;
    const QScrollBar *bar = TDBGrid1->verticalScrollBar();
    const bool nearEnd = TDBGrid1->row() >= Shown_List().rowCount() - Page_Rows / 2
        || (bar->maximum() > 0 && bar->value() >= bar->maximum() - bar->pageStep());
    if (nearEnd)
        Read_Next_Page(filtered);
}

// Searches the rows already read and then, for "MAIN" and "NEXT", the pages behind them. "PREV"
// never reads on, because the rows before the cursor are already there.
int LookupWindow::Find_Shown(const QString &from, int current, const std::function<bool(const QVariant &)> &passes,
                             const QString &condition)
{
    int found = Find_Row(Shown_List(), Search_Col, from, current, passes);
    if (!Is_Paged() || found >= 0 || from == QLatin1String("PREV"))
        return found;
    const bool filtered = Is_Filtered;
    List_Pages &pages = filtered ? Filter_Pages : Full_Pages;
    while (found < 0 && !pages.complete) {
        // Read on only towards a row that passes.
        const int read = Shown_List().rowCount();
        const QVariant last = read > 0 ? Shown_List().value(read - 1, Pages.keyColumn) : QVariant();
        // Asks for a single matching row behind the last one read. Without this probe a text that
        // occurs nowhere further on would pull in the whole list page by page.
        if (Pages_Conn->execute(Paged_Rows_Sql(Pages, Paged_And(pages.condition, condition), last, 1)).recordCount() == 0)
            break;
        if (!Read_Next_Page(filtered) && pages.complete)
            break;
        // Going on from the last row read before this page means that only the new rows are
        // tested.
        found = Find_Row(Shown_List(), Search_Col, QStringLiteral("NEXT"), qMax(current, read - 1), passes);
    }
    return found;
}

void LookupWindow::Show_Paged_Filter(const QString &condition, const std::function<bool(const QVariant &)> &passes, bool read)
{
    // read says that the caller has already fetched this filter's first page; it is then only
    // bound and shown.
    if (!read)
        Read_Paged_Filter(condition, passes);
    Bind_List(true);
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(Filter_Pages.total));
    if (Filter_Array.rowCount() > 0)
        TDBGrid1->setCurrentCell(0, qMax(0, Search_Col));
}

void LookupWindow::Read_Paged_Filter(const QString &condition, const std::function<bool(const QVariant &)> &passes)
{
    // Column and test are kept so that Read_Whole_List can build the same filter from memory.
    m_filterColumn = Search_Col;
    m_filterPasses = passes;
    Filter_Array.clear();
    // One column more than the full array, for the link.
    Filter_Array.redim(0, Full_Array.columnCount() + 1);
    Filter_Pages = List_Pages{condition, 0, false};
    Is_Filtered = false; // the new rows are read before the grid shows them
    Read_Next_Page(true);
    // The server counts only when the first page is not the whole result; otherwise Read_Next_Page
    // has set the total already.
    if (!Filter_Pages.complete)
        Filter_Pages.total = Pages_Conn->scalar(Paged_Count_Sql(Pages, condition)).toInt();
}

// One step of typing over a paged list: report whether anything matches, place the cursor, then
// show the new filter. Over the full list the filter's first page also answers the search, which
// saves a second query.
void LookupWindow::Paged_Type_Step(const QString &condition, const std::function<bool(const QVariant &)> &passes)
{
    Search_Run = true;
    const int current = TDBGrid1->row();
    if (current >= 0) {
        // Over the full list the search's own rows answer; over a filter, the rows of both.
        bool any = false;
        if (Is_Filtered) {
            // Over an earlier filter the question is whether one of its rows also matches the new
            // text, so both conditions are joined. The new filter itself is then made from the new
            // condition alone.
            any = Pages_Conn->execute(Paged_Any_Sql(Pages, Paged_And(Filter_Pages.condition, condition))).recordCount() > 0;
        } else {
            Read_Paged_Filter(condition, passes);
            any = Filter_Array.rowCount() > 0;
        }
        Last_Not_Found = !any;
        if (any) {
            // The cursor goes to the first row that passes, as over the
            // rows read whole; one not read yet lies beyond the last read.
            int found = Find_Row(Shown_List(), Search_Col, QStringLiteral("MAIN"), current, passes);
            if (found < 0)
                found = Shown_List().rowCount() - 1;
            // Moving the cursor would otherwise make Read_Ahead fetch a page for rows that are
            // about to be replaced.
            m_reading = true; // only where the cursor stands: the filter replaces these rows
            TDBGrid1->setCurrentCell(found, qMax(0, Search_Col));
            m_reading = false;
        } else {
            Show_Not_Found();
            TDBGrid1->setCurrentCell(TDBGrid1->row(), qMax(0, Search_Col));
        }
        if (!Is_Filtered) {
            // The first page was read above, so it is not fetched a second time.
            Show_Paged_Filter(condition, passes, true);
            return;
        }
    }
    Show_Paged_Filter(condition, passes);
}

Helpgrid_Width LookupWindow::Set_Helpgrid_Column(int column)
{
    Grid_Column &c = TDBGrid1->column(column);
    c.caption = Lookup_Rs.fieldInfo(column).name;
    const Helpgrid_Width w = Helpgrid_Column_Width(c.caption);
    Set_Column_Width_Twips(column, w.width);
    if (w.rightAligned)
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.locked = true;
    // The id column is hidden but stays in the array, so a pick can still read it. Only the first
    // eight letters count, so a name such as "AutotrnoX" is hidden as well.
    c.visible = c.caption.toUpper().left(8) != QLatin1String("AUTOTRNO");
    return w;
}

void LookupWindow::Bind_List(bool filtered)
{
    // Set before the grid gets the array, so that any handler the change sets off already looks at
    // the right list.
    Is_Filtered = filtered;
    TDBGrid1->setArray(filtered ? &Filter_Array : &Full_Array);
}

// The in-memory counterpart of Show_Paged_Filter. It copies from Full_Array, so the list must have
// been read whole; its rows carry true links and their ticks can go back.
void LookupWindow::Show_Filtered(const std::function<bool(const QVariant &)> &passes)
{
    m_filterColumn = Search_Col;
    m_filterPasses = passes;
    Build_Filter(Full_Array, Search_Col, passes, Filter_Array);
    Bind_List(true);
    LblRec->setText(QStringLiteral("Record : 1 Of ") + QString::number(Filter_Array.rowCount()));
    if (Filter_Array.rowCount() > 0)
        TDBGrid1->setCurrentCell(0, qMax(0, Search_Col));
}

// Moves the cursor to the first, next or previous match in the shown list. Without a match the row
// stays, Last_Not_Found is set and only the column changes; without a current row nothing is
// searched.
bool LookupWindow::Search_String(const QString &callFrom)
{
    Search_Run = true;
    const int current = TDBGrid1->row();
    if (current < 0)
        return false;
    const bool paged = Searched_In_Pages(Text1->text(), false);
    const int found = Find_Shown(callFrom, current, [this](const QVariant &v) { return Text_Passes(v); },
                                 paged ? Paged_Text_Condition(Pages, Search_Col, Text1->text()) : QString());
    if (found >= 0) {
        TDBGrid1->setCurrentCell(found, qMax(0, Search_Col));
        Last_Not_Found = false;
    } else {
        Last_Not_Found = true;
        // An emptied box that matches nothing stays silent when the rules ask for text before the
        // message.
        if (!Text1->text().isEmpty() || !m_rules.notFoundNeedsText)
            Show_Not_Found();
        TDBGrid1->setCurrentCell(TDBGrid1->row(), qMax(0, Search_Col));
    }
    return found >= 0;
}

// Replaces the list by its matching rows; an empty text brings back the full list.
void LookupWindow::Search_StringFLTR()
{
    Search_Run = true;
    if (Text1->text().isEmpty()) {
        Bind_List(false);
        return;
    }
    if (Searched_In_Pages(Text1->text(), false)) {
        // A copy, because this test can be used again by Read_Whole_List after the box has
        // changed, and it must still describe the filter on screen.
        const QString text = Text1->text();
        Show_Paged_Filter(Paged_Text_Condition(Pages, Search_Col, text), [this, text](const QVariant &v) {
            return Cell_Matches(v, text, m_rules.match, m_rules.emptyCellNeverMatches);
        });
        return;
    }
    Show_Filtered([this](const QVariant &v) { return Text_Passes(v); });
}

// Like Search_String, but an unfinished or impossible date ends it at once without a message, so
// it can run while a date is being typed.
bool LookupWindow::Search_Date(const QString &callFrom)
{
    if (!Date_Checker.IsDate(MyDate->displayText()))
        return false;
    Search_Run = true;
    const int current = TDBGrid1->row();
    if (current < 0)
        return false;
    const bool paged = Searched_In_Pages(QString(), true);
    const QDate day = Date_Check::Parse(MyDate->displayText());
    const int found = Find_Shown(callFrom, current, [this](const QVariant &v) { return Date_Passes(v); },
                                 paged ? Paged_Day_Condition(Pages, Search_Col, day) : QString());
    if (found >= 0)
        TDBGrid1->setCurrentCell(found, qMax(0, Search_Col));
    else
        Show_Not_Found();
    TDBGrid1->setCurrentCell(TDBGrid1->row(), qMax(0, Search_Col));
    return found >= 0;
}

void LookupWindow::Search_DATEFLTR()
{
    Search_Run = true;
    if (!Date_Checker.IsDate(MyDate->displayText())) {
        // While the date is incomplete no filter applies, so the full list returns.
        if (Is_Filtered)
            Bind_List(false);
        return;
    }
    if (Searched_In_Pages(QString(), true)) {
        const QDate day = Date_Check::Parse(MyDate->displayText());
        Show_Paged_Filter(Paged_Day_Condition(Pages, Search_Col, day),
                          [day](const QVariant &v) { return day.isValid() && Cell_Date(v) == day; });
        return;
    }
    Show_Filtered([this](const QVariant &v) { return Date_Passes(v); });
}

// Repeats the last kind of search for Next and Prev. It depends on Search_Kind and does nothing
// before a search box has been opened.
void LookupWindow::Find_Step(const QString &callFrom)
{
    if (Search_Kind == QLatin1String("S"))
        Search_String(callFrom);
    else if (Search_Kind == QLatin1String("D"))
        Search_Date(callFrom);
}

void LookupWindow::Hide_Search_Boxes()
{
    Text1->hide();
    MyDate->hide();
    MyNum1->hide();
}

void LookupWindow::Close_Search()
{
    Label1->hide();
    Hide_Search_Boxes();
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
}

void LookupWindow::Sort_Rows(bool descending)
{
    // Another order than the index's: the rows are sorted as they always were, all of them.
    Read_Whole_List();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The search boxes close but keep their text; a caller that wants to go on searching must open
    // the search again after sorting.
    Close_Search();
    Sort_Col = Search_Col;
    Search_Field_Type = QString::number(Field_Type_At(Sort_Col));
    const int kind = Sort_Kind_Of(Class_At(Sort_Col), descending);
    // A column class without a sort kind gives -1, and the rows keep their order.
    if (kind >= 0 && Sort_Col < Full_Array.columnCount()) {
        const QVector<int> from = Full_Array.sortRows(Sort_Col, descending ? 1 : 0, kind);
        // The full rows have moved, so the filter's links must follow, or ticks would be copied
        // back to the wrong rows.
        if (Is_Filtered)
            Relink_Filter(Filter_Array, from);
    }
    TDBGrid1->refresh();
    QApplication::restoreOverrideCursor();
}

QVector<Column_Look> LookupWindow::Column_Looks() const
{
    QVector<Column_Look> looks;
    for (int i = 0; i < TDBGrid1->gridColumnCount(); ++i)
        looks << Column_Look{TDBGrid1->column(i).visible, Column_Width_Twips(i), TDBGrid1->column(i).caption};
    return looks;
}

// Moves the search one column on, sorts by it and reopens the search there. Sorting comes first
// because it closes the search boxes. As every sort does, a step reads a paged list whole.
void LookupWindow::Step_Search_Column(bool next)
{
    const QVector<Column_Look> looks = Column_Looks();
    Key_Col = next ? Step_Column_Next(Key_Col, looks) : Step_Column_Prev(Key_Col, looks);
    Search_Col = Key_Col;
    Sort_Rows(false);
    Open_Search(Search_Col);
}

void LookupWindow::Toggle_Current_Tick()
{
    const int r = TDBGrid1->row();
    XArray &list = Shown_List();
    if (r < 0 || r >= list.rowCount() || list.columnCount() == 0)
        return;
    TDBGrid1->updateRow();
    // Changes the shown list only; ticks made in a filter reach the full list through
    // Copy_Back_If_Filtered.
    TDBGrid1->setCellValue(r, 0, Toggled_Tick(list.value(r, 0)));
}

// 116 and 117 are the F5 and F6 of the hint: tick all and untick all. 118 ticks the block from the
// nearest ticked row above down to the current one. Under a filter only its rows change.
void LookupWindow::Tick_Key(int keyCode)
{
    XArray &list = Shown_List();
    if (list.rowCount() == 0)
        return;
    TDBGrid1->updateRow();
    if (keyCode == 116) {
        Set_All_Ticks(list, 1);
    } else if (keyCode == 117) {
        TDBGrid1->setCurrentCell(0, qMax(0, TDBGrid1->col()));
        Set_All_Ticks(list, 0);
    } else if (keyCode == 118) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int r = TDBGrid1->row();
        Block_Tick(list, r);
        TDBGrid1->setCurrentCell(r, qMax(0, TDBGrid1->col()));
        QApplication::restoreOverrideCursor();
    }
    // The ticks were written straight to the array, past the grid, so it has to be redrawn.
    TDBGrid1->refresh();
    Show_Tick_Count();
}

int LookupWindow::Show_Tick_Count()
{
    // Counts the shown list, so under a filter the ticks of hidden rows are not included.
    const int count = Count_Ticked(Shown_List());
    LblSel->setText(m_rules.tickCounterPrefix + QString::number(count));
    return count;
}

void LookupWindow::Copy_Back_If_Filtered()
{
    // Copying needs the link column; the rows of a paged filter hold -1 there, so nothing could be
    // copied.
    if (Is_Filtered && !Is_Paged())
        Copy_Ticks_Back(Filter_Array, Full_Array);
}

void LookupWindow::Show_Record_Counter()
{
    // Without a current row the old text stays. Rows count from 0 and the label from 1: row 2 of
    // 40 reads as record 3 of 40.
    if (!Has_Rows() || TDBGrid1->row() < 0)
        return;
    LblRec->setText(QStringLiteral("Record :  ") + QString::number(TDBGrid1->row() + 1) + QStringLiteral("  Of  ")
                    + QString::number(Shown_Total()));
    if (!Is_Single_Pick())
        Show_Tick_Count();
}

// Adds a margin of 100 twips to the widths up to and including the column. Widths of 1500 and 3800
// put the menu for column 1 at 5400 twips, 360 pixels.
int LookupWindow::Menu_X_Twips(int column) const
{
    int x = 100;
    for (int i = 0; i <= column; ++i)
        x += Column_Width_Twips(i);
    return x;
}

void LookupWindow::Open_Menu_For(int column, bool atPointer)
{
    // Must be set before the menu appears: popup() returns at once, and the chosen entry later
    // acts on this column.
    Search_Col = column;
    const QPoint at = atPointer ? QCursor::pos()
                                : mapToGlobal(QPoint(Menu_X_Twips(column) / Twips_Per_Pixel,
                                                     FrMain->y() + 100 / Twips_Per_Pixel));
    ask->popup(at);
}

// Keys that work wherever the focus is: Ctrl+N (78) and Ctrl+P (80) step the search column, and
// 116 to 118 go to the grid's handler. True means the key is used up and must go no further.
bool LookupWindow::Form_KeyDown(int keyCode, int shift)
{
    if (shift == 2 && (keyCode == 78 || keyCode == 80)) {
        Step_Search_Column(keyCode == 78);
        return true;
    }
    if (keyCode >= 116 && keyCode <= 118) {
        Grid_KeyDown(keyCode, 0);
        return true;
    }
    return false;
}

// Runs on every change of the text, by typing or by code. When the list filters as you type and
// the server can answer, one combined step does it all; otherwise the cursor moves to the first
// match and the filter follows.
void LookupWindow::Text1_Change()
{
    const bool any = !Text1->text().isEmpty();
    CmdNext->setEnabled(any);
    CmdPrev->setEnabled(any);
    CmdSearch->setEnabled(!any);
    const QString text = Text1->text();
    // Has to come before any search, since it may change Search_Col.
    Follow_Typed_Text(text);
    if (m_rules.filterAsYouType && any && Searched_In_Pages(text, false)) {
        Paged_Type_Step(Paged_Text_Condition(Pages, Search_Col, text), [this, text](const QVariant &v) {
            return Cell_Matches(v, text, m_rules.match, m_rules.emptyCellNeverMatches);
        });
        return;
    }
    Search_String(QStringLiteral("MAIN"));
    if (m_rules.filterAsYouType)
        Search_StringFLTR();
}

// Return in the search box takes the current row of a single pick; in a ticking list it flips that
// row's tick and the window stays open.
void LookupWindow::Text1_Enter()
{
    if (Is_Single_Pick())
        BtnList->click();
    else
        Toggle_Current_Tick();
}

void LookupWindow::Text1_Esc()
{
    // A single pick answers one question: Esc there is "none of these", and
    // a list left open without its search box would take the next letters
    // nowhere and pick its current row on Return.
    if (Is_Single_Pick()) {
        Cancel_Window();
        return;
    }
    // Taken first, because clearing the text runs Text1_Change, which can move the cursor.
    const int top = qMax(0, TDBGrid1->row());
    Text1->clear();
    Text1->hide();
    Label1->setText(QString());
    if (m_rules.filterAsYouType) {
        Copy_Back_If_Filtered();
        Bind_List(false);
    }
    if (top < Shown_List().rowCount())
        TDBGrid1->setCurrentCell(top, qMax(0, TDBGrid1->col()));
    TDBGrid1->setFocus();
}

void LookupWindow::MyDate_Change()
{
    // Marks the date as not yet searched, which MyDate_Enter checks; a search started below sets
    // it again.
    Search_Run = false;
    CmdNext->setEnabled(true);
    CmdPrev->setEnabled(true);
    CmdSearch->setEnabled(false);
    // A date still being typed does not get this far, so no query goes out for it.
    if (m_rules.filterAsYouType && Date_Checker.IsDate(MyDate->displayText()) && Searched_In_Pages(QString(), true)) {
        const QDate day = Date_Check::Parse(MyDate->displayText());
        Paged_Type_Step(Paged_Day_Condition(Pages, Search_Col, day),
                        [day](const QVariant &v) { return day.isValid() && Cell_Date(v) == day; });
        return;
    }
    if (m_rules.filterAsYouType) {
        Search_Date(QStringLiteral("MAIN"));
        Search_DATEFLTR();
    }
}

void LookupWindow::MyDate_Enter()
{
    // Return has nothing to do when a search has run since the last change.
    if (Search_Run)
        return;
    CmdSearch->setEnabled(true);
    CmdNext->setEnabled(false);
    CmdPrev->setEnabled(false);
    Text1->clear();
    Search_String(QStringLiteral("MAIN"));
}

void LookupWindow::MyDate_Esc()
{
    if (Is_Single_Pick()) {
        Cancel_Window();
        return;
    }
    // Remembered before the boxes are emptied, as their change handlers can move the cursor.
    const int top = qMax(0, TDBGrid1->row());
    Text1->clear();
    if (MyDate->displayText().left(2).trimmed().size() > 0)
        MyDate->setText(Blank_Date_Box);
    MyNum1->clear();
    Text1->hide();
    Label1->setText(QString());
    MyDate->hide();
    MyNum1->hide();
    BtnList->setDefault(Is_Single_Pick());
    if (top < Shown_List().rowCount())
        TDBGrid1->setCurrentCell(top, qMax(0, TDBGrid1->col()));
    TDBGrid1->setFocus();
}

// Sees the watched widgets' events before they do. Keys for the whole window come first, then the
// menu key on the grid, then the keys of the two search boxes, which move through the list while
// the focus stays in the box. True swallows a key; false lets the widget handle it as usual.
bool LookupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == TDBGrid1) {
            // The current cell while the grid has the focus, the whole row otherwise.
            TDBGrid1->setSelectionBehavior(in ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
        } else if (watched == BtnList || watched == CmdCancle || watched == CmdSearch) {
            // The highlight colour shows whether one of these buttons has the focus, since the
            // chosen row is what the button would act on.
            QPalette p = TDBGrid1->palette();
            p.setColor(QPalette::Highlight, in ? QColor(210, 221, 251) : QColor(255, 192, 255));
            TDBGrid1->setPalette(p);
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(event);
    // The menu key is given code 93 here, and the test further down looks for that same number.
    const int code = ke->key() == Qt::Key_Menu ? 93 : DataGrid::Key_Code(ke->key());
    const int shift = Shift_Of(ke->modifiers());
    if (Form_KeyDown(code, shift))
        return true;
    // The key itself goes on to the grid, which then finds the true last row in place.
    if (watched == TDBGrid1 && ke->key() == Qt::Key_End && (ke->modifiers() & Qt::ControlModifier) && Is_Paged())
        Read_Rest(Is_Filtered); // the last row of the list, not of the rows read
    if (watched == TDBGrid1 && code == 93) {
        Open_Menu_For(qMax(0, TDBGrid1->col()), false);
        return true;
    }
    if (watched != Text1 && watched != MyDate)
        return false;
    const bool date = watched == MyDate;
    const int r = TDBGrid1->row();
    // Keys by name: some characters share the arrows' key codes.
    switch (ke->key()) {
    case Qt::Key_Up:
        if (r > 0)
            TDBGrid1->setCurrentCell(r - 1, qMax(0, TDBGrid1->col()));
        if (date)
            Last_Not_Found = false;
        return true;
    case Qt::Key_Down:
        // Goes only as far as the rows read, but moving the cursor triggers Read_Ahead, so a paged
        // list grows before its end is reached.
        if (r < Shown_List().rowCount() - 1)
            TDBGrid1->setCurrentCell(r + 1, qMax(0, TDBGrid1->col()));
        if (date)
            Last_Not_Found = false;
        return true;
    case Qt::Key_Right:
        Find_Next();
        // In the text box the key goes on, so the caret moves as well; in the date box it is used
        // up.
        return !date ? false : true;
    case Qt::Key_Left:
        Find_Previous();
        return !date ? false : true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (date)
            MyDate_Enter();
        else
            Text1_Enter();
        // Used up here, so that Return does not also reach the dialog and press a default button.
        return true;
    case Qt::Key_Escape:
        if (date)
            MyDate_Esc();
        else
            Text1_Esc();
        return true;
    default:
        break;
    }
    if (!date && (ke->text() == QLatin1String("'") || ke->text() == QLatin1String("\"")))
        return true;
    return false;
}

// Closes the dialog with its result. m_ending is set meanwhile so that a reject() arriving during
// the close goes to QDialog and does not start Cancel_Window again.
void LookupWindow::End_Window(bool confirmed)
{
    m_confirmed = confirmed;
    m_ending = true;
    if (confirmed)
        QDialog::accept();
    else
        QDialog::reject();
    hide();
    m_ending = false;
}

// Catches the window-wide keys that no watched child used up; the others keep the dialog's own
// meaning, such as Esc leading to reject().
void LookupWindow::keyPressEvent(QKeyEvent *event)
{
    const int code = event->key() == Qt::Key_Menu ? 93 : DataGrid::Key_Code(event->key());
    if (Form_KeyDown(code, Shift_Of(event->modifiers())))
        return;
    QDialog::keyPressEvent(event);
}

void LookupWindow::reject()
{
    // Esc on the window or its close box: the same as the Cancel button.
    if (m_ending)
        QDialog::reject();
    else
        Cancel_Window();
}
