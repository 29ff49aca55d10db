#pragma once
// The ledger window's and the register window's builds done the slow way: every document read into the
// program and posted line by line, each account's opening sum kept in a
// table, as the rules of the temporary ledger state them. The set-based
// builder must give the same rows and balances.

#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <map>

struct Reference_Row {
    int compAuto = 0;
    QString autotrno;
    qint32 party = 0;
    QDate date;
    QString trno, typetra, chequeno, desc;
    QVariant agnsAc, agnsCode, agnsName;
    QVariant debit, credit, amount;
    QString cauto;
    QVariant letterRec;
};

struct Reference_Ledger {
    QVector<Reference_Row> rows;
    std::map<QString, double> balances; // by Comp_Party
};

// What the register window's build does differently from the ledger
// window's; the defaults are the ledger window's.
struct Reference_Options {
    QString urpType = QStringLiteral("URP");
    bool urpAccountAmountBySide = false; // the account row's amount positive
    bool reverseCharge = true;
    bool contraAndBillRefs = true;
    bool amountOnBillRows = true;
};
Reference_Options Reference_Register_Options();

// The databases are read in the order given; the first is the open year's,
// whose Master gives the names and marks.
Reference_Ledger Reference_Build(db::Connection &conn, const QStringList &databases, const QString &commonDb, const QString &marker,
                                 const QDate &from, const QDate &to, const QDate &yearStart, int year, const QString &suffix,
                                 const Reference_Options &options = Reference_Options());

// The audit register of the open year (purchases: unregistered purchases
// and purchase bills; sales: sale bills), done the slow way: every document
// of the period by calendar day, each broken into its party's line, its
// ledger's line, its tax lines and its charge lines, all filed under the
// document's sales or purchase ledger.
QVector<Reference_Row> Reference_Audit(db::Connection &conn, const QString &yearDb, const QDate &from, const QDate &to,
                                       bool purchases, const QString &companyCode);

// A row as one comparable line: its texts, and its amounts to the paisa.
QString Row_Text(const Reference_Row &row);
