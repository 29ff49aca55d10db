#include "platform/folder.h"

#include <QFileDialog>

QString Browse_For_Folder(QWidget *owner, const QString &title)
{
    QString path = QFileDialog::getExistingDirectory(owner, title, QString(),
                                                     QFileDialog::ShowDirsOnly);
    int nul = path.indexOf(QChar(0));
    return nul >= 0 ? path.left(nul) : path;
}
