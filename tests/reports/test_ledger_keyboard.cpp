// The ledger report window keyed as a clerk keys it: the period typed, the
// ledger ticked in the real selection window, View pressed with its key, and
// the ledger the viewer shows read back; in a year the chooser made, with
// ledgers made before and after the one asked for.

#include "core/session.h"
#include "core/settings.h"
#include "lookup/request.h"
#include "platform/datepicker.h"
#include "platform/report/report.h"
#include "reports/ledger/FrmLedRep.h"
#include "viewer/RepForm.h"
#include "viewer/instances.h"
#include "reports/ledger/ledgerreports.h"
#include "viewer/request.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDate>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class Ledger_Report_Keys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        test::Open_Keyed_Year(34, 2026, QStringLiteral("Keyed Ledgers Timber"));
        Branch_Str = QStringLiteral("K");
        const qint64 arjun = test::Make_Ledger("ARJ", "Arjun Furniture", "SDR", 800);
        bank = test::Make_Ledger("HDFC", "HDFC Bank", "BANK", 10000);
        party = test::Make_Ledger("GNF", "Ganesh Furniture House", "SDR", 2500);
        const qint64 kota = test::Make_Ledger("KTS", "Kota Timber Store", "SDR", 1200);
        test::Make_Ledger("ZZS", "Zenith Sawing", "SCR");
        Year_Conn.exec(QString("UPDATE Master SET FLGTYPE = 'B' WHERE Autotrno = %1").arg(bank));
        Receipt("26A0000001", QDate(2026, 5, 4), arjun, 300, 1);
        Receipt("26A0000002", QDate(2026, 6, 12), party, 2000, 2, "part payment");
        Receipt("26A0000003", QDate(2026, 6, 30), kota, 1200, 3);
        Receipt("26A0000004", QDate(2026, 8, 9), party, 400, 4, "balance"); // after the period asked for
    }

    void SetUp() override
    {
        Set_Lookup_Window_Opener(nullptr);
        Register_Ledger_Reports();
        Reset_Report_Instances();
    }

    // A bank receipt of one line, as the voucher save leaves it.
    static void Receipt(const QString &key, const QDate &date, qint64 from, double amount, int number, const QString &narration = QString())
    {
        Year_Conn.exec(QString("INSERT INTO mast_tra (autotrno, typetra, tr_no, db_acc, tr_date, tr_des, amount, bank_flg, InEdit)"
                               " VALUES ('%1', 'BR', %2, %3, '%4', '%5', %6, 0, 0)")
                           .arg(key)
                           .arg(number)
                           .arg(bank)
                           .arg(date.toString("yyyy-MM-dd"), narration)
                           .arg(amount));
        Year_Conn.exec(QString("INSERT INTO mast_trm (db_acc, amount, tr_no, typetra, autotrno, mauto, code, tr_date, mtr_no, crdb,"
                               " tr_des, bankto_bank, bank_flg) VALUES (%1, %2, '', 'BR', '%3', '%4', %5, '%6', '%7', 'C', '%8', 1, '0')")
                           .arg(bank)
                           .arg(amount)
                           .arg(key, key + "001")
                           .arg(from)
                           .arg(date.toString("yyyy-MM-dd"))
                           .arg(number)
                           .arg(narration));
    }

    // Every text of every page the viewer laid out.
    static QStringList Page_Texts(RepForm *form)
    {
        QStringList out;
        for (const report::Page &p : form->viewer()->layout().pages)
            for (const report::PageItem &item : p.items)
                out << item.text;
        return out;
    }

    static inline qint64 bank = 0, party = 0;
};

