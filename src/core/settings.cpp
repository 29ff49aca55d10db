#include "core/settings.h"
#include "core/settingsfile.h"

#include "platform/ini.h"
#include "platform/places.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

QString Program_Folder;
QString Settings_File;
QString Ini_File;
QString Db_Suffix_Default = QStringLiteral("pravesta");
QString Db_Suffix = Db_Suffix_Default;

QString MySql_Data_Folder;
QString Start_Drive;
QString MySql_Server;
QString MySql_User;
QString MySql_Password;
QString MySql_Port;
bool MySql_Tls = false;
QString MySql_Tls_Ca;
QString Temp_Folder;
qint32 Start_Id = 0;
QString Branch_Str;
bool All_Data_Flag = false;
bool All_Tab_Flag = false;

namespace {

int Shift_Of(int mode)
{
    switch (mode) {
    case 1: return 7;
    case 2: return 11;
    case 3: return 13;
    default: return 5;
    }
}


bool Sixth_Is_Y(const QString &plain)
{
    if (plain.size() < 6)
        return false;
    return QString(plain.at(5)).remove(' ') == QLatin1String("Y");
}

// The marker is written into rows and searched with LIKE beside the other
// workstations' markers: one visible ASCII character, so one mark is one
// character and one byte whatever the column's character set.
bool Is_Marker_Character(const QString &marker)
{
    return marker.size() == 1 && marker.at(0).unicode() > 32 && marker.at(0).unicode() < 127;
}

} // namespace

QString Unscramble_Ini_Value(const QString &stored, int mode)
{
    return Shift_Printable(stored, -Shift_Of(mode));
}

QString Scramble_Ini_Value(const QString &plain, int mode)
{
    return Shift_Printable(plain, Shift_Of(mode));
}

namespace {

const QChar Password_Opens(0x00AB); // «
const QChar Password_Closes(0x00BB); // »

} // namespace

QString Stored_Password(const QString &password)
{
    return Password_Opens + Scramble_Ini_Value(password, 1) + Password_Closes;
}

QString Password_Of_Stored(const QString &stored)
{
    if (stored.size() >= 2 && stored.startsWith(Password_Opens) && stored.endsWith(Password_Closes))
        return Unscramble_Ini_Value(stored.mid(1, stored.size() - 2), 1);
    return Unscramble_Ini_Value(stored, 1);
}

QString Doubled_Password_Marks(const QString &stored)
{
    if (stored.size() < 3 || !stored.startsWith(Password_Opens) || !stored.endsWith(Password_Closes))
        return {};
    const QString inner = stored.mid(1, stored.size() - 2);
    const bool opensTwice = inner.startsWith(Password_Opens);
    const bool closesTwice = inner.endsWith(Password_Closes);
    if (!opensTwice && !closesTwice)
        return {};
    // Each mark written out as it stands: a multi-argument arg() fills the
    // lowest marker first, so "%2%2" alone would have taken the opening mark.
    const QString opens2 = QString(2, Password_Opens);
    const QString closes2 = QString(2, Password_Closes);
    const QString where = opensTwice && closesTwice ? QStringLiteral("begins with the marks ") + opens2 + QStringLiteral(" and ends with ") + closes2
                          : opensTwice             ? QStringLiteral("begins with the marks ") + opens2
                                                   : QStringLiteral("ends with the marks ") + closes2;
    const QString readAs = opensTwice && closesTwice ? QStringLiteral("begins with ") + Password_Opens + QStringLiteral(" and ends with ") + Password_Closes
                           : opensTwice             ? QStringLiteral("begins with ") + Password_Opens
                                                    : QStringLiteral("ends with ") + Password_Closes;
    return QStringLiteral("MySqlPass ") + where + QStringLiteral(": a password is kept between one ") + Password_Opens
        + QStringLiteral(" and one ") + Password_Closes + QStringLiteral(", so the password given was read as one that itself ")
        + readAs
        + QStringLiteral(". Marks doubled by hand make another password; velmora-setup ... --force writes the password anew.");
}

QString Settings_Value_Problem(const QString &value, bool isPassword)
{
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const QChar::Category kind = c.category();
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph)
            return QStringLiteral("it holds ") + Character_Named(c.unicode(), i + 1);
    }
    if (!isPassword && !value.isEmpty() && value.at(0).isSpace())
        return QStringLiteral("it begins with a blank, which is lost on reading");
    if (!isPassword && !value.isEmpty() && value.back().isSpace())
        return QStringLiteral("it ends with a blank, which is lost on reading");
    return {};
}

