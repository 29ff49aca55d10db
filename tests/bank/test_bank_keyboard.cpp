// Bank reconciliation marks keyed as a clerk keys them: every key to the
// widget that has the focus, the question answered inside its own box, in a
// year the chooser made, with banks made before and after the one reconciled.

#include "bank/FrmBankRecon.h"
#include "core/session.h"
#include "platform/datagrid.h"
#include "platform/maskdate.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace {

class Bank_Keys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::Open_Keyed_Year(33, 2026, QStringLiteral("Keyed Bank Timber"));
        const qint64 sbi = test::Make_Ledger("SBI", "State Bank", "BANK", 20000);
        party = test::Make_Ledger("GNF", "Ganesh Furniture House", "SDR");
        bank = test::Make_Ledger("HDFC", "HDFC Bank", "BANK", 10000);
        supplier = test::Make_Ledger("BWS", "Bhil Wood Suppliers", "SCR");
        const qint64 axis = test::Make_Ledger("AXB", "Axis Bank", "BANK", 5000);
        Year_Conn.exec(QString("UPDATE Master SET FLGTYPE = 'B' WHERE Autotrno IN (%1, %2, %3)").arg(sbi).arg(bank).arg(axis));
        // Entries of the other banks on the same days: they stay out of this bank's list.
        Voucher("BR", "26A0000001", QDate(2026, 7, 5), sbi, party, 900, 1);
        Voucher("BR", "26A0000002", QDate(2026, 7, 5), bank, party, 5000, 2);
        Voucher("BP", "26B0000001", QDate(2026, 7, 8), bank, supplier, 2000, 1, "004512");
        Voucher("BR", "26A0000003", QDate(2026, 7, 20), bank, party, 1500, 3);
        Voucher("BP", "26B0000002", QDate(2026, 7, 21), axis, supplier, 300, 2, "000077");
        Voucher("BR", "26A0000004", QDate(2026, 8, 2), bank, party, 700, 4); // after the date asked for
    }

    // A voucher of one line as the voucher save leaves it.
    static void Voucher(const QString &type, const QString &key, const QDate &date, qint64 bankId, qint64 ledger, double amount,
                        int number, const QString &cheque = QString())
    {
        const bool receipt = type == "BR";
        const QString side = receipt ? "db_acc" : "cr_acc";
        Year_Conn.exec(QString("INSERT INTO mast_tra (autotrno, typetra, tr_no, %1, tr_date, tr_des, amount, bank_flg, InEdit)"
                               " VALUES ('%2', '%3', %4, %5, '%6', 'keyed', %7, 0, 0)")
                           .arg(side, key, type)
                           .arg(number)
                           .arg(bankId)
                           .arg(date.toString("yyyy-MM-dd"))
                           .arg(amount));
        Year_Conn.exec(QString("INSERT INTO mast_trm (%1, amount, tr_no, typetra, autotrno, mauto, code, tr_date, mtr_no, crdb, cheque,"
                               " bankto_bank, bank_date, bank_flg) VALUES (%2, %3, '', '%4', '%5', '%6', %7, '%8', '%9', '%10', '%11', 1, NULL, '0')")
                           .arg(side)
                           .arg(bankId)
                           .arg(amount)
                           .arg(type, key, key + "001")
                           .arg(ledger)
                           .arg(date.toString("yyyy-MM-dd"))
                           .arg(number)
                           .arg(receipt ? "C" : "D", cheque));
    }

    static QDate Cleared_On(const QString &key)
    {
        return Year_Conn.scalar(QString("SELECT bank_date FROM mast_trm WHERE mauto = '%1'").arg(key + "001")).toDate();
    }
    static int Flag_Of(const QString &key)
    {
        return Year_Conn.scalar(QString("SELECT bank_flg FROM mast_tra WHERE autotrno = '%1'").arg(key)).toInt();
    }

    static inline qint64 bank = 0, party = 0, supplier = 0;
};

// The window keyed from its date, 31/07/2026, and the clear days to the
// list of banks.
void Key_To_Bank_List(test::Keyboard &kb, FrmBankUnclear &w, const QString &clearDays)
{
    kb.until([&] { return test::Focus() == w.MaskEdBox1; }, "the date has the focus")
        .type("31072026")
        .enter()
        .until([&] { return test::Focus() == w.MyNum2; }, "the clear days have the focus")
        .type(clearDays)
        .enter() // on as Tab goes: past the tabs (Alt+B, Alt+E) to the bank list, where F5 works
        .until([&] { return test::Focus() == w.DataGrid1 || w.DataGrid1->isAncestorOf(test::Focus()); }, "the bank list has the focus");
}

