#pragma once
// The data initialisation window: empties the open company-year database.

#include "platform/db.h"

#include <QDialog>

class QPushButton;

class FrmInit : public QDialog {
    Q_OBJECT
public:
    explicit FrmInit(QWidget *parent = nullptr);

    QPushButton *Command1 = nullptr;
    void Command1_Click();
};

// Empties every table of the year database on conn, except the job-lock rows
// (set free) and the delete guard's references, which the system cannot
// make again. Refuses, with a message, while another user is in the entry
// register or holds a job lock. Answers true when the tables were emptied.
bool Initialize_Year_Data(db::Connection &conn);
