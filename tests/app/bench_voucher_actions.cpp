// The voucher window's actions of bench_actions, keyed as a clerk keys them.
#include "app/bench_actions.h"

#include "lookup/request.h"
#include "platform/maskdate.h"
#include "support/benchclock.h"
#include "vouchers/FrmTransnew.h"
#include "vouchers/billadjust.h"
#include "vouchers/lines.h"

#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace {

// Times four steps of entering a voucher by calling the window's own handlers, with no clerk at
// the keys. Opening is measured on windows of its own; the other three steps share one window,
// which each round takes through a new receipt, the bill tab, a picked bill, the settlement and
// the save. Filling in the receipt and picking the bill stay outside the timed calls. The order
// matters, since each step works on what the one before left in the window.
void Start_Receipt(FrmTransnew &w, int customer)
{
    w.BtnAdd_Click();
    w.Text1[0]->setText(QStringLiteral("BR"));
    w.Chk_Field_Condition(0, true);
    w.Text1[2]->setText(QStringLiteral("BENCHBANK"));
    w.Chk_Field_Condition(2, true);
    w.MaskEdBox1[0]->setMaskText(QStringLiteral("15/11/2019"));
    w.Date_Leave();
    // Customer 7 gives the account code L7; only its first letter is sent as a key press, the
    // whole code is then put in the cell.
    const QString code = QStringLiteral("L%1").arg(customer);
    w.TDB1->setCurrentCell(0, Col_Code);
    w.TDB1_KeyPress(code.at(0).unicode());
    w.Set_Line(0, Col_Code, code);
    w.Account_Code_Enter();
    w.TDB1_AfterColUpdate(0, Col_Code);
    w.TDB1->setCurrentCell(0, Col_Amount);
    w.Set_Line(0, Col_Amount, QStringLiteral("1000"));
    w.TDB1_AfterColUpdate(0, Col_Amount);
    w.TDB1->setCurrentCell(0, Col_Amount);
}

void Pick_Bill(FrmTransnew &w, const QString &billKey)
{
    // Answers the lookup with the bill's key instead of a clerk's choice; the key is captured by
    // value, so the opener holds its own copy.
    Set_Lookup_Window_Opener([billKey] { Help_Value1 = billKey; });
    w.TDB2->setCurrentCell(0, Bill_Number);
    w.TDB2_KeyDown(121, 0);
    // From here a lookup comes back empty, rather than picking this bill again.
    Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
}

} // namespace

std::vector<bench::Action> bench::Voucher_Actions(int runs, int customer, const char *billKey)
{
    Action open{"voucher window opened"}, f5{"bill tab opened (F5)"}, confirm{"settlement confirmed"}, save{"voucher saved"};
    open.seconds = Best(runs, nullptr, [] {
        FrmTransnew w;
        w.Form_Load();
    });
    FrmTransnew w;
    w.Form_Load();
    // -1 means not measured, and is what the caller gets when the first round finds no bill tab or
    // runs is 0.
    f5.seconds = confirm.seconds = save.seconds = -1;
    for (int i = 0; i < runs; ++i) {
        Start_Receipt(w, customer);
        const double a = test::Seconds([&] { w.TDB1_KeyDown(116, 0); });
        if (!w.Bill_Tab_Open()) {
            std::printf("  the bill tab did not open\n");
            break;
        }
        Pick_Bill(w, QString::fromUtf8(billKey));
        const double b = test::Seconds([&] { w.Command1_Click(); });
        bool saved = false;
        const double c = test::Seconds([&] { saved = w.BtnSave_Click(); });
        if (!saved)
            std::printf("  the voucher was not saved\n");
        // Keeps the shortest round: 0.08, 0.05 and 0.06 give 0.05. Without the test for a
        // negative, std::min would hold on to -1.
        f5.seconds = f5.seconds < 0 ? a : std::min(f5.seconds, a);
        confirm.seconds = confirm.seconds < 0 ? b : std::min(confirm.seconds, b);
        save.seconds = save.seconds < 0 ? c : std::min(save.seconds, c);
    }
    return {open, f5, confirm, save};
}