// A single click in the From or the To date, wherever it lands on the box
// (on the date itself, in boxes this narrow), and the digits typed after it
// make the date.
TEST_F(Ledger_Report_Keys, EachDateOfThePeriodTakesTheDigitsTypedAfterOneClick)
{
    Report_Mode = QStringLiteral("General Ledger");
    FrmLedRep w;
    test::Show_Keyed_Window(w);

    test::Keyboard kb;
    kb.click([&] { return static_cast<QWidget *>(w.DTPicker2); })
        .type("31072026")
        .click([&] { return static_cast<QWidget *>(w.DTPicker1); })
        .type("01052026")
        .check([&] {
            EXPECT_EQ(w.DTPicker1->date(), QDate(2026, 5, 1)) << "From";
            EXPECT_EQ(w.DTPicker2->date(), QDate(2026, 7, 31)) << "To";
        });
    ASSERT_TRUE(kb.run(30));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
}

TEST_F(Ledger_Report_Keys, APickedLedgerIsViewedForTheKeyedPeriod)
{
    Report_Mode = QStringLiteral("General Ledger");
    FrmLedRep w;
    test::Show_Keyed_Window(w);

    QStringList shown;
    QString key;
    test::Keyboard kb;
    kb.until([&] { return test::Focus() == w.DTPicker1 || w.DTPicker1->isAncestorOf(test::Focus()); }, "the From date has the focus")
        .type("01052026")
        .enter()
        .until([&] { return test::Focus() == w.DTPicker2 || w.DTPicker2->isAncestorOf(test::Focus()); }, "the To date has the focus")
        .type("31072026")
        .enter()
        .check([&] {
            EXPECT_EQ(w.DTPicker1->date(), QDate(2026, 5, 1));
            EXPECT_EQ(w.DTPicker2->date(), QDate(2026, 7, 31));
            EXPECT_TRUE(w.LedSel->isChecked());
        })
        // Another party's ledger first, its viewer closed again.
        .alt('v')
        .waitDialog()
        .type("kota")
        .enter()
        .alt('v')
        .until([&] { return qobject_cast<RepForm *>(QApplication::activeModalWidget()) != nullptr; }, "the first viewer shows", 20000)
        .check([&] { EXPECT_TRUE(Page_Texts(qobject_cast<RepForm *>(QApplication::activeModalWidget())).join('|').contains("Kota Timber Store")); })
        .esc()
        .until([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == &w; }, "the first viewer closed")
        .alt('v')
        .waitDialog()
        // The selection window: find the ledger by its name, tick it, take the ticks.
        .type("ganesh")
        .enter()
        .alt('v')
        .until([&] { return qobject_cast<RepForm *>(QApplication::activeModalWidget()) != nullptr; }, "the viewer shows", 20000)
        .check([&] {
            auto *form = qobject_cast<RepForm *>(QApplication::activeModalWidget());
            shown = Page_Texts(form);
            key = Report_Key;
        })
        .esc()
        .until([&] { return !QApplication::activeModalWidget() || QApplication::activeModalWidget() == &w; }, "the viewer closed");
    ASSERT_TRUE(kb.run(60));

    EXPECT_EQ(key, "GLSimple");
    const QString all = shown.join('|');
    EXPECT_TRUE(all.contains("Ganesh Furniture House")) << all.toStdString();
    // The party's ledger: its opening balance, the one receipt of the period
    // against the bank with its narration and running balance, the closing
    // (the cheque's blank before the particulars: it is fitted first).
    for (const char *row : {"From Date : 01/05/2026  To Date : 31/07/2026", "[GNF]  Ganesh Furniture House|Opening Balance|2,500.00 Dr",
                            "12/06/2026|BR|2||[HDFC]  HDFC Bank   part payment||2,000.00|500.00 Dr", "Total|0.00|2,000.00",
                            "Closing Balance|500.00 Dr"})
        EXPECT_TRUE(all.contains(QLatin1String(row))) << row << " in " << all.toStdString();
    EXPECT_FALSE(all.contains("09/08/2026")) << "a receipt after the period";
    for (const char *other : {"Arjun Furniture", "Kota Timber Store", "Zenith Sawing"})
        EXPECT_FALSE(all.contains(other)) << other << " was not asked for";
}

} // namespace
