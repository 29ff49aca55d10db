// Several workstations keying, editing, cancelling, deleting and settling
// receipts with discounts and TDS against the same ledgers and bills at once,
// each a process of its own as on a real network: one is killed in the middle
// of an edit, one keeps losing its session. Afterwards the books must be
// sound, and every automatic journal must equal its settlements. The
// receipts are spread over the year's months and a few parties, so that new
// journals are made all the time while other workstations grow them. Each
// party has one bill small enough to be settled in full soon, so that
// workstations keep asking for more than is left of it.
//
// The workstations are this program run again on one test (see
// Workstation_Load_Worker below), told what to do through the environment.
// VELMORA_LOAD_SECONDS sets how long they work (45 unless given).

#include "core/action.h"
#include "core/editholds.h"
#include "core/session.h"
#include "core/settings.h"
#include "maintenance/deadedits.h"
#include "support/deadlock.h"
#include "support/invariants.h"
#include "vouchers/billadjust.h"
#include "vouchers/saving.h"
#include "settlement_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cmath>
#include <cstdio>

namespace {

const char *const Count_Names[] = {"adds", "saved", "addsCancelled", "edits", "editsSaved", "editsCancelled", "deletes",
                                   "settled", "overdrawn", "putBacks", "refused", "sessionsLost", "told", "busy",
                                   "deadlocksShown", "otherErrors"};

using Counts = QMap<QString, int>;

// The customers, each with two of the bills every workstation settles: the
// first of 1,000 (Small_Bill), the second too large to be settled in full.
struct Load_Party {
    int id;
    const char *code;
};
const Load_Party Load_Parties[] = {{127, "CUST"}, {131, "CUST2"}, {132, "CUST3"}, {133, "CUST4"}};
const int Party_Count = 4;
const int Bill_Count = 8;
const double Small_Bill = 1000;
QString Load_Bill_Key(int i)
{
    return QStringLiteral("19S%1").arg(i + 1, 7, 10, QLatin1Char('0'));
}
int Bill_Party(int bill)
{
    return bill % Party_Count;
}
int Party_Of_Code(const QString &code)
{
    for (int p = 0; p < Party_Count; ++p)
        if (code == QLatin1String(Load_Parties[p].code))
            return p;
    return -1;
}

// ---- one workstation --------------------------------------------------------------

class Workstation {
public:
    Workstation(const QString &role, quint32 seed) : m_role(role), m_rng(seed) {}

    void run(int seconds)
    {
        for (const char *name : Count_Names)
            m_counts[QLatin1String(name)] = 0;
        if (m_role == QLatin1String("loses"))
            m_killer.open(test::Server_Params(Year_Db_Name));
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        while (clock.elapsed() < seconds * 1000) {
            ++step;
            if (m_role == QLatin1String("dies") && step == 40) {
                Die_Mid_Edit();
                return;
            }
            const int pick = Pick(100);
            if (pick < 40)
                Add();
            else if (pick < 75)
                Edit();
            else if (pick < 88)
                Delete();
            else
                Put_Back();
        }
        QStringList out;
        for (auto it = m_counts.constBegin(); it != m_counts.constEnd(); ++it)
            out << it.key() + '=' + QString::number(it.value());
        std::printf("LOAD %s\n", qPrintable(out.join(' ')));
        std::fflush(stdout);
    }

private:
    QString m_role;
    QRandomGenerator m_rng;
    Counts m_counts;
    db::Connection m_killer;

    int Pick(int n) { return int(m_rng.bounded(n)); }

