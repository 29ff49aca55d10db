// What a clerk's everyday actions cost in a small year and in a large one,
// both written by the books generator in the same run, through the windows'
// own code: the voucher window opened, a line's bill tab opened (F5), a
// settlement confirmed and the voucher saved; an invoice window opened,
// moved, its find-by-number list, an invoice saved and deleted; and the
// outstanding of all debtors and the date-wise trial balance built. Each
// figure is printed beside the plain aggregate of the same year (one
// statement summing its postings by ledger) as a ratio, and each action of
// the large year beside the same action of the small one with its target.
//
//   bench_actions [large documents, default 100000] [small, default 2000] [middle]
//
// Given a middle year, the builds' growth is taken from it to the large one
// (the outstanding and the trial balance may grow 4.5 x for 4 x the
// documents), the actions still beside the small year's.
//
// BENCH_PARTIES=n gives both years n parties; BENCH_OLD_SCHEMA drops the
// indexes the windows now read lines and bills by; BENCH_KEEP keeps the
// databases.
//
// Works in databases of its own on the private test server
// (VELMORA_DB_PORT) and drops them at the end; run offscreen.
#include "core/session.h"
#include "core/settings.h"
#include "documents/settings.h"
#include "invoices/frmInvoiceGST11.h"
#include "lookup/SelectedHelpFilter.h"
#include "lookup/pagedlist.h"
#include "lookup/request.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/outstanding/outstanding.h"
#include "reports/registers/registers.h"
#include "support/benchclock.h"
#include "support/testdb.h"
#include "support/workload.h"
#include "app/bench_actions.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int Bank = 90, Customer = test::Workload_Ledgers::FirstParty, Item = 12, Unit = 3, Sales = 5, Gst18 = 1;
const QString Bill_Key = QStringLiteral("19SBENCH001");

using bench::Action;
using bench::Best;

} // namespace

double bench::Best(int runs, const std::function<void()> &before, const std::function<void()> &work)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        const double s = test::Seconds(work);
        if (best < 0 || s < best)
            best = s;
    }
    return best;
}

