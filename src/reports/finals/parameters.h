#pragma once
// The year's final-accounts parameters (PARA) as the parameters window
// keeps them: the rows held in memory, the check that the partners' shares
// total 100, and the save that writes the user's changes in one transaction.

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The columns the window shows, in its grid's order; PARA is read and
// written by these names, whatever order the table holds them in.
enum Para_Column : int { Para_Type = 0, Para_Name, Para_Share, Para_Amount, Para_Ledger, Para_Id, Para_Column_Count };
const QStringList &Para_Column_Names();

extern const QString Capital_Message; // "Capital A/c.,Must be 100% ...Can not Close"

// Passes when no row is of type "E", or the "E" rows' shares (each the
// number its text begins with) total 100 at two decimals.
bool Capital_Check(const XArray &rows);

// Which cells of a row the user may change, by the row's type.
struct Para_Locks {
    bool type = true, share = true, amount = true, ledger = true;
};
Para_Locks Para_Row_Locks(const QString &type, bool usesCapitalAccounts);

// What the window knows of the rows as the database holds them: each
// column's type code, each row's values as last read or saved, and the
// loaded rows the user removed.
struct Para_Store {
    QVector<int> typeCodes; // by Para_Column
    QHash<qint64, QVector<QVariant>> saved;
    QVector<qint64> deleted;
};

// Reads PARA in the window's order into rows and store.
void Load_Para(db::Connection &conn, XArray &rows, Para_Store &store);

// The first cell that should hold a number and does not, as the message to
// show; empty when every such cell is empty or a number.
QString Para_Number_Problem(const XArray &rows);

// Writes the removed rows' deletions, the new rows and, of the loaded rows,
// only the cells the user changed, in one transaction: what a final-accounts
// run wrote meanwhile into cells the user left alone stays. New rows get
// their ids once everything is written. Raises the database's error, with
// nothing written.
void Save_Para(db::Connection &conn, XArray &rows, Para_Store &store);
