#pragma once
// The document entry window every document of the system is keyed in: the
// sales invoices, the purchase bills, the purchase voucher, the sales job
// orders and the delivery challans. It owns what they all do alike:
//
// - the title, the header boxes (txt, MSK) laid out from the window's own
//   table of boxes, the record buttons with their states and the count;
// - Add, Edit, Save, Cancel, Delete, View and the moves, with the edit flag
//   between workstations, each step that writes in one transaction, and the
//   messages of a document another workstation holds, deleted or put back;
// - the keys of the header boxes (Enter, F10, the refused characters), the
//   focus colour, and the checks when the user leaves a box;
// - the account (txt(1)) and party (txt(2)) boxes with their lookups and the
//   quick new-ledger frame, and the date boxes.
//
// A window is its Document_Settings plus the steps that are really its own:
// its grids, its checks before a save, what it stores and posts besides the
// header, and what it does to a stored document at Edit, Cancel and Delete.

#include "core/action.h"
#include "documents/editflag.h"
#include "documents/quickledger.h"
#include "documents/settings.h"
#include "records/formsetup.h"

#include <QDialog>
#include <QMap>

#include <functional>

class MaskDateBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class XArray;

class Document_Window : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    Document_Window(Document_Settings settings, QWidget *parent = nullptr);
    ~Document_Window() override;

    const Document_Settings &Document() const { return m_document; }

    // Opens the bill-series picker and answers Bill_Series; tests answer instead.
    static void Set_Series_Picker(std::function<void()> picker);

    // ---- controls -----------------------------------------------------------
    QLabel *LblTitle = nullptr, *LblREcNo = nullptr;
    QFrame *Frame2 = nullptr;
    QMap<int, QLineEdit *> txt;
    QMap<int, MaskDateBox *> MSK;
    QLabel *lblAcAuto = nullptr, *lblAcName = nullptr, *lblPartyAuto = nullptr, *lblPartyName = nullptr;
    Quick_Ledger_Frame *FrameSaleDtl = nullptr;

    // ---- state --------------------------------------------------------------
    qint32 Record_Id = 0; // the document on screen; 0 while adding and when there is none
    qint32 Kept_Id = 0;   // the one to go back to: shown before the last Add, Edit, View or move
    bool Is_Adding = false;
    bool Is_Editing = false;
    bool In_Entry() const { return Is_Adding || Is_Editing; }
    QString Add_Series; // the bill series chosen at Add

    // ---- the buttons --------------------------------------------------------
    void Form_Load();
    bool Show_Record(qint32 id);
    // Show_Record after an action stored: raises (db::DbError) when the
    // server could not be reached while the document was read, rather than
    // taking that for a document not found.
    bool Show_Stored_Record(qint32 id);
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    void CmdView_Click();
    virtual void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();   // false: nothing stored, the entry stays on screen
    // Asks again after an action whose fate the server could not tell (a
    // save, an edit's start, a cancel, a delete, the sizes' OK); false when
    // what was pressed must not go on (still unknown, or found done and
    // shown).
    bool Lost_Action_Resolved();
    void Saved_Entry_Shown(qint32 id);
    // The entry of the document stored under id ended, nothing asked of the
    // server: what was keyed stays on the screen as it was stored.
    void Saved_Entry_Left(qint32 id);
    bool CmdCancel_Click(); // false: the stored document could not be put back
    void CmdDelete_Click();
    virtual void CmdPrint_Click() {}

    // ---- the header boxes ---------------------------------------------------
    virtual void Txt_Enter(int index);
    virtual void Txt_F10(int index);
    virtual bool Txt_Validate(int index); // false: the focus stays in the box
    virtual void Txt_Changed(int index) { Q_UNUSED(index) }
    bool Date_Validate(int index = 0);     // false: the focus stays in the box

    // ---- the quick new-ledger frame -----------------------------------------
    bool Open_Quick_Ledger(bool forAccount); // false: refused
    bool Cmd_OK_Click();
    void Cmd_Cancel_Click();
    void Group_Enter();
    void Show_Group_Help();
    bool New_Ledger_For_Account = false;

    // Closing the window in any way ends a pending add or edit first; a
    // cancel that cannot put the document back keeps the window open.
    void done(int result) override;

