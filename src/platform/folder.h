#pragma once
#include <QString>
class QWidget;

// The folder picker, opened at `start` (a folder that exists; else the
// user's home folder, never the program's working folder): the chosen
// folder's full path, or "" when cancelled.
QString Browse_For_Folder(QWidget *owner, const QString &title, const QString &start);
