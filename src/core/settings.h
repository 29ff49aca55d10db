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

// The password as the settings file keeps it in "MySqlPass": scrambled
// (Scramble_Ini_Value, mode 1) between the marks "«" and "»". The
// scrambling turns an "x" into a blank, and a line's value loses the
// blanks at its ends; between the marks it keeps every character. A value
// without the marks is the scrambled text alone, as older versions wrote
// it, and reads as it always did: they wrote a password of plain ASCII,
// as the README asked, as plain ASCII, so none of their values begins with
// "«" (a password of other characters that began with "«" and ended with
// "»" is the one such value that reads otherwise).
QString Stored_Password(const QString &password);
QString Password_Of_Stored(const QString &stored);
// A stored password whose marks stand doubled ("««...»»") is the way a
// password that itself begins with "«" or ends with "»" is kept, and reads
// so; marked twice by hand it reads as another password. Said, with the
// marks named, when the server refuses the password the settings file
// gives; "" for a value whose marks are single.
QString Doubled_Password_Marks(const QString &stored);

// Why the settings file cannot keep value as it is ("" when it can): a
// control character (a line break, a tab) would end or break its line,
// and a value other than the password loses a blank at either end on
// reading. Said without the value itself, which may be a password.
QString Settings_Value_Problem(const QString &value, bool isPassword = false);

// Writes the settings file of a workstation: the server, the account with
// its password scrambled (Stored_Password) and the encryption (TLS=1 with
// TLSCA when tls, else TLS=0), and, when the file has none yet, the first
// voucher id 1 and the workstation marker "A". A file pointed at another
// server keeps its workstation's marker and every other key. The file holds
// the password: its owner alone reads it. Raises an error naming the value
// that cannot be kept (Settings_Value_Problem) before it writes anything.
void Write_Workstation_Settings(const QString &file, const QString &server, const QString &port, const QString &user,
                                const QString &password, bool tls = false, const QString &tlsCa = QString());

// Shifts each printable character by the amount, wrapping within the
// printable range; other characters stay. Stored passwords use it too.
QString Shift_Printable(const QString &text, int amount);

// A whole number as the system converts text to a 32-bit integer: numeric
// text rounded half to even; raises "Type mismatch" or "Overflow".
qint32 To_Long(const QString &text);