protected:
    // ---- building -----------------------------------------------------------
    QVBoxLayout *Outer() const { return m_outer; }
    QWidget *Header() const { return m_headerParent; }
    QGridLayout *Header_Grid() const { return m_header; }
    // A caption and its control in the next cell of a header that flows
    // `columns` captioned cells a row (a null caption: the control alone); a
    // control taking more cells spans as many grid columns, or (wide spans)
    // the caption columns between too.
    void Set_Header_Flow(int columns, bool wideSpans) { m_flowColumns = columns, m_wideSpans = wideSpans; }
    void Place(const QString &caption, QWidget *w, int cells = 1);
    // A control with no caption from the next cell to the end of its row
    // (a name, which takes the whole row's width before it wraps).
    void Place_To_Row_End(QWidget *w);
    void Skip_Cells(int cells) { m_cell += cells; }
    void Start_Header_Row() { m_cell = (m_cell + m_flowColumns - 1) / m_flowColumns * m_flowColumns; }
    int Header_Cell() const { return m_cell; }
    QWidget *Last_Header_Control() const { return m_lastHeaderControl; }
    // A caption and its control at a fixed row and column of the header.
    void Place_At(const QString &caption, QWidget *w, int row, int column, int span = 1);

    QLineEdit *Box(int index, QWidget *parent, const QString &column, const QString &hint = QString());
    MaskDateBox *Date_Box(int index, QWidget *parent, const QString &column);
    QComboBox *Combo(const char *name, QWidget *parent, const QString &column, const QStringList &items, const QList<int> &data);
    QLabel *Bound_Label(QWidget *parent, const QString &name, const QString &column, const QString &hint, bool shown = true);
    // The hidden id label and the name label of the account (1) or party (2) box.
    QLabel *Ledger_Labels(int index, QWidget *parent);
    // The quick new-ledger frame below what the window has laid out; the window names what it closes (Blocked).
    void Add_Quick_Ledger(const Quick_Ledger_Settings &settings);
    // The record buttons and the count below what the window has laid out.
    void Add_Record_Buttons();
    // Buttons take Enter only as the window's own keys give it them.
    void Finish_Building();

    // ---- the window's own steps ---------------------------------------------
    virtual XArray *Entry_Array() { return nullptr; } // emptied with the boxes at Add, Cancel and in the empty window
    virtual void Grids_Setup() {}
    virtual void Grids_Emptied() {}                   // the window without a document
    virtual void Grids_Reset() {}                     // Add: one new row, nothing removed
    virtual void Record_Showing() {}
    virtual void Record_Loaded(qint32 id, bool loaded) { Q_UNUSED(id) Q_UNUSED(loaded) } // the grids and totals of the shown document
    virtual void Browse_Ended() {}                    // after the load, View and Delete
    virtual void Entry_Closed() {}                    // after Save and Cancel
    virtual void Number_Box_For_Entry(bool adding);   // the number box at Add and Edit

    // Edit: the flag taken, the posting taken back.
    virtual Edit_Flag Start_Edit(qint32 id);
    virtual void Take_Back(qint32 id) { Q_UNUSED(id) }
    virtual void Edit_Starting() {}
    virtual void Edit_Started() {}

    // Save: the window's checks (false after their message), then in one
    // transaction the header and what the window stores with it.
    virtual bool Save_Checks() { return true; }
    virtual qint32 Save_Target() const { return Is_Adding ? 0 : Record_Id; }
    virtual void Store_With_Header(qint32 id) { Q_UNUSED(id) }
    virtual void Saved() {} // after the transaction: warnings only
    // Whether the document under id is stored as a save leaves it: what a
    // save whose fate was not told is looked for by. Its row, unless the
    // window writes the row before its Save.
    virtual bool Entry_Stored(qint32 id);

    // Cancel: what the add or edit left stored is undone, inside the
    // Cancel's action (raises). A document found saved is left as it is:
    // a save told as lost may have reached the server after all.
    enum class Entry_Undo { Undone, Found_Saved };
    virtual Entry_Undo Undo_Entry();
    virtual void Post(qint32 id) { Q_UNUSED(id) } // the stored document posted again
    void Put_Back_Edit();

    // Delete: the flag read and the document removed in one transaction.
    virtual Edit_Flag Delete_Stored(qint32 id);
    virtual void Remove_Stored(qint32 id) { Q_UNUSED(id) }

    // The account and party boxes.
    virtual void Account_Known(const QString &id) { Q_UNUSED(id) } // Enter on a known account code
    virtual bool Party_Left(const QString &id) { Q_UNUSED(id) return true; } // a known party left
    void Offer_New_Ledger(int index);
    QString Ledger_Id(const QString &code) const;
    QString Ledger_Field(const QString &id, const QString &column) const;

    // The number from the bill series the user picks; false (the Add
    // withdrawn) when none is picked.
    bool Number_From_Series();
    bool Show_Newest(); // false: none is left
    // The print of the document on screen: prepared (a failure told), then shown under the wait cursor.
    void Show_Document_Print(const std::function<void(qint32)> &prepare);
    // Add's account and party: those of the entry type's row (EntryType.SrNo).
    void Entry_Type_Ledgers(const QString &srNo);
    void Show_Record_Count();
    void Empty_State();
    virtual void Focus_Next(QWidget *from);
    QString Title() const { return m_document.messageTitle; }
    QString Error_Title() const { return m_document.errorsUntitled ? QString() : m_document.messageTitle; }
    double Value_Of(const QLabel *label) const;
    double Value_Of(int index) const;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void Box_Key(int index) { Q_UNUSED(index) } // every key pressed in txt(index), before its own meaning

    // "invoice A013": the document on screen as the clerk knows it.
    QString Shown_Document() const;
    // An action of this window on the document named, for a lost connection
    // (core/action.h); settled brings the window to its fate once told.
    Told_Action Told(Action_Kind kind, const QString &document, std::function<void(bool)> settled);

private:
    void Entry_Ended();
    // The steps after an action, so that one told only later ends the same way.
    void Edit_Shown();
    bool Own_Edit_Resumed(qint32 id);
    void Cancel_Shown();
    void Cancel_Left(bool editing, const QString &number);
    // Raises when the server cannot be reached (db::DbError).
    void Server_Asked();
    void Deleted_Shown();
    void Deleted_Left();

    Document_Settings m_document;
    QVBoxLayout *m_outer = nullptr;
    QWidget *m_headerParent = nullptr;
    QGridLayout *m_header = nullptr;
    int m_cell = 0;
    int m_flowColumns = 4;
    bool m_wideSpans = false;
    QWidget *m_lastHeaderControl = nullptr;
    QString m_dateName; // the first date box's caption, which a refused date is named by
    // The document a save of this add wrote whose fate could not be told:
    // the next Save looks for it before it stores anything.
    qint32 m_unsettledSaveId = 0;
    // The document the window is on and could not show since an action
    // stored it (the server gone right after): shown before Edit opens it.
    qint32 m_unshownId = 0;
};

// Whether the focus has just gone into the combo box's own open list: the
// box loses the focus to its list as the list opens, which is not the user
// leaving the box.
bool Into_Own_List(const QComboBox *combo);