void Write_Workstation_Settings(const QString &file, const QString &server, const QString &port, const QString &user,
                                const QString &password, bool tls, const QString &tlsCa)
{
    const QString s = QStringLiteral("pravesta");
    const struct {
        const char *key;
        const QString &value;
        bool isPassword;
    } values[] = {{"MySqlSer", server, false}, {"PORT", port, false}, {"MySqluser", user, false},
                  {"MySqlPass", password, true}, {"TLSCA", tlsCa, false}};
    for (const auto &v : values)
        if (const QString problem = Settings_Value_Problem(v.value, v.isPassword); !problem.isEmpty())
            throw std::runtime_error(QStringLiteral("%1 cannot be kept in the settings file %2: %3.")
                                         .arg(QLatin1String(v.key), QDir::toNativeSeparators(file), problem)
                                         .toStdString());
    Write_Ini(file, s, QStringLiteral("MySqlSer"), server);
    Write_Ini(file, s, QStringLiteral("PORT"), port);
    Write_Ini(file, s, QStringLiteral("MySqluser"), user);
    Write_Ini(file, s, QStringLiteral("MySqlPass"), Stored_Password(password));
    Write_Ini(file, s, QStringLiteral("TLS"), tls ? QStringLiteral("1") : QStringLiteral("0"));
    Write_Ini(file, s, QStringLiteral("TLSCA"), tls ? tlsCa : QString());
    // The workstation's own marker tells its rows from the others': a file
    // pointed at a new server keeps it.
    if (Read_Ini(file, s, QStringLiteral("StartIni")).isEmpty())
        Write_Ini(file, s, QStringLiteral("StartIni"), QStringLiteral("1"));
    if (Read_Ini(file, s, QStringLiteral("BranchStr")).isEmpty())
        Write_Ini(file, s, QStringLiteral("BranchStr"), QStringLiteral("A"));
}

bool Is_Port(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch())
        return false;
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}

QString Shift_Printable(const QString &text, int amount)
{
    QString out = text;
    for (QChar &ch : out) {
        ushort c = ch.unicode();
        if (c >= 32 && c <= 126)
            ch = QChar(ushort(32 + ((c - 32 + amount) % 95 + 95) % 95));
    }
    return out;
}

qint32 To_Long(const QString &text)
{
    // Decimal digits only: "nan" and "inf" are words, not numbers.
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        throw std::runtime_error("Type mismatch");
    double v = t.toDouble();
    if (!std::isfinite(v)) // "1e400"
        throw std::runtime_error("Overflow");
    double r = std::nearbyint(v); // the default rounding mode sends halves to even
    if (r < -2147483648.0 || r > 2147483647.0)
        throw std::runtime_error("Overflow");
    return qint32(r);
}

QString Find_Settings_File(const QString &programFolder)
{
    const QString named = qEnvironmentVariable("VELMORA_INI");
    if (!named.isEmpty())
        return QFileInfo(named).absoluteFilePath();
    const QString beside = programFolder + QStringLiteral("/VELMORA.ini");
    for (const QString &file : {beside, User_Settings_File(), System_Settings_File()})
        if (QFileInfo::exists(file))
            return file;
    // None yet: a program installed where the user cannot write is told of
    // the user's own file, the one the setup tool is to write.
    return QFileInfo(programFolder).isWritable() ? beside : User_Settings_File();
}

