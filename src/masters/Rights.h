#pragma once
// The users and rights window: a password change ("Pass") or a user's
// rights switched on and off ("Rights"), as Rights_Mode asks.

#include "platform/db.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The longest user name the program keeps whole: the holds of documents and
// the marks of actions keep 30 characters, and name the user to others.
constexpr int Longest_User_Name = 30;

// Why a user of that name cannot be kept as typed ("" when he can), the
// name named: an empty one, one longer than Longest_User_Name, one that
// holds a control character (a tab, a line break) or a broken character,
// or one that begins or ends with a blank (the server compares names
// without the blanks at their end, and others are shown them trimmed).
QString User_Name_Problem(const QString &name);

// Adds a user of that name with an empty password, no administrator rights
// and one rights row per catalogue row, with the catalogue's flag. Answers
// the new user's id, or 0 when a user of that name already exists; nothing
// is then written. Two workstations adding the same name at once make one
// user: the second finds the first's. A name that cannot be kept
// (User_Name_Problem) is refused with a DbError saying why, nothing written.
qint32 Add_User(db::Connection &conn, const QString &name);

// The order of rights numbers, part by part: "3.2" before "3.10", "5.2.4"
// before "5.12", "1" before "1.1.1", and a window's lettered rights ("1.5.a")
// before the numbered ones under the same number ("1.5.1").
bool Rights_Number_Less(const QString &a, const QString &b);

// Gives the user a row, allowed, for each number of the catalogue he has
// none for: a number without a row is allowed to him already, and with the
// row it can be withheld. Commits on its own.
void Complete_User_Rights(db::Connection &conn, qint32 userId);

class Rights : public QDialog {
    Q_OBJECT
public:
    explicit Rights(QWidget *parent = nullptr);

    QFrame *Frame1 = nullptr; // supervisor
    QFrame *Frame2 = nullptr; // password
    QFrame *Frame3 = nullptr; // rights grid
    QLineEdit *Text1[6] = {};
    QLabel *Text1_Label[6] = {}; // Label4, Label5, Label6, Label9, Label7, Label8
    QLineEdit *Text2[3] = {};
    QLabel *Text2_Label[3] = {}; // Label1, Label2, Label3
    QTableWidget *TDBPara = nullptr;
    QLabel *Label10 = nullptr;
    QPushButton *CmdOk = nullptr;
    QPushButton *CmdCancel = nullptr;

    qint32 Target_User = 0;
    QString Check_Pass; // the stored hash a typed password is checked against, never a password read back
    QString New_Pass;
    bool Admin_Flag = false;
    qint16 Try_Count = 0;

    void Text1_Enter(int index);
    void Text2_Enter(int index);
    void Text1_Pick_User(); // F10 in the user box of "Pass"
    void Text2_Pick_User(); // F10 in the user box of "Rights"
    void TDBPara_Enter();             // toggles the current row's flag
    void TDBPara_Set_Flag(int value); // the Y and N keys
    void TDBPara_Escape();
    void TDBPara_Find();              // F3: the row of a rights number
    void CmdOk_Click();
    void CmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Find_User(const QString &name);
    // A user name typed in the box: refuses a blank, or an unknown name with
    // its own text (clearing the box); true when the name was found.
    bool Known_User_Typed(QLineEdit *box, const QString &unknownText);
    bool Wrong_Password(QLineEdit *box);
    void Show(QWidget *label, QWidget *box);
    // False when the name was taken meanwhile; nothing is then added.
    bool Create_User(const QString &name);
    void Load_Rights_Grid();
    void Fill_Grid(int currentRow);
    void Save_Flag(int row, int value);

    db::Recordset m_users;     // UserPass
    db::Recordset m_rightsRows; // ParaRights
    QVector<int> m_order;       // the grid's rows: rows of m_rightsRows in number order
    QString m_findText;
    db::Recordset m_catalogue; // Rights
    bool m_oldPassChecked = false; // the old password box, when asked, was answered right
    bool m_newPassConfirmed = false;
};