namespace {

void Set_Session(int company)
{
    Is_Admin = true;
    User_Id = 7;
    User_Name = QStringLiteral("ADMIN");
    Start_Id = 500;
    Year_Code = QStringLiteral("19");
    Year_Start_Date = QStringLiteral("01/04/2019");
    Year_End_Date = QStringLiteral("31/03/2020");
    Year_Locked = false;
    Lock_Upto_Date.clear();
    Entry_Mode.clear();
    Company_No = company;
    Company_Name = QStringLiteral("Acme Timber");
    Company_Gstin = QStringLiteral("08AAACS1234F1Z5");
    Branch_Str = QStringLiteral("Z");
    Kapat_Ledger_Id = test::Workload_Ledgers::Kasar;
    Tds_Ledger_Id = test::Workload_Ledgers::Tds;
    Jv_Ledger_Id = test::Workload_Ledgers::JvControl;
    Kapat_Style = QStringLiteral("M");
    Tds_Style = QStringLiteral("M");
}

// The generated year, and what the windows need besides: a bank, a pending
// bill of the customer to settle, an item with its unit, a bill series,
// the customer's state; every invoice of the general-goods GST kind, with
// three lines each, and every ledger marked.
test::Workload_Counts Write_Year(int documents)
{
    const test::Workload_Counts counts = test::Generate_Year_Workload(Year_Conn, test::Workload_Size_Of(documents));
    Year_Conn.exec(QStringLiteral("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, OP_BAL, CL_BAL, Hide_Change)"
                                  " VALUES (%1, 'BENCHBANK', 'Bench Bank', 'B', 0, 0, 0)")
                       .arg(Bank));
    Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = 'Z', CT_CODE = 9"));
    Year_Conn.exec(QStringLiteral("UPDATE Master SET FLGTYPE = 'R', F_STATE = 'Rajasthan', F_CITY = 'Kota', GSTNo = '08ABCDE1234F1Z1',"
                                  " CreditLimit = 0 WHERE Autotrno = %1")
                       .arg(Customer));
    Year_Conn.exec(QStringLiteral("INSERT INTO a_mast (Autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag)"
                                  " VALUES ('%1', 'BN-1', '2019-10-01', %2, 100000000, 0, 0)")
                       .arg(Bill_Key)
                       .arg(Customer));
    Common_Conn.exec(QStringLiteral("DELETE FROM Category"));
    Common_Conn.exec(QStringLiteral("INSERT INTO Category (Autotrno, Ct_Code, Ct_Name, BalFlag) VALUES (9, 'SD', 'Sundry Debtors', 6)"));
    Year_Conn.exec(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (%1, 'CFT', 'Cubic Feet')").arg(Unit));
    Year_Conn.exec(QStringLiteral("INSERT INTO itemgroupmaster (Autotrno, Code, Name) VALUES (4, 'TK', 'Teak')"));
    Year_Conn.exec(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, OpRate, GrpAuto, ClQty, ClValue)"
                                  " VALUES (%1, 'B', 'Sal Sizes', '4407', %2, 1, 4, 100, 50000)")
                       .arg(Item)
                       .arg(Unit));
    Year_Conn.exec(QStringLiteral("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'A', %1, %2, 0, 0)")
                       .arg(Sales)
                       .arg(Customer));
    // The bill-wise row of every sale and purchase bill, as their saves write it.
    Year_Conn.exec(QStringLiteral("INSERT INTO a_mast (Autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag)"
                                  " SELECT ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount, 0, 0 FROM Inv_Mast"
                                  " UNION ALL SELECT ACAutotrno, BillNo, BillDate, PartyAuto, NetAmount, 0, 1 FROM Pur_Mast"));
    Year_Conn.exec(QStringLiteral("UPDATE Inv_Mast SET EntryMode = 2, BillMode = 1"));
    Year_Conn.exec(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, UnitAuto, Qty, Rate, RatePer, Amount)"
                                  " SELECT m.Autotrno, %1, %2, n.k, 100, 1, n.k * 100 FROM Inv_Mast m"
                                  " JOIN (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) n")
                       .arg(Item)
                       .arg(Unit));
    // BENCH_OLD_SCHEMA: the year as databases of the layout before had it,
    // lines and bills without the indexes their windows now read them by.
    if (qEnvironmentVariableIsSet("BENCH_OLD_SCHEMA")) {
        Year_Conn.exec(QStringLiteral("ALTER TABLE Inv_Sub DROP INDEX ix_MainAuto"));
        Year_Conn.exec(QStringLiteral("ALTER TABLE a_mast DROP INDEX ix_BILL_NO_party, DROP INDEX ix_PURCFLAG"));
        Year_Conn.exec(QStringLiteral("ALTER TABLE Inv_Mast DROP INDEX ix_BillMode_EntryMode_BillDate_BillNo_PartyAuto_NetAmount, DROP INDEX ix_BillNo"));
        Year_Conn.exec(QStringLiteral("ALTER TABLE Inv_Mast DROP INDEX ix_BillMode_EntryMode"));
        Year_Conn.exec(QStringLiteral("ALTER TABLE Master DROP INDEX ix_AC_Code, DROP INDEX ix_CL_BAL, DROP INDEX ix_OP_BAL"));
        Year_Conn.exec(QStringLiteral("ALTER TABLE mast_tra DROP INDEX ix_typetra_tr_date, DROP INDEX ix_tr_no"));
    }
    Year_Conn.execute(QStringLiteral("ANALYZE TABLE Master, mast_tra, mast_trm, a_mast, b_mast, Inv_Mast, Inv_Sub"));
    // What the voucher window read at its opening, at F5 and at each confirm before.
    std::printf("the whole bill file read and sorted (%lld bills): %.4f s\n",
                Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM a_mast")).toLongLong(),
                test::Seconds([] { Year_Conn.execute(QStringLiteral("select * from a_Mast order by bill_no,party")); }));
    return counts;
}

// ---- the invoice window -------------------------------------------------------

void Type(Invoice_Form &w, int row, int column, const QString &text)
{
    w.Lines_Array.setValue(row, column, text);
    w.Lines->Cell_Committed(row, column);
}

