// Statements built while clerks save: workstations add, edit and delete
// sale invoices and purchase bills with their taxes and freight, and save
// bank receipts that settle part of a sale bill, while the ledger of every
// account, the day book of a busy day, the purchase and sale audit registers
// and the outstanding of the debtors are built again and again through their
// builders' own calls, and the ledger of
// every account as its window reads it (its first accounts built at once,
// the rest by a whole build on a connection of its own). Every build must
// hold each document whole or not at all: a bill with its party, account,
// tax and freight rows, debits equal to credits; a receipt's advance beside
// exactly the settlements it made. The saves' times with and without builds
// are printed; the books end sound.

#include "core/action.h"
#include "core/session.h"
#include "core/settings.h"
#include "invoices/invoicestore.h"
#include "invoices/settings.h"
#include "maintenance/live_documents.h"
#include "purchases/purchasestore.h"
#include "purchases/settings.h"
#include "receipt_steps.h"
#include "reports/ledger/ledgerbuild.h"
#include "reports/ledger/ledgerreports.h"
#include "reports/outstanding/outstanding.h"
#include "support/invariants.h"
#include "support/keyedyear.h"
#include "support/statementload.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QRandomGenerator>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

const QDate Busy_Day(2019, 6, 15);

struct Load_Books {
    qint64 bank = 0, sales = 0, purchases = 0, cgst = 0, sgst = 0, freight = 0;
    QStringList customers, suppliers; // codes
    QVector<qint64> customerIds, supplierIds;
};

QString Money(qint64 paise)
{
    return QString::number(paise / 100) + '.' + QString::number(paise % 100).rightJustified(2, '0');
}

// Taken in the order asked for, so that the workstations act in turn: a
// plain mutex let one workstation take it again and again while the others
// waited out the whole run, and their one action was timed as a save that
// long.
class Turns {
public:
    void lock()
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        const quint64 mine = m_next++;
        m_turn.wait(hold, [&] { return m_serving == mine; });
    }
    void unlock()
    {
        {
            const std::lock_guard<std::mutex> hold(m_mutex);
            ++m_serving;
        }
        m_turn.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_turn;
    quint64 m_next = 0, m_serving = 0;
};

// One clerk. The program's posting steps work on the open year's
// connection, so each action runs with that connection swapped for the
// workstation's own, one workstation at a time (a save is timed from its
// turn): the actions of the workstations meet the statements, not each
// other (test_workstations has them meet each other).
class Clerks {
public:
    explicit Clerks(const Load_Books &books) : m_books(books) {}

    void act(db::Connection &conn, int workstation, int turn)
    {
        const std::lock_guard<Turns> lock(m_turns);
        test::Action_Begins();
        Year_Conn.swap(conn);
        try {
            step(workstation, turn);
        } catch (...) {
            Year_Conn.swap(conn);
            throw;
        }
        Year_Conn.swap(conn);
    }

    int refused = 0;

private:
    struct Document {
        qint32 id;
        bool sale;
        int party;
    };

    void step(int workstation, int turn)
    {
        QRandomGenerator &dice = m_dice[workstation];
        const int pick = int(dice.bounded(100));
        if (m_documents.size() < 4 || pick < 35)
            Add(workstation, turn, dice.bounded(2) == 0);
        else if (pick < 60)
            Edit(m_documents[int(dice.bounded(m_documents.size()))], dice);
        else if (pick < 70)
            Delete(int(dice.bounded(m_documents.size())));
        else
            Receive(dice);
    }

    QDate Day(QRandomGenerator &dice) const
    {
        return dice.bounded(2) == 0 ? Busy_Day : QDate(2019, 4, 1).addDays(int(dice.bounded(360)));
    }

