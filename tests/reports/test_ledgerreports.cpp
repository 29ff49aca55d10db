// The ledger window's documents over a built temporary ledger: the running
// balance from the account's opening, the books, the daily book, the bank
// list, the checklist and the journal register, laid out and read back from
// their PDFs.
#include "ledger_fixture.h"

#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "reports/ledger/ledgerreports.h"
#include "viewer/request.h"
#include "support/yeargen.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>

#include <iostream>

namespace {

class LedgerReports : public Ledger_Fixture {
protected:
    void SetUp() override
    {
        Ledger_Fixture::SetUp();
        Register_Ledger_Reports();
        Reset_Report_Instances();
        Ledger(1, "HDFC", "HDFC Bank", 1000, true, "B");
        Ledger(2, "R2", "Ramesh Traders", 0, false);
        Ledger(3, "S3", "Suresh Saw Mill", 0, false);
        Ledger(4, "C4", "Cash", 250, false, "C");
        Ledger(5, "IDLE", "Nothing At All", 0, true);
        Line("18A0000001", 1, "BR", QDate(2018, 5, 10), 1, 0, 2, "C", 600, "Cheque received", "11", "CQ600");
        Line("18B0000002", 1, "BP", QDate(2018, 5, 20), 0, 1, 3, "D", 400, "Paid for logs", "12", "CQ400");
    }

