#pragma once
// The orders' and challans' tests: the invoices' masters (ledgers, items
// with their units and length ranges), empty order and challan tables, an
// answer for every box and lookup, and a second workstation on demand.

#include "invoices/invoice_fixture.h"

#include "platform/maskdate.h"

#include <QStringList>

#include <chrono>
#include <thread>

class Orders_Fixture : public Invoice_Fixture {
protected:
    void SetUp() override
    {
        Invoice_Fixture::SetUp();
        for (const char *t : {"PO_Sub", "Delivery_Main", "Delivery_Sub"})
            Year_Conn.exec(QStringLiteral("DELETE FROM ") + t);
        Year_Conn.exec("DROP TRIGGER IF EXISTS slow_line");
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=275.5 WHERE Autotrno=%1").arg(Item_B));
        Year_Conn.exec(QString("UPDATE ItemMaster SET SaleRate=90 WHERE Autotrno=%1").arg(Item_A));
    }

    void TearDown() override
    {
        Year_Conn.exec("DROP TRIGGER IF EXISTS slow_line");
        Invoice_Fixture::TearDown();
    }

    // Every lookup answers with this row (id, code, name), counting them.
    void Answer_Lookups(const QString &id, const QString &code = QString(), const QString &name = QString())
    {
        Set_Lookup_Window_Opener([this, id, code, name] {
            ++lookups;
            Help_Value1 = id;
            Help_Value2 = code;
            Help_Value3 = name;
        });
    }
    int lookups = 0;

    // Ends this program's session while its statement on `table` runs: a
    // trigger holds every insert into the table for a few seconds, and a
    // watcher on its own connection kills the session as soon as it sees the
    // insert waiting. Answers the watcher, to be joined.
    std::thread Kill_During_Insert_Into(const QString &table)
    {
        Year_Conn.exec("CREATE TRIGGER slow_line BEFORE INSERT ON " + table + " FOR EACH ROW SET @held = SLEEP(5)");
        const QString session = Year_Conn.scalar("SELECT CONNECTION_ID()").toString();
        const QString database = Year_Conn.databaseName();
        return std::thread([session, database, table] {
            db::Connection watcher;
            watcher.open(test::Server_Params(database));
            for (int i = 0; i < 100; ++i) {
                const QVariant busy = watcher.scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + session
                                                     + " AND (INFO LIKE 'Insert into " + table + "%' OR STATE = 'User sleep')");
                if (busy.toInt() > 0) {
                    watcher.exec("KILL CONNECTION " + session);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }

    static QStringList Column(const QString &sql)
    {
        QStringList out;
        const db::Recordset rs = Year_Conn.execute(sql);
        for (int i = 0; i < rs.recordCount(); ++i)
            out << db::Recordset::toText(rs.valueAt(i, 0));
        return out;
    }

    static bool Enabled(QWidget *w) { return w && w->isEnabled(); }
};
