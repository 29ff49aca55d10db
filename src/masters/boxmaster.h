#pragma once
// The master windows that keep their rows with statements of their own and
// show one row in a column of text boxes (Text1) over the record buttons of
// the Btn names: the bill-series and the document-type masters. Here is
// what they share: the frame (title band, captioned boxes, the record
// number, the buttons and what they call), the boxes' colours, selection
// and keys, the states of the boxes and the rights of browsing and entry.
// What a box checks and what each button does are the member's.
//
// What the two set differently:
// | setting            | bill series              | document types           |
// | band               | "Label11", a title       | "Label1", plain          |
// | recordsBeforeMoves | no (the moves come first) | yes                      |
// | selectNow          | no (after the click)     | yes                      |
// | enterClicksButtons | yes                      | no                       |
// | refuseQuotes       | no                       | yes                      |

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

struct Box_Master_Field {
    QString caption;
    QString labelName; // the caption's object name ("" none)
    int maxLength = 0; // 0: the box's own limit
};

struct Box_Master_Settings {
    QString name;            // the window's object name
    QString title;           // the window title
    QString band;            // the title label's text
    QString bandName;        // its object name
    bool bandIsTitle = false; // painted by the colour scheme as a window title
    QVector<Box_Master_Field> fields;
    // The record buttons by object name (BtnAdd, BtnEdit, BtnSave,
    // btnCancel, BtnDelete, btnView, BtnList, BtnExit) in the order they
    // stand and take the focus; the moves are a row of their own above them.
    QStringList records;
    bool recordsBeforeMoves = false; // the focus goes on from the boxes to the record buttons first
    bool selectNow = false;          // a box's text is selected as it takes the focus, not once the click is done
    bool enterClicksButtons = false; // Enter on a button presses it
    bool refuseQuotes = false;       // ' and " are never typed into a box
};

class Box_Master : public QDialog {
    Q_OBJECT
public:
    explicit Box_Master(Box_Master_Settings settings, QWidget *parent = nullptr);

    QVector<QLineEdit *> Text1;
    QVector<QLabel *> Captions; // the boxes' captions
    QLabel *Band = nullptr;     // the title label
    QLabel *Label4 = nullptr;   // the record number
    QPushButton *BtnFirst = nullptr, *BtnPrev = nullptr, *BtnNext = nullptr, *BtnLast = nullptr, *BtnAdd = nullptr,
                *BtnEdit = nullptr, *BtnSave = nullptr, *btnCancel = nullptr, *BtnDelete = nullptr, *btnView = nullptr,
                *BtnList = nullptr, *BtnExit = nullptr;

    // What the buttons do.
    virtual void Navigate(int mode) = 0; // 1 first, 2 previous, 3 next, 4 last
    virtual void BtnAdd_Click() = 0;
    virtual void BtnEdit_Click() = 0;
    virtual bool BtnSave_Click() = 0;
    virtual void btnCancel_Click() = 0;
    virtual void BtnDelete_Click() = 0;
    virtual void btnView_Click() = 0;
    virtual void BtnList_Click() = 0;

    // An add or an edit is under way.
    bool In_Entry() const;

protected:
    QGridLayout *Fields = nullptr; // caption in column 0, box in column 1

    void Clear_Entry();
    void Entry_Allow();
    void Entry_NotAllow();
    void White_Boxes();
    // The rights of browsing (Edit and Delete only with a row) and of entry.
    void View_Rights(bool hasRow);
    void Entry_Rights();
    // "No Record  " without a row, otherwise lead and number.
    void Show_Record_Number(bool hasRow, const QString &lead, qint64 number);

    // What the member adds to a box's keys and focus.
    virtual bool Box_Enter(int index) { Q_UNUSED(index) return true; } // false keeps the focus
    virtual void Box_F10(int index) { Q_UNUSED(index) }
    virtual void Box_Left(int index, Qt::FocusReason reason) { Q_UNUSED(index) Q_UNUSED(reason) }

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Box_Master_Settings m_settings;
};
