#pragma once
// The data-bound master window: one row of one table at a time through the
// record-form engine, with Add, Edit, Save, Cancel, Delete, View, Print, the
// four moves, the row edit flag, the count label and the field keys. The
// item, length-range, GST-rate, tax-class and consignee masters are this
// window with their settings, their fields and the few checks of their own.

#include "platform/datagrid.h"
#include "platform/db.h"
#include "records/formsetup.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// ---- the steps that need no window -----------------------------------------

enum class Master_Delete_Result {
    Deleted,
    In_Use,       // a document or master still names the row
    Being_Edited, // another user holds the row's edit flag
    Gone,         // nobody has the row any more
};

struct Master_Delete {
    Master_Delete_Result result = Master_Delete_Result::Gone;
    QString usedIn; // the first value of the usage query
};

// The first value the usage query answers, "" when nothing uses the row.
QString Master_Row_Used_In(db::Connection &conn, const QString &usageSql);

// Deletes row id of the table in one transaction: the row's edit flag is
// taken first (so a row another user is editing is refused and nobody can
// start an edit meanwhile), then the usage query (may be empty) is asked,
// then "Delete from " + table + "  where autotrno = " + id. A refusal
// leaves the row and its flag as they were.
Master_Delete Delete_Master_Row(db::Connection &conn, const QString &table, qint64 id, const QString &usageSql);

// True when another row of the table than `id` has the code. Locks what it
// reads until the caller's transaction ends, so two saves of one new code
// cannot both pass.
bool Master_Code_Taken(db::Connection &conn, const QString &table, const QString &codeColumn, const QString &code,
                       qint64 id);

// The refusal of deleting a row that entries of `usedIn` still name.
QString Used_In_Entry_Refusal(const QString &usedIn);

// A number for a text box as the entry aids write it: plain, no fixed
// decimals (9 stays 9, 2.50 becomes 2.5).
QString Plain_Number_Text(double value);

// ---- the settings of one master ---------------------------------------------

struct Master_Grid_Column {
    QString caption;
    int width = 1000; // twips
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool checkBox = false;
};

struct Master_Settings {
    QString table;                        // as named in SQL
    QString conn = QStringLiteral("MainConn"); // "MainConn" (Year_Conn) or "Conn" (Common_Conn)
    QString name;                         // the window's object name
    QString title;                        // the title label
    QString rowFilter;                    // the rows the window keeps, e.g. " Where ExciseFlg=0"
    QString fieldArray = QStringLiteral("txt"); // object names of the text boxes: txt_0, txt_1...
    QString printCaption = QStringLiteral("&Print");

    // View
    QString viewSql, viewHeading, viewField2;
    int viewSearchCol = 1;

    // The code box and its duplicate check (codeIndex -1: none)
    int codeIndex = -1;
    QString codeColumn, codeNameColumn;
    bool codeModeFollowsEntry = false;   // "ADD"/"EDIT"; otherwise never "ADD"
    bool codeLockedInEdit = false;       // disabled while editing
    QString duplicateText;
    int duplicateStyle = 0;
    QString duplicateTitle;
    bool duplicateEmptiesCode = false;

    // Boxes that may not be left blank (spaces count as blank), each with
    // its prompt: Save asks them in this order before Check_Fields, Enter on
    // one asks it too; the refusal is a plain box and the focus stays there.
    QVector<QPair<int, QString>> required;

    // Delete
    std::function<QString(const QString &id)> usageSql; // empty: nothing to ask
    std::function<QString(const QString &usedIn)> usageRefusal;
    int usageStyle = 0;
    QString usageTitle;
    bool usageBeforeQuestion = false;

    QString busyTitle = QStringLiteral("Velmora"); // Edit of a flagged row

    // Rights asked by the buttons ("" = none)
    QString addRights, editRights, printRights;

    enum class Print { Report, Pending, Nothing };
    Print print = Print::Nothing;
    QString reportKey;

    enum class Escape { Close_In_Browse, Ask_To_Close, Nothing };
    Escape escape = Escape::Close_In_Browse;

    bool keyFilter = true;             // number boxes take digits, others refuse quotes
    bool formatNumbersOnLeave = false; // a "½" hint rewrites the box when the focus leaves
    qint64 focusColour = 0xC0C0FF;

    QString noRecordText = QStringLiteral("Total Record: 0"); // the label when a delete leaves no row

    // The read-only list of every row beside the fields (empty sql: none).
    QString gridSql;
    QVector<Master_Grid_Column> gridColumns; // column 0 (the id) is hidden
};

