#pragma once
// Initialisation files: "[section]" lines, then "key=value" lines.
// Sections and keys are matched without regard to case.

#include <QFileDevice>
#include <QString>

// A settings file holds a few hundred bytes; a larger one than this is no
// settings file, and reading it whole would take minutes and gigabytes.
constexpr qint64 Ini_Max_Size = 1024 * 1024;

// What keeps the file from being read as a settings file, naming the file;
// "" when it can be read.
QString Ini_File_Problem(const QString &file);

// What keeps a readable file from holding the section, naming the file: it
// is empty, or has no such section (told as bytes that are no text when it
// is not UTF-8 text); "" when the section is there.
QString Ini_Section_Problem(const QString &file, const QString &section);

// The key's value whole, surrounding blanks removed (a certificate's path or
// a long password cut short would fail at every start as if it were wrong);
// "" when the file, the section or the key is absent, and when the file
// cannot be read or is larger than Ini_Max_Size.
QString Read_Ini(const QString &file, const QString &section, const QString &key);

// A value as a message quotes it: whole, in double quotes, when it is short;
// else the start of it and its length, so that a value of a million
// characters makes a box of a line, not of a megabyte.
QString Quoted_Value(const QString &value);
// The same without the quotes, for a value that stands bare in a sentence
// (a server's name).
QString Shown_Value(const QString &value);

// A character a value cannot hold, as a message names it with its place
// among the value's characters, counted from 1: "a tab as its character 3".
// A line break, a carriage return, a tab and the line and paragraph
// separators by their names, any other control character by its code.
QString Character_Named(char32_t c, qsizetype position);

// Whether a character would act on the text around it rather than stand in
// it: the C0 and C1 controls, DEL, the line and paragraph separators and
// the marks that set the direction of a line (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069).
bool Is_Acting_Character(char32_t c);
// A line another program wrote (a server's log), as a box shows it: each
// character that would act on the text shown by its code, "<U+001B>", and
// the line cut after `bound` characters with how many it had, so that no
// escape steers the terminal, no direction mark turns the line round and a
// line of a megabyte makes a line of the box. A line the scripts cut
// already keeps their note of its length in bytes, the one true of it.
QString Shown_As_Text(const QString &line, qsizetype bound = 300);

// True when the section holds the key, with a value or empty.
bool Ini_Has_Key(const QString &file, const QString &section, const QString &key);

// The files written here hold the database account's password (the
// settings file, the ODBC data sources): their owner alone reads them.
constexpr QFileDevice::Permissions Ini_File_Permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Writes key=value into the section, creating the file, the section or the
// key as needed and replacing an existing value; the file is written with
// Ini_File_Permissions, also when it had wider ones. Failures are not
// reported; a file that exists but cannot be read is left as it is.
void Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value);
