/*
 * Writes a year's vouchers and bills to a text journal and times the `ledger` program over it. The
 * journal file links the steps: it is exported first, may then have chosen accounts moved under a
 * parent, and is read last by the timed runs. A file that cannot be opened raises, while a missing
 * or failing `ledger` gives 0, which the printing takes as no ratio.
 */
#include "support/ledgercli.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>
#include <stdexcept>

namespace test {

namespace {

// A number as the journal takes it: fixed point, never an exponent.
QString Fixed(const QString &expression)
{
    // A null counts as 0, and the cast keeps CONCAT from writing a floating value in its own form:
    // 1234.5 becomes 1234.5000.
    return QStringLiteral("CAST(ROUND(IFNULL(%1, 0), 4) AS DECIMAL(24,4))").arg(expression);
}

} // namespace

qint64 Export_Journal(db::Connection &conn, const QString &yearDb, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + path).toStdString());
    const QString y = QLatin1Char('`') + yearDb + QLatin1Char('`');
    // Only the first posting carries an amount; `ledger` balances the second itself. A voucher of
    // 500 with crdb 'C' gives -500.0000 on its code's line. Within a day, kind and n settle the
    // order. QString's arg fills only a percent sign before a digit, so DATE_FORMAT's %Y, %m and
    // %d stay.
    const QString sql =
        QStringLiteral(
            "SELECT day, text FROM ("
            "SELECT tr_date AS day, id AS n, 1 AS kind, CONCAT(DATE_FORMAT(tr_date, '%Y/%m/%d'), ' ', IFNULL(typetra, '-'), '\\n    A', "
            "IFNULL(code, 0), '  ', %2, '\\n    A', IFNULL(IF(db_acc > 0, db_acc, cr_acc), 0), '\\n\\n') AS text "
            "FROM %1.mast_trm WHERE tr_date IS NOT NULL "
            "UNION ALL SELECT DATE(BillDate), Autotrno, 2, CONCAT(DATE_FORMAT(BillDate, '%Y/%m/%d'), ' SB\\n    A', IFNULL(PartyAuto, 0), "
            "'  ', %3, '\\n    A', IFNULL(AcAuto, 0), '\\n\\n') FROM %1.Inv_Mast WHERE BillDate IS NOT NULL "
            "UNION ALL SELECT DATE(BillDate), Autotrno, 3, CONCAT(DATE_FORMAT(BillDate, '%Y/%m/%d'), ' PB\\n    A', IFNULL(PartyAuto, 0), "
            "'  ', %4, '\\n    A', IFNULL(AcAuto, 0), '\\n\\n') FROM %1.Pur_Mast WHERE BillDate IS NOT NULL"
            ") j ORDER BY day, kind, n")
            .arg(y, Fixed(QStringLiteral("IF(crdb = 'C', -amount, amount)")), Fixed(QStringLiteral("NetAmount")),
                 Fixed(QStringLiteral("-NetAmount")));
    std::shared_ptr<db::Row_Stream> rows = conn.executeStreamed(sql);
    qint64 count = 0;
    QByteArray buffer;
    for (; rows->fetch(count); ++count) {
        buffer += db::Recordset::toText(rows->value(count, 1)).toUtf8();
        rows->release(count);
        // Written out whenever more than 1 MiB has gathered; the write after the loop takes the
        // rest.
        if (buffer.size() > (1 << 20)) {
            file.write(buffer);
            buffer.clear();
        }
    }
    file.write(buffer);
    return count;
}

QStringList Account_Query(const QList<qint64> &ids)
{
    QStringList alternatives;
    for (qint64 id : ids)
        alternatives << QString::number(id);
    // Ids 3 and 12 give /^A(3|12)$/; without the anchors, A1 would match A12 too.
    return {QStringLiteral("--limit"), QStringLiteral("account =~ /^A(") + alternatives.join(QLatin1Char('|')) + QStringLiteral(")$/")};
}

void Group_Accounts(const QString &journal, const QList<qint64> &ids, const QString &name)
{
    QSet<QByteArray> wanted;
    for (qint64 id : ids)
        wanted.insert("A" + QByteArray::number(id));
    QFile in(journal);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + journal).toStdString());
    QByteArray out;
    const QByteArray indent("    "), parent = name.toUtf8() + ':';
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        if (line.startsWith(indent)) {
            // The first posting's name ends at a space, the second's at the line's end: "    A7\n"
            // has no further space, so its 7 bytes less the newline and the indent leave "A7".
            const qsizetype end = line.indexOf(' ', indent.size());
            const QByteArray account = line.mid(indent.size(), (end < 0 ? line.size() - 1 : end) - indent.size()).trimmed();
            if (wanted.contains(account))
                line.insert(indent.size(), parent);
        }
        out += line;
    }
    // The whole journal is in `out` by now, for opening the same path again empties it.
    in.close();
    QFile file(journal);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("cannot write " + journal).toStdString());
    file.write(out);
}

double Ledger_Seconds(const QString &journal, const QStringList &arguments, int runs)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (program.isEmpty())
        return 0;
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(program, QStringList{QStringLiteral("-f"), journal} + arguments);
        if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            return 0;
        const double s = t.nsecsElapsed() / 1e9;
        // The first run has to count whatever its time, as `best` starts at 0 and no run would be
        // below it.
        if (i == 0 || s < best)
            best = s;
    }
    return best;
}

void Print_Ratio(const char *what, double seconds, double ledger, const char *target)
{
    std::printf("  beside `ledger %s`: %.2f s, %.2f x (target %s)\n", what, ledger, ledger > 0 ? seconds / ledger : 0.0, target);
    std::fflush(stdout);
}

} // namespace test
