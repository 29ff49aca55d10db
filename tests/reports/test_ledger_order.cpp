// A ledger printed twice from the same books gives the same pages: an
// account's entries of one day come in the order of their documents and
// lines, whatever order the server stored or reads them in. A year the
// chooser made, with several receipts of one day keyed one after another;
// one of them then opened in Edit and saved again as it stood, which stores
// its lines anew behind the day's others.

#include "receipt_steps.h"
#include "viewer_capture.h"

#include "app/launchers.h"
#include "core/session.h"
#include "core/settings.h"
#include "lookup/request.h"
#include "platform/msgbox.h"
#include "reports/ledger/FrmLedRep.h"
#include "support/keyedyear.h"
#include "support/testdb.h"
#include "viewer/instances.h"
#include "viewer/request.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class Ledger_Order : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Open_Keyed_Year(36, 2026, QStringLiteral("Ordered Ledgers Timber"));
        Branch_Str = QStringLiteral("O");
        User_Name = QStringLiteral("ADMIN");
        Register_Launchers();
        Reset_Report_Instances();
        const qint64 bank = test::Make_Ledger("HDFC", "HDFC Bank", "BANK", 5000);
        Year_Conn.exec(QStringLiteral("UPDATE Master SET FLGTYPE = 'B' WHERE Autotrno = %1").arg(bank));
        test::Make_Ledger("ARJ", "Arjun Furniture", "SDR", 800);
        test::Make_Ledger("GNF", "Ganesh Furniture House", "SDR", 2500);
        test::Make_Ledger("KTS", "Kota Timber Store", "SDR");
    }
    void TearDown() override { Year_Conn.close(); }

    // Every page's texts, in the order laid out.
    static QStringList Pages(const QString &mode)
    {
        test::Box_Answers boxes;
        const Shown shown = Catch_Viewer([&mode] {
            Report_Mode = mode;
            Flg_Type = QStringLiteral("B");
            FrmLedRep w;
            w.Form_Load();
            w.LedAll->click();
            w.CmdView_Click();
        });
        QStringList pages;
        for (const report::Page &p : shown.layout.pages) {
            QStringList texts;
            for (const report::PageItem &item : p.items)
                texts << item.text;
            pages << texts.join('|');
        }
        return pages;
    }
};

TEST_F(Ledger_Order, EveryAccountsLedgerPrintedAgainFromTheSameBooksGivesTheSamePages)
{
    const QDate day(2026, 6, 12);
    std::vector<Saved_Receipt> receipts;
    for (const auto &[party, amount, text] : {std::tuple{"GNF", 2000.0, "first part"}, std::tuple{"ARJ", 300.0, "cheque 4411"},
                                              std::tuple{"GNF", 450.0, "second part"}, std::tuple{"KTS", 1200.0, "advance"}})
        receipts.push_back(Save_Bank_Receipt({QStringLiteral("HDFC"), QLatin1String(party), amount, day, QLatin1String(text)}));
    Save_Bank_Receipt({QStringLiteral("HDFC"), QStringLiteral("ARJ"), 500, day.addDays(1), QStringLiteral("next day")});

    for (const char *mode : {"General Ledger", "Bank Book"}) {
        SCOPED_TRACE(mode);
        const QStringList before = Pages(QLatin1String(mode));
        ASSERT_FALSE(before.isEmpty());
        // Nothing changes in the books: the day's first receipt is saved again as it was.
        Save_Bank_Receipt_Again(receipts.front());
        const QStringList after = Pages(QLatin1String(mode));
        ASSERT_EQ(after.size(), before.size());
        for (int p = 0; p < before.size(); ++p)
            EXPECT_EQ(after[p].toStdString(), before[p].toStdString()) << "page " << p + 1;
        if (QLatin1String(mode) != QLatin1String("Bank Book"))
            continue;
        // The bank's day in the order its receipts were keyed, the running
        // balance after each; a long narration read across the lines it
        // wraps onto.
        const QString first = before.join('|').replace(QLatin1Char('|'), QLatin1Char(' '));
        const QStringList keyed = {"first part", "cheque 4411", "second part", "advance"};
        for (int i = 0; i < keyed.size(); ++i)
            ASSERT_GE(first.indexOf(keyed[i]), 0) << keyed[i].toStdString();
        for (int i = 1; i < keyed.size(); ++i)
            EXPECT_LT(first.indexOf(keyed[i - 1]), first.indexOf(keyed[i])) << keyed[i].toStdString();
    }
}

} // namespace
