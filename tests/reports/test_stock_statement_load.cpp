// The stock statements, the sale register and the HSN sheet built again and
// again while workstations save, edit and delete purchase and sale bills:
// each build shows every bill whole or not at all, a bill held in Edit not
// at all, and the stock ledger's rows close at the cost its opening row
// carries.
//
// Every bill moves the same quantity of each of its three items, so a bill
// read in part (or read while its Edit has rewritten half of its lines)
// shows as items that moved differently.

#include "core/booksmoment.h"
#include "core/editholds.h"
#include "reports/trading/tradingfills.h"
#include "reports/trading/tradingqueries.h"
#include "reports/trading/workbooks.h"
#include "support/invariants.h"
#include "support/statementload.h"
#include "trading_fixture.h"

#include <QHash>
#include <QSet>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Whose statements these are, and the marker of their chosen items.
const QString Owner = QStringLiteral("LOAD-STATEMENTS");
const QString Marker = QStringLiteral("L");
const QDate From(2019, 4, 1), To(2020, 3, 31);

struct Kind {
    const char *headers, *lines, *prefix;
};
const Kind Purchases{"Pur_Mast", "Pur_Sub", "P"};
const Kind Sales{"Inv_Mast", "Inv_Sub", "S"};

class Stock_Statement_Load : public Trading_Fixture {
protected:
    QVector<qint32> items;
    qint32 party = 0;

    void SetUp() override
    {
        Trading_Fixture::SetUp();
        Year_Conn.exec(QStringLiteral("DELETE FROM edit_holds"));
        party = Ledger("LOAD", "Load Timber Traders");
        int hsn = 4403;
        for (const char *code : {"TEAK", "SAL", "DEODAR"})
            items << Item(QLatin1String(code), QLatin1String(code) + QStringLiteral(" logs"), 0, 0, 0, 1, {{"HSNNo", QString::number(hsn++)}});
    }

    // A bill of the kind with one line per item, each of qty at rate, and
    // the item stock moved as a save moves it.
    void Write_Lines(db::Connection &conn, const Kind &kind, qint64 id, double qty, double rate) const
    {
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE MainAuto=%2").arg(QLatin1String(kind.lines)).arg(id));
        for (qint32 item : items)
            conn.exec(QStringLiteral("INSERT INTO %1 (MainAuto,ItemAuto,Qty,Amount) VALUES (%2,%3,%4,%5)")
                          .arg(QLatin1String(kind.lines))
                          .arg(id)
                          .arg(item)
                          .arg(db::Sql_Number(qty), db::Sql_Number(qty * rate)));
    }

    void Move_Stock(db::Connection &conn, const Kind &kind, double qty) const
    {
        const double signedQty = &kind == &Purchases ? qty : -qty;
        for (qint32 item : items)
            conn.exec(QStringLiteral("UPDATE ItemMaster SET ClQty=ifnull(ClQty,0)+%1 WHERE Autotrno=%2").arg(db::Sql_Number(signedQty)).arg(item));
    }
};

// A workstation's bills, each with the quantity its lines carry.
struct Bill {
    const Kind *kind;
    qint64 id;
    double qty;
};

