#pragma once
// The posting window: asks before it rebuilds, runs the posting rebuild (or,
// when asked for by Post_Mode "TranDel", the settlement clean-up) and shows
// its progress. One job per opening of the window.

#include "maintenance/rebuild.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class WaitFrm : public QDialog {
    Q_OBJECT
public:
    explicit WaitFrm(QWidget *parent = nullptr);

    QLabel *lblCaption = nullptr;
    QLabel *Label1 = nullptr;
    QFrame *Label2 = nullptr;       // the band behind the buttons
    QLabel *Step_Label = nullptr;   // the step in work, inside Frame2
    QLabel *Cleanup_Label = nullptr; // the walk of the settlement clean-up
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;
    QFrame *Frame2 = nullptr;
    QPushButton *Command2 = nullptr; // "&OK"
    QPushButton *Command1 = nullptr; // "&Close"

    // The company and year the job rebuilds; the open year's unless a caller sets it.
    Posting_Rebuild_Setup Setup;

    void Form_Load();
    void Command2_Click();
    void Command1_Click();
    // The job, as OK runs it once the register question is answered; false
    // when it failed (said so, nothing changed).
    bool Data_Post();

private:
    void Run_Cleanup();
    bool Register_Allows();
};
