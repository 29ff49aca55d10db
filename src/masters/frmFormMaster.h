#pragma once
// The tax-class master of the VAT era: every FormMast row with its three
// tax parts (flag, percentage, display name, ledger), whether the later
// parts are taken on the taxable value, and the total it computes.

#include "masters/masterwindow.h"

// The total of the three parts: on the taxable value ("Y", any case) p + q
// + r; otherwise p + p*q/100 + p*r/100.
double Calc_Tot_Per(double p, double q, double r, const QString &calculationOnBasic);
// Each part taken on the one before it: p + p*q/100 + (p*q/100)*r/100.
double Cascade_Tot_Per(double p, double q, double r);
// A total as the label shows and Save stores it: two decimals, a half to
// the even digit, no trailing zeros (11.5, not 11.50).
QString Tot_Per_Text(double total);

// What the two windows of FormMast (the tax classes and the GST rates)
// share: the code box and its duplicate check, and the refusal of deleting a
// row in use, asked before the question.
void Form_Mast_Code_And_Usage(Master_Settings &s);

class frmFormMaster : public Master_Window {
    Q_OBJECT
public:
    explicit frmFormMaster(QWidget *parent = nullptr);

    // cbo(0) "STax Y/N", (1) "Surcharge Y/N", (2) "Higher ES Y/N",
    // (4) "Excise Y/N" (not shown), (5) "Calculation on Basic".
    QComboBox *cbo[6] = {};
    QLabel *AC_Auto[3] = {}; // ledger ids (saved)
    QLabel *ACName[3] = {};  // ledger names
    QLabel *Tot_Per = nullptr;

    // What the total label shows after a percentage changed or was left.
    void Percentage_Changed();
    // Leaving "Calculation on Basic".
    void Basic_Left();
    // Leaving one of the three flags: the parts after it follow it.
    void Flag_Left(int flag);
    void Ledger_Lookup(int part);

    void Set_Add_Defaults() override;
    bool Check_Fields() override;
    bool Field_Enter(int index) override;
    void Field_F10(int index) override;
    void Field_Left(int index) override;
    void Combo_Left(QComboBox *combo) override;
};

Master_Settings Tax_Class_Settings();
