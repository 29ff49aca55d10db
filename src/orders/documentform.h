#pragma once
// The window of a sales job order or of a delivery challan: a header bound
// through the record-form engine, one grid of the invoice engine (the
// order's lines, the challan's pieces), the record buttons and the count.
// Add, Edit, Save, Cancel, Delete, View, the moves, the party box and the
// date box are one set of steps here; each window is its settings plus the
// few steps that are really its own.
//
// Every step that writes runs in one transaction: a save writes the header,
// the grid and any clean-up together or not at all, and keeps the entry on
// screen when it fails. Edit takes the document's flag atomically, Delete
// refuses a document another workstation is editing, and closing the
// window during an add or edit cancels it.

#include "lookup/request.h"
#include "orders/orderstore.h"
#include "platform/datagrid.h"
#include "records/engine.h"
#include "records/formsetup.h"

#include <QDialog>
#include <QMap>

class MaskDateBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

struct Document_Form_Settings {
    QString windowName;          // "frmSJOEntry"
    QString title;               // the title label
    const Document_Tables *tables = nullptr;
    QString countCaption;        // before the count: "Total Record: "
    QString emptyCaption;        // the record label once the last document is deleted
    QString recordTitle;         // title of the busy, deleted and cannot-display messages ("" none)
    Single_Pick view;            // the View list
    Single_Pick party;           // F10 in the party code box
    bool blankDateRefused = true;
    bool dateInYear = false;     // the date must lie in the open financial year
    bool refusedDeleteShowsNewest = false; // Delete answered No still shows the newest document
};

class Document_Form : public QDialog, public Record_Buttons {
    Q_OBJECT
public:
    Document_Form(Document_Form_Settings settings, QWidget *parent = nullptr);

    const Document_Form_Settings &settings() const { return m_settings; }

    // ---- controls -----------------------------------------------------------
    QLabel *LblTitle = nullptr, *LblREcNo = nullptr;
    QMap<int, QLineEdit *> txt;
    QMap<int, MaskDateBox *> MSK;
    QLabel *lblPartyAuto = nullptr, *lblPartyName = nullptr;
    DataGrid *TDB1 = nullptr;

    // ---- state --------------------------------------------------------------
    qint32 Record_Id = 0; // the document on screen; 0 while adding and when there is none
    qint32 Kept_Id = 0;   // the one shown before the last Add, Edit or move
    bool Is_Adding = false;
    bool Is_Editing = false;
    bool In_Entry() const { return Is_Adding || Is_Editing; }

    // ---- the buttons --------------------------------------------------------
    void Form_Load();
    void CmdAdd_Click();
    void CmdEdit_Click();
    bool CmdSave_Click();   // false: nothing stored, the entry stays on screen
    bool CmdCancel_Click(); // false: the edit flag could not be given back
    void CmdDelete_Click();
    void CmdView_Click();
    void Navigate(int mode); // 1 first, 2 previous, 3 next, 4 last
    virtual void CmdPrint_Click() = 0;
    bool Show_Record(qint32 id);

    // ---- the header boxes ---------------------------------------------------
    void Txt_Enter(int index);
    void Txt_F10(int index);
    bool Txt_Validate(int index); // false: the focus stays in the box
    bool Date_Validate();         // false: the focus stays in the box

    // Closing the window in any way ends a pending add or edit first.
    void done(int result) override;

protected:
    // The header: the window makes its boxes in binding order.
    QLineEdit *Add_Box(int index, const QString &column, const QString &hint, const QString &caption, int row, int column_);
    MaskDateBox *Add_Date(int index, const QString &column, const QString &caption, int row, int column_);
    QLabel *Add_Label(const char *name, const QString &column, const QString &hint, bool shown, int row = -1, int column_ = 0,
                      int span = 1);
    // The party code box (txt(2)) with its id and name labels.
    void Add_Party(int row);
    // Below the grid.
    QVBoxLayout *Body = nullptr;

    // ---- the grid -----------------------------------------------------------
    virtual XArray &Grid_Array() = 0;
    virtual void Grid_Setup() = 0;
    virtual void Grid_Reset() = 0; // one new row; nothing removed
    virtual void Grid_Load(qint32 id) = 0;
    virtual void Grid_Forget_Removed() = 0;
    virtual bool Grid_Refused() { return false; } // before a save, after its own message
    virtual Grid_Save_Result Grid_Save(qint32 id) = 0;
    virtual void Grid_Saved(qint32 id) { Q_UNUSED(id) } // inside the save's transaction
    virtual void Before_Save() {}
    virtual void Record_Shown() {} // totals of what the grid holds

    // ---- the window's own steps ---------------------------------------------
    virtual QString Next_Number() = 0;
    virtual void Number_Box_For_Entry(bool adding) = 0;
    virtual bool Field_Enter(int index) { Q_UNUSED(index) return true; } // false: the focus stays
    virtual bool Field_Left(int index) { Q_UNUSED(index) return true; }  // false: the focus stays

    void Focus_Next(QWidget *from);
    QString Title() const { return m_settings.recordTitle; }

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Empty_State();
    void Show_Count();
    bool Show_Newest_Or_Empty(); // false: none is left
    void Entry_Ended();
    bool Party_Known();
    bool Party_Lookup();

    Document_Form_Settings m_settings;
    QGroupBox *m_header = nullptr;
    QGridLayout *m_fields = nullptr;
    bool m_validating = false;
};
