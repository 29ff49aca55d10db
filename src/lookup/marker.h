#pragma once
// The selection marker: each workstation marks the rows it chose for a
// report by writing its own character into the rows' branchstr column.
// These build the statements that strip the marker from a table and mark
// one row; the marker and the key always go through the escaping layer.

#include <QString>

// The common lookup window's named modes ("CATEGORY", "MASTER",
// "ItemMaster", "ItemHelp", "PartyHelp", "VatHelp", "AccountHelp"); the statements are
// empty for another kind.
bool Is_Selection_Mode(const QString &helpKind);
QString Selection_Strip_Sql(const QString &helpKind, const QString &marker);
QString Selection_Mark_Sql(const QString &helpKind, const QString &marker, const QString &id);

// The multi-select picker's two modes ("CATEGORY", "MASTER").
QString Picker_Strip_Sql(const QString &helpKind, const QString &marker);
QString Picker_Mark_Sql(const QString &helpKind, const QString &marker, const QString &key);

// The marker as it stands inside a quoted LIKE pattern.
QString Marker_Like(const QString &marker);

// A report window's own marking of whole tables ("Master", "Category"):
// the marker taken off every row (and, with a condition, only off the rows
// that meet it), and every row (or those that meet `where`) marked.
QString Strip_All_Sql(const QString &table, const QString &marker, const QString &andWhere = QString());
QString Mark_All_Sql(const QString &table, const QString &marker, const QString &where = QString());

// The ids (Autotrno) of the table's rows the marker marks, as a select a
// statement may hold: the rows a report was asked for.
QString Marked_Ids_Sql(const QString &table, const QString &marker);
