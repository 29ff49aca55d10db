#pragma once
// Every report key the viewer knows, in the order of its three binding
// chains, and the binding block of each key. A family of report windows adds
// its blocks with Register_Binding_Block when its documents are built; a key
// without a block shows an empty preview.

#include "core/editholds.h"
#include "platform/report/report.h"

#include <QString>
#include <QVector>

#include <functional>

struct Catalogue_Entry {
    int chain;             // 1 Bind_Account_Reports, 2 Bind_Document_And_Register_Reports, 3 Bind_Stock_Sale_Gst_Reports
    int place;             // place of the key in its chain
    QStringList keys;
    QString report;        // "" where the block chooses the report
    QString data;          // "own query", "Year_Conn", "Common_Conn", "both", "not fixed"
    // Of the documents open in Edit, those the report would show: a
    // statement read from the books (balances, postings, bills, stock)
    // names them, the print of one document names none. A window whose
    // View tells them (RepForm::Tell_Documents_In_Edit) gives its own.
    Held_Scope holds = Held_Scope::Everything();
};

const QVector<Catalogue_Entry> &Report_Catalogue();

// The entry whose keys hold key exactly (case included); nullptr for none.
const Catalogue_Entry *Find_Report_Key(const QString &key);
// What of the documents open in Edit the report of key would show; every
// document for a key the catalogue does not hold.
Held_Scope Report_Holds(const QString &key);

// A block binds its report on the shared instance and answers the instance to
// show (nullptr: nothing to show).
using Binding_Block = std::function<report::Report *()>;
void Register_Binding_Block(const QString &key, Binding_Block block);
// Whether a document has registered the block of key.
bool Binding_Block_Registered(const QString &key);

// Runs the three chains for key; at most one block runs. Answers the report
// to show, nullptr for a key that binds nothing. Failures pass through.
report::Report *Bind_Account_Reports(const QString &key);
report::Report *Bind_Document_And_Register_Reports(const QString &key);
report::Report *Bind_Stock_Sale_Gst_Reports(const QString &key);
report::Report *Bind_Report(const QString &key);
