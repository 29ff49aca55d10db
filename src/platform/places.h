#pragma once
// Where a workstation keeps what is its own, by the desktop's conventions for
// a user's files, so that no clean-up of the program's folders takes them.
//   data:     VELMORA_HOME, else $XDG_DATA_HOME/velmora, else ~/.local/share/velmora
//             (the private books' server of scripts/db, the default backups)
//   settings: $XDG_CONFIG_HOME/velmora, else ~/.config/velmora
//   log:      $XDG_STATE_HOME/velmora, else ~/.local/state/velmora

#include <QString>

QString Data_Home();
// The folder the backup window offers first: "backup" in the data folder.
QString Default_Backup_Folder();
// The user's own settings file, for a program installed where its folder
// holds none.
QString User_Settings_File();
// The settings file an installation may give every user of a workstation.
QString System_Settings_File();
// The program's log file: its errors and the server's refusals.
QString Default_Log_File();