    // What the window would show of a failure, sorted.
    void Shown(const std::exception &e)
    {
        const QString text = QString::fromUtf8(e.what());
        const db::DbError *error = dynamic_cast<const db::DbError *>(&e);
        const QString shown = error ? error->text() : text;
        Msg_Box_Call call;
        call.prompt = shown;
        if (!test::Deadlocks_Shown({call}).isEmpty())
            ++m_counts["deadlocksShown"];
        else if (error && db::Is_Deadlock_Code(error->code()))
            ++m_counts["busy"];
        else if (shown == Edit_Lost_Message() || shown == Adjustment_Lost_Message() || shown.startsWith(Adjustment_Busy_Message())
                 || shown.contains(QLatin1String("no longer in the books")))
            ++m_counts["told"];
        else {
            ++m_counts["otherErrors"];
            std::fprintf(stderr, "%s: %s\n", qPrintable(m_role), qPrintable(shown));
        }
    }

    static XArray Grid(const QVector<QStringList> &lines)
    {
        XArray grid;
        grid.redim(lines.size(), Line_Columns);
        for (int row = 0; row < lines.size(); ++row) {
            for (int c = 0; c < Line_Columns; ++c)
                grid.setValue(row, c, QString());
            grid.setValue(row, Col_Code, lines[row][0]);
            grid.setValue(row, Col_Amount, lines[row][1]);
            grid.setValue(row, Col_CrDb, QStringLiteral("C"));
            grid.setValue(row, Col_Key, lines[row][2]);
        }
        return grid;
    }

    static double Grid_Total(const XArray &grid)
    {
        double total = 0;
        for (int row = 0; row < grid.rowCount(); ++row)
            total += grid.value(row, Col_Amount).toString().toDouble();
        return total;
    }

    static Voucher_Header Header(const XArray &grid, qint64 number, const QDate &date)
    {
        const Voucher_Type *t = Find_Voucher_Type(QStringLiteral("BR"));
        Voucher_Header h;
        h.type = QStringLiteral("BR");
        h.letter = t->letter;
        h.headerIsDebit = t->headerIsDebit;
        h.date = date.toString(QStringLiteral("dd/MM/yyyy"));
        h.account = QStringLiteral("HDFC");
        h.number = QString::number(number);
        h.amount = QString::number(Grid_Total(grid), 'f', 2);
        return h;
    }

    static Voucher_Save Saving(const QString &mode, qint64 id, const XArray &grid, qint64 number, const QDate &date)
    {
        Voucher_Save save;
        save.mode = mode;
        save.id = id;
        save.header = Header(grid, number, date);
        save.lines = &grid;
        return save;
    }

    // A day of the year, any month.
    QDate Some_Date()
    {
        const int m = Pick(12);
        return QDate(m < 9 ? 2019 : 2020, m < 9 ? m + 4 : m - 8, 1 + Pick(28));
    }

