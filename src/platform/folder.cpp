#include "platform/folder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString Browse_For_Folder(QWidget *owner, const QString &title, const QString &start)
{
    // Opened with no folder, the picker shows the working folder, which for
    // a program started from its checkout is the checkout: Enter there
    // would put the books into it.
    const QString at = QFileInfo(start).isDir() && QDir::isAbsolutePath(start) ? start : QDir::homePath();
    QString path = QFileDialog::getExistingDirectory(owner, title, at, QFileDialog::ShowDirsOnly);
    int nul = path.indexOf(QChar(0));
    return nul >= 0 ? path.left(nul) : path;
}
