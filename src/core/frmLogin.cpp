#include "core/frmLogin.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    auto *form = new QFormLayout(this);
    TxtUser = new QLineEdit(QStringLiteral("Admin"), this);
    TxtUser->setObjectName(QStringLiteral("TxtUser"));
    TxtPass = new QLineEdit(this);
    TxtPass->setObjectName(QStringLiteral("TxtPass"));
    TxtPass->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User Name"), TxtUser);
    form->addRow(QStringLiteral("Password"), TxtPass);
    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("CmdOk"));
    auto *exitButton = buttons->addButton(QStringLiteral("E&xit"), QDialogButtonBox::RejectRole);
    exitButton->setObjectName(QStringLiteral("CmdExit"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}