void Key_Invoice(frmInvoiceGST11 &w)
{
    w.CmdAdd_Click();
    const int row = 0;
    for (int column : {2, 3}) {
        w.Lines_Array.setValue(row, column, Item);
        w.TDB1->setTranslate(column, true);
        w.TDB1->addValueItem(column, Item, column == 2 ? QStringLiteral("B") : QStringLiteral("Sal Sizes"));
    }
    w.Lines_Array.setValue(row, 6, Unit);
    Type(w, row, 8, QStringLiteral("1"));
    Type(w, row, 5, QStringLiteral("10"));
    Type(w, row, 7, QStringLiteral("100"));
    w.lblTaxAuto->setText(QString::number(Gst18));
    w.cbobilltype->setCurrentText(QStringLiteral("GST"));
    w.Compute_Gst_Split();
    w.Show_Invoice_Totals();
}

std::vector<Action> Invoice_Actions(int runs, test::Box_Answers &boxes)
{
    Action open{"invoice window opened"}, move{"invoice move (first, next, previous, last; each)"}, find{"invoice found by number"},
        save{"invoice saved"}, remove{"invoice deleted"};
    open.seconds = Best(runs, nullptr, [] {
        frmInvoiceGST11 w;
        w.Form_Load();
    });
    frmInvoiceGST11 w;
    w.Form_Load();
    move.seconds = Best(runs, nullptr, [&] {
                       for (int mode : {1, 3, 3, 2, 4})
                           w.Navigate(mode);
                   })
        / 5;
    // The list in the lookup window itself, as the clerk finds an invoice
    // from the middle of the year: opened, its number typed, picked.
    const int kind = Year_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast WHERE EntryMode = 2 AND BillMode = 1")).toInt();
    const QString sought = Year_Conn
                               .scalar(QStringLiteral("SELECT BillNo FROM Inv_Mast WHERE EntryMode = 2 AND BillMode = 1"
                                                      " ORDER BY Autotrno LIMIT 1 OFFSET %1")
                                           .arg(kind / 2))
                               .toString();
    bool whole = false;
    QString picked;
    double opened = -1, typed = -1; // the best of each part of a find
    Set_Lookup_Window_Opener([&] {
        if (whole)
            Help_Pages = Paged_List(); // the list as it was read before: every invoice of the kind
        SelectedHelpFilter &list = SelectedHelpFilter::Instance();
        bool loaded = false;
        const double a = test::Seconds([&] {
            loaded = list.Form_Load();
            list.Form_Activate();
        });
        if (!loaded)
            return;
        const double b = test::Seconds([&] { list.Text1->setText(sought); });
        list.BtnList_Click();
        picked = Help_Value1;
        opened = opened < 0 ? a : std::min(opened, a);
        typed = typed < 0 ? b : std::min(typed, b);
    });
    find.seconds = Best(runs, nullptr, [&] { w.CmdView_Click(); });
    const QString pagedPick = picked;
    const double pagedOpened = opened, pagedTyped = typed;
    whole = true;
    opened = typed = -1;
    const double wholeSeconds = Best(runs, nullptr, [&] { w.CmdView_Click(); });
    std::printf("  invoice found by number (%d of its kind, bill %s): %.4f s (list opened %.4f s, number typed %.4f s);"
                " the list read whole as before: %.4f s (%.4f s, %.4f s)%s\n",
                kind, qPrintable(sought), find.seconds, pagedOpened, pagedTyped, wholeSeconds, opened, typed,
                pagedPick == picked ? "" : " (the two picked different invoices)");
    Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
    save.seconds = remove.seconds = -1;
    for (int i = 0; i < runs; ++i) {
        Key_Invoice(w);
        bool saved = false;
        const double a = test::Seconds([&] { saved = w.CmdSave_Click(); });
        if (!saved) {
            std::printf("  the invoice was not saved: %s\n", qPrintable(boxes.lastPrompt()));
            break;
        }
        boxes.queue(vbYes);
        const double b = test::Seconds([&] { w.CmdDelete_Click(); });
        save.seconds = save.seconds < 0 ? a : std::min(save.seconds, a);
        remove.seconds = remove.seconds < 0 ? b : std::min(remove.seconds, b);
    }
    return {open, move, find, save, remove};
}

