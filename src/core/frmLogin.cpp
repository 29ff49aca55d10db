/*
 * Runs the login dialog: it turns a typed name into a UserPass row, checks the typed password
 * against that row and, when it matches, loads the user's rights and opens the main window.
 * Look_Up_User fills User_Id, User_Name, Is_Admin and the static pass, so it has to succeed before
 * CmdOk_Click can compare a password. A look-up starts from Enter in the name box, from the focus
 * moving out of that box within the window, or from OK when none has succeeded yet. m_opened and
 * m_ended record how the window finished, and either one stops the focus check.
 */
#include "core/frmLogin.h"

#include "core/action.h"
#include "core/helpers.h"
#include "core/passwords.h"
#include "core/rightsgate.h"
#include "core/session.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "core/textwidth.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Empty until the program sets it. CmdOk_Click tests it first, because calling an empty
// std::function throws.
std::function<void()> Open_Main_Window;
QString frmLogin::pass;

namespace {

const QColor Focus_Colour(255, 192, 192);

void Paint_Box(QLineEdit *box, const QColor &colour)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, colour);
    box->setPalette(p);
}

} // namespace

frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    auto *grid = new QGridLayout(this);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // What can be typed is what the user's row can hold.
    Limit_Text_Box(txtUserName, QStringLiteral("UserPass"), QStringLiteral("mUser"));
    txtPassword->setMaxLength(Password_Max_Length);
    auto *nameLabel = new QLabel(QStringLiteral("&User Name:"), this);
    nameLabel->setBuddy(txtUserName);
    auto *passLabel = new QLabel(QStringLiteral("&Password:"), this);
    passLabel->setBuddy(txtPassword);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(passLabel, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    CmdOk = new QPushButton(QStringLiteral("&OK"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdCancel = new QPushButton(QStringLiteral("E&xit"), this);
    CmdCancel->setObjectName(QStringLiteral("CmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancel);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, CmdOk);
    setTabOrder(CmdOk, CmdCancel);
    // QDialog would otherwise pick an autoDefault button as its default and click it on Enter.
    CmdOk->setAutoDefault(false);
    CmdCancel->setAutoDefault(false);

    connect(CmdOk, &QPushButton::clicked, this, &frmLogin::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmLogin::CmdCancel_Click);
    txtUserName->installEventFilter(this);
    txtPassword->installEventFilter(this);
    // focusChanged names both the widget left and the one entered, which a FocusOut event does
    // not. On_Focus_Changed needs both to let Exit through without a name check.
    connect(qApp, &QApplication::focusChanged, this, &frmLogin::On_Focus_Changed);

    m_failed = 0;
    // The preset name is not looked up here; that waits for Enter, for leaving the box or for OK.
    txtUserName->setText(QStringLiteral("Admin"));
    txtPassword->setText(QString());
    txtUserName->setFocus();
}

bool frmLogin::Look_Up_User(const QString &name)
{
    // Only the row of the name typed reaches the workstation; letter case is
    // ignored as the server's own comparison does.
    db::Recordset user;
    try {
        // Should several rows match the name, the one with the lowest autotrno is the user. No
        // match gives an empty recordset, not an error.
        user = Common_Conn.execute(
            QStringLiteral("Select autotrno, mUser, mPassWord, Administrator from UserPass where mUser = '%1' order by autotrno limit 1")
                .arg(Common_Conn.escape(name)));
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical);
        return false;
    }
    if (user.isEmpty())
        return false;
    user.moveFirst();
    User_Id = user.value(QStringLiteral("autotrno")).toInt();
    User_Name = user.text(QStringLiteral("mUser"));
    Is_Admin = user.value(QStringLiteral("Administrator")).toInt() != 0;
    pass = user.text(QStringLiteral("mPassWord"));
    m_lookedUp = true;
    return true;
}

void frmLogin::Focus_Name_Box()
{
    txtUserName->setFocus();
    txtUserName->selectAll();
}

void frmLogin::txtUserName_Enter()
{
    if (txtUserName->text().isEmpty()) {
        Msg_Box(QStringLiteral("Must Enter User Name"), vbOKOnly);
        Focus_Name_Box();
        return;
    }
    if (Look_Up_User(txtUserName->text())) {
        // setFocus also raises focusChanged, so On_Focus_Changed hands the name box to its leave
        // check as well.
        txtPassword->setFocus();
    } else {
        Msg_Box(QStringLiteral("Invalid User........ Enter Again........."), vbOKOnly);
        Focus_Name_Box();
    }
}

void frmLogin::txtUserName_LostFocus()
{
    Paint_Box(txtUserName, Qt::white);
    if (txtUserName->text().isEmpty()) {
        Msg_Box(QStringLiteral("Enter User Name ,Please....!!!!"), vbOKOnly);
        Focus_Name_Box();
        return;
    }
    if (!Look_Up_User(txtUserName->text())) {
        Msg_Box(QStringLiteral("Invalid User....."), vbOKOnly);
        // With the unknown name wiped, a later OK stops at the empty-name test and never gets as
        // far as comparing a password.
        txtUserName->clear();
    }
}

void frmLogin::CmdOk_Click()
{
    if (txtUserName->text().isEmpty()) {
        Msg_Box(QStringLiteral("Must Enter User Name"), vbOKOnly);
        Focus_Name_Box();
        return;
    }
    // Leaving the name box looks the user up; a name never looked up (no
    // user at all) must not log in as nobody with an empty password.
    if (!m_lookedUp && !Look_Up_User(txtUserName->text())) {
        Msg_Box(QStringLiteral("Invalid User........ Enter Again........."), vbOKOnly);
        Focus_Name_Box();
        return;
    }
    // pass is what the last successful look-up read; the row is not fetched again here.
    if (!Password_Matches(pass, txtPassword->text())) {
        Msg_Box(QStringLiteral("Sorry !!! Wrong Password...Try Again"), vbOKOnly);
        txtPassword->setFocus();
        // Counted before the test, so the third wrong password makes 3 > 2 and ends the login.
        // Empty or unknown names do not count, and typing another name does not reset the count.
        ++m_failed;
        if (m_failed > 2) {
            Msg_Box(QStringLiteral("Sorry...You are not Authorised Person !!!!"), vbOKOnly);
            // Set before done(), because closing the window can move the focus and
            // On_Focus_Changed must by then see that the login is over.
            m_ended = true;
            done(QDialog::Rejected);
        }
        return;
    }
    // A password an older version scrambled becomes a hash now that it has
    // been typed right; should that fail, the next login tries again.
    if (Is_Scrambled_Password(pass)) {
        try {
            Run_Action(Common_Conn, [&] { Hash_Scrambled_Password(Common_Conn, User_Id, pass); });
        } catch (const std::exception &) {
        }
    }
    // A failure to load the rights leaves the dialog open for another OK and does not count as a
    // wrong password.
    try {
        Open_User_Rights();
    } catch (const db::DbError &e) {
        Msg_Box(e.text(), vbCritical);
        return;
    }
    m_opened = true;
    // done() hides the dialog and sets its result but does not leave this method, so the main
    // window is still opened from within the click.
    done(QDialog::Accepted);
    if (Open_Main_Window)
        Open_Main_Window();
    // Takes off one override cursor if one is set, and does nothing otherwise.
    QApplication::restoreOverrideCursor();
}

void frmLogin::CmdCancel_Click()
{
    if (Msg_Box(QStringLiteral("Are you Sure To Exit From Financial Accounting System ???? "), vbYesNo + vbQuestion) == vbYes) {
        m_ended = true;
        done(QDialog::Rejected);
    }
}

bool frmLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == txtUserName)
                txtUserName_Enter();
            else if (watched == txtPassword)
                CmdOk->setFocus();
            // Enter goes no further than the two boxes, so the dialog's own Enter handling does
            // not act on it too.
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            Paint_Box(box, Focus_Colour);
            Select_Active_Text();
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtPassword) {
        // The name box turns white in txtUserName_LostFocus instead, so it keeps its focus colour
        // while a message box is up.
        Paint_Box(txtPassword, Qt::white);
    }
    return QDialog::eventFilter(watched, event);
}

// A null now means that the whole application lost the focus, and the name is not checked then
// either. Exit is let through so that someone without a valid name can still quit.
void frmLogin::On_Focus_Changed(QWidget *old, QWidget *now)
{
    // Only a move inside this window leaves the name box; a message box
    // taking the focus does not.
    if (old != txtUserName || !now || now->window() != this || now == CmdCancel || m_opened || m_ended)
        return;
    Run_Leave_Check(txtUserName, nullptr, [this] {
        txtUserName_LostFocus();
        return true;
    });
}

void frmLogin::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the login; only Exit or the three strikes end it.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
