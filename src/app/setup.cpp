// Prepares a server and a workstation for the program: checks that the
// server can hold the program's databases, creates the common and template
// databases with their first data when they are missing, and writes the
// settings file when it is missing (or anew when asked).
//   velmora-setup --server H --port P --user U [--password W] [--tls] [--tls-ca CA]
//                 [--ini FILE [--force]]

#include "app/version.h"
#include "core/loginrefusal.h"
#include "core/settings.h"
#include "platform/db.h"
#include "platform/serverchecks.h"
#include "platform/ini.h"
#include "platform/places.h"
#include "schema/create.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// The help branch fills %1 and %2 with the two settings file paths. Another percent sign followed
// by a digit in this text would be taken by arg() as a place to fill.
const char *const Usage =
    "Usage: velmora-setup --server HOST --port PORT --user USER [--password PASSWORD]\n"
    "                     [--tls] [--tls-ca CA] [--ini FILE [--force]]\n"
    "\n"
    "Without --password, the database password is asked for at the terminal, or\n"
    "read as the first line of standard input when that is not a terminal (a\n"
    "password on the command line is seen by every user of the machine in its\n"
    "list of processes, and kept in the shell's history).\n"
    "\n"
    "Checks the database server's settings (lower_case_table_names=1, an sql_mode\n"
    "without STRICT_*, NO_ZERO_DATE, NO_ZERO_IN_DATE, ONLY_FULL_GROUP_BY, ANSI_QUOTES,\n"
    "binlog_format=ROW when it keeps a binary log) and refuses an unfit server before it\n"
    "creates anything. Then creates the common and template databases when they\n"
    "are missing, and writes the workstation's settings file FILE (with the\n"
    "password scrambled, readable by its owner alone) when it does not exist; an\n"
    "existing one is kept as it is and said so.\n"
    "\n"
    "  --force       writes FILE anew for this server, port, user, password and\n"
    "                encryption, keeping its workstation marker (BranchStr) and its\n"
    "                other keys: a workstation pointed at a new server\n"
    "  --tls         encrypts the connection and verifies the server's certificate\n"
    "                against the system's authorities; the settings file gets TLS=1\n"
    "  --tls-ca CA   the same, verified against the authority's certificate CA (a\n"
    "                PEM file); the settings file gets TLSCA=CA\n"
    "\n"
    "PORT is a whole number from 1 to 65535.\n"
    "The program reads the settings file beside it, else %1,\n"
    "else %2.\n";

// The password's first line from standard input; at a terminal asked for
// without echo. False when nothing could be read.
bool Read_Password(const QString &user, const QString &server, QString *password)
{
    // With a pipe or a file as input neither the prompt nor the echo handling runs, so a script
    // can supply the password as one line.
    const bool terminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        // The prompt goes to standard error, which keeps it out of standard output when that is
        // redirected.
        std::cerr << "Password of " << user.toStdString() << " on " << server.toStdString() << ": " << std::flush;
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            // Works on a copy with just the ECHO bit cleared, so that the modes read from the
            // terminal remain available to put back. TCSAFLUSH also discards what was keyed before
            // the prompt appeared.
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    // An empty line still counts as read, so pressing Enter alone gives an empty password and not
    // a failure. False comes at the end of input with nothing read.
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::cerr << "\n";
    }
    // Tested only after the terminal block above; returning earlier would leave the user's
    // terminal without echo.
    if (!read)
        return false;
    // getline removes the line feed only. A file with Windows line ends gives "abc\r" here, which
    // has to become "abc" or the login would be tried with a wrong password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    *password = QString::fromStdString(line);
    return true;
}

} // namespace

