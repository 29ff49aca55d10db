#pragma once
// The exit and backup window: copies the installation's databases into a
// folder named by the day, inside a folder the user chooses.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmExit : public QDialog {
    Q_OBJECT
public:
    explicit frmExit(QWidget *parent = nullptr);

    QLabel *LblTitle = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *btnView = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *ctButton2 = nullptr;

    void btnView_Click();
    void btnOk_Click();
    void ctButton2_Click();
};
