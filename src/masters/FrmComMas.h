#pragma once
// The generic grid editor of the small masters: every row of one master in
// one grid, edited in place and saved together. The caller describes the
// master in the request globals (masters/request.h).

#include "masters/unitlines.h"
#include "platform/datagrid.h"
#include "platform/db.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

// The widths (twips) the layout gives the window and its parts for the
// total width of the columns; kept is true when the designed widths stay.
struct Com_Mas_Widths {
    bool kept = false;
    int window = 0, grid = 0, title = 0, shape1 = 0, shape2 = 0, shape3 = 0;
};
// balanceUpdate: the multiple balance update, whose title label is narrower.
Com_Mas_Widths Com_Mas_Window_Widths(int total, bool balanceUpdate);

class FrmComMas : public QDialog {
    Q_OBJECT
public:
    explicit FrmComMas(QWidget *parent = nullptr);

    // The one window object of the run; its find text outlives each close.
    static FrmComMas &Instance();

    DataGrid *TDB1 = nullptr;
    QLabel *LblTitle = nullptr;
    QLabel *LblDet = nullptr;
    QLabel *LblF10Help = nullptr;
    QPushButton *CmdSave = nullptr;
    QPushButton *CmdCancel = nullptr;
    QPushButton *CmdPrn = nullptr;
    QFrame *Shape1 = nullptr, *Shape2 = nullptr, *Shape3 = nullptr;
    QMenu *ask = nullptr;
    QAction *find = nullptr;
    QAction *findNext = nullptr;

    db::Recordset List_Rs;
    XArray Grid_Array;
    QVector<qint64> Deleted_Ids; // saved rows deleted in the grid since the load
    QString Find_Text;
    int Find_Col = 1;
    QString Edited_Text;
    QString Cell_Old_Value;
    int Add_User_Col = 99, Edit_User_Col = 99, Add_Time_Col = 99, Edit_Time_Col = 99;

    // Layout results, in twips.
    QVector<int> Column_Twips;
    int Width_Total = 0;
    Com_Mas_Widths Widths;

    // Answers false (after a message) when the list cannot be read.
    bool Form_Load();
    // Answers false when the window closed itself (an empty balance update).
    bool Form_Activate();
    void Grid_Setting();
    void Grid_Setting1();
    void Set_Ledger_Code_List(int column);

    void find_Click();
    void findNext_Click();
    void Search_String(const QString &callFrom);

    // Answers true when every change reached the database.
    bool CmdSave_Click();
    void CmdCancel_Click();
    void Form_KeyDown(int keyCode);
    void Form_Unload();

    // The unsaved-changes mark (the Save button's visibility).
    bool Unsaved() const;
    void Mark_Unsaved();

    // Grid events, callable from tests as the grid calls them.
    void Grid_KeyDown(int keyCode);
    bool Grid_Key_Accepted(int keyCode, int column) const;
    void Current_Cell_Changed(int row, int column);
    void Cell_Committed(int row, int column);
    void Column_Heading_Clicked(int column);
    // Types a value into a cell as a finished edit.
    void Edit_Cell(int row, int column, const QString &text);

    // Whether grid column j is written by the save.
    bool Column_Written(int column) const;

    // Unit rows created by saves of this opening.
    QVector<qint64> Session_Unit_Ids;
    // The unit master's measure column (schema/unitmeasures.h); -1 in the
    // other masters.
    int Measure_Col = -1;

protected:
    void reject() override;
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Remembers where the add/edit user and time columns stand.
    void Note_Audit_Column(const QString &upper, int column);
    db::Connection *Master_Conn() const;
    void Set_Array_Value(int row, int column, const QVariant &value);
    void Size_Window();
    static int Shown_Column_Width(const DataGrid *grid, int column, int width);
    void Keep_Columns_In_Sight(int shownColumns);
    bool Row_Is_Blank_New(int row) const;
    bool Is_Form_Grid() const;
    bool Check_Save_Rows();
    // False, after a message on the cell, when a cell holds more text than its column.
    bool Check_Cell_Widths();
    void Ledger_Help();
    // The unit master: a typed measure read as one (false, after a message,
    // for none); a new unit's measure proposed again from its code and name
    // where the clerk has not chosen one, the cell's text before the edit
    // being `before`; every unit given the measure it shows, or the one
    // proposed where it shows none, as the column stores it.
    bool Read_Typed_Measure(int row);
    void Propose_Measure(int row, int column, const QString &before);
    void Give_Units_Measures();
    // A saved unit with lines takes a new measure only once the firm has
    // seen the change's effect and said Yes (masters/unitlines.h): No puts
    // the stored measure back in the cell (false). The save asks again for
    // every unit it changes or deletes, in its own transaction: a change
    // said Yes to over the lines still keyed is made, lines and all; any
    // other, and the deletion of a unit that lines use, throws its refusal.
    bool Measure_Change_Allowed(int row);
    void Check_Units_Lines(db::Connection &conn);
    // Delete on a saved unit that lines use: refused by name at once, the
    // row kept (true).
    bool Unit_Delete_Refused(int row);
    // The cursor stays on a refused cell, whatever key committed it.
    void Keep_Cell(int row, int column);

    db::Connection *m_conn = nullptr;
    bool m_codeWrite = false;
    bool m_closing = false;
    bool m_keepCell = false; // a refused cell keeps the cursor from the key that committed it
    QVector<bool> m_checkColumn;
    QVector<double> m_loadedOpening; // balance update: opening balance as stored
    QSet<qint64> m_cleanedIds;       // rows this opening's own clean-up removed
    // The measure changes of units with lines the firm said Yes to, by unit
    // id, with the count of lines it was shown.
    struct Measure_Change {
        Unit_Measure from, to;
        Lines_Keyed keyed;
        qint64 lines;
    };
    QHash<qint64, Measure_Change> m_measureChanges;
};
