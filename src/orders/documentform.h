#pragma once
// The window of a sales job order or of a delivery challan: a document
// window (documents/documentwindow.h) with one grid of the invoice engine
// (the order's lines, the challan's pieces) below its header. Neither
// document posts anything: Edit takes only the document's flag, Cancel
// gives it back, Delete refuses a document another workstation is editing.
// Each window is its settings plus the few steps that are really its own.

#include "documents/documentwindow.h"
#include "lookup/request.h"
#include "orders/orderstore.h"
#include "platform/datagrid.h"
#include "records/engine.h"

class QVBoxLayout;

// The order's or the challan's window as data: the document window's
// settings, its own kind of document taken from the statements of its tables.
struct Document_Form_Settings : Document_Settings {
    Document_Form_Settings(const QString &windowName, const QString &title, const Document_Tables &tables, const QString &countCaption,
                           const QString &emptyCaption);

    const Document_Tables *tables = nullptr;
};

class Document_Form : public Document_Window {
    Q_OBJECT
public:
    Document_Form(Document_Form_Settings settings, QWidget *parent = nullptr);

    const Document_Form_Settings &settings() const { return m_settings; }

    DataGrid *TDB1 = nullptr;

    void CmdAdd_Click() override;
    void CmdPrint_Click() override = 0;

    // ---- the header boxes ---------------------------------------------------
    void Txt_Enter(int index) override;
    void Txt_F10(int index) override;
    bool Txt_Validate(int index) override; // false: the focus stays in the box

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
    // The window's grid of the invoice engine (a lines or a pieces grid) on its array.
    template <class Grid> void Use_Grid(Grid *grid, XArray *array)
    {
        m_array = array;
        m_setup = [grid] { grid->Setup(); };
        m_reset = [grid] { grid->Reset(); }; // one new row; nothing removed
        m_load = [grid](qint32 id) { grid->Load(id); };
        m_forgetRemoved = [grid] { grid->Removed_Ids.clear(); };
        m_save = [grid](qint32 id) { return grid->Save(id, Document_Connection()); };
    }
    static db::Connection &Document_Connection();
    virtual bool Grid_Refused() { return false; } // before a save, after its own message
    virtual void Grid_Saved(qint32 id) { Q_UNUSED(id) } // inside the save's transaction
    virtual void Before_Save() {}
    virtual void Record_Shown() {} // totals of what the grid holds

    // ---- the window's own steps ---------------------------------------------
    virtual QString Next_Number() = 0;
    void Number_Box_For_Entry(bool adding) override = 0;
    virtual bool Field_Enter(int index) { Q_UNUSED(index) return true; } // false: the focus stays
    virtual bool Field_Left(int index) { Q_UNUSED(index) return true; }  // false: the focus stays

    // The document window's steps, as the grid and the tables give them.
    XArray *Entry_Array() override { return m_array; }
    void Grids_Setup() override;
    void Grids_Emptied() override;
    void Grids_Reset() override;
    void Record_Loaded(qint32 id, bool loaded) override;
    void Entry_Closed() override { m_forgetRemoved(); }
    Edit_Flag Start_Edit(qint32 id) override;
    void Edit_Starting() override;
    bool Save_Checks() override;
    void Store_With_Header(qint32 id) override;
    Entry_Undo Undo_Entry() override;
    Edit_Flag Delete_Stored(qint32 id) override;

private:
    bool Party_Known();
    bool Party_Lookup();

    Document_Form_Settings m_settings;
    XArray *m_array = nullptr;
    std::function<void()> m_setup, m_reset, m_forgetRemoved;
    std::function<void(qint32)> m_load;
    std::function<Grid_Save_Result(qint32)> m_save;
};
