#pragma once
// What is keyed in a unit. A quantity means what its unit measured when it
// was keyed, and the statements read every line by its item's unit's
// measure as it stands now (schema/unitmeasures.h): a measure changed under
// lines already keyed would read them all again, a hundred keyed "as keyed"
// becoming 3,531.470 cubic feet in every summary, ledger, register, final
// account and carry, with no word to anyone. So a unit's measure changes
// only while nothing is keyed in it, and an item moves to a unit of another
// measure only while nothing is keyed for it; the lines carry no measure of
// their own to keep.
//
// A unit's lines are the open year's: the opening stock of its items, and
// the purchase, sale, credit and debit note, challan and order lines whose
// item is kept in it or which name it as their own unit.

#include "platform/db.h"
#include "schema/unitmeasures.h"

#include <QString>
#include <QStringList>

struct Keyed_Lines {
    qint64 count = 0;     // lines, an item's opening stock counting one
    qint64 itemCount = 0; // the items they are of
    QStringList items;    // the codes of the first of those items, in code order
};

Keyed_Lines Lines_Keyed_In_Unit(db::Connection &conn, qint64 unitId);
Keyed_Lines Lines_Keyed_For_Item(db::Connection &conn, qint64 itemId);

// What the Unit Master says when a unit with lines is given another
// measure, and when one whose lines it decides (any measure but As Keyed)
// is deleted.
QString Unit_Measure_Refusal(const QString &unitCode, Unit_Measure from, Unit_Measure to, const Keyed_Lines &lines);
QString Unit_Delete_Refusal(const QString &unitCode, Unit_Measure measure, const Keyed_Lines &lines);

// What the Item Master says when an item with lines is moved to a unit of
// another measure. An item without a unit counts its lines as keyed.
struct Unit_Row {
    QString code; // "" for none
    Unit_Measure measure = Unit_Measure::Keyed;
};
QString Item_Unit_Refusal(const QString &itemCode, const Unit_Row &from, const Unit_Row &to, const Keyed_Lines &lines);

// The unit row's code and measure; none (an empty code, As Keyed) for an id
// that names no unit. With `locked` the row is held until the caller's
// transaction ends, so nothing reads it changed meanwhile.
Unit_Row Unit_Of_Id(db::Connection &conn, qint64 unitId, bool locked = false);
