#pragma once
// The quick new-ledger frame of the invoice and purchase windows: a code
// typed in the account or party box that no ledger has becomes a ledger
// from inside the window, with a name, a kind letter, a group, a city and a
// tax number, and goes straight back into the box it came from.

#include "platform/db.h"

#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

struct Quick_Ledger_Settings {
    QString taxColumn = QStringLiteral("Vat_NO"); // Master column of the tax number
    QString taxCaption = QStringLiteral("Tin NO");
    QString partyKind = QStringLiteral("R");      // kind letter of a ledger made from the party box
    int codeLimit = 0;                            // 0: the column's own width
    int cityLimit = 0;                            // 0: the column's own width
    QString messageTitle = QStringLiteral("Velmora");
    bool emptyGroupClearsId = false;              // Enter on an empty group box first sets its id to 0
    bool groupPickClearsTaxNo = false;            // a picked group empties the tax number
    QVector<int> order = {0, 1, 2, 3, 4, 5};      // the boxes from top to bottom, as Tab leads
};

// What OK inserts: one Master row.
struct Quick_Ledger_Row {
    QString code, name, kind, city, taxNo;
    qint64 group = 0;
};

struct Quick_Ledger_Result {
    qint64 id = 0;  // the new ledger; 0 when the code was taken
    QString holder; // the name of the ledger that already has the code
};

// Inserts the ledger in one transaction, every text escaped, unless a ledger
// already has the code (checked under the ledger codes' server lock, so two
// workstations cannot both take one code).
Quick_Ledger_Result Create_Quick_Ledger(db::Connection &conn, const Quick_Ledger_Row &row, const QString &taxColumn);

// The group id when it names an account group of the common database, else 0.
qint64 Valid_Account_Group(const QString &groupId);

class Quick_Ledger_Frame : public QGroupBox {
    Q_OBJECT
public:
    Quick_Ledger_Frame(const Quick_Ledger_Settings &settings, QWidget *parent);

    const Quick_Ledger_Settings Settings;

    // Text1(0) code, (1) name, (2) kind letter, (3) group code, (4) city, (5) tax number.
    QMap<int, QLineEdit *> Text1;
    QLabel *LblGrpAuto = nullptr, *LblGrpDesc = nullptr;
    QPushButton *Cmd_OK = nullptr, *Cmd_Cancel = nullptr;

    // The parts of the window that are closed while the frame is open.
    QList<QWidget *> Blocked;
    // True while the frame serves the account box, false for the party box.
    bool For_Account = false;

    // The window's part after OK (the new ledger into its labels, the focus
    // on) and after Cancel (the lookup of the box).
    std::function<void(qint64 id, const QString &name)> Created;
    std::function<void()> Cancelled;

    // Opens the frame for the code typed in `asking`. It makes a ledger as
    // the ledger master's Add does, so it asks that window's rights first:
    // false when refused (the refusal has been shown), the frame shut.
    bool Open(QLineEdit *asking, bool forAccount);
    bool OK_Click(); // false: refused, the frame stays open
    void Cancel_Click();
    void Group_Enter();
    void Show_Group_Help();
    bool Showing() const { return !isHidden(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Close_Frame();
};
