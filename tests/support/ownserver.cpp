/*
 * Runs a private MariaDB server for a test through three bash scripts: one builds and starts it,
 * one stops it, one starts it again on the data it has. One method runs them all and keeps the
 * outcome in m_error, where an empty text means success. Folder and port are fixed for a given
 * test setup, so two such objects must not live at once.
 */
#include "support/ownserver.h"

#include "support/testdb.h"

#include <QDir>
#include <QProcess>

namespace test {

namespace {

// Its settings as scripts/db --test writes the tests' server's; the
// server's own administrator is the account that runs it, the program's
// account ($3) another.
const char *const Start_Script = R"sh(
set -euo pipefail
dir="$1"; port="$2"; account="$3"
rm -rf "$dir"; mkdir -p "$dir/tmp"
cat > "$dir/my.cnf" <<CNF
[mysqld]
datadir=$dir/data
tmpdir=$dir/tmp
socket=$dir/mysqld.sock
pid-file=$dir/mysqld.pid
port=$port
bind-address=127.0.0.1
user=$(id -un)
skip-log-bin
lower_case_table_names=1
sql_mode=NO_ENGINE_SUBSTITUTION
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
innodb_buffer_pool_size=64M
innodb_log_file_size=48M
innodb_flush_log_at_trx_commit=0
innodb_doublewrite=0
idle_transaction_timeout=20
tcp_keepalive_time=20
tcp_keepalive_interval=10
tcp_keepalive_probes=3
log-error=$dir/mysqld.err
CNF
mariadb-install-db --defaults-file="$dir/my.cnf" --auth-root-authentication-method=socket --skip-test-db >"$dir/install.log" 2>&1 \
  || { cat "$dir/install.log"; exit 1; }
nohup mariadbd --defaults-file="$dir/my.cnf" >/dev/null 2>&1 &
for _ in $(seq 1 300); do mariadb-admin --socket="$dir/mysqld.sock" -u"$(id -un)" ping >/dev/null 2>&1 && break; sleep 0.1; done
mariadb --socket="$dir/mysqld.sock" -u"$(id -un)" <<SQL || { cat "$dir/mysqld.err"; exit 1; }
CREATE USER '$account'@'localhost' IDENTIFIED BY 'velmora';
GRANT ALL PRIVILEGES ON *.* TO '$account'@'localhost';
CREATE USER '$account'@'127.0.0.1' IDENTIFIED BY 'velmora';
GRANT ALL PRIVILEGES ON *.* TO '$account'@'127.0.0.1';
SQL
)sh";

// Reads the pid before the shutdown, since the server removes its pid file as it ends. Should the
// shutdown fail, the process gets a plain kill; after 300 waits of 0.1 s, about 30 s, kill -9. It
// exits with 0 even when nothing was running.
const char *const Stop_Script = R"sh(
dir="$1"
pid="$(cat "$dir/mysqld.pid" 2>/dev/null || true)"
mariadb-admin --socket="$dir/mysqld.sock" -u"$(id -un)" shutdown >/dev/null 2>&1 || { [ -n "$pid" ] && kill "$pid" 2>/dev/null; }
for _ in $(seq 1 300); do { [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; } && exit 0; sleep 0.1; done
[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
exit 0
)sh";

// Neither clears the folder nor installs, so data and accounts outlive a restart. With no answer
// in about 30 s, the log's last 20 lines become the error text.
const char *const Again_Script = R"sh(
dir="$1"
nohup mariadbd --defaults-file="$dir/my.cnf" >/dev/null 2>&1 &
for _ in $(seq 1 300); do mariadb-admin --socket="$dir/mysqld.sock" -u"$(id -un)" ping >/dev/null 2>&1 && exit 0; sleep 0.1; done
tail -n 20 "$dir/mysqld.err"; exit 1
)sh";

} // namespace

int Own_Server_Port()
{
    // A tests' server on 3306 would give 3509.
    return Server_Params().port.toInt() + 203;
}

db::ConnectionParams Own_Server_Params(int port, const QString &database)
{
    db::ConnectionParams p;
    p.server = QStringLiteral("127.0.0.1");
    p.port = QString::number(port);
    p.user = Program_Account();
    p.password = QStringLiteral("velmora");
    p.database = database;
    return p;
}

Own_Server::Own_Server() : m_folder(QDir(Temp_Folder()).filePath(QStringLiteral("own-server"))), m_port(Own_Server_Port())
{
    // One a killed run left on the port goes first.
    run(QString::fromLatin1(Stop_Script));
    // Clears the folder first, and with it the pid file and socket by which the stop script finds
    // an old server; hence the order. This run's outcome replaces the stop's in m_error.
    run(QString::fromLatin1(Start_Script));
}

Own_Server::~Own_Server()
{
    // The server has to be down before its data folder is removed.
    run(QString::fromLatin1(Stop_Script));
    QDir(m_folder).removeRecursively();
}

bool Own_Server::restart()
{
    return run(QString::fromLatin1(Stop_Script)) && run(QString::fromLatin1(Again_Script));
}

bool Own_Server::run(const QString &script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // After -c and the script, bash takes "own-server" as $0, so the folder is $1, the port $2 and
    // the account $3.
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("own-server"), m_folder, QString::number(m_port), Program_Account()});
    const bool finished = p.waitForFinished(120000);
    const QString said = QString::fromLocal8Bit(p.readAll());
    // A script that fails without a word still gets a text, because an empty m_error would read as
    // success. What a successful script printed is dropped.
    m_error = !finished                 ? QStringLiteral("the server's script did not finish: ") + said
              : p.exitCode() != 0        ? said.isEmpty() ? QStringLiteral("the server's script failed") : said
                                         : QString();
    return m_error.isEmpty();
}

} // namespace test
