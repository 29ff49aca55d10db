#pragma once
// The login window.

#include <QDialog>

class QLineEdit;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);
    // True once a user has logged in and the main window is showing.
    bool Main_Window_Opened() const { return m_opened; }

    QLineEdit *TxtUser = nullptr;
    QLineEdit *TxtPass = nullptr;

private:
    bool m_opened = false;
};
