#pragma once
// The report documents of the system and their shared instances: one
// instance per report name, made at its first use and kept until the program
// ends, so that what a requester presets and what the viewer shows are the
// same object.

#include "platform/db.h"
#include "platform/report/report.h"

#include <QString>
#include <QStringList>

#include <functional>

// Documents are added by the windows' families as they are built.
void Register_Report_Document(const QString &name, std::function<report::ReportDef()> make);
bool Report_Document_Exists(const QString &name);
// The names of the documents added so far, in alphabetical order.
QStringList Report_Document_Names();

// The shared instance of a report; throws report::ReportError for a report
// whose document does not exist.
report::Report &Report_Instance(const QString &name);

// Forgets every instance (tests only: a fresh program run).
void Reset_Report_Instances();

// The common steps of a binding.
void Table_Logon(report::Report &rep);
void Bind_Recordset(report::Report &rep, int table, db::Connection &conn, const QString &sql);
void Company_Heading(report::Report &rep);

// A value for a quoted formula text: the value between single quotes, its
// own apostrophes doubled so that the text still reads as one literal.
QString Formula_Text(const QString &value);
// A date for a report formula: Date(y,m,d) and DateTime(y,m,d,00,00,00).
QString Formula_Date(const QDate &date);
QString Formula_Date_Time(const QDate &date);