    // The bill tab of the line: opened, one of the party's bills picked and
    // the line's amount given to it, mostly with a discount and often with
    // TDS, confirmed; an adjustment put back meanwhile is told. A bill that
    // has less pending than that is refused, and the clerk abandons the
    // line's adjustments. As the window confirms them: for the new voucher's
    // place (`placeholder`) or a stored voucher (0), which must still stand.
    void Settle(const QString &voucherKey, const QString &lineKey, const QString &amount, int party, const QDate &date,
                qint64 placeholder)
    {
        const QVector<Settlement> opened = Open_Line_Adjustment(Year_Conn, lineKey);
        const int bill = party + Party_Count * Pick(Bill_Count / Party_Count);
        XArray rows;
        rows.redim(1, Bill_Columns);
        for (int c = 0; c < Bill_Columns; ++c)
            rows.setValue(0, c, QString());
        rows.setValue(0, Bill_Kind, QStringLiteral("P"));
        rows.setValue(0, Bill_Number, QStringLiteral("S-%1").arg(bill + 1));
        rows.setValue(0, Bill_Amount, amount);
        if (Pick(4) != 0)
            rows.setValue(0, Bill_Kasar, QString::number(1 + Pick(50)));
        if (Pick(2) == 0)
            rows.setValue(0, Bill_Tds, QString::number(1 + Pick(30)) + QStringLiteral(".50"));
        rows.setValue(0, Bill_Key, Load_Bill_Key(bill));
        const Line_Adjustment adjustment{voucherKey, QStringLiteral("BR"), lineKey, date, Load_Parties[party].id, QString(), &rows,
                                         placeholder, placeholder == 0};
        try {
            if (m_role == QLatin1String("loses") && !opened.isEmpty() && Pick(2) == 0) {
                // The session drops with the adjustments open; another
                // workstation may put them back before this one confirms.
                test::Kill_Session(m_killer, Year_Conn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong());
                ++m_counts["sessionsLost"];
                QThread::msleep(Pick(300));
            }
            if (Pick(10) == 0) {
                if (!Amaster_PostBack(Year_Conn, opened))
                    ++m_counts["told"];
                return;
            }
            Confirm_Line_Adjustment(Year_Conn, adjustment);
            ++m_counts["settled"];
        } catch (const Bill_Overdrawn &) {
            ++m_counts["overdrawn"];
            if (!Amaster_PostBack(Year_Conn, opened))
                ++m_counts["told"];
        } catch (const Adjustment_Lost &e) {
            Shown(e);
        } catch (const Voucher_Place_Lost &) {
            // The place went while the session was lost: whoever removed it
            // put the opened adjustments back and removed the rest.
            ++m_counts["told"];
            Amaster_PostBack(Year_Conn, opened);
        } catch (...) {
            try {
                Amaster_PostBack(Year_Conn, opened);
            } catch (...) {
            }
            throw;
        }
    }

    void Add()
    {
        ++m_counts["adds"];
        qint64 id = 0;
        QStringList lineKeys;
        Taken_Voucher_No number;
        try {
            id = Insert_Placeholder(Year_Conn);
            const QString key = Voucher_Key(Year_Code, Find_Voucher_Type(QStringLiteral("BR"))->letter, id);
            Write_Voucher_Key(Year_Conn, id, key);
            number = Take_Voucher_No(Year_Conn, QStringLiteral("BR"), QString());
            const int party = Pick(Party_Count);
            const QDate date = Some_Date();
            QVector<QStringList> lines{
                {QLatin1String(Load_Parties[party].code), QString::number(100 + Pick(900)), key + QStringLiteral("001")}};
            if (Pick(3) == 0)
                lines.append({QStringLiteral("P1"), QString::number(50 + Pick(200)), key + QStringLiteral("002")});
            lineKeys << lines[0][2];
            if (lines.size() > 1)
                lineKeys << lines[1][2];
            const XArray grid = Grid(lines);
            Settle(key, lines[0][2], lines[0][1], party, date, id);
            if (Pick(100) < 15 || !Placeholder_Still_Held(Year_Conn, id)) {
                if (!Placeholder_Still_Held(Year_Conn, id))
                    ++m_counts["told"];
                Cancel_Voucher_Add(Year_Conn, id, lineKeys, number);
                Release_Placeholder(Year_Conn, id);
                ++m_counts["addsCancelled"];
                return;
            }
            Save_Voucher(Year_Conn, Saving(QStringLiteral("ADD"), id, grid, number.number, date));
            Release_Placeholder(Year_Conn, id);
            ++m_counts["saved"];
        } catch (const std::exception &e) {
            Shown(e);
            if (id != 0) {
                try {
                    Cancel_Voucher_Add(Year_Conn, id, lineKeys, number);
                } catch (...) {
                }
                Release_Placeholder(Year_Conn, id);
            }
        }
    }

    qint64 Some_Voucher()
    {
        return Year_Conn
            .scalar(QStringLiteral("select id from mast_tra where typetra = 'BR' and COALESCE(InEdit,0) = 0 order by rand(")
                    + QString::number(Pick(1000000)) + QStringLiteral(") limit 1"))
            .toLongLong();
    }