TEST_F(Stock_Statement_Load, EveryBuildShowsEachBillWholeOrAbsentWhileWorkstationsSave)
{
    std::mutex billsMutex;
    std::map<int, QVector<Bill>> bills; // by workstation
    // Retried where the server gave it up to break a deadlock, as every
    // save is.
    const auto transaction = [](db::Connection &conn, const std::function<void()> &work) {
        for (int attempt = 1;; ++attempt) {
            try {
                db::Transaction tx(conn);
                work();
                tx.commit();
                return;
            } catch (const db::DbError &e) {
                if (!db::Is_Deadlock_Code(e.code()) || attempt == 20)
                    throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * attempt));
        }
    };
    // Adds a purchase or a sale, takes the oldest bill into Edit and saves
    // it with other quantities, or deletes one: each step one transaction,
    // as the windows' saves are.
    const test::Workstation_Action action = [&](db::Connection &conn, int workstation, int turn) {
        const qint64 id = 1000000LL * (workstation + 1) + turn;
        const double qty = 1 + turn % 5;
        const double rate = turn % 2 ? 90 : 110;
        QVector<Bill> *mine = nullptr;
        {
            std::lock_guard<std::mutex> lock(billsMutex);
            mine = &bills[workstation];
        }
        switch (turn % 4) {
        case 0:
        case 1: {
            const Kind &kind = turn % 4 == 0 ? Purchases : Sales;
            transaction(conn, [&] {
                conn.exec(QStringLiteral("INSERT INTO %1 (Autotrno,BillNo,BillDate,PartyAuto,EntryMode) VALUES (%2,'%3%4-%5','2019-06-%6',%7,2)")
                              .arg(QLatin1String(kind.headers))
                              .arg(id)
                              .arg(QLatin1String(kind.prefix))
                              .arg(workstation)
                              .arg(turn)
                              .arg(1 + turn % 28, 2, 10, QLatin1Char('0'))
                              .arg(party));
                Write_Lines(conn, kind, id, qty, rate);
                Move_Stock(conn, kind, qty);
            });
            mine->append({&kind, id, qty});
            break;
        }
        case 2: {
            if (mine->isEmpty())
                break;
            Bill &bill = mine->first();
            const QString table = QLatin1String(bill.kind->headers);
            // The Edit takes the bill's stock out and rewrites its lines
            // before it is saved: half-way, one line gone.
            transaction(conn, [&] {
                conn.exec(QStringLiteral("INSERT INTO edit_holds (doc_table,doc_id,doc_kind,line_key,ws_key) VALUES ('%1',%2,'load','','WS%3')")
                              .arg(table)
                              .arg(bill.id)
                              .arg(workstation));
                Move_Stock(conn, *bill.kind, -bill.qty);
                conn.exec(QStringLiteral("UPDATE %1 SET Qty=1000 WHERE MainAuto=%2").arg(QLatin1String(bill.kind->lines)).arg(bill.id));
                conn.exec(QStringLiteral("DELETE FROM %1 WHERE MainAuto=%2 AND ItemAuto=%3")
                              .arg(QLatin1String(bill.kind->lines))
                              .arg(bill.id)
                              .arg(items.last()));
            });
            transaction(conn, [&] {
                Write_Lines(conn, *bill.kind, bill.id, qty, rate);
                Move_Stock(conn, *bill.kind, qty);
                conn.exec(QStringLiteral("DELETE FROM edit_holds WHERE doc_table='%1' AND doc_id=%2").arg(table).arg(bill.id));
            });
            bill.qty = qty;
            mine->append(bill);
            mine->removeFirst();
            break;
        }
        default: {
            if (mine->size() < 3)
                break;
            const Bill bill = mine->takeFirst();
            transaction(conn, [&] {
                conn.exec(QStringLiteral("DELETE FROM %1 WHERE MainAuto=%2").arg(QLatin1String(bill.kind->lines)).arg(bill.id));
                conn.exec(QStringLiteral("DELETE FROM %1 WHERE Autotrno=%2").arg(QLatin1String(bill.kind->headers)).arg(bill.id));
                Move_Stock(conn, *bill.kind, -bill.qty);
            });
        }
        }
    };

    // The three items' figures agree, or the build read some bill in part.
    const auto alike = [&](test::Statement_Check &check, const QString &what, const QVector<double> &figures) {
        for (double f : figures)
            if (std::fabs(f - figures.first()) > 1e-6) {
                QStringList shown;
                for (double g : figures)
                    shown << QString::number(g);
                check.faults << what + QStringLiteral(" differ between the items of every bill: ") + shown.join(QStringLiteral(", "));
                return;
            }
    };

    test::Statement_Family summary{QStringLiteral("stock summary"), [&](db::Connection &conn) {
        Fill_Item_Summary(conn, Owner, Marker, From, To, true);
        test::Statement_Check check;
        db::Recordset rs = conn.execute(QStringLiteral("SELECT PurQty,SaleQty FROM ItemSummary WHERE WsKey='%1' ORDER BY Autotrno").arg(Owner));
        QVector<double> bought, sold;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            bought << rs.value(0).toDouble();
            sold << rs.value(1).toDouble();
        }
        if (bought.size() != items.size())
            check.faults << QStringLiteral("%1 items summed of %2").arg(bought.size()).arg(items.size());
        alike(check, QStringLiteral("the purchases"), bought);
        alike(check, QStringLiteral("the sales"), sold);
        check.documents = bought.size();
        return check;
    }};

    // The stock ledger's rows, each as its cells named below, checked: each
    // bill shows all its items, each moved alike, and each item closes at
    // its opening's cost.
    const QStringList detailCells = {"ITEMAUTO", "TRANSTYPE", "BILLNO", "OpQty", "OpVal", "CostRate", "RECQTY", "RECVAL", "ISSUEQTY", "ISSUEVAL"};
    auto detailChecked = [&](const std::function<bool(QVariantList &row)> &next) {
        test::Statement_Check check;
        QHash<QString, QHash<qint64, double>> byBill; // kind and number: each item's quantity
        struct Closing {
            double qty = 0, value = 0, rate = 0;
        };
        QHash<qint64, Closing> closing;
        for (QVariantList row; next(row);) {
            const qint64 item = row[0].toLongLong();
            const QString kind = row[1].toString();
            Closing &c = closing[item];
            if (kind == QLatin1String("OP")) {
                c.qty += row[3].toDouble();
                c.value += row[4].toDouble();
                c.rate = row[5].toDouble();
                continue;
            }
            c.qty += row[6].toDouble() - row[8].toDouble();
            c.value += row[7].toDouble() - row[9].toDouble();
            if (kind != QLatin1String("CA"))
                byBill[kind + QLatin1Char(' ') + row[2].toString()][item] = row[6].toDouble() + row[8].toDouble();
        }
        for (auto it = byBill.cbegin(); it != byBill.cend(); ++it) {
            if (it.value().size() != items.size())
                check.faults << QStringLiteral("%1 shows %2 of its %3 items").arg(it.key()).arg(it.value().size()).arg(items.size());
            alike(check, it.key() + QStringLiteral("'s quantities"), it.value().values().toVector());
        }
        // The rows close at the closing the opening row's cost gives: they
        // and the cost were read from the same books.
        for (auto it = closing.cbegin(); it != closing.cend(); ++it)
            if (std::fabs(it->value - std::round(it->qty * it->rate * 100) / 100) > 0.015)
                check.faults << QStringLiteral("item %1 closes at %2 for %3 at the cost %4").arg(it.key()).arg(it->value, 0, 'f', 2).arg(it->qty).arg(it->rate);
        check.documents = byBill.size();
        return check;
    };

    test::Statement_Family ledger{QStringLiteral("stock ledger"), [&](db::Connection &conn) {
        Fill_Item_Detail(conn, Owner, Marker, From, To);
        db::Recordset rs = conn.execute(QStringLiteral("SELECT %1 FROM ItemDetail WHERE WsKey='%2'").arg(detailCells.join(','), Owner));
        rs.moveFirst();
        return detailChecked([&](QVariantList &row) {
            if (rs.eof())
                return false;
            row.clear();
            for (int c = 0; c < detailCells.size(); ++c)
                row << rs.value(c);
            rs.moveNext();
            return true;
        });
    }};

    // The same as the report window reads it: the first item's rows filled
    // and read at once, the others' from the whole fill made meanwhile on a
    // connection of its own, and read from the first again where the books
    // changed between the two fills.
    test::Statement_Family shownLedger{QStringLiteral("stock ledger as its window reads it"), [&](db::Connection &conn) {
        const std::shared_ptr<db::Row_Stream> rows = Stock_Ledger_Rows(conn, Owner, Marker, From, To, false, Ledger_Head{1, 1})();
        QVector<int> at;
        for (const QString &cell : detailCells)
            at << test::Column_Of(*rows, cell);
        EXPECT_FALSE(at.contains(-1));
        QVector<QVariantList> read;
        test::Read_As_Laid_Out(
            *rows,
            [&](int r) {
                QVariantList row;
                for (int c : std::as_const(at))
                    row << rows->value(r, c);
                read << row;
            },
            [&] { read.clear(); });
        int next = 0;
        return detailChecked([&](QVariantList &row) {
            if (next >= read.size())
                return false;
            row = read[next++];
            return true;
        });
    }};

    test::Statement_Family register_{QStringLiteral("sale register"), [&](db::Connection &conn) {
        test::Statement_Check check;
        db::Recordset rs = conn.execute(Party_Item_Rows_Sql(QStringLiteral("SaleItemDet"), Held_Out::In_Statement(conn)));
        QHash<qint64, QHash<qint64, double>> byBill;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            byBill[rs.value(QStringLiteral("autotrno")).toLongLong()][rs.value(QStringLiteral("itemauto")).toLongLong()] =
                rs.value(QStringLiteral("Qty")).toDouble();
        for (auto it = byBill.cbegin(); it != byBill.cend(); ++it) {
            if (it.value().size() != items.size())
                check.faults << QStringLiteral("invoice %1 shows %2 of its %3 items").arg(it.key()).arg(it.value().size()).arg(items.size());
            alike(check, QStringLiteral("invoice %1's quantities").arg(it.key()), it.value().values().toVector());
        }
        check.documents = byBill.size();
        return check;
    }};

    // The GSTR-1 workbook's HSN sheet, read as the workbook reads it: its
    // lines, invoices and items of one moment.
    test::Statement_Family hsn{QStringLiteral("HSN sheet"), [&](db::Connection &conn) {
        test::Statement_Check check;
        QVector<double> quantities;
        {
            const Books_Snapshot moment(conn);
            for (const Hsn_Row &row : Gstr1_Hsn_Rows(conn, From, To, Held_Out::Read(conn)))
                quantities << row.qty;
        }
        if (!quantities.isEmpty() && quantities.size() != items.size())
            check.faults << QStringLiteral("%1 HSN rows for %2 items").arg(quantities.size()).arg(items.size());
        alike(check, QStringLiteral("the HSN quantities"), quantities);
        check.documents = quantities.size();
        return check;
    }};

    test::Statement_Load_Setup setup;
    setup.params = test::Server_Params(Year_Conn.databaseName());
    setup.workstations = 4;
    setup.buildsPerFamily = 40;
    setup.maxSeconds = 20;
    const test::Statement_Load_Result result = test::Run_Statement_Load(setup, action, {summary, ledger, shownLedger, register_, hsn});
    EXPECT_TRUE(result.actionErrors.isEmpty()) << result.actionErrors.join('\n').toStdString();
    EXPECT_TRUE(result.faults.isEmpty()) << result.faults.size() << " faults, the first: " << result.faults.mid(0, 5).join('\n').toStdString();
    EXPECT_GT(result.builds, 5 * 3);
    test::Expect_Sound_Books(Year_Conn);
}

} // namespace