TEST_F(Bank_Keys, ClearingDatesAreKeyedIntoTheEntriesAndSaved)
{
    FrmBankUnclear w;
    test::Show_Keyed_Window(w);

    auto inEntries = [&] { return test::Focus() == w.TDBGrid1 || w.TDBGrid1->isAncestorOf(test::Focus()); };
    test::Keyboard kb;
    Key_To_Bank_List(kb, w, "2");
    // The first bank is opened by mistake and given up again with Cancel.
    kb.check([&] { EXPECT_EQ(w.DataGrid1->cellText(w.DataGrid1->row(), 0), "AXB"); })
        .key(Qt::Key_F5)
        .until(inEntries, "the first bank's entries have the focus")
        .check([&] { EXPECT_EQ(w.TDBGrid1->rowCount(), 1); })
        .alt('c')
        .until([&] { return w.SSTab1->currentIndex() == 0 && (test::Focus() == w.DataGrid1 || w.DataGrid1->isAncestorOf(test::Focus())); },
               "back at the bank list")
        .key(Qt::Key_Down)
        .check([&] { EXPECT_EQ(w.DataGrid1->cellText(w.DataGrid1->row(), 0), "HDFC"); })
        .key(Qt::Key_F5)
        .until(inEntries, "the entries have the focus")
        .check([&] {
            EXPECT_EQ(w.SSTab1->currentIndex(), 1);
            ASSERT_EQ(w.TDBGrid1->rowCount(), 3) << "the bank's entries up to the date";
            EXPECT_EQ(w.TDBGrid1->col(), 6);
            EXPECT_EQ(w.Label5->text(), "10000.00") << "the bank's side: nothing cleared yet";
            EXPECT_EQ(w.Label7->text(), "14500.00") << "the books up to the date";
        })
        // The receipts stand first, then the payments. The receipt of 05/07
        // clears with the clear days, and the cursor goes on to the next receipt.
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDBGrid1->cellText(0, 6), "07/07/2026");
            EXPECT_EQ(w.TDBGrid1->row(), 1);
            EXPECT_EQ(w.TDBGrid1->col(), 6);
            EXPECT_EQ(w.Label5->text(), "15000.00");
        })
        // The receipt of 20/07 is still out; the payment clears on a date typed from the statement.
        .key(Qt::Key_Down)
        .type("11072026")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDBGrid1->cellText(2, 6), "11/07/2026");
            EXPECT_EQ(w.Label5->text(), "13000.00");
        })
        .alt('s')
        .answer("Want to Clear Checked Transaction ????", Qt::Key_Y)
        .until([&] { return w.SSTab1->currentIndex() == 0; }, "back at the bank list");
    ASSERT_TRUE(kb.run(60));

    EXPECT_EQ(Flag_Of("26A0000002"), 1);
    EXPECT_EQ(Cleared_On("26A0000002"), QDate(2026, 7, 7));
    EXPECT_EQ(Flag_Of("26B0000001"), 1);
    EXPECT_EQ(Cleared_On("26B0000001"), QDate(2026, 7, 11));
    EXPECT_EQ(Flag_Of("26A0000003"), 0);
    EXPECT_FALSE(Cleared_On("26A0000003").isValid());
    EXPECT_EQ(Flag_Of("26A0000001"), 0) << "another bank's entry";
    EXPECT_EQ(Flag_Of("26A0000004"), 0) << "after the date asked for";
    EXPECT_EQ(Year_Conn.scalar(QString("SELECT InEdit FROM Master WHERE Autotrno = %1").arg(bank)).toInt(), 0) << "the bank is free again";
    w.hide();
}