    // The header as the GST windows store it: the taxable amount, both
    // halves of the tax of rate class 1 and the freight of charge 1.
    static QString Amounts(QRandomGenerator &dice)
    {
        const qint64 taxable = 100000 + dice.bounded(5000000);
        const qint64 tax = taxable * 9 / 100, freight = 1000 + dice.bounded(90000);
        return QStringLiteral("NetAmount = %1, TaxAuto = 1, TAXAmt1 = %2, TAXAmt2 = %2, TAXAmt3 = 0, T1Auto = 1, T1AMT = %3")
            .arg(Money(taxable + 2 * tax + freight), Money(tax), Money(freight));
    }

    void Add(int workstation, int turn, bool sale)
    {
        QRandomGenerator &dice = m_dice[workstation];
        const qint32 id = 1 + workstation * 100000 + turn;
        const int party = int(dice.bounded(sale ? m_books.customerIds.size() : m_books.supplierIds.size()));
        const QString table = sale ? QStringLiteral("Inv_Mast") : QStringLiteral("Pur_Mast");
        Run_Action(Year_Conn, [&] {
            Year_Conn.exec(QStringLiteral("INSERT INTO %1 (Autotrno, ACAutotrno, PartyAuto, AcAuto, BillNo, BillDate) VALUES (%2, '%3', %4, %5, '%6', '%7')")
                               .arg(table)
                               .arg(id)
                               .arg(Year_Code + (sale ? 'S' : 'P') + QString::number(id).rightJustified(7, '0'))
                               .arg((sale ? m_books.customerIds : m_books.supplierIds)[party])
                               .arg(sale ? m_books.sales : m_books.purchases)
                               .arg(QStringLiteral("W%1-%2").arg(workstation).arg(turn), Day(dice).toString(Qt::ISODate)));
            Year_Conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE Autotrno = %3").arg(table, Amounts(dice)).arg(id));
            Post(sale, id);
        });
        m_documents.push_back({id, sale, party});
    }

    void Post(bool sale, qint32 id) { maintenancetest::Post_Live_Document(sale, id); }

    // Edit and Save: the postings taken back, the amounts rewritten, posted
    // again. A bill cut below what it has received is refused.
    void Edit(const Document &d, QRandomGenerator &dice)
    {
        const QString table = d.sale ? QStringLiteral("Inv_Mast") : QStringLiteral("Pur_Mast");
        try {
            Run_Action(Year_Conn, [&] {
                if (d.sale)
                    Take_Back_Invoice(Round_Wood_Gst_Settings(), d.id);
                else
                    Take_Back_Purchase(Gst_Purchase_Settings(), d.id);
                Year_Conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE Autotrno = %3").arg(table, Amounts(dice)).arg(d.id));
                Post(d.sale, d.id);
            });
        } catch (const db::DbError &e) {
            if (e.kind() != db::ErrorKind::Refused || e.code() != 0)
                throw;
            ++refused;
        }
    }

    void Delete(int at)
    {
        const Document d = m_documents[at];
        try {
            Run_Action(Year_Conn, [&] {
                if (d.sale)
                    Delete_Stored_Invoice(Round_Wood_Gst_Settings(), d.id);
                else
                    Delete_Stored_Purchase(Gst_Purchase_Settings(), d.id);
            });
            m_documents.removeAt(at);
        } catch (const db::DbError &e) {
            if (e.kind() != db::ErrorKind::Refused || e.code() != 0)
                throw;
            ++refused; // a settled bill stays
        }
    }

