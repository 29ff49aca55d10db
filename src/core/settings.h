#pragma once
// The workstation's settings file and the values start-up reads from it.

#include <QString>

// The folder the program runs from; the settings file lies beside it.
extern QString Program_Folder;
extern QString Ini_File;
extern QString Db_Suffix; // "pravesta": the section name and every database name's suffix
// What Read_Settings sets Db_Suffix to; tests give theirs a name of their own.
extern QString Db_Suffix_Default;

extern QString MySql_Data_Folder;
extern QString Start_Drive;
extern QString MySql_Server;
extern QString MySql_User;
extern QString MySql_Password;
extern QString MySql_Port;
// TLS=1: the connections are encrypted and the server's certificate is
// verified, against the authority's certificate TLSCA names (a PEM file) or
// the system's authorities when it names none.
extern bool MySql_Tls;
extern QString MySql_Tls_Ca;
extern QString Temp_Folder;
extern qint32 Start_Id;
extern QString Branch_Str;
extern bool All_Data_Flag;
extern bool All_Tab_Flag;

// Fills the values above from the settings file. Raises an error (a
// std::runtime_error with the text to show, naming the file and the key)
// when the file cannot serve: missing, unreadable, empty, no text, without
// its section; "StartIni" not a number in the 32-bit range ("Type mismatch",
// "Overflow"); "PORT" empty or not a port (a file without the key reaches
// the client's default port); "BranchStr" not one printable character;
// "TLS" neither 0 nor 1, or "TLSCA" unreadable or given without TLS=1;
// "Drive" naming no folder that exists ("Device unavailable").
void Read_Settings();

// A TCP port: a whole number from 1 to 65535, in digits alone.
bool Is_Port(const QString &text);

// Stored values are scrambled by shifting each printable character by an
// amount of its mode (1 "MySqlPass", 2 "alldataflag", 3 "alltabflag"),
// wrapping within the printable range, so printable text stays printable.
QString Unscramble_Ini_Value(const QString &stored, int mode);
QString Scramble_Ini_Value(const QString &plain, int mode);

// Writes the settings file of a workstation: the server, the account with
// its password scrambled and the encryption (TLS=1 with TLSCA when tls, else
// TLS=0), and, when the file has none yet, the first voucher id 1 and the
// workstation marker "A". A file pointed at another server keeps its
// workstation's marker and every other key. The file holds the password:
// its owner alone reads it.
void Write_Workstation_Settings(const QString &file, const QString &server, const QString &port, const QString &user,
                                const QString &password, bool tls = false, const QString &tlsCa = QString());

// Shifts each printable character by the amount, wrapping within the
// printable range; other characters stay. Stored passwords use it too.
QString Shift_Printable(const QString &text, int amount);

// A whole number as the system converts text to a 32-bit integer: numeric
// text rounded half to even; raises "Type mismatch" or "Overflow".
qint32 To_Long(const QString &text);