namespace {

// "KEY in section [pravesta] of the settings file FILE", the start of every
// complaint about one key.
QString Key_In_File(const QString &key)
{
    return QStringLiteral("%1 in section [pravesta] of the settings file %2").arg(key, QDir::toNativeSeparators(Ini_File));
}

[[noreturn]] void Refuse(const QString &text)
{
    throw std::runtime_error(text.toStdString());
}

const QString Write_It_Again = QStringLiteral(" velmora-setup writes the file anew (velmora-setup --help).");

// A key's value, refused when it holds a control character: a NUL ends the
// text the server's client is given, so "Secret12<NUL>tail" logged in as
// "Secret12", and no other control character belongs in a line of the file.
// Said without the value, which may be the password.
QString Read_Key(const QString &key)
{
    const QString value = Read_Ini(Ini_File, QStringLiteral("pravesta"), key);
    if (const QString problem = Settings_Value_Problem(value, true); !problem.isEmpty())
        Refuse(Key_In_File(key) + QStringLiteral(" cannot be used: %1.").arg(problem) + Write_It_Again);
    return value;
}

// The password's marks come in pairs, "«" first: one alone means a value
// cut short or edited by hand, and a mark at the other's end (the pair
// reversed by hand) one edited by hand, each of which would be read as a
// password it never was. An older version wrote plain ASCII, never a mark.
void Check_Password_Marks(const QString &stored)
{
    if (stored.startsWith(Password_Closes) && stored.size() >= 2 && stored.endsWith(Password_Opens))
        Refuse(Key_In_File(QStringLiteral("MySqlPass"))
               + QStringLiteral(" begins with the mark %2 and ends with the mark %1: its marks are reversed. The password is "
                                "kept between %1 and %2, in that order.")
                     .arg(Password_Opens, Password_Closes)
               + Write_It_Again);
    if (stored.startsWith(Password_Closes))
        Refuse(Key_In_File(QStringLiteral("MySqlPass"))
               + QStringLiteral(" begins with the mark %2, which ends a password: the password is kept between %1 and %2, "
                                "in that order.")
                     .arg(Password_Opens, Password_Closes)
               + Write_It_Again);
    if (!stored.startsWith(Password_Opens) && stored.endsWith(Password_Opens))
        Refuse(Key_In_File(QStringLiteral("MySqlPass"))
               + QStringLiteral(" ends with the mark %1, which begins a password: the password is kept between %1 and %2, "
                                "in that order.")
                     .arg(Password_Opens, Password_Closes)
               + Write_It_Again);
    const bool opens = stored.startsWith(Password_Opens);
    const bool closes = stored.size() >= 2 && stored.endsWith(Password_Closes);
    if (opens && !closes)
        Refuse(Key_In_File(QStringLiteral("MySqlPass"))
               + QStringLiteral(" begins with the mark %1 but does not end with its pair %2: the password was cut "
                                "short or edited by hand.")
                     .arg(Password_Opens, Password_Closes)
               + Write_It_Again);
    if (stored.endsWith(Password_Closes) && !opens)
        Refuse(Key_In_File(QStringLiteral("MySqlPass"))
               + QStringLiteral(" ends with the mark %2 but does not begin with its pair %1: the password was cut "
                                "short or edited by hand.")
                     .arg(Password_Opens, Password_Closes)
               + Write_It_Again);
}

} // namespace