    // A bank receipt of a customer, saved by the voucher window's steps,
    // then half of it set against one of his bills with that much pending.
    void Receive(QRandomGenerator &dice)
    {
        const int party = int(dice.bounded(m_books.customerIds.size()));
        const qint64 paise = 50000 + dice.bounded(2000000);
        const Saved_Receipt r = Save_Bank_Receipt({QStringLiteral("HDFC"), m_books.customers[party], paise / 100.0, Day(dice), QStringLiteral("on account")});
        Run_Action(Year_Conn, [&] {
            const db::Recordset bill = Year_Conn.execute(
                QStringLiteral("SELECT Autotrno, BILL_NO FROM a_mast WHERE party = %1 AND PURCFLAG = 0 AND BILL_Amt - REC_AMT >= %2 ORDER BY Autotrno LIMIT 1 FOR UPDATE")
                    .arg(m_books.customerIds[party])
                    .arg(Money(paise / 2)));
            if (bill.isEmpty())
                return;
            const QString key = db::Recordset::toText(bill.valueAt(0, 0));
            Year_Conn.exec(QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, bautotrno, bill_no, plflag, party, rec_amt, kapatamt, tdsamt, tr_date, EntryType) "
                                          "VALUES ('%1', '%2', '%3', '%4', 'P', %5, %6, 0, 0, '%7', 'C')")
                               .arg(r.key, r.lineKey, key, db::Recordset::toText(bill.valueAt(0, 1)))
                               .arg(m_books.customerIds[party])
                               .arg(Money(paise / 2), r.receipt.date.toString(Qt::ISODate)));
            Year_Conn.exec(QStringLiteral("UPDATE a_mast SET REC_AMT = REC_AMT + %1 WHERE Autotrno = '%2'").arg(Money(paise / 2), key));
        });
    }

    const Load_Books &m_books;
    Turns m_turns;
    std::vector<QRandomGenerator> m_dice{QRandomGenerator(1901), QRandomGenerator(1902), QRandomGenerator(1903), QRandomGenerator(1904)};
    QVector<Document> m_documents;
};

