#pragma once
// Initialisation files: "[section]" lines, then "key=value" lines.
// Sections and keys are matched without regard to case.

#include <QString>

// The key's value with surrounding blanks removed, cut to 249 characters;
// "" when the file, the section or the key is absent.
QString Read_Ini(const QString &file, const QString &section, const QString &key);

// Writes key=value into the section, creating the file, the section or the
// key as needed and replacing an existing value. Failures are not reported.
void Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value);
