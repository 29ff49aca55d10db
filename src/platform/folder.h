#pragma once
#include <QString>
class QWidget;

// The folder picker: the chosen folder's full path, or "" when cancelled.
QString Browse_For_Folder(QWidget *owner, const QString &title);