// ---- the builds ---------------------------------------------------------------

std::vector<Action> Builds(int runs)
{
    Action outstanding{"outstanding of all debtors built"}, dtb{"date-wise trial balance built and read"};
    Outstanding_Options all;
    all.partyKind = QStringLiteral("R");
    all.asOn = QDate(2020, 3, 31);
    const Outstanding_Context ctx = Outstanding_Context::From_Session();
    outstanding.seconds = Best(runs, nullptr, [&] { Build_Outstanding_Ledger(Year_Conn, all, ctx); });
    const Ledger_Build_Request request = Session_Build_Request(QDate(2019, 4, 1), QDate(2020, 3, 31), QStringLiteral("Register"));
    dtb.seconds = Best(runs, nullptr, [&] {
        Build_Register_Ledger(Common_Conn, request, true);
        Common_Conn.execute(Date_Wise_Trial_Balance_Sql(request.owner, Year_Db_Name));
    });
    return {outstanding, dtb};
}

struct Year_Figures {
    int documents = 0, company = 0;
    QString database;
    double aggregate = 0;
    std::vector<Action> actions, builds;
};

Year_Figures Measure(int documents, int company, test::Box_Answers &boxes)
{
    Year_Figures y;
    y.documents = documents;
    y.company = company;
    const QString database = test::Open_Year_Database(QStringLiteral("D%1").arg(company, 3, 10, QLatin1Char('0')) + QStringLiteral("2019"));
    y.database = database;
    Set_Session(company);
    test::Workload_Counts counts;
    const double written = test::Seconds([&] { counts = Write_Year(documents); });
    std::printf("\nyear of %d documents: %lld documents, %lld voucher lines and settlements written in %.1f s\n", documents,
                counts.documents, counts.lines, written);
    y.aggregate = test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(database));
    std::printf("plain aggregate (sum per ledger of every posting): %.4f s\n", y.aggregate);
    y.actions = bench::Voucher_Actions(5, Customer, qPrintable(Bill_Key));
    for (const Action &a : Invoice_Actions(5, boxes))
        y.actions.push_back(a);
    y.builds = Builds(2);
    // The counts the windows show, each the best of five on its own: the
    // year's vouchers (at the voucher window's open and after a save), the
    // invoices of the kind (the invoice window's open, save and delete) and
    // the bills of the find list as it opens.
    auto count = [](const QString &sql) { return Best(5, nullptr, [&] { Year_Conn.scalar(sql); }); };
    const double vouchers = count(QStringLiteral("select count(autotrno) from mast_tra"));
    const double invoices = count(QStringLiteral("select count(*)  from Inv_Mast Where EntryMode = 2 And BillMode = 1"));
    const double listed = count(Paged_Count_Sql(Bill_List_Pages(QStringLiteral("Inv_Mast"), QStringLiteral("EntryMode = 2 And BillMode = 1")), QString()));
    std::printf("  the record counts alone: vouchers %.4f s, invoices of the kind %.4f s, the find list's bills %.4f s\n", vouchers,
                invoices, listed);
    for (Action &a : y.actions) {
        const QString name = QLatin1String(a.name);
        if (name == QLatin1String("voucher window opened") || name == QLatin1String("voucher saved"))
            a.counted = vouchers;
        else if (name == QLatin1String("invoice window opened") || name == QLatin1String("invoice saved")
                 || name == QLatin1String("invoice deleted"))
            a.counted = invoices;
        else if (name == QLatin1String("invoice found by number"))
            a.counted = listed;
    }
    for (const std::vector<Action> *list : {&y.actions, &y.builds})
        for (const Action &a : *list)
            std::printf("  %-50s %8.4f s = %6.3f x the plain aggregate\n", a.name, a.seconds,
                        y.aggregate > 0 ? a.seconds / y.aggregate : 0.0);
    std::fflush(stdout);
    return y;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int large = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int small = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2000;
    int status = 0;
    try {
        test::Use_Test_Databases();
        test::Box_Answers boxes;
        Invoice_Form::Set_Series_Picker([] { Bill_Series = QStringLiteral("A"); });
        Set_Lookup_Window_Opener([] { Clear_Help_Values(); });
        const int middle = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0;
        const Year_Figures a = Measure(small, 1, boxes);
        const Year_Figures m = middle > 0 ? Measure(middle, 3, boxes) : a;
        const Year_Figures b = Measure(large, 2, boxes);
        const double growth = double(large) / m.documents;
        // What the builds grow by is taken from timings of the two years made
        // in turn, a round each, the best of three: on a shared machine the
        // years' own timings, minutes apart, carry the load of their moment.
        Year_Figures before = m, after = b;
        for (int round = 0; round < 3; ++round)
            for (Year_Figures *y : {&before, &after}) {
                Set_Session(y->company);
                Year_Conn.open(test::Server_Params(y->database));
                Year_Db_Name = y->database;
                const double aggregate = test::Aggregate_Seconds(Year_Conn, test::Plain_Aggregate_Sql(y->database));
                y->aggregate = round == 0 ? aggregate : std::min(y->aggregate, aggregate);
                const std::vector<Action> builds = Builds(1);
                for (size_t i = 0; i < builds.size() && i < y->builds.size(); ++i)
                    y->builds[i].seconds = round == 0 ? builds[i].seconds : std::min(y->builds[i].seconds, builds[i].seconds);
            }
        std::printf("\n%-50s %10s %10s %8s %8s  %s\n", "action", "small s", "large s", "x small", "x aggr.", "target");
        for (size_t i = 0; i < a.actions.size() && i < b.actions.size(); ++i) {
            const double x = a.actions[i].seconds > 0 ? b.actions[i].seconds / a.actions[i].seconds : 0;
            std::printf("%-50s %10.4f %10.4f %8.2f %8.3f  within 2 x of the small year: %s\n", a.actions[i].name, a.actions[i].seconds,
                        b.actions[i].seconds, x, b.aggregate > 0 ? b.actions[i].seconds / b.aggregate : 0.0, x <= 2 ? "met" : "NOT met");
        }
        // What the exact counts take, which grow with the year by their
        // nature, told apart from the rest of each action.
        std::printf("\nthe same less the record counts each shows:\n");
        for (size_t i = 0; i < a.actions.size() && i < b.actions.size(); ++i) {
            if (b.actions[i].counted <= 0)
                continue;
            const double small = std::max(0.0, a.actions[i].seconds - a.actions[i].counted);
            const double large = std::max(0.0, b.actions[i].seconds - b.actions[i].counted);
            std::printf("%-50s %10.4f %10.4f %8.2f   (counts %.4f s and %.4f s)\n", a.actions[i].name, small, large,
                        small > 0 ? large / small : 0.0, a.actions[i].counted, b.actions[i].counted);
        }
        // The builds grow with the year: linearly is the most they may.
        const double allowed = growth * 4.5 / 4;
        std::printf("the builds of the year of %d documents and the large one, timed in turn (best of three rounds):\n", m.documents);
        for (size_t i = 0; i < before.builds.size() && i < after.builds.size(); ++i) {
            const double x = before.builds[i].seconds > 0 ? after.builds[i].seconds / before.builds[i].seconds : 0;
            std::printf("%-50s %10.4f %10.4f %8.2f %8.3f  grows at most %.1f x for %.0f x the documents: %s\n", before.builds[i].name,
                        before.builds[i].seconds, after.builds[i].seconds, x, after.aggregate > 0 ? after.builds[i].seconds / after.aggregate : 0.0,
                        allowed, growth, x <= allowed ? "met" : "NOT met");
        }
        std::printf("%-50s %10.4f %10.4f %8.2f\n", "plain aggregate", before.aggregate, after.aggregate,
                    before.aggregate > 0 ? after.aggregate / before.aggregate : 0.0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_actions: %s\n", e.what());
        status = 1;
    }
    if (!qEnvironmentVariableIsSet("BENCH_KEEP"))
        test::Drop_Test_Databases();
    return status;
}