class Statement_Load : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Open_Keyed_Year(31, 2019, QStringLiteral("Load Timbers"));
        Branch_Str = QStringLiteral("L");
        books.bank = test::Make_Ledger(QStringLiteral("HDFC"), QStringLiteral("HDFC BANK"), QStringLiteral("BANK"));
        Year_Conn.exec(QStringLiteral("UPDATE Master SET FlgType = 'B' WHERE Autotrno = %1").arg(books.bank));
        books.sales = test::Make_Ledger(QStringLiteral("SALES"), QStringLiteral("SALES A/C"), QStringLiteral("SALE"));
        books.purchases = test::Make_Ledger(QStringLiteral("PURCH"), QStringLiteral("PURCHASE A/C"), QStringLiteral("PUR"));
        books.cgst = test::Make_Ledger(QStringLiteral("CGST"), QStringLiteral("CGST 9%"), QStringLiteral("DUTY"));
        books.sgst = test::Make_Ledger(QStringLiteral("SGST"), QStringLiteral("SGST 9%"), QStringLiteral("DUTY"));
        books.freight = test::Make_Ledger(QStringLiteral("FRT"), QStringLiteral("FREIGHT"), QStringLiteral("IEXP"));
        for (int i = 1; i <= 4; ++i) {
            books.customers << QStringLiteral("CUST%1").arg(i);
            books.customerIds << test::Make_Ledger(books.customers.last(), QStringLiteral("Customer %1").arg(i), QStringLiteral("SDR"));
        }
        for (int i = 1; i <= 3; ++i) {
            books.suppliers << QStringLiteral("SUPP%1").arg(i);
            books.supplierIds << test::Make_Ledger(books.suppliers.last(), QStringLiteral("Supplier %1").arg(i), QStringLiteral("SCR"));
        }
        Year_Conn.exec(QStringLiteral("DELETE FROM FormMast"));
        Year_Conn.exec(QStringLiteral("INSERT INTO FormMast (Autotrno, Code, Name, Party_Autotrno, Party_Autotrno1, Party_Autotrno2) VALUES (1, 'G18', 'GST 18', %1, %2, 0)")
                           .arg(books.cgst)
                           .arg(books.sgst));
        Year_Conn.exec(QStringLiteral("DELETE FROM INVTAX"));
        Year_Conn.exec(QStringLiteral("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (1, 'FREIGHT', %1)").arg(books.freight));
        // Every account is in the statements.
        Year_Conn.exec(QStringLiteral("UPDATE Master SET branchstr = 'L'"));
    }

    QString Rows_Of_Ledger() const
    {
        return QStringLiteral(" FROM `") + Common_Db_Name + QStringLiteral("`.ledger WHERE WsKey = '") + db::Escape_Text(Workstation_Key()) + '\'';
    }

    // Each document of the build balanced, and with all its rows: a bill
    // its party, account, two tax and one freight rows (filed under each
    // account, or all under the bill's own account in an audit register,
    // whose build reads a bill's rows of every kind in one pass); a receipt
    // its bank and party rows.
    test::Statement_Check Ledger_Built(db::Connection &conn, const QDate &from, const QDate &to, const QString &mode,
                                       const Ledger_Build_Options &options = Ledger_Window_Options())
    {
        Build_Ledger(conn, Session_Build_Request(from, to, mode), options);
        test::Statement_Check check = test::Unbalanced_Documents(
            conn, QStringLiteral("SELECT CONCAT(typetra, ' ', autotrno), IFNULL(debit, 0), IFNULL(credit, 0)") + Rows_Of_Ledger());
        const db::Recordset rs = conn.execute(QStringLiteral("SELECT CONCAT(typetra, ' ', autotrno), COUNT(*), typetra") + Rows_Of_Ledger()
                                              + QStringLiteral(" GROUP BY typetra, autotrno"));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const int expected = db::Recordset::toText(rs.valueAt(r, 2)) == QLatin1String("BR") ? 2 : 5;
            if (rs.valueAt(r, 1).toInt() != expected)
                check.faults << QStringLiteral("%1 has %2 rows of its %3").arg(db::Recordset::toText(rs.valueAt(r, 0))).arg(rs.valueAt(r, 1).toInt()).arg(expected);
        }
        return check;
    }

    // The ledger of every account read as its window reads it, to its last
    // row: where the books changed between the first accounts' build and
    // the whole build, the rows begin again from the whole build's. Each
    // document's rows (by kind, number and day: two documents alike in all
    // three balance together as each does alone) balance.
    static test::Statement_Check Ledger_As_Shown(const QDate &from, const QDate &to)
    {
        // The window's connection is the common database's.
        db::Connection conn;
        conn.open(test::Server_Params(Common_Db_Name));
        const Rows_Read read =
            General_Ledger_Rows(conn, Session_Build_Request(from, to, QStringLiteral("General Ledger")), Ledger_Window_Options(), Ledger_Head{20, 3});
        const std::shared_ptr<db::Row_Stream> rows = read();
        const int kind = test::Column_Of(*rows, "typetra"), number = test::Column_Of(*rows, "trno"), day = test::Column_Of(*rows, "fd_date"),
                  debit = test::Column_Of(*rows, "debit"), credit = test::Column_Of(*rows, "credit");
        EXPECT_TRUE(kind >= 0 && number >= 0 && day >= 0 && debit >= 0 && credit >= 0);
        QHash<QString, double> net;
        test::Read_As_Laid_Out(
            *rows,
            [&](int r) {
                if (rows->isNull(r, day))
                    return; // an account without entries
                const QString key = QString::fromUtf8(rows->text(r, kind).toByteArray()) + ' '
                    + QString::fromUtf8(rows->text(r, number).toByteArray()) + ' ' + QString::fromUtf8(rows->text(r, day).toByteArray());
                net[key] += rows->value(r, debit).toDouble() - rows->value(r, credit).toDouble();
            },
            [&] { net.clear(); });
        test::Statement_Check check;
        check.documents = net.size();
        for (auto it = net.cbegin(); it != net.cend(); ++it)
            if (std::fabs(it.value()) > 0.005)
                check.faults << QStringLiteral("%1 is off by %2 as the window reads it").arg(it.key()).arg(it.value(), 0, 'f', 2);
        return check;
    }

    // A receipt's advance row says what its line has settled: exactly the
    // settlement rows of that receipt among the bills' rows.
    static test::Statement_Check Outstanding_Built(db::Connection &conn)
    {
        Outstanding_Options options;
        options.partyKind = QStringLiteral("D");
        options.asOn = QDate(2020, 3, 31);
        const Outstanding_Context ctx = Outstanding_Context::From_Session();
        Build_Outstanding_Ledger(conn, options, ctx);
        const QString mine = QStringLiteral(" FROM `") + ctx.commonDb + QStringLiteral("`.ledger WHERE WsKey = '") + db::Escape_Text(ctx.owner) + '\'';
        QHash<QString, double> settled;
        db::Recordset rs = conn.execute(QStringLiteral("SELECT BAutotrno, SUM(rec_amt)") + mine
                                        + QStringLiteral(" AND advpay = 0 AND BAutotrno <> autotrno GROUP BY BAutotrno"));
        for (int r = 0; r < rs.recordCount(); ++r)
            settled[db::Recordset::toText(rs.valueAt(r, 0))] = rs.valueAt(r, 1).toDouble();
        test::Statement_Check check;
        check.documents = conn.scalar(QStringLiteral("SELECT COUNT(DISTINCT autotrno)") + mine + QStringLiteral(" AND advpay = 0")).toLongLong();
        rs = conn.execute(QStringLiteral("SELECT autotrno, SUM(rec_amt)") + mine + QStringLiteral(" AND advpay = 1 GROUP BY autotrno"));
        for (int r = 0; r < rs.recordCount(); ++r) {
            const QString receipt = db::Recordset::toText(rs.valueAt(r, 0));
            ++check.documents;
            if (std::fabs(rs.valueAt(r, 1).toDouble() - settled.value(receipt)) > 0.005)
                check.faults << QStringLiteral("receipt %1 settled %2 by its advance and %3 by the bills' rows")
                                    .arg(receipt)
                                    .arg(rs.valueAt(r, 1).toDouble(), 0, 'f', 2)
                                    .arg(settled.value(receipt), 0, 'f', 2);
        }
        return check;
    }

    Load_Books books;
};

