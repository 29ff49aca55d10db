// Prints how long a bank of 20,000 entries takes to open in the
// reconciliation window (its list built, its balances worked out and the
// list read into the entries grid), how long its printed statement takes
// from the request to its first page laid out and to its last, and how
// long the clearing save of all 20,000 marks takes, in a year of 100,000
// vouchers and 400,000 lines, each beside the plain aggregate of the year.
// Not a pass/fail test; run it offscreen (QT_QPA_PLATFORM=offscreen) with
// VELMORA_DB_PORT naming the test server.

#include "bank/reconciliation.h"
#include "bank/statement.h"
#include "core/session.h"
#include "platform/datagrid.h"
#include "support/benchclock.h"
#include "support/testdb.h"
#include "viewer/catalogue.h"
#include "viewer/request.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>

namespace {

void Fill_Year()
{
    db::Connection &c = Year_Conn;
    c.exec("insert into Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, InEdit) "
           "select seq, concat('L', lpad(seq, 4, '0')), concat('Ledger ', seq), if(seq between 12 and 20, 'B', 'O'), "
           "if(seq = 12, 10000, 0), 0 from seq_1_to_500");
    // Vouchers 1 to 5,000 are bank 12's (odd receipts, even payments); the
    // rest are other banks' bank vouchers and cash vouchers.
    const char *type = "case when seq <= 5000 then if(seq % 2 = 1, 'BR', 'BP') "
                       "else elt(1 + seq % 4, 'BR', 'BP', 'CR', 'CP') end";
    const char *bank = "if(seq <= 5000, 12, 13 + seq % 8)";
    c.exec(QString("insert into mast_tra (autotrno, typetra, tr_no, db_acc, cr_acc, tr_date, tr_des, amount, bank_flg, InEdit) "
                   "select concat('24', if(%1 in ('BR','CR'), 'A', 'B'), lpad(seq, 7, '0')), %1, seq, "
                   "if(%1 in ('BR','CR'), %2, null), if(%1 in ('BP','CP'), %2, null), "
                   "date_add('2024-04-01', interval seq % 360 day), concat('Voucher ', seq), 4000, 0, 0 from seq_1_to_100000")
               .arg(type, bank));
    c.exec("insert into mast_trm (autotrno, mauto, typetra, tr_date, amount, tr_no, mtr_no, code, cheque, db_acc, cr_acc, crdb, "
           "bank_flg, bankto_bank) "
           "select h.autotrno, concat(h.autotrno, lpad(l.seq, 3, '0')), h.typetra, h.tr_date, 1000, l.seq, h.tr_no, "
           "100 + (h.id * 4 + l.seq) % 400, lpad(h.id * 4 + l.seq, 6, '0'), h.db_acc, h.cr_acc, "
           "if(h.typetra in ('BR','CR'), 'C', 'D'), '0', 1 from mast_tra h join seq_1_to_4 l");
    c.exec("analyze table mast_tra, mast_trm, Master");
}

double Ms(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    test::Open_Year_Database("dbench");
    QElapsedTimer timer;
    timer.start();
    Fill_Year();
    std::printf("year filled: %lld vouchers, %lld lines (%.0f ms)\n",
                Year_Conn.scalar("select count(*) from mast_tra").toLongLong(),
                Year_Conn.scalar("select count(*) from mast_trm").toLongLong(), Ms(timer));
    const double aggregate = test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(Year_Conn.databaseName())) * 1000;
    std::printf("plain aggregate (sum per ledger of every posting): %.0f ms\n", aggregate);
    auto ratio = [&](double ms) { return aggregate > 0 ? ms / aggregate : 0.0; };
    Register_Bank_Statement();

    const QString owner = Workstation_Key();
    const QDate yearEnd(2025, 3, 31);
    DataGrid grid;
    grid.addColumn("Tr. Date", "tr_date");
    grid.addColumn("Bank Date", "bank_date");
    for (int round = 1; round <= 3; ++round) {
        Clear_Bank_Rec(Year_Conn, owner);
        timer.restart();
        const int rows = Make_Bank_Rec(Year_Conn, owner, Recon_Mode::Uncleared, 12, QDate(), yearEnd);
        const double built = Ms(timer);
        const Uncleared_Balances b = Calculate_Uncleared_Balances(Year_Conn, 12, yearEnd);
        const double balanced = Ms(timer);
        grid.bindTable({&Year_Conn, Bank_Rec_Rows_Sql(owner), Bank_Rec_Table(), QStringLiteral("id"),
                        Bank_Rec_Owner(owner)});
        const double opened = Ms(timer);
        std::printf("open %d: %d entries listed in %.0f ms, balances by %.0f ms (book %.2f, bank %.2f), "
                    "grid read by %.0f ms = %.1f x the aggregate (no target set)\n",
                    round, rows, built, balanced, b.ourBal, b.bankBal, opened, ratio(opened));

        // The uncleared statement, as the window's print asks for it.
        Bank_Caption = QStringLiteral("For the Bank L0012 - Ledger 12");
        Bank_Statement.owner = owner;
        Bank_Statement.balance = b.bankBal;
        timer.restart();
        report::Report *statement = Bind_Report(QStringLiteral("BankUnCl"));
        int pages = 0;
        double whole = 0;
        const double bound = Ms(timer);
        const double first = bound + test::First_Page_Seconds(*statement, &pages, &whole) * 1000;
        whole = bound + whole * 1000;
        std::printf("statement %d: request to first page %.0f ms = %.1f x the aggregate (no target set); to the last page %.0f ms = %.1f x,"
                    " %d pages\n",
                    round, first, ratio(first), whole, ratio(whole), pages);

        // Every entry dated a day after its transaction, then one save.
        Year_Conn.exec("update " + Bank_Rec_Table() + " set bank_date = date_add(tr_date, interval 1 day) where " + Bank_Rec_Owner(owner));
        timer.restart();
        const Recon_Save_Result saved = Save_Bank_Marks(Year_Conn, owner, Recon_Mode::Uncleared, 12);
        const double save = Ms(timer);
        std::printf("save %d: %d marks written, %d skipped, in %.0f ms = %.1f x the aggregate (no target set)\n", round, saved.written,
                    saved.skipped, save, ratio(save));
        // Back to uncleared for the next round.
        Year_Conn.exec("update mast_trm set bank_flg = 0, bank_date = null where cr_acc = 12 or db_acc = 12");
    }
    test::Drop_Test_Databases();
    return 0;
}