    // The stored lines as the window's grid holds them.
    XArray Stored_Grid(const QString &key)
    {
        const db::Recordset rs = Year_Conn.execute(
            QStringLiteral("select m.ac_code, t.amount, t.mauto from mast_trm t join Master m on m.autotrno = t.code where t.autotrno = '")
            + Year_Conn.escape(key) + QStringLiteral("' order by t.mauto"));
        QVector<QStringList> lines;
        for (int row = 0; row < rs.recordCount(); ++row)
            lines.append({db::Recordset::toText(rs.valueAt(row, 0)),
                          QString::number(std::abs(rs.valueAt(row, 1).toDouble()), 'f', 2),
                          db::Recordset::toText(rs.valueAt(row, 2))});
        return Grid(lines);
    }

    void Edit()
    {
        const qint64 id = Some_Voucher();
        if (id == 0)
            return;
        QStringList lineKeys;
        bool begun = false;
        try {
            const Voucher_Action_Result begin = Begin_Voucher_Edit(Year_Conn, id);
            if (begin.refused != Voucher_Refused::None) {
                ++m_counts["refused"];
                return;
            }
            begun = true;
            ++m_counts["edits"];
            const QString key = Year_Conn.scalar(QStringLiteral("select autotrno from mast_tra where id = ") + QString::number(id)).toString();
            const qint64 number = Year_Conn.scalar(QStringLiteral("select tr_no from mast_tra where id = ") + QString::number(id)).toLongLong();
            const QDate date = Year_Conn.scalar(QStringLiteral("select tr_date from mast_tra where id = ") + QString::number(id)).toDate();
            XArray grid = Stored_Grid(key);
            for (int row = 0; row < grid.rowCount(); ++row)
                lineKeys << grid.value(row, Col_Key).toString();
            if (m_role == QLatin1String("loses") && Pick(3) == 0) {
                // The server drops the session in the middle of the edit.
                test::Kill_Session(m_killer, Year_Conn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong());
                ++m_counts["sessionsLost"];
                QThread::msleep(Pick(300));
            }
            for (int row = 0; row < grid.rowCount(); ++row) {
                const int party = Party_Of_Code(grid.value(row, Col_Code).toString());
                if (party >= 0 && Pick(2) == 0) {
                    if (Pick(3) == 0)
                        grid.setValue(row, Col_Amount, QString::number(100 + Pick(900)));
                    Settle(key, lineKeys[row], grid.value(row, Col_Amount).toString(), party, date, 0);
                }
            }
            if (Pick(100) < 70) {
                Save_Voucher(Year_Conn, Saving(QStringLiteral("EDIT"), id, grid, number, date));
                ++m_counts["editsSaved"];
            } else {
                Cancel_Voucher_Edit(Year_Conn, id, lineKeys);
                ++m_counts["editsCancelled"];
            }
        } catch (const std::exception &e) {
            Shown(e);
            if (begun) {
                try {
                    Cancel_Voucher_Edit(Year_Conn, id, lineKeys);
                    ++m_counts["editsCancelled"];
                } catch (const std::exception &again) {
                    Shown(again);
                }
            }
        }
    }

    void Delete()
    {
        const qint64 id = Some_Voucher();
        if (id == 0)
            return;
        try {
            if (!Take_Voucher_Flag(Year_Conn, id)) {
                ++m_counts["refused"];
                return;
            }
            const Voucher_Action_Result removed = Delete_Voucher(Year_Conn, id);
            if (removed.refused != Voucher_Refused::None) {
                ++m_counts["refused"];
                Release_Voucher_Flag(Year_Conn, id);
                return;
            }
            ++m_counts["deletes"];
        } catch (const std::exception &e) {
            Shown(e);
            try {
                Release_Voucher_Flag(Year_Conn, id);
            } catch (...) {
            }
        }
    }

