#pragma once
// Finds a voucher by type, document code and number for the voucher
// window. "&Locate" hands the three texts over; "&Cancel" (or closing the
// window) hands three empty texts.

#include "platform/db.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class FrmTransLocate : public QDialog {
    Q_OBJECT
public:
    explicit FrmTransLocate(QWidget *parent = nullptr);

    void Form_Load();
    void Command1_Click(); // Locate
    void Command2_Click(); // Cancel
    // The checks on leaving a box; false after the refusal was shown.
    bool Check_Type();
    bool Check_Document();
    bool Check_Number();

    QLineEdit *Text1[3];
    QPushButton *Command1;
    QPushButton *Command2;
    db::Recordset Document_List;

    // The hand-over to the voucher window.
    QString TranType;
    QString DocType;
    QString TranNo;
    bool Located = false;

    static const QStringList Accepted_Types;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void End_Window();
    bool m_ending = false;
};
