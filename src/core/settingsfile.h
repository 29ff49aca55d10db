#pragma once
// Which settings file a workstation reads. The program folder's
// VELMORA.ini serves a program run from its build; an installed program's
// folder is the system's, so its settings live with the user or the
// workstation.

#include <QString>

// The settings file the program was told to read (Find_Settings_File); ""
// reads the one beside the program.
extern QString Settings_File;

// The settings file a workstation reads: the one VELMORA_INI names, else the
// first that exists of the one beside the program, the user's own
// (~/.config/velmora/VELMORA.ini) and the workstation's
// (/etc/velmora/VELMORA.ini). With none, the one beside the program when
// its folder can be written, else the user's own.
QString Find_Settings_File(const QString &programFolder);