    // The busy year, with Cash, the first account, going on over the first page.
    static void Busy_Cash_Year()
    {
        for (const char *table : {"Master", "mast_trm"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Busy_Year();
        Year_Conn.exec("INSERT INTO mast_trm (autotrno, mauto, typetra, tr_date, db_acc, cr_acc, code, crdb, amount, tr_des, mtr_no, bankto_bank) "
                       "SELECT concat('18D', lpad(seq, 7, '0')), concat('18D', lpad(seq, 7, '0'), '001'), 'CR', "
                       "'2018-06-01' + INTERVAL (seq MOD 40) DAY, 4, NULL, IF(seq MOD 3 = 0, 3, 2), 'C', seq * 1.25, 'Cash sale', seq, 1 "
                       "FROM seq_1_to_90");
    }

    // A sale of 10,01,37,576.42 in the books of a year: the sales account, far
    // down the list of accounts, reaches past ten crore.
    static void Sale_Past_Ten_Crore()
    {
        Bill sale;
        sale.id = 2;
        sale.party = 2;
        sale.account = 8;
        sale.date = At(2018, 11, 15);
        sale.number = "S-2";
        sale.net = 100137576.42;
        Add_Bill("Inv_Mast", sale);
    }

    // Every text of a layout as placed: its page, object, text, box and size.
    static QStringList Placed(const report::Layout &l)
    {
        QStringList out;
        for (int p = 0; p < l.pages.size(); ++p)
            for (const report::PageItem &item : l.pages[p].items)
                out << QStringLiteral("%1|%2|%3|%4,%5,%6,%7|%8pt")
                           .arg(p)
                           .arg(item.object, item.text)
                           .arg(item.rect.x())
                           .arg(item.rect.y())
                           .arg(item.rect.width())
                           .arg(item.rect.height())
                           .arg(item.fontSize);
        return out;
    }

    // The figures of a layout drawn under the ledgers' body size.
    static QStringList Figures_Under_Body_Size(const report::Layout &l)
    {
        static const QRegularExpression figure(QStringLiteral("^\\s*-?[0-9][0-9,]*\\.[0-9]{2}( Dr| Cr)?\\s*$"));
        QStringList out;
        for (int p = 0; p < l.pages.size(); ++p)
            for (const report::PageItem &item : l.pages[p].items)
                if (figure.match(item.text).hasMatch() && item.fontSize < 8)
                    out << QStringLiteral("page %1: %2 \"%3\" at %4 pt").arg(p + 1).arg(item.object, item.text).arg(item.fontSize);
        return out;
    }

    static report::Layout Preview(const QString &key)
    {
        Report_Key = key;
        RepForm form;
        form.Load();
        return form.viewer()->layout();
    }

    static QStringList All(const report::Layout &l, const QString &object)
    {
        QStringList out;
        for (const report::Page &p : l.pages)
            out << p.texts(object);
        return out;
    }

    // The text of a PDF as Ghostscript reads it back; empty without Ghostscript.
    static QString Pdf_Text(const report::Layout &l, const QString &name)
    {
        const QString path = QDir(test::Temp_Folder()).filePath(name);
        report::Write_Pdf(l, path);
        const QString gs = QStandardPaths::findExecutable("gs");
        if (gs.isEmpty())
            return QString();
        QProcess p;
        p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    static void Expect_In(const QString &text, const QStringList &expected)
    {
        if (text.isEmpty())
            GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
        for (const QString &e : expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << "\n" << text.toStdString();
    }
};

TEST_F(LedgerReports, TheGeneralLedgerRunsTheBalanceFromTheOpening)
{
    Year_Conn.exec("UPDATE mast_trm SET tr_des = 'Cheque received against the bills of the first quarter for sawn teak and sal "
                   "sleepers' WHERE autotrno = '18A0000001'");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    const report::Layout l = Preview("GLSimple");
    ASSERT_EQ(l.pages.size(), 1);
    const report::Page &p = l.pages[0];
    EXPECT_EQ(p.texts("CompanyName"), QStringList{"Shree Ram Timber"});
    EXPECT_EQ(p.texts("Period"), QStringList{"From Date : 01/04/2018  To Date : 31/03/2019"});
    EXPECT_EQ(p.texts("AccountText"), QStringList{"[HDFC]  HDFC Bank"}); // an account with nothing is left out
    EXPECT_EQ(p.texts("OpeningBalance"), QStringList{"1,000.00 Dr"});
    EXPECT_EQ(p.texts("Debit"), (QStringList{"600.00", ""}));
    EXPECT_EQ(p.texts("Credit"), (QStringList{"", "400.00"}));
    EXPECT_EQ(p.texts("Balance"), (QStringList{"1,600.00 Dr", "1,200.00 Dr"}));
    EXPECT_EQ(p.texts("MonthCaption"), QStringList{"Total of May 2018"});
    EXPECT_EQ(p.texts("ClosingBalance"), QStringList{"1,200.00 Dr"});
    // A particular wider than its column is set at the ledger's own size,
    // wrapped at its blanks, its words in order.
    EXPECT_GT(p.texts("EntryText").size(), 2) << p.texts("EntryText").join('|').toStdString();
    EXPECT_TRUE(p.texts("EntryText").join(' ').simplified().startsWith("[R2] Ramesh Traders Cheque received against the bills of the first quarter "
                                                                       "for sawn teak and sal sleepers"))
        << p.texts("EntryText").join('|').toStdString();
    for (const report::PageItem &it : p.items) {
        if (it.object == QLatin1String("EntryText"))
            EXPECT_EQ(it.fontSize, 8) << it.text.toStdString();
    }

    Expect_In(Pdf_Text(l, "ledger.pdf"), {"Shree Ram Timber", "LEDGER", "[HDFC] HDFC Bank", "Opening Balance", "1,000.00 Dr",
                                         "600.00", "400.00", "1,600.00 Dr", "1,200.00 Dr", "Closing Balance", "Page 1"});
}

// A firm's largest figures: an account brought in at 99 crore and lines of
// 9,99,99,999.99. The ledger reads how far its figures reach from the
// temporary ledger before its first row, and prints every amount, total
// and balance whole at its body size.
TEST_F(LedgerReports, AtAFirmsLimitsTheGeneralLedgerPrintsEveryFigureAtItsBodySize)
{
    Ledger(6, "CRORE", "Crore Timber Depot", 999999999.99, true);
    Line("18A0000005", 1, "BR", QDate(2018, 6, 1), 6, 0, 2, "C", 99999999.99, "Forest lot", "15");
    Line("18A0000006", 1, "BR", QDate(2018, 6, 2), 6, 0, 2, "C", 99999999.99, "Forest lot", "16");
    Line("18B0000007", 1, "BP", QDate(2018, 6, 3), 0, 6, 3, "D", 99999999.99, "Logs returned", "17");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    const Ledger_Reach reach = Read_Ledger_Reach(Common_Conn, Workstation_Key());
    EXPECT_DOUBLE_EQ(reach.line, 99999999.99);
    EXPECT_NEAR(reach.total, 199999999.98, 0.001);
    EXPECT_NEAR(reach.balance, 999999999.99 + 199999999.98, 0.001);

    const report::Layout l = Preview("GLSimple");
    EXPECT_TRUE(All(l, "Balance").contains("1,099,999,999.98 Dr")) << All(l, "Balance").join('|').toStdString();
    int figures = 0;
    for (const report::Page &p : l.pages)
        for (const report::PageItem &it : p.items)
            if (QStringList{"Debit", "Credit", "Balance", "MonthDebit", "MonthCredit", "AccountDebit", "AccountCredit", "OpeningBalance",
                            "ClosingBalance"}
                    .contains(it.object)
                && !it.text.trimmed().isEmpty()) {
                ++figures;
                EXPECT_EQ(it.fontSize, 8) << it.object.toStdString() << " " << it.text.toStdString();
            }
    EXPECT_GT(figures, 12);
}

// "Chq. No" prints a line's cheque number; a line whose number column holds
// its voucher's own number (as every line but a cheque's is numbered when
// keyed), or nothing, has no cheque number.
TEST_F(LedgerReports, TheChequeColumnPrintsTheChequeNumberAndNothingForTheVouchersOwnNumber)
{
    Line("18A0000003", 1, "BR", QDate(2018, 5, 22), 1, 0, 2, "C", 50, "Cash deposited", "13", "13");
    Line("18A0000004", 1, "BR", QDate(2018, 5, 23), 1, 0, 2, "C", 60, "Nothing keyed", "14", "");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    const report::Layout l = Preview("GLSimple");
    EXPECT_EQ(All(l, "EntryNumber"), (QStringList{"11", "12", "13", "14"}));
    EXPECT_EQ(All(l, "EntryCheque"), (QStringList{"CQ600", "CQ400", "", ""}));
}

// The general ledger as the window shows it: the first accounts built on
// their own and shown while the whole build is made on a connection of its
// own, the rest read from that. Its pages are those of the whole build read
// at once, however far the first accounts reach, for a year and a period.
TEST_F(LedgerReports, TheGeneralLedgerShownWhileItIsBuiltHasThePagesOfTheWholeBuild)
{
    Busy_Cash_Year();
    auto texts = [](const report::Layout &l) {
        QStringList out;
        for (int p = 0; p < l.pages.size(); ++p)
            for (const report::PageItem &item : l.pages[p].items)
                out << QStringLiteral("%1|%2|%3|%4,%5").arg(p).arg(item.object, item.text).arg(item.rect.x()).arg(item.rect.y());
        return out;
    };
    struct Case {
        Ledger_Head reach;
        size_t firstAccounts; // built on their own; 11: the whole build at once
    };
    // The first account's first day or its first fifty lines, whole first
    // accounts, every account at once.
    const Case cases[] = {{{1, 1}, 1}, {{50, 64}, 1}, {{1000, 3}, 3}, {{1000, 64}, 11}};
    for (const QDate &from : {QDate(2018, 4, 1), QDate(2018, 6, 1)}) {
        // Here the join buffer holds a row at a time, on the whole build's
        // own connection every row: the entries of a day keep their order.
        Common_Conn.exec("SET SESSION join_cache_level = 0");
        Build(from, QDate(2019, 3, 31));
        // The ledger, and the books the same build's rows make.
        for (const char *key : {"GLSimple", "CashBook", "DailyBankCash"}) {
            const QStringList whole = texts(Preview(key));
            ASSERT_GT(whole.filter(QRegularExpression("^1\\|")).size(), 0) << key << ": more than one page";
            for (const Case &c : cases) {
                Keep_General_Ledger_Rows(General_Ledger_Rows(Common_Conn, Request(from, QDate(2019, 3, 31)), Ledger_Window_Options(), c.reach));
                EXPECT_EQ(Balances().size(), c.firstAccounts) << c.reach.rows << "/" << c.reach.accounts;
                EXPECT_EQ(texts(Preview(key)), whole) << key << " " << c.reach.rows << "/" << c.reach.accounts << " from "
                                                      << from.toString().toStdString();
            }
            Build(from, QDate(2019, 3, 31));
        }
    }
    // One busy account alone, as its own ledger: its first days are built
    // on their own, and the pages are still the whole build's.
    Year_Conn.exec("UPDATE Master SET branchstr = IF(Autotrno = 4, 'Z', NULL)");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    const QStringList whole = texts(Preview("GLSimple"));
    const qsizetype wholeRows = Rows().size();
    ASSERT_GT(whole.filter(QRegularExpression("^1\\|")).size(), 0) << "more than one page";
    Keep_General_Ledger_Rows(General_Ledger_Rows(Common_Conn, Request(QDate(2018, 4, 1), QDate(2019, 3, 31)), Ledger_Window_Options(),
                                                 Ledger_Head{50, 64}));
    EXPECT_LT(Rows().size(), wholeRows) << "the account's whole year was built before its first page";
    EXPECT_EQ(texts(Preview("GLSimple")), whole);
    Common_Conn.exec("SET SESSION join_cache_level = DEFAULT");
}

// The reach the ledgers size their figure columns by, read from the books
// before anything is built, is the one the built temporary ledger gives:
// for a year of every kind of document, a period whose balances come from
// earlier documents, and accounts left unmarked (their tax and charge rows
// left out).
TEST_F(LedgerReports, TheReachReadFromTheBooksIsTheBuiltLedgersReach)
{
    for (const char *table : {"Master", "mast_trm"})
        Year_Conn.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    Busy_Year();
    Sale_Past_Ten_Crore();
    const struct {
        const char *name;
        QDate from, to;
        const char *marked; // SQL condition on Master; empty: every account
    } cases[] = {{"the whole year", QDate(2018, 4, 1), QDate(2019, 3, 31), ""},
                 {"from June", QDate(2018, 6, 1), QDate(2019, 3, 31), ""},
                 {"June alone", QDate(2018, 6, 1), QDate(2018, 6, 30), ""},
                 {"the parties and the bank alone", QDate(2018, 4, 1), QDate(2019, 3, 31), "Autotrno IN (1, 2, 3)"},
                 {"the taxes, charges and purchases alone", QDate(2018, 6, 1), QDate(2019, 3, 31), "Autotrno IN (6, 7, 9)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Year_Conn.exec(*c.marked ? QStringLiteral("UPDATE Master SET branchstr = IF(%1, 'Z', NULL)").arg(QLatin1String(c.marked))
                                 : QStringLiteral("UPDATE Master SET branchstr = 'Z'"));
        // Read as a large year's voucher lines are, in parts by their key,
        // here of about a line each.
        const Ledger_Reach books = Read_Books_Reach(Common_Conn, Request(c.from, c.to), Ledger_Window_Options());
        const Ledger_Reach parted = Read_Books_Reach(Common_Conn, Request(c.from, c.to), Ledger_Window_Options(), 1);
        Build(c.from, c.to);
        const Ledger_Reach built = Read_Ledger_Reach(Common_Conn, Workstation_Key());
        EXPECT_GT(built.line, 0);
        for (const Ledger_Reach &read : {books, parted}) {
            EXPECT_NEAR(read.line, built.line, 0.001);
            EXPECT_NEAR(read.total, built.total, 0.001);
            EXPECT_NEAR(read.balance, built.balance, 0.001);
            EXPECT_EQ(read.number, built.number);
        }
    }
}

// The general ledger, the cash book and the daily book as the window shows
// them, Cash's first days built on their own, over a year whose sales
// account, after them, reaches past ten crore: each prints as the same
// ledger built whole, page for page, every text at the same place and
// size, and every figure at the body size.
TEST_F(LedgerReports, ALedgerShownWhileItIsBuiltPrintsAsTheSameLedgerBuiltWhole)
{
    Busy_Cash_Year();
    Sale_Past_Ten_Crore();
    Common_Conn.exec("SET SESSION join_cache_level = 0");
    const QDate from(2018, 4, 1), to(2019, 3, 31);
    for (const char *key : {"GLSimple", "CashBook", "DailyBankCash"}) {
        SCOPED_TRACE(key);
        Build(from, to);
        const report::Layout whole = Preview(key);
        Keep_General_Ledger_Rows(General_Ledger_Rows(Common_Conn, Request(from, to), Ledger_Window_Options(), Ledger_Head{50, 64}));
        ASSERT_EQ(Balances().size(), 1u) << "Cash's first days built on their own";
        const report::Layout shown = Preview(key);
        EXPECT_EQ(shown.pages.size(), whole.pages.size());
        EXPECT_EQ(Placed(shown).join('\n').toStdString(), Placed(whole).join('\n').toStdString());
        EXPECT_GE(Placed(shown).filter(QStringLiteral("|100,137,576.42|")).size(), 2);
        const QStringList small = Figures_Under_Body_Size(shown);
        EXPECT_TRUE(small.isEmpty()) << small.size() << " figures, the first:\n" << small.mid(0, 6).join('\n').toStdString();
    }
    Common_Conn.exec("SET SESSION join_cache_level = DEFAULT");
}

// Run by hand (--gtest_also_run_disabled_tests; LEDGER_DOCUMENTS sets the
// size, 100,000 documents when unset), not with the others: the same over a
// generated year, each ledger as the window shows it and built whole. It
// prints for each the pages of both, the pages that differ and the figures
// under the body size, beside the same laid out as 1.6.7 sized its columns
// (by the rows built when the ledger was shown, everyday figures at least),
// and the seconds from the request to the first page as the window shows
// it, and those of the reach's read from the books alone (part of them).
TEST_F(LedgerReports, DISABLED_AGeneratedYearShownWhileItIsBuiltPrintsAsTheSameYearBuiltWhole)
{
    const QString name = Year_Name();
    Year_Conn.close();
    Make_Year_Database(name);
    Year_Conn.open(test::Server_Params(name));
    test::Year_Plan plan;
    if (const int documents = qEnvironmentVariableIntValue("LEDGER_DOCUMENTS"))
        plan.documents = documents;
    const test::Year_Made made = test::Generate_Year(Year_Conn, plan);
    Year_Conn.execute(QStringLiteral("ANALYZE TABLE mast_trm, Inv_Mast, Pur_Mast, Master"));
    std::cout << made.documents << " documents, " << made.postings << " postings, " << made.ledgers << " ledgers\n";
    struct Laid_Out {
        QVector<QByteArray> pages; // each page's texts as placed, as one digest
        int small = 0;             // figures under the body size
        double first = 0;          // seconds from the request to the first page
    };
    const QDate from(2018, 4, 1), to(2019, 3, 31);
    const auto layOut = [&](const char *key, const std::function<Ledger_Read()> &request) {
        QElapsedTimer clock;
        clock.start();
        Keep_General_Ledger_Rows(request());
        Report_Key = QLatin1String(key);
        RepForm form;
        form.Load();
        Laid_Out out;
        out.first = clock.elapsed() / 1000.0;
        const report::Layout &l = form.viewer()->layout();
        for (const report::Page &page : l.pages) {
            report::Layout one;
            one.pages = {page};
            out.pages << QCryptographicHash::hash(Placed(one).join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1);
        }
        out.small = int(Figures_Under_Body_Size(l).size());
        return out;
    };
    const auto differ = [](const Laid_Out &a, const Laid_Out &b) {
        int n = int(std::abs(a.pages.size() - b.pages.size()));
        for (int p = 0; p < std::min(a.pages.size(), b.pages.size()); ++p)
            n += a.pages[p] != b.pages[p];
        return n;
    };
    // 1.6.7's columns: the reach of the rows built so far, everyday figures at least.
    const auto earlier = [](const Ledger_Reach &r) {
        const Ledger_Reach least;
        return Ledger_Reach{std::max(r.line, least.line), std::max(r.total, least.total), std::max(r.balance, least.balance),
                            std::max(r.number, least.number)};
    };
    const auto builtWhole = [&](bool asEarlier) {
        return [&, asEarlier] {
            Build(from, to);
            Ledger_Read read{[] { return Common_Conn.executeStreamed(Ledger_Report_Sql(Workstation_Key())); }, std::nullopt};
            if (asEarlier)
                read.reach = earlier(Read_Ledger_Reach(Common_Conn, Workstation_Key()));
            return read;
        };
    };
    const auto shownWhileBuilt = [&](bool asEarlier) {
        return [&, asEarlier] {
            Ledger_Read read = General_Ledger_Rows(Common_Conn, Request(from, to), Ledger_Window_Options());
            if (asEarlier)
                read.reach = earlier(Read_Ledger_Reach(Common_Conn, Workstation_Key()));
            return read;
        };
    };
    QElapsedTimer clock;
    clock.start();
    Read_Books_Reach(Common_Conn, Request(from, to), Ledger_Window_Options());
    std::cout << "the reach read from the books in " << clock.elapsed() / 1000.0 << " s\n";
    for (const char *key : {"GLSimple", "CashBook", "DailyBankCash"}) {
        SCOPED_TRACE(key);
        const Laid_Out whole = layOut(key, builtWhole(false)), shown = layOut(key, shownWhileBuilt(false));
        const Laid_Out wholeBefore = layOut(key, builtWhole(true)), shownBefore = layOut(key, shownWhileBuilt(true));
        std::cout << key << ": shown while built " << shown.pages.size() << " pages, built whole " << whole.pages.size() << ", "
                  << differ(shown, whole) << " pages differ, figures under the body size " << shown.small << " and " << whole.small
                  << ", first page in " << shown.first << " s; as 1.6.7 sized its columns: " << shownBefore.pages.size() << " and "
                  << wholeBefore.pages.size() << " pages, " << differ(shownBefore, wholeBefore) << " differ, " << shownBefore.small
                  << " and " << wholeBefore.small << " figures under the body size\n";
        EXPECT_EQ(differ(shown, whole), 0);
        EXPECT_EQ(shown.small, 0);
        EXPECT_EQ(whole.small, 0);
    }
    Year_Conn.close();
    Make_Year_Database(name);
    Year_Conn.open(test::Server_Params(name));
}

// A receipt saved after the first accounts' rows were built and before the
// whole build read the books: page 1 was laid out without it, the rest
// would have had its other row. The document is laid out anew from the
// whole build's rows, so that it holds the receipt whole, as a build made
// after the save shows it; with nothing saved between, nothing is laid out
// twice.
TEST_F(LedgerReports, AReceiptSavedBetweenTheFirstAccountsAndTheWholeBuildIsInTheLedgerWhole)
{
    Busy_Cash_Year();
    auto texts = [](const report::Layout &l) {
        QStringList out;
        for (int p = 0; p < l.pages.size(); ++p)
            for (const report::PageItem &item : l.pages[p].items)
                out << QStringLiteral("%1|%2|%3").arg(p).arg(item.object, item.text);
        return out;
    };
    const QString year = QLatin1Char('`') + Year_Db_Name + QLatin1Char('`');
    struct Case {
        const char *name;
        bool saved;
        int restarts;
    };
    for (const Case &c : {Case{"nothing saved between", false, 0}, Case{"a cash receipt from Suresh saved between", true, 1}}) {
        SCOPED_TRACE(c.name);
        Whole_Ledger_Build::Before_Build() = [&](db::Connection &conn) {
            if (c.saved)
                conn.exec("INSERT INTO " + year + ".mast_trm (autotrno, mauto, typetra, tr_date, db_acc, cr_acc, code, crdb, amount, "
                          "tr_des, mtr_no, bankto_bank) VALUES ('18E0000001', '18E0000001001', 'CR', '2018-06-01', 4, NULL, 3, 'C', "
                          "777.5, 'Saved meanwhile', '91', 1)");
        };
        Keep_General_Ledger_Rows(
            General_Ledger_Rows(Common_Conn, Request(QDate(2018, 4, 1), QDate(2019, 3, 31)), Ledger_Window_Options(), Ledger_Head{50, 64}));
        EXPECT_EQ(Balances().size(), 1u) << "Cash's first days built on their own";
        Report_Key = "GLSimple";
        RepForm form;
        form.Load();
        const QStringList shown = texts(form.viewer()->layout());
        const int restarts = form.viewer()->layoutRestarts();
        Whole_Ledger_Build::Before_Build() = nullptr;
        // The books as they stand now, built at once.
        Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
        EXPECT_EQ(shown, texts(Preview("GLSimple")));
        EXPECT_EQ(shown.filter("777.50").size(), c.saved ? 2 : 0) << "the receipt's two rows, Cash's and Suresh's";
        EXPECT_EQ(restarts, c.restarts);
    }
    Whole_Ledger_Build::Before_Build() = nullptr;
}

TEST_F(LedgerReports, ATaxRowOfAnUnmarkedAccountStaysOutOfTheLedger)
{
    Ledger(6, "T6", "CGST", 0, false);
    Ledger(7, "P7", "Purchases", 0, false);
    Tax_Class(1, 6, 0, 0);
    Bill b;
    b.id = 1;
    b.party = 1;
    b.account = 7;
    b.date = At(2018, 6, 1);
    b.number = "P-1";
    b.net = 118;
    b.taxClass = 1;
    b.tax[0] = 18;
    Add_Bill("Pur_Mast", b);
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    // Not even built: a book of few accounts would otherwise write the taxes
    // of every bill of the year.
    EXPECT_TRUE(Rows_Of(6).isEmpty());
    const report::Layout l = Preview("GLSimple");
    EXPECT_EQ(All(l, "AccountText"), QStringList{"[HDFC]  HDFC Bank"});
    EXPECT_EQ(All(l, "ClosingBalance"), QStringList{"1,082.00 Dr"});
}

TEST_F(LedgerReports, EachLedgerStartsAPageWhenAsked)
{
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno IN (2, 3)");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    EXPECT_EQ(Preview("GLSimple").pages.size(), 1);
    Report_Instance("Ledger").setFormulaText(17, "1");
    report::Report &rep = Report_Instance("Ledger");
    rep.DiscardSavedData();
    const report::Layout l = rep.run();
    ASSERT_EQ(l.pages.size(), 3);
    EXPECT_EQ(l.pages[1].texts("AccountText"), QStringList{"[R2]  Ramesh Traders"});
    // The closing balance is left out when it is not asked for.
    rep.setFormulaText(14, "'N'");
    EXPECT_TRUE(All(rep.run(), "ClosingBalance").isEmpty());
}

TEST_F(LedgerReports, TheSummaryAndMonthWiseLedgersTotalEachAccount)
{
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno IN (2, 4)");
    Line("18A0000003", 1, "BR", QDate(2018, 6, 1), 1, 0, 2, "C", 50, "More");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31));
    report::Layout l = Preview("SumLed");
    EXPECT_EQ(All(l, "AcCode"), (QStringList{"C4", "HDFC", "R2"}));
    EXPECT_EQ(All(l, "Opening"), (QStringList{"250.00 Dr", "1,000.00 Dr", "0.00 Dr"}));
    EXPECT_EQ(All(l, "AccountDebit"), (QStringList{"", "650.00", ""}));
    EXPECT_EQ(All(l, "AccountCredit"), (QStringList{"", "400.00", "650.00"}));
    EXPECT_EQ(All(l, "Closing"), (QStringList{"250.00 Dr", "1,250.00 Dr", "650.00 Cr"}));
    EXPECT_EQ(All(l, "TotalDebit"), QStringList{"650.00"});
    EXPECT_EQ(All(l, "Period"), QStringList{"From Date: 01/04/2018 To Date : 31/03/2019"});

    l = Preview("MonthlyLedger");
    EXPECT_EQ(All(l, "MonthText"), (QStringList{"May 2018", "June 2018", "May 2018", "June 2018"}));
    EXPECT_EQ(All(l, "MonthBalance"), (QStringList{"1,200.00 Dr", "1,250.00 Dr", "600.00 Cr", "650.00 Cr"}));
}

TEST_F(LedgerReports, TheCashBookPrintsReceiptsAndPaymentsWithTheBalance)
{
    Year_Conn.exec("UPDATE Master SET branchstr = NULL WHERE Autotrno = 1");
    Year_Conn.exec("UPDATE Master SET branchstr = 'Z' WHERE Autotrno = 4");
    Line("18C0000004", 1, "CR", QDate(2018, 7, 1), 4, 0, 2, "C", 125.5, "Cash sale");
    Line("18D0000005", 1, "CP", QDate(2018, 7, 3), 0, 4, 3, "D", 75.25, "Wages");
    Build(QDate(2018, 7, 1), QDate(2018, 7, 31));
    report::Report &book = Report_Instance("BCLedger");
    book.setFormulaText(19, Formula_Date_Time(QDate(2018, 7, 1)));
    book.setFormulaText(20, Formula_Date_Time(QDate(2018, 7, 31)));
    const report::Layout l = Preview("CashBook");
    EXPECT_EQ(All(l, "Title"), QStringList{"Cash Book"});
    EXPECT_EQ(All(l, "Balance"), (QStringList{"375.50 Dr", "300.25 Dr"}));
    Expect_In(Pdf_Text(l, "cashbook.pdf"), {"Cash Book", "[C4] Cash", "Opening Balance", "250.00 Dr", "Receipt", "Payment",
                                           "125.50", "75.25", "Closing Balance", "300.25 Dr"});
}

TEST_F(LedgerReports, TheDailyBookOpensAndClosesEachDay)
{
    Line("18A0000006", 1, "BR", QDate(2018, 5, 10), 1, 0, 3, "C", 100, "Same day");
    Build(QDate(2018, 5, 1), QDate(2018, 5, 31));
    Report_Title = "From 01/05/2018 To 31/05/2018";
    const report::Layout l = Preview("DailyBankCash");
    EXPECT_EQ(All(l, "Title"), QStringList{"From 01/05/2018 To 31/05/2018"});
    EXPECT_EQ(All(l, "YearText"), QStringList{"Year : 2018-2019"});
    EXPECT_EQ(All(l, "DayText"), (QStringList{"10/05/2018", "20/05/2018"}));
    EXPECT_EQ(All(l, "DayOpening"), (QStringList{"1,000.00 Dr", "1,700.00 Dr"}));
    EXPECT_EQ(All(l, "DayClosing"), (QStringList{"1,700.00 Dr", "1,300.00 Dr"}));
}

TEST_F(LedgerReports, TheBankListShowsEachBankFromItsBalanceBroughtForward)
{
    Ledger(8, "SBI", "State Bank", -300, true, "B");
    Year_Conn.exec("UPDATE mast_trm SET bank_flg = 1, bank_date = '2018-05-12' WHERE autotrno = '18A0000001'");
    Header("18A0000001", "BR", QDate(2018, 5, 10), 1, 0, "11", "Cheque received", 600);
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31), Ledger_Window_Options(), "Bank ReconC");
    const report::Layout l = Preview("Bank ReconC");
    EXPECT_EQ(All(l, "BankText"), (QStringList{"[HDFC]  HDFC Bank", "[IDLE]  Nothing At All", "[SBI]  State Bank"}));
    EXPECT_EQ(All(l, "Title"), QStringList{"Bank Reconsilation - Cleared "});
    EXPECT_EQ(All(l, "EntryDate"), QStringList{"12/05/2018"});
    EXPECT_EQ(All(l, "ClosingBalance"), (QStringList{"1,600.00 Dr", "0.00 Dr", "300.00 Cr"}));
    Expect_In(Pdf_Text(l, "bankreconc.pdf"), {"Bank Reconsilation - Cleared", "[HDFC] HDFC Bank", "Balance brought forward",
                                              "1,000.00 Dr", "600.00", "1,600.00 Dr", "[SBI] State Bank", "300.00 Cr"});
    // Another workstation's list is not this one's.
    Build_Ledger(Common_Conn, Request(QDate(2018, 4, 1), QDate(2019, 3, 31), "Bank ReconU", "other"), Ledger_Window_Options());
    EXPECT_EQ(All(Preview("Bank ReconU"), "EntryDate"), QStringList{"12/05/2018"});
    EXPECT_EQ(All(Preview("Bank ReconU"), "Title"), QStringList{"Bank Reconsilation - UnCleared "});
}

TEST_F(LedgerReports, TheJournalRegisterListsTheLinesOfItsPeriod)
{
    Line("18I0000009", 1, "MJ", QDate(2019, 1, 5), 5, 0, 2, "D", 70, "Adjust");
    Line("18I0000009", 2, "MJ", QDate(2019, 1, 5), 5, 0, 3, "C", 70, "Adjust");
    report::Report &rep = Report_Instance("Journal");
    Q_UNUSED(rep);
    Report_Key = "J/V";
    report::Report *bound = Bind_Report("J/V");
    ASSERT_NE(bound, nullptr);
    bound->setFormulaText(9, Journal_Date(QDate(2019, 1, 1)));
    bound->setFormulaText(10, Journal_Date(QDate(2019, 3, 31)));
    const report::Layout l = bound->run();
    EXPECT_EQ(All(l, "AcName"), (QStringList{"Ramesh Traders", "Suresh Saw Mill"}));
    EXPECT_EQ(All(l, "TotalDebit"), QStringList{"70.00"});
    EXPECT_EQ(All(l, "TotalCredit"), QStringList{"70.00"});
    EXPECT_EQ(Journal_Date(QDate(2019, 4, 1)), "date( 2019,04,01)");
}

TEST_F(LedgerReports, TheChecklistListsEachLineWithTheBillsItSettled)
{
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, BILL_NO, BILL_date, party, BILL_Amt) VALUES ('17P1', 'B-1', '2018-05-01', 2, 900)");
    Year_Conn.exec("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, party, rec_amt) VALUES "
                   "('18A0000001', '18A0000001001', '17P1', 'B-1', 2, 600)");
    Build(QDate(2018, 4, 1), QDate(2019, 3, 31), Ledger_Window_Options(), "ChkBankR");
    Report_Mode = "ChkBankR";
    const report::Layout l = Preview("ChkCashR");
    EXPECT_EQ(All(l, "Title"), QStringList{"CheckList Bank Receive"});
    EXPECT_EQ(All(l, "LineAmount"), QStringList{"600.00"});
    EXPECT_EQ(All(l, "BillNo"), QStringList{"B-1"});
    EXPECT_EQ(All(l, "Total"), QStringList{"600.00"});
}

} // namespace