    // Opening an entry window.
    void Put_Back()
    {
        try {
            const Dead_Edits_Put_Back done = Put_Back_Dead_Edits(Year_Conn);
            m_counts["putBacks"] += done.documents + done.adjustments + done.placeholders;
            for (const QString &failed : done.failed) {
                ++m_counts["otherErrors"];
                std::fprintf(stderr, "%s: put-back: %s\n", qPrintable(m_role), qPrintable(failed));
            }
        } catch (const std::exception &e) {
            Shown(e);
        }
    }

    // Stops for good with an edit begun, its first line's adjustments open,
    // and a new voucher keyed with a confirmed settlement.
    void Die_Mid_Edit()
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            const qint64 id = Some_Voucher();
            if (id == 0 || Begin_Voucher_Edit(Year_Conn, id).refused != Voucher_Refused::None)
                continue;
            const QString key = Year_Conn.scalar(QStringLiteral("select autotrno from mast_tra where id = ") + QString::number(id)).toString();
            Open_Line_Adjustment(Year_Conn, key + QStringLiteral("001"));
            break;
        }
        const qint64 id = Insert_Placeholder(Year_Conn);
        const QString key = Voucher_Key(Year_Code, Find_Voucher_Type(QStringLiteral("BR"))->letter, id);
        Write_Voucher_Key(Year_Conn, id, key);
        Settle(key, key + QStringLiteral("001"), QStringLiteral("400"), 0, QDate(2019, 11, 15), id);
        std::printf("EDITING\n");
        std::fflush(stdout);
        QThread::sleep(600);
    }
};

void Set_Session_Globals()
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
    Branch_Str = QStringLiteral("A");
    Kapat_Ledger_Id = 11;
    Tds_Ledger_Id = 12;
    Jv_Ledger_Id = 13;
    Kapat_Style = QStringLiteral("M");
    Tds_Style = QStringLiteral("M");
}

} // namespace

// Run only as a workstation of the load below.
TEST(Workstation_Load_Worker, DISABLED_Keys)
{
    const QString database = qEnvironmentVariable("VELMORA_LOAD_DB");
    ASSERT_FALSE(database.isEmpty());
    Year_Conn.open(test::Server_Params(database));
    Year_Db_Name = database;
    Set_Session_Globals();
    Workstation(qEnvironmentVariable("VELMORA_LOAD_ROLE"), quint32(qEnvironmentVariableIntValue("VELMORA_LOAD_SEED")))
        .run(qEnvironmentVariableIntValue("VELMORA_LOAD_SECONDS"));
}

namespace {

class Workstation_Load : public Settlement_Fixture {};

TEST_F(Workstation_Load, FourWorkstationsOnTheSameBillsLeaveTheBooksSound)
{
    for (int p = 1; p < Party_Count; ++p)
        Ledger(Load_Parties[p].id, Load_Parties[p].code, Load_Parties[p].code, "R", 0);
    for (int i = 0; i < Bill_Count; ++i)
        Add_Bill(Load_Bill_Key(i), QStringLiteral("S-%1").arg(i + 1), Load_Parties[Bill_Party(i)].id,
                 i < Party_Count ? Small_Bill : 1000000, 0);
    Year_Conn.exec("update a_mast set op_flag = 1"); // opening bills: the rebuild keeps them
    const int seconds = qEnvironmentVariableIsSet("VELMORA_LOAD_SECONDS") ? qEnvironmentVariableIntValue("VELMORA_LOAD_SECONDS") : 45;

    const QStringList roles = {"plain", "plain", "loses", "dies"};
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < roles.size(); ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMORA_LOAD_DB", Year_Db_Name);
        env.insert("VELMORA_LOAD_ROLE", roles[i]);
        env.insert("VELMORA_LOAD_SEED", QString::number(20191115 + i));
        env.insert("VELMORA_LOAD_SECONDS", QString::number(seconds));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=Workstation_Load_Worker.DISABLED_Keys", "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(p->waitForStarted(10000));
        workers.push_back(std::move(p));
    }

