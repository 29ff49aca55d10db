#include "mainwin/frmExit.h"

#include "core/settings.h"
#include "mainwin/backup.h"
#include "platform/folder.h"
#include "platform/msgbox.h"
#include "platform/places.h"
#include "records/formsetup.h"
#include "viewer/request.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The user's data folder, not the program's: a build folder is removed by a
// clean rebuild and an installed program's cannot be written. It is made
// here, as the day folder can be made only inside one that exists.
QString Offered_Backup_Folder()
{
    const QString folder = Default_Backup_Folder();
    QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder);
}

} // namespace

frmExit::frmExit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExit"));
    setWindowTitle(QStringLiteral("Velmora Auto Backup System"));
    setModal(true);
    LblTitle = new QLabel(QStringLiteral("Auto Backup"), this);
    LblTitle->setObjectName(QStringLiteral("LblTitle"));
    LblTitle->setProperty("Tag", QStringLiteral("T"));
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont f = LblTitle->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    LblTitle->setFont(f);
    Label2 = new QLabel(QStringLiteral("Backup Path"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMinimumWidth(320);
    btnView = new QPushButton(QStringLiteral("...."), this);
    btnView->setObjectName(QStringLiteral("btnView"));
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    ctButton2 = new QPushButton(QStringLiteral("E&xit"), this);
    ctButton2->setObjectName(QStringLiteral("ctButton2"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(LblTitle, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(btnView, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(ctButton2);
    grid->addLayout(buttons, 2, 0, 1, 3);

    // Enter in the path box is OK, for the folder shown: the browse button,
    // first in line, took Enter and opened the chooser instead, whose Enter
    // took whatever folder it showed.
    btnOk->setDefault(true);
    btnView->setAutoDefault(false);
    ctButton2->setAutoDefault(false);

    connect(btnView, &QPushButton::clicked, this, &frmExit::btnView_Click);
    connect(btnOk, &QPushButton::clicked, this, &frmExit::btnOk_Click);
    connect(ctButton2, &QPushButton::clicked, this, &frmExit::ctButton2_Click);

    Set_Form_Controls(this, true, false, false);
    Text1->setText(Offered_Backup_Folder());
}

void frmExit::btnView_Click()
{
    // The chooser starts at the folder in the box, else at the one offered.
    const QString typed = Text1->text().trimmed();
    const QString start = QDir::isAbsolutePath(typed) && QFileInfo(typed).isDir() ? typed : Offered_Backup_Folder();
    QString chosen = Browse_For_Folder(this, QStringLiteral("Please Select Database Path..."), start);
    Text1->setText(chosen.isEmpty() ? Offered_Backup_Folder() : chosen);
}

void frmExit::ctButton2_Click()
{
    reject();
}

void frmExit::btnOk_Click()
{
    if (Text1->text().trimmed().isEmpty()) {
        Msg_Box(QStringLiteral("Please Select Database Path..."), vbInformation + vbOKOnly);
        return;
    }
    // A folder named from no root would be taken from the program's working
    // folder, a checkout when the program was started from one.
    if (!QDir::isAbsolutePath(QDir::fromNativeSeparators(Text1->text().trimmed()))) {
        Msg_Box(QStringLiteral("The backup folder \"%1\" is not named from its root: please give its whole path, as %2.")
                    .arg(Text1->text().trimmed(), Offered_Backup_Folder()),
                vbInformation + vbOKOnly);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int copied = 0;
    const int failures = Run_Backup(Call_Code, Text1->text(), &copied);
    QApplication::restoreOverrideCursor();
    // A failed copy is no backup: the window stays open for another folder
    // and never claims completion.
    if (failures > 0)
        return;
    if (copied > 0)
        Msg_Box(QStringLiteral("Back up Completed ...."), vbInformation + vbOKOnly, QStringLiteral("Velmora"));
    accept();
}