// ---- the window --------------------------------------------------------------

class Master_Window : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    explicit Master_Window(Master_Settings settings, QWidget *parent = nullptr);
    ~Master_Window() override;

    const Master_Settings &settings() const { return m_settings; }
    db::Connection &Conn() const;

    // Window state
    qint32 Record_Id = 0; // the row on screen; 0 while adding or when there is none
    qint32 Kept_Id = 0;   // the row shown before Add, Edit or a move
    bool Is_Adding = false;
    bool Is_Editing = false;

    QMap<int, QLineEdit *> txt;
    QLabel *LblTitle = nullptr;
    QLabel *LblREcNo = nullptr;
    DataGrid *TDB1 = nullptr; // the list of rows, when the master has one
    XArray List_Array;

    // The handlers.
    void Form_Load();
    void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();
    void CmdCancel_Click();
    void CmdDelete_Click();
    void CmdView_Click();
    void CmdPrint_Click();
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    void List_Row_Changed(int row);

    // The duplicate-code check of leaving the code box; false keeps the
    // focus there.
    bool Code_Check();

    bool In_Entry() const { return Is_Adding || Is_Editing; }

    // Closing the window in any way ends a pending add or edit first.
    void done(int result) override;

    // What the members add to the shared steps.
    virtual void Set_Add_Defaults() {}
    virtual bool Check_Fields() { return true; } // Save's checks; the first refusal shows its message
    virtual bool Confirm_Save() { return true; } // last word before writing (a warning the user may answer)
    virtual bool Field_Enter(int index) { Q_UNUSED(index) return true; } // false keeps the focus
    virtual void Field_F10(int index) { Q_UNUSED(index) }
    virtual void Field_Left(int index) { Q_UNUSED(index) }
    virtual void Combo_Left(QComboBox *combo) { Q_UNUSED(combo) }

protected:
    // The member's part. Fields are made in the order the engine is to walk
    // them (which need not be the order they are laid out in).
    QGridLayout *Fields = nullptr;
    QLineEdit *Add_Text(int index, const QString &column, const QString &hint = QString(), int maxLength = 0);
    QLabel *Add_Label(const QString &name, const QString &column, const QString &hint, bool shown = true);
    QComboBox *Add_Combo(const QString &name, const QString &column, const QVector<QPair<QString, int>> &entries);
    void Place(QWidget *w, int row, int column, const QString &caption = QString(), int span = 1);
    // The member's fields are made: each text box now stops at its column's
    // width, so even the first row of an empty table cannot outgrow it.
    void Fields_Made();

    // Fills the id, code and name of a lookup field from the row picked.
    bool Pick_Into(const QString &sql, const QString &heading, const QString &field2, const QString &field3,
                   QLabel *id, QLineEdit *code, QLabel *name, int searchCol = 1,
                   const QString &field1 = QStringLiteral("Autotrno"));
    // Enter on a typed code: the row with that code gives its id, its code
    // as stored and its name; no row opens the field's lookup. A code naming
    // no row and left without a pick shows the row still held again (an
    // emptied box removes it), so the box never shows what is not saved.
    void Resolve_Typed_Code(const QString &table, const QString &codeColumn, const QString &nameColumn, QLineEdit *code,
                            QLabel *id, QLabel *name, const std::function<void()> &lookup);
    // Enter on a ledger box: the ledger (within `condition`, may be empty)
    // of the typed code, else of the typed name, is the one held; a text
    // naming none opens the lookup, and left without a pick the box shows
    // the ledger still held. The box shows the ledger's code or its name, the
    // name label the other.
    void Resolve_Typed_Ledger(QLineEdit *box, QLabel *id, QLabel *name, const QString &condition, bool boxShowsCode,
                              const std::function<void()> &lookup);


    // Shows a refusal and puts the focus on the field; answers false.
    bool Refuse(const QString &prompt, int style, const QString &title, QWidget *focus);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load_Row();
    void Show_Record();
    void Show_Count();
    void Empty_State();
    void Browse_State();
    // Browsing (again) on Record_Id, the empty state when it is 0: the
    // entry flags down, the list refilled, the count shown.
    void Browse_Again();
    void Fill_List();
    void Select_List_Row();
    qint32 Newest_Id();
    bool Rights(const QString &code);

    // A required box left blank is refused (false); any other box passes.
    bool Filled_In(int index);

    Master_Settings m_settings;
    QMap<QObject *, int> m_textIndex;
    bool m_filling = false;
    bool m_checkingCode = false;
};
