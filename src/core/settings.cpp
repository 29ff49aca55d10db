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

void Write_Workstation_Settings(const QString &file, const QString &server, const QString &port, const QString &user,
                                const QString &password)
{
    const QString s = QStringLiteral("pravesta");
    Write_Ini(file, s, QStringLiteral("MySqlSer"), server);
    Write_Ini(file, s, QStringLiteral("PORT"), port);
    Write_Ini(file, s, QStringLiteral("MySqluser"), user);
    Write_Ini(file, s, QStringLiteral("MySqlPass"), Scramble_Ini_Value(password, 1));
    Write_Ini(file, s, QStringLiteral("StartIni"), QStringLiteral("1"));
    Write_Ini(file, s, QStringLiteral("BranchStr"), QStringLiteral("A"));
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
        throw std::runtime_error(problem.toStdString());
    MySql_Data_Folder = Read_Ini(Ini_File, s, QStringLiteral("mdbAt"));
    Start_Drive = Read_Ini(Ini_File, s, QStringLiteral("Drive"));
    MySql_Server = Read_Ini(Ini_File, s, QStringLiteral("MySqlSer"));
    MySql_User = Read_Ini(Ini_File, s, QStringLiteral("MySqluser"));
    MySql_Password = Unscramble_Ini_Value(Read_Ini(Ini_File, s, QStringLiteral("MySqlPass")), 1);
    MySql_Port = Read_Ini(Ini_File, s, QStringLiteral("PORT"));
    Temp_Folder = Read_Ini(Ini_File, s, QStringLiteral("TempDir"));
    Start_Id = To_Long(Read_Ini(Ini_File, s, QStringLiteral("StartIni")));
    Branch_Str = Read_Ini(Ini_File, s, QStringLiteral("BranchStr"));
    if (!Is_Marker_Character(Branch_Str))
        throw std::runtime_error(QStringLiteral("BranchStr in the settings file %1 must be one printable character "
                                                "(a letter, a digit or a sign), not \"%2\".")
                                     .arg(QDir::toNativeSeparators(Ini_File), Branch_Str)
                                     .toStdString());
    All_Data_Flag = Sixth_Is_Y(Unscramble_Ini_Value(Read_Ini(Ini_File, s, QStringLiteral("alldataflag")), 2));
    All_Tab_Flag = Sixth_Is_Y(Unscramble_Ini_Value(Read_Ini(Ini_File, s, QStringLiteral("alltabflag")), 3));
    // The start drive of a workstation is a folder here; a missing one stops start-up.
    if (!Start_Drive.isEmpty() && !QDir::setCurrent(Start_Drive))
        throw std::runtime_error("Device unavailable");
}
