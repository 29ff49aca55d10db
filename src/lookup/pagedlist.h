#pragma once
// A single-pick list read a page at a time in the order of an index, so that
// opening it, scrolling it and searching it cost what is shown rather than
// what the year holds. The statements here continue the list after its last
// row read, through the row's key: the rows already read are never read
// again, and rows written meanwhile by another workstation take their place
// in the order.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

struct Paged_List {
    QString columns;     // the select list, as the list shows it
    QString from;        // its tables and joins
    QString where;       // which rows of them the list holds; "" every row
    QString keyTable;    // the table whose index gives the list's order
    QStringList order;   // that index's columns in its order, the table's unique key last
    int keyColumn = 0;   // the listed column holding the key
    QStringList sources; // per listed column, the expression its cells come from
    QString countFrom;   // the same rows joined for counting alone, when that is cheaper; "" `from`

    bool isSet() const { return !from.isEmpty(); }
};

// The rows read at a time: more than a screenful, so that paging down a
// screen finds its rows already there.
constexpr int Page_Rows = 100;

// The list's rows passing `condition` ("" every row) in the list's order,
// at most `limit` of them, after the row whose key is `after` (an invalid
// value starts from the first row).
QString Paged_Rows_Sql(const Paged_List &list, const QString &condition, const QVariant &after, int limit);

// How many rows of the list pass `condition` (its own counting join for
// the whole list).
QString Paged_Count_Sql(const Paged_List &list, const QString &condition);

// The key table's row of the key `key`, if it is still there.
QString Paged_Key_Sql(const Paged_List &list, const QVariant &key);

// Whether any row of the list passes `condition`.
QString Paged_Any_Sql(const Paged_List &list, const QString &condition);

// Conditions of the typed searches on a listed column. A text search holds
// the rows whose cell contains the text, case ignored, as the in-memory
// search matches them; it is asked of the server only for text it compares
// alike (Paged_Text_Searchable). A date search holds the rows of that day.
bool Paged_Text_Searchable(const QString &text);
QString Paged_Text_Condition(const Paged_List &list, int column, const QString &text);
QString Paged_Day_Condition(const Paged_List &list, int column, const QDate &day);

// Both conditions; either may be "".
QString Paged_And(const QString &a, const QString &b);
