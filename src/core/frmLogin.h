#pragma once
// The login window: the last step of start-up.

#include "platform/db.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;

// Shows the main window after a successful login. The program sets it: the
// main window lives in a library above this one.
extern std::function<void()> Open_Main_Window;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);
    // True once a user has logged in and the main window is showing.
    bool Main_Window_Opened() const { return m_opened; }
    // True when the window ended the program: the third wrong password, or Exit confirmed.
    bool Program_Ended() const { return m_ended; }

    // The stored password (a hash) of the user last looked up; the password
    // change checks the logged-in user's old password against it.
    static QString pass;

    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdCancel = nullptr;

    void txtUserName_Enter();
    // The name box lost the focus to next (not called when next is CmdCancel).
    void txtUserName_LostFocus();
    void CmdOk_Click();
    void CmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool Look_Up_User(const QString &name);
    void Focus_Name_Box();
    void On_Focus_Changed(QWidget *old, QWidget *now);

    qint16 m_failed = 0;
    bool m_lookedUp = false; // some look-up of this window found a user
    bool m_opened = false;
    bool m_ended = false;
};
