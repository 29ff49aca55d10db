#pragma once
// Message and input boxes. Every box of the program goes through these two
// entry points, so that a test can answer them instead of a person.

#include <QString>

#include <functional>

class QWidget;

// Buttons, icons and default button, combined as in the rest of the system.
enum Msg_Style : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum Msg_Answer : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The title a box without one of its own shows.
extern const QString Application_Title;

struct Msg_Box_Call {
    QString prompt;
    int style = 0;
    QString title;       // as shown: the application's title when none was given
    bool input = false;  // an input box
    QString defaultText; // input boxes
    int maxLength = 0;   // input boxes: the longest text the box takes; 0: no limit
};

// Shows a box; title "" means the application's title. Answers the button.
int Msg_Box(const QString &prompt, int style = vbOKOnly, const QString &title = QString());

// Shows an input box; answers the text, or "" on Cancel.
// A maxLength above 0 is the longest text the box takes (typed, pasted or answered).
QString Input_Box(const QString &prompt, const QString &title = QString(), const QString &defaultText = QString(),
                  int maxLength = 0);

// A handler answers boxes instead of the user (tests). For a message box it
// returns the button; for an input box it sets *text and returns vbOK or vbCancel.
using Msg_Box_Handler = std::function<int(const Msg_Box_Call &call, QString *text)>;
void Set_Msg_Box_Handler(Msg_Box_Handler handler);
Msg_Box_Handler Current_Msg_Box_Handler();

// A box waits for a person. Shown while a transaction is open on this
// thread (db::Transactions_Open_Here), it would keep the rows that
// transaction wrote locked for every other workstation until the person
// answers: such a box is written to the log as a fault, and handed to this
// handler (the tests fail on it) before it is shown. Answers the handler
// it replaces.
using Box_In_Transaction_Handler = std::function<void(const Msg_Box_Call &call)>;
Box_In_Transaction_Handler Set_Box_In_Transaction_Handler(Box_In_Transaction_Handler handler);