TEST_F(Statement_Load, StatementsBuiltWhileClerksSaveHoldEveryDocumentWholeAndTheSavesDoNotWaitForThem)
{
    Clerks clerks(books);
    test::Statement_Load_Setup setup;
    setup.params = test::Server_Params(Year_Db_Name);
    setup.workstations = 3;
    setup.quietActions = 40;
    setup.buildsPerFamily = 12;
    setup.maxSeconds = 35;
    const QDate from(2019, 4, 1), to(2020, 3, 31);
    const test::Statement_Load_Result result = test::Run_Statement_Load(
        setup, [&](db::Connection &conn, int workstation, int turn) { clerks.act(conn, workstation, turn); },
        {{QStringLiteral("ledger of every account"), [&](db::Connection &c) { return Ledger_Built(c, from, to, QStringLiteral("General Ledger")); }},
         {QStringLiteral("day book"), [&](db::Connection &c) { return Ledger_Built(c, Busy_Day, Busy_Day, QStringLiteral("DailyBank")); }},
         {QStringLiteral("purchase audit register"),
          [&](db::Connection &c) { return Ledger_Built(c, from, to, QStringLiteral("PurAuditReg"), Audit_Options(true)); }},
         {QStringLiteral("sale audit register"),
          [&](db::Connection &c) { return Ledger_Built(c, from, to, QStringLiteral("SaleAuditReg"), Audit_Options(false)); }},
         {QStringLiteral("outstanding"), [&](db::Connection &c) { return Outstanding_Built(c); }},
         {QStringLiteral("ledger of every account as its window reads it"), [&](db::Connection &) { return Ledger_As_Shown(from, to); }}});
    EXPECT_TRUE(result.faults.isEmpty()) << result.faults.size() << " faults, the first: " << result.faults.mid(0, 5).join("; ").toStdString();
    EXPECT_TRUE(result.actionErrors.isEmpty()) << result.actionErrors.mid(0, 5).join("; ").toStdString();
    EXPECT_GE(result.builds, 12);
    EXPECT_GT(result.busy.count, 20);
    EXPECT_GT(result.documentsChecked, 100);
    std::printf("[ statement load ] %d actions refused as the windows refuse them\n", clerks.refused);
    test::Expect_Sound_Books(Year_Conn);
}

} // namespace
