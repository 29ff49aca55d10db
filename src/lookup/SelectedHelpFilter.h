#pragma once
// The common lookup window: a single pick from any query ("HELPGRID"), or a
// named selection mode whose ticked rows are marked with this workstation's
// marker for the report that follows. Filter-as-you-type on the search column.

#include "lookup/lookupwindow.h"

class SelectedHelpFilter : public LookupWindow {
    Q_OBJECT
public:
    explicit SelectedHelpFilter(QWidget *parent = nullptr);

    // The one window of the program; created at the first request and kept.
    static SelectedHelpFilter &Instance();

    // The steps of one opening (Show_Modal answers through the lookup
    // request); a query that cannot be opened throws.
    bool Form_Load() override;
    void Make_Query();
    void Grid_Setting();
    void BtnList_Click();
    void CmdCancle_Click();
    void CmdAdd_Click();
    void CmdSearch_Click();

    QString Query_Text;
    int Field1_Col = 0;
    int Field2_Col = 0;
    int Field3_Col = 0;
    // The widths the single-pick layout gave (twips), for the window, grid, frame and title.
    Helpgrid_Layout Layout_Applied;

    bool Is_Single_Pick() const override;
    void Grid_KeyDown(int keyCode, int shift) override;
    void Open_Search(int column) override;
    void Cancel_Window() override { CmdCancle_Click(); }
    void Text1_Enter() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Reset_Grid_Design();
    void Named_Esc();
    db::Connection *Mode_Connection() const;
};

// Opens the common lookup window over the lookup request (the default of
// Show_Selected_Help_Filter).
void Open_Selected_Help_Filter();