// Returns 2 for what the user gave wrongly (options, port, certificate file, password, values the
// settings file cannot keep), 1 when the server, a database or the file fails, and 0 otherwise,
// also when an existing settings file is kept. The checks are ordered so that whatever can be
// refused without the server is refused before connecting.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QTextStream out(stdout);
    db::ConnectionParams params;
    QString ini;
    bool passwordGiven = false;
    bool force = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString &k = args[i];
        if (k == QLatin1String("--version")) {
            out << "velmora-setup " << VELMORA_VERSION << "\n";
            return 0;
        }
        if (k == QLatin1String("--help") || k == QLatin1String("-h")) {
            out << QString::fromLatin1(Usage).arg(User_Settings_File(), System_Settings_File());
            return 0;
        }
        if (k == QLatin1String("--force")) {
            force = true;
            continue;
        }
        if (k == QLatin1String("--tls")) {
            params.tls = true;
            continue;
        }
        // The options that stand alone have been dealt with above and left by continue, so
        // whatever arrives here needs the argument after it.
        if (i + 1 >= args.size()) {
            err << "velmora-setup: " << k << " needs a value (velmora-setup --help)\n";
            return 2;
        }
        // The index moves past the value, so a value is never read as an option: "--password
        // --force" sets the password to "--force" and leaves force false.
        const QString &v = args[++i];
        if (k == QLatin1String("--server")) params.server = v;
        else if (k == QLatin1String("--port")) params.port = v;
        else if (k == QLatin1String("--user")) params.user = v;
        else if (k == QLatin1String("--password")) {
            // The flag, not the text, records that a password was given. An empty one on the
            // command line is therefore used as it is, and nothing is asked for.
            params.password = v;
            passwordGiven = true;
        }
        else if (k == QLatin1String("--ini")) ini = v;
        else if (k == QLatin1String("--tls-ca")) {
            // Naming an authority also turns encryption on, so --tls is not needed beside it. The
            // path is made absolute because it is kept in the settings file, and the program may
            // later start in a different folder.
            params.tls = true;
            params.tlsCa = QFileInfo(v).absoluteFilePath();
        }
        else {
            err << "velmora-setup: unknown option " << k << " (velmora-setup --help)\n";
            return 2;
        }
    }
    // Any other text would reach the client as its default port and fail as
    // a server that is down; the settings file written without one would
    // keep the program from starting.
    if (params.port.isEmpty()) {
        err << "velmora-setup: --port is missing: give the server's port, a whole number from 1 to 65535 (3306 "
            << "unless it was changed)\n";
        return 2;
    }
    if (!Is_Port(params.port)) {
        err << "velmora-setup: --port " << Shown_Value(params.port) << " is not a port: give a whole number from 1 to "
            << "65535 (the server's port, 3306 unless it was changed)\n";
        return 2;
    }
    if (!params.tlsCa.isEmpty() && !QFileInfo(params.tlsCa).isReadable()) {
        err << "velmora-setup: --tls-ca " << Shown_Value(params.tlsCa) << " cannot be read\n";
        return 2;
    }
    if (!passwordGiven && !Read_Password(params.user, params.server, &params.password)) {
        err << "velmora-setup: no password was given (--password, or a line on standard input)\n";
        return 2;
    }
    // What the settings file could not keep is refused before anything is
    // made: the program would be refused at every start after.
    const bool writesFile = !ini.isEmpty() && (force || !QFileInfo::exists(ini));
    // Skipped when no file is to be written, also when an existing one is kept for want of
    // --force: the values then never reach a settings file and need not fit one.
    if (writesFile) {
        // The entries refer to the strings in params and do not copy them. The port is left out
        // because Is_Port has already limited what it can hold. isPassword goes to the check and
        // adds the hint to the message.
        const struct {
            const char *option;
            const QString &value;
            bool isPassword;
        } kept[] = {{"--server", params.server, false}, {"--user", params.user, false},
                    {"the password", params.password, true}, {"--tls-ca", params.tlsCa, false}};
        for (const auto &k : kept) {
            const QString problem = Settings_Value_Problem(k.value, k.isPassword);
            if (problem.isEmpty())
                continue;
            err << "velmora-setup: " << k.option << " cannot be kept in the settings file: " << problem
                << (k.isPassword ? "; a password of printable characters can be" : "") << ". Nothing was created.\n";
            return 2;
        }
    }
    try {
        db::Connection server;
        try {
            server.open(params);
        } catch (const db::DbError &e) {
            const QString refusal = Login_Refusal_Text(e, params, Settings_Form::Setup_Options);
            // An empty text means that the failure has no wording of its own. It is thrown on to
            // the outer handler, which prints the error's own message.
            if (refusal.isEmpty())
                throw;
            err << "velmora-setup: " << refusal << "\n";
            return 1;
        }
        // Every unfit setting is named before anything is made: databases
        // made on such a server would have to be dropped again by hand.
        QStringList refusals;
        for (const QString &refusal : {db::Server_Settings_Refusal(server), db::Statement_Logging_Refusal(server)})
            if (!refusal.isEmpty())
                refusals << refusal;
        if (!refusals.isEmpty()) {
            err << "velmora-setup: " << refusals.join(QLatin1Char(' ')) << "\n";
            err << "velmora-setup: nothing was created.\n";
            return 1;
        }
        // One line is printed for each name returned; an empty list prints nothing, and the run
        // goes on to the settings file.
        for (const QString &name : schema::Ensure_Databases(params, Db_Suffix_Default))
            out << "velmora-setup: created database " << name << "\n";
    } catch (const std::exception &e) {
        err << "velmora-setup: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    if (ini.isEmpty())
        return 0;
    // Has to be read before the writing, after which the file exists in either case. It also
    // chooses between "rewrote" and "wrote" in the last message.
    const bool existed = QFileInfo::exists(ini);
    if (existed && !force) {
        out << "velmora-setup: kept the existing settings file " << ini
            << " as it is; --force writes it anew for this server\n";
        return 0;
    }
    const QString folder = QFileInfo(ini).absolutePath();
    // mkpath makes missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        err << "velmora-setup: the folder " << folder << " cannot be made\n";
        return 1;
    }
    try {
        Write_Workstation_Settings(ini, params.server, params.port, params.user, params.password, params.tls,
                                   params.tlsCa);
    } catch (const std::exception &e) {
        err << "velmora-setup: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    // The writer reports nothing: the file is read back as the program reads it.
    const QString s = QStringLiteral("pravesta");
    // The password is stored scrambled, so it is turned back before it is compared; the other
    // three are compared as stored. One difference is enough to report the file as not written.
    if (Read_Ini(ini, s, QStringLiteral("MySqlSer")) != params.server
        || Read_Ini(ini, s, QStringLiteral("PORT")) != params.port
        || Read_Ini(ini, s, QStringLiteral("MySqluser")) != params.user
        || Password_Of_Stored(Read_Ini(ini, s, QStringLiteral("MySqlPass"))) != params.password) {
        err << "velmora-setup: " << ini << " cannot be written\n";
        return 1;
    }
    out << "velmora-setup: " << (existed ? "rewrote " : "wrote ") << ini << "\n";
    return 0;
}