    // The dying workstation is killed once it is in the middle of its edit.
    QProcess &dying = *workers.back();
    QByteArray said;
    QElapsedTimer clock;
    clock.start();
    while (!said.contains("EDITING") && clock.elapsed() < (seconds + 30) * 1000 && dying.state() != QProcess::NotRunning) {
        dying.waitForReadyRead(200);
        said += dying.readAllStandardOutput();
    }
    EXPECT_TRUE(said.contains("EDITING")) << dying.readAllStandardError().toStdString();
    dying.kill();
    dying.waitForFinished(10000);

    Counts total;
    for (const char *name : Count_Names)
        total[QLatin1String(name)] = 0;
    for (size_t i = 0; i + 1 < workers.size(); ++i) {
        QProcess &p = *workers[i];
        ASSERT_TRUE(p.waitForFinished((seconds + 120) * 1000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString errors = QString::fromUtf8(p.readAllStandardError());
        if (!errors.trimmed().isEmpty())
            std::fprintf(stderr, "%s", qPrintable(errors));
        const int at = out.indexOf("LOAD ");
        ASSERT_GE(at, 0) << out.toStdString();
        for (const QString &pair : out.mid(at + 5).section('\n', 0, 0).split(' ', Qt::SkipEmptyParts))
            total[pair.section('=', 0, 0)] += pair.section('=', 1).toInt();
    }

    // The next workstation to open an entry window puts back what the
    // killed one left.
    // (The server may take a moment to see the killed process's sessions end.)
    Dead_Edits_Put_Back done;
    QElapsedTimer wait;
    wait.start();
    do {
        const Dead_Edits_Put_Back once = Put_Back_Dead_Edits(Year_Conn);
        done.documents += once.documents;
        done.adjustments += once.adjustments;
        done.placeholders += once.placeholders;
        done.failed += once.failed;
        if (Count("edit_holds") == 0 && Count("mast_tra", "typetra is null or typetra = ''") == 0)
            break;
        QThread::msleep(100);
    } while (wait.elapsed() < 10000);
    EXPECT_TRUE(done.failed.isEmpty()) << done.failed.join("; ").toStdString();
    QStringList figures;
    for (auto it = total.constBegin(); it != total.constEnd(); ++it)
        figures << it.key() + '=' + QString::number(it.value());
    std::printf("[ load ] %d s, 4 workstations: %s; put back at the end: %d documents, %d adjustments, %d unsaved vouchers\n",
                seconds, qPrintable(figures.join(' ')), done.documents, done.adjustments, done.placeholders);
    std::printf("[ load ] stored: %lld vouchers, %lld settlements, %lld of them with a discount or TDS, %lld automatic journals\n",
                Count("mast_tra"), Count("b_mast"), Count("b_mast", "kapatamt > 0 or tdsamt > 0"),
                Count("mast_tra", "typetra = 'MJ' and entry_code in ('K', 'T')"));

    EXPECT_GT(total["saved"], 20);
    EXPECT_GT(total["editsSaved"], 10);
    EXPECT_GT(total["settled"], 20);
    EXPECT_GT(total["overdrawn"], 0);
    EXPECT_GT(total["sessionsLost"], 0);
    EXPECT_EQ(total["deadlocksShown"], 0);
    EXPECT_EQ(total["otherErrors"], 0);
    // The killed workstation's edit and new voucher went back, at the end or
    // already when another opened a window.
    EXPECT_GE(total["putBacks"] + done.documents + done.placeholders, 1);
    // Every settlement belongs to a voucher in the books.
    const qint64 voucherless =
        Count("b_mast b", "MID(b.Autotrno, 3, 1) = 'A' AND NOT EXISTS (SELECT 1 FROM mast_tra t WHERE t.autotrno = b.Autotrno)");
    std::printf("[ count ] settlements stored for removed places: %lld\n", voucherless);
    EXPECT_EQ(voucherless, 0);
    test::Expect_Sound_Books(Year_Conn);
}

} // namespace