// A clearing date typed into the grid's cell as into the date boxes: the
// digits make the whole date, separators typed or not; 31/06 is refused by
// its name and stays in the cell for the clerk to correct, nothing marked;
// a click in the cell takes the whole date to be typed again.
TEST_F(Bank_Keys, AClearingDateTypedIsTheWholeDateTypedOrRefusedByName)
{
    FrmBankUnclear w;
    test::Show_Keyed_Window(w);

    auto inEntries = [&] { return test::Focus() == w.TDBGrid1 || w.TDBGrid1->isAncestorOf(test::Focus()); };
    const auto editor = [&w] { return static_cast<QWidget *>(w.TDBGrid1->findChild<MaskDateBox *>()); };
    QString bankSide;
    test::Keyboard kb;
    Key_To_Bank_List(kb, w, "");
    kb.key(Qt::Key_Down)
        .check([&] { EXPECT_EQ(w.DataGrid1->cellText(w.DataGrid1->row(), 0), "HDFC"); })
        .key(Qt::Key_F5)
        .until(inEntries, "the entries have the focus")
        .check([&] {
            ASSERT_GE(w.TDBGrid1->rowCount(), 1);
            EXPECT_EQ(w.TDBGrid1->col(), 6);
            bankSide = w.Label5->text();
        })
        .type("31062026")
        .enter()
        .answer("31/06/2026 does not exist: June 2026 has 30 days.")
        .check([&] {
            EXPECT_TRUE(w.TDBGrid1->isEditing());
            EXPECT_EQ(w.TDBGrid1->currentText(), "31/06/2026") << "kept as typed";
            EXPECT_EQ(w.TDBGrid1->cellText(0, 6), "") << "nothing marked";
            EXPECT_EQ(w.Label5->text(), bankSide);
        })
        .clickText(editor, 4)
        .type("31/07/2026")
        .enter()
        .check([&] {
            EXPECT_EQ(w.TDBGrid1->cellText(0, 6), "31/07/2026");
            EXPECT_NE(w.Label5->text(), bankSide) << "the row counts on the bank's side";
        })
        .alt('c')
        .until([&] { return w.SSTab1->currentIndex() == 0; }, "back at the bank list");
    ASSERT_TRUE(kb.run(60));
    EXPECT_EQ(kb.boxes().size(), 1) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(kb.boxes().value(0), "Not Valid Date....\r\n31/06/2026 does not exist: June 2026 has 30 days.");
    w.hide();
}

// "31042026", a day April lacks, in the date of the reconciliation, left
// while every box is answered at once: by Tab, Return, or a click on the
// clear days, the bank list or Close. Each leaving says "Not a Valid
// Date..." once and the focus goes back into the box with the date as
// typed; the click reaches nothing (Close closes nothing); the date mended
// moves on to the clear days.
TEST_F(Bank_Keys, ADayTheMonthLacksIsRefusedOnceHoweverTheDateIsLeft)
{
    using Leave = std::function<void(test::Keyboard &, FrmBankUnclear &)>;
    const std::pair<const char *, Leave> cases[] = {
        {"Tab", [](test::Keyboard &kb, FrmBankUnclear &) { kb.tab(); }},
        {"Return", [](test::Keyboard &kb, FrmBankUnclear &) { kb.enter(); }},
        {"a click on the clear days", [](test::Keyboard &kb, FrmBankUnclear &w) { kb.click([&w] { return w.MyNum2; }); }},
        {"a click on the bank list", [](test::Keyboard &kb, FrmBankUnclear &w) { kb.click([&w] { return w.DataGrid1; }); }},
        {"a click on Close", [](test::Keyboard &kb, FrmBankUnclear &w) { kb.click([&w] { return w.BtnExit; }); }},
    };
    for (const auto &[what, leave] : cases) {
        SCOPED_TRACE(what);
        FrmBankUnclear w;
        test::Show_Keyed_Window(w);
        std::optional<test::Box_Answers> answers;
        test::Keyboard kb;
        kb.until([&] { return test::Focus() == w.MaskEdBox1; }, "the date has the focus")
            .check([&] { answers.emplace(); })
            .type("31042026");
        leave(kb, w);
        kb.check([&] {
            ASSERT_EQ(answers->calls().size(), 1) << answers->lastPrompt().toStdString();
            EXPECT_EQ(answers->lastPrompt(), "Not a Valid Date...");
            EXPECT_EQ(test::Focus(), w.MaskEdBox1);
            EXPECT_EQ(w.MaskEdBox1->maskText(), "31/04/2026") << "kept as typed";
            EXPECT_TRUE(w.isVisible());
            answers->clear();
        });
        kb.type("31072026").enter().until([&] { return test::Focus() == w.MyNum2; }, "the clear days have the focus");
        kb.check([&] {
            EXPECT_TRUE(answers->calls().isEmpty()) << answers->lastPrompt().toStdString();
            EXPECT_EQ(w.MaskEdBox1->maskText(), "31/07/2026");
        });
        ASSERT_TRUE(kb.run(60));
        answers.reset();
        w.hide();
    }
}

} // namespace