void Read_Settings()
{
    if (Program_Folder.isEmpty())
        Program_Folder = QCoreApplication::applicationDirPath();
    Ini_File = Settings_File.isEmpty() ? Program_Folder + QStringLiteral("/VELMORA.ini") : Settings_File;
    Db_Suffix = Db_Suffix_Default;
    // The section keeps its fixed name whatever the databases are called.
    const QString s = QStringLiteral("pravesta");
    const QString problem = Ini_File_Problem(Ini_File);
    if (!problem.isEmpty())
        Refuse(problem);
    // Without its section every key reads as empty and StartIni fails to
    // convert: the file's own fault is told first, with the conversion's.
    if (const QString noSection = Ini_Section_Problem(Ini_File, s); !noSection.isEmpty())
        Refuse(noSection + QStringLiteral(" StartIni cannot be read (Type mismatch). velmora-setup writes a settings "
                                          "file (velmora-setup --help)."));
    MySql_Data_Folder = Read_Key(QStringLiteral("mdbAt"));
    Start_Drive = Read_Key(QStringLiteral("Drive"));
    MySql_Server = Read_Key(QStringLiteral("MySqlSer"));
    MySql_User = Read_Key(QStringLiteral("MySqluser"));
    const QString storedPassword = Read_Key(QStringLiteral("MySqlPass"));
    Check_Password_Marks(storedPassword);
    MySql_Password = Password_Of_Stored(storedPassword);
    MySql_Port = Read_Key(QStringLiteral("PORT"));
    // Any text but a port, an empty one too, would reach the client as its
    // default port and fail as if the server were down, or reach another
    // server. A file without the key at all keeps the default, as files
    // written before the key was asked for always have.
    if (MySql_Port.isEmpty() && Ini_Has_Key(Ini_File, s, QStringLiteral("PORT")))
        Refuse(Key_In_File(QStringLiteral("PORT"))
               + QStringLiteral(" is empty: give the server's port, a whole number from 1 to 65535 (3306 unless it "
                                "was changed)."));
    if (!MySql_Port.isEmpty() && !Is_Port(MySql_Port))
        Refuse(Key_In_File(QStringLiteral("PORT"))
               + QStringLiteral(" is %1, not a port: a whole number from 1 to 65535 (the server's port, 3306 "
                                "unless it was changed).")
                     .arg(Quoted_Value(MySql_Port)));
    Temp_Folder = Read_Key(QStringLiteral("TempDir"));
    const QString startIni = Read_Key(QStringLiteral("StartIni"));
    try {
        Start_Id = To_Long(startIni);
    } catch (const std::runtime_error &e) {
        const QString said = QString::fromUtf8(e.what());
        if (startIni.isEmpty())
            Refuse(Key_In_File(QStringLiteral("StartIni"))
                   + QStringLiteral(" is missing or empty (%1): it must be a whole number, the id of a new year's "
                                    "first voucher (1 on a new workstation).")
                         .arg(said));
        Refuse(Key_In_File(QStringLiteral("StartIni"))
               + QStringLiteral(" is %1 (%2): it must be a whole number from -2147483648 to 2147483647.")
                     .arg(Quoted_Value(startIni), said));
    }
    Branch_Str = Read_Key(QStringLiteral("BranchStr"));
    if (!Is_Marker_Character(Branch_Str))
        Refuse(QStringLiteral("BranchStr in the settings file %1 must be one printable character "
                              "(a letter, a digit or a sign), not %2.")
                   .arg(QDir::toNativeSeparators(Ini_File), Quoted_Value(Branch_Str)));
    All_Data_Flag = Sixth_Is_Y(Unscramble_Ini_Value(Read_Key(QStringLiteral("alldataflag")), 2));
    All_Tab_Flag = Sixth_Is_Y(Unscramble_Ini_Value(Read_Key(QStringLiteral("alltabflag")), 3));
    const QString tls = Read_Key(QStringLiteral("TLS"));
    MySql_Tls_Ca = Read_Key(QStringLiteral("TLSCA"));
    if (!tls.isEmpty() && tls != QLatin1String("0") && tls != QLatin1String("1"))
        Refuse(Key_In_File(QStringLiteral("TLS"))
               + QStringLiteral(" is %1: 1 encrypts the connections and verifies the server's certificate, "
                                "0 does not.")
                     .arg(Quoted_Value(tls)));
    MySql_Tls = tls == QLatin1String("1");
    // A certificate named for a connection that stays in clear would look
    // like protection that is not there.
    if (!MySql_Tls_Ca.isEmpty() && !MySql_Tls)
        Refuse(Key_In_File(QStringLiteral("TLSCA"))
               + QStringLiteral(" names a certificate, but TLS is not 1: set TLS=1 to encrypt the connections, or "
                                "leave TLSCA empty."));
    if (!MySql_Tls_Ca.isEmpty() && !QFileInfo(MySql_Tls_Ca).isFile())
        Refuse(Key_In_File(QStringLiteral("TLSCA"))
               + QStringLiteral(" names %1, which is no file: it must be the certificate (PEM) of the "
                                "authority that signed the server's certificate.")
                     .arg(Quoted_Value(MySql_Tls_Ca)));
    if (!MySql_Tls_Ca.isEmpty() && !QFileInfo(MySql_Tls_Ca).isReadable())
        Refuse(Key_In_File(QStringLiteral("TLSCA"))
               + QStringLiteral(" names %1, which this user cannot read.").arg(Quoted_Value(MySql_Tls_Ca)));
    // The start drive of a workstation is a folder here; a missing one stops start-up.
    if (!Start_Drive.isEmpty() && !QDir::setCurrent(Start_Drive))
        Refuse(Key_In_File(QStringLiteral("Drive"))
               + QStringLiteral(" names %1, a folder that does not exist (Device unavailable).").arg(Quoted_Value(Start_Drive)));
}
