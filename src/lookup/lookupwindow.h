#pragma once
// The frame the lookup windows share: the grid over an in-memory array, the
// search boxes, the heading menu, the counters, and the search, filter,
// sort and tick routines. Each window sets its own rules and texts and
// handles its own loading, choosing and cancelling.

#include "lookup/lookupsearch.h"
#include "lookup/pagedlist.h"
#include "platform/datagrid.h"
#include "platform/db.h"
#include "platform/msgbox.h"

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// What sets the three lookup windows apart in their search family.
struct Lookup_Rules {
    Match_Rule match = Match_Rule::Contains;
    bool filterAsYouType = false;   // typing narrows the list to the matching rows
    bool wideNumbers = false;       // big integers and currency search and sort as numbers
    bool emptyCellNeverMatches = false;
    bool notFoundNeedsText = true;  // "Not Found" only while the text box holds text
    bool dateBox = true;            // a date column opens the date box
    QString tickCounterPrefix;      // " Selecting : " or " Selected : "
};

class LookupWindow : public QDialog {
    Q_OBJECT
public:
    explicit LookupWindow(const Lookup_Rules &rules, QWidget *parent = nullptr);

    // One opening: loads, shows modally and puts the cursor in the first
    // search box. Form_Load answers whether rows were found; an empty list
    // cancels at once.
    void Show_Modal();
    virtual bool Form_Load() = 0;
    virtual void Form_Activate();

    // Controls, named as the windows' designs name them.
    DataGrid *TDBGrid1;
    QFrame *FrMain;
    QFrame *FemKeys;
    QLabel *Label11; // title of the list
    QLabel *Label2;  // Ctrl+N / Ctrl+P hint
    QLabel *Label1;  // search caption
    QLabel *LblRec;  // record counter
    QLabel *LblSel;  // tick counter
    QLabel *LblHint;
    QLineEdit *Text1;
    QLineEdit *MyDate; // "##/##/####", empty "  /  /    "
    QLineEdit *MyNum1; // never shown
    QPushButton *BtnList;
    QPushButton *CmdCancle;
    QPushButton *CmdAdd;
    QPushButton *CmdSearch;
    QPushButton *CmdNext;
    QPushButton *CmdPrev;
    QMenu *ask;
    QAction *sortAction;
    QAction *desortAction;
    QAction *searchAction;

    // The rows: the query's result, every row in memory, and the filtered rows.
    db::Recordset Lookup_Rs;
    XArray Full_Array;
    XArray Filter_Array;
    bool Is_Filtered = false;

    int Key_Col = 0;
    int Search_Col = 0;
    // Typing searches these two columns (a name and a code) as one: the first
    // while it has a row holding the text, else the second. -1: none.
    int Either_Col[2] = {-1, -1};
    int Sort_Col = 0;
    QString Search_Kind;
    QString Search_Field_Name;
    QString Search_Field_Type;
    bool Search_Run = false;
    bool Last_Not_Found = false;

    // The list the grid shows: the filtered rows while a filter is on.
    XArray &Shown_List() { return Is_Filtered ? Filter_Array : Full_Array; }

    // A list read page by page (Help_Pages): the arrays hold the rows read
    // so far, of the full list and of the typed search, each in the list's
    // order; a filtered row read so holds its own cells (its link is -1).
    // Sorting, or a search the server cannot run as the list's own, reads
    // the rest once and the window works on every row as before.
    struct List_Pages {
        QString condition; // the typed search's rows; "" the full list
        int total = 0;     // how many rows the list has
        bool complete = true;
    };
    Paged_List Pages;
    db::Connection *Pages_Conn = nullptr;
    List_Pages Full_Pages, Filter_Pages;
    bool Is_Paged() const { return Pages.isSet(); }
    // The rows of the list shown, read or not.
    int Shown_Total();
    // Reads the next page of the full or the filtered list; false when it was read to its end.
    bool Read_Next_Page(bool filtered);
    void Read_Rest(bool filtered);
    void Read_Whole_List();
    // Whether the server can run a search of `column` for `text` (a date
    // search when `text` is null) as the window's own search matches.
    bool Server_Searches(int column, const QString &text, bool date) const;
    // Whether a search of the search column runs on the server, page by
    // page; a list the server cannot search that way is read whole first,
    // and searched as before.
    bool Searched_In_Pages(const QString &text, bool date);
    // Whether any row of the whole list holds `text` in `column`.
    bool Any_Row_Holds(int column, const QString &text);
    // While the search is on one of the either-columns, moves it to the one
    // that has the typed text; the list shown is the whole list again when
    // the column changes.
    void Follow_Typed_Text(const QString &text);
    bool Has_Rows() const { return Lookup_Rs.recordCount() > 0; }

    // Column widths in twips, as the layouts give them.
    int Column_Width_Twips(int column) const;
    void Set_Column_Width_Twips(int column, int twips);

