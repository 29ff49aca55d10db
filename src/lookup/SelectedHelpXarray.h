#pragma once
// The multi-select picker of the report options and the bulk balance
// update: the user ticks account groups ("CATEGORY") or ledgers of one kind
// ("MASTER"); on confirming, this workstation's marker is stripped from the
// table and written into each ticked row. Prefix search, no filter.

#include "lookup/lookupwindow.h"

class QLabel;

class SelectedHelpXarray : public LookupWindow {
    Q_OBJECT
public:
    explicit SelectedHelpXarray(QWidget *parent = nullptr);

    bool Form_Load() override;
    void Make_Query();
    void Grid_Setting();
    void Set_Mode_Layout(const QString &mode);
    void Load_Pick_Array(int fieldCount);
    void BtnList_Click();
    void CmdCancle_Click();
    void CmdSearch_Click();
    int Count_Ticks() { return Tick_Count = Show_Tick_Count(); }

    QString Query_Text;
    int Tick_Count = 0;
    QLabel *LblArray0;
    QLabel *LblValArr0;

    bool Is_Single_Pick() const override { return false; }
    void Grid_KeyDown(int keyCode, int shift) override;
    void Open_Search(int column) override { Open_Editor(column, Entry::Menu); }
    void Cancel_Window() override { CmdCancle_Click(); }
    void Text1_Esc() override { CmdCancle_Click(); }
    void MyDate_Esc() override { CmdCancle_Click(); }
    void MyDate_Change() override { Search_Run = false; }
    void MyDate_Enter() override;

    enum class Entry { Menu, AltS, SearchButton };
    void Open_Editor(int column, Entry entry);

private:
    db::Connection &Mode_Connection() const;
    void Row_Labels();
};

void Show_Selected_Help_Xarray();
