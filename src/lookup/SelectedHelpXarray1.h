#pragma once
// The ledger master's own single-pick lookup for an account's group and
// sub-group. Searches as the user types (text contained anywhere) but
// never filters; answers the chosen row's columns untrimmed.

#include "lookup/lookupwindow.h"

class SelectedHelpXarray1 : public LookupWindow {
    Q_OBJECT
public:
    explicit SelectedHelpXarray1(QWidget *parent = nullptr);

    bool Form_Load() override;
    void Make_Query();
    void Grid_Setting();
    void BtnList_Click();
    void CmdCancle_Click();
    void CmdSearch_Click();

    QString Query_Text;

    bool Is_Single_Pick() const override { return true; }
    void Grid_KeyDown(int keyCode, int shift) override;
    void Open_Search(int column) override; // search_Click
    void Cancel_Window() override { CmdCancle_Click(); }
};

void Show_Selected_Help_Xarray1();