    // The type code of the query field at a column, or -1 when there is none.
    int Field_Type_At(int column) const;
    Column_Class Class_At(int column) const;
    // The grid's caption of a column, or "" past the last column.
    QString Column_Caption(int column) const;

    // Search, filter and sort.
    bool Search_String(const QString &callFrom); // on the list shown; false when nothing matched
    void Search_StringFLTR();
    bool Search_Date(const QString &callFrom);
    void Search_DATEFLTR();
    void Sort_Rows(bool descending);
    void Hide_Search_Boxes();
    // The search boxes and their caption closed, Next and Prev off.
    void Close_Search();
    void Bind_List(bool filtered);
    void Find_Next() { Find_Step(QStringLiteral("NEXT")); }
    void Find_Previous() { Find_Step(QStringLiteral("PREV")); }
    void Find_Step(const QString &callFrom);

    // Ctrl+N and Ctrl+P.
    void Step_Search_Column(bool next);
    QVector<Column_Look> Column_Looks() const;

    // Ticks of the named modes.
    void Toggle_Current_Tick();
    void Tick_Key(int keyCode); // F5, F6, F7
    int Show_Tick_Count();
    void Copy_Back_If_Filtered();

    // The record counter after a row change: "Record :  n  Of  m".
    void Show_Record_Counter();

    // The window's own key handling before its controls (Ctrl+N, Ctrl+P, F5 to F7).
    virtual bool Form_KeyDown(int keyCode, int shift);
    // The grid's key handler.
    virtual void Grid_KeyDown(int keyCode, int shift) = 0;
    // Opens the search box for a column (the menu's "Search", activation, Ctrl+N/P).
    virtual void Open_Search(int column) = 0;
    virtual bool Is_Single_Pick() const = 0;
    virtual void Text1_Change();
    virtual void Text1_Esc();
    virtual void Text1_Enter();
    virtual void MyDate_Change();
    virtual void MyDate_Enter();
    virtual void MyDate_Esc();
    // The heading menu: a click on a column heading or the menu key.
    void Open_Menu_For(int column, bool atPointer);
    int Menu_X_Twips(int column) const;

    // The ending that OK and Cancel take; any other close runs Cancel.
    virtual void Cancel_Window() = 0;
    bool Was_Confirmed() const { return m_confirmed; }

protected:
    void End_Window(bool confirmed);
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Watch_Keys();
    static int Shift_Of(Qt::KeyboardModifiers m);
    bool Text_Passes(const QVariant &cell) const;
    bool Date_Passes(const QVariant &cell) const;
    void Show_Not_Found();
    // The rows whose search-column cell passes, shown from the first.
    void Show_Filtered(const std::function<bool(const QVariant &)> &passes);
    // The same over a paged list: the rows passing `condition` as the
    // server reads them, `passes` kept for the day the whole list is read.
    void Show_Paged_Filter(const QString &condition, const std::function<bool(const QVariant &)> &passes, bool read = false);
    void Read_Paged_Filter(const QString &condition, const std::function<bool(const QVariant &)> &passes);
    // The filter-as-you-type step over a paged list: "Not Found" when no row
    // shown so far passes `condition`, then the rows of the list that do.
    void Paged_Type_Step(const QString &condition, const std::function<bool(const QVariant &)> &passes);
    // Find_Row over the list shown, reading on past the rows read when the
    // server has a row beyond them that passes `condition`.
    int Find_Shown(const QString &from, int current, const std::function<bool(const QVariant &)> &passes,
                   const QString &condition);
    // Reads the next page when the cursor or the scroll bar nears the rows' end.
    void Read_Ahead();

    // The column under the cursor when the query has a field there;
    // otherwise "Select Any one Field" in the window's own box, and -1.
    int Chosen_Field(int style = vbOKOnly, const QString &title = QString());
    // The search box that suits the column's class, captioned with the
    // column; `fresh` opens it empty.
    void Show_Search_Box(int column, bool fresh);
    // The Search button's run over the open box, which then closes; false
    // when the date box holds no date.
    bool Run_Open_Search();
    // Alt+S: the search box of the column under the cursor.
    void Alt_S();

    // The single pick's rows: every field of every row into the full array.
    void Load_Full_Array();
    // A single-pick column from its field: caption, width and alignment by
    // the field's name, read-only; the AUTOTRNO key columns hidden.
    Helpgrid_Width Set_Helpgrid_Column(int column);

    Lookup_Rules m_rules;
    QVector<int> m_widths;
    bool m_confirmed = false;
    bool m_ending = false;
    bool m_inChange = false;
    bool m_reading = false;
    int m_filterColumn = 0;
    std::function<bool(const QVariant &)> m_filterPasses;
};

// The empty text of the date box.
extern const QString Blank_Date_Box;
