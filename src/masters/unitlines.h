#pragma once
// What is keyed in a unit. A quantity means what its unit measured when it
// was keyed: the purchase and cubic-metre invoice windows head a line's
// volume by its item's unit, "CMT" (cubic metres) for a unit of cubic feet,
// cubic metres or pieces and the unit's own code for one counted as keyed
// (release 1.5.1 and before headed every such line "CMT"), and the
// statements read every line by its item's unit's measure as it stands now
// (schema/unitmeasures.h). A measure changed under lines already keyed
// would read them all again, a hundred keyed under "C.F." becoming 3,531.470
// cubic feet in every summary, ledger, register, final account and carry.
//
// So a unit with lines takes another measure only once the firm has seen
// the change's effect and said Yes (maintenance/measurechange.h shows it),
// and the change first gives each line whose reading it would alter the
// measure it was keyed in (the line's KeyedIn): a line keyed under the
// unit's own code keeps its quantity in the new measure, one keyed under
// "CMT" stays cubic metres, and an opening stock moved between cubic feet
// and cubic metres is converted. A year that came from release 1.5.1 has
// its lines read as that release headed them, under "CMT": Update Database
// marks them so, and a year it brought to release 1.6 before lets the firm
// say so at the change. A unit that lines use is never deleted, and an item
// with lines moves only to a unit of the same measure.
//
// A unit's lines are the open year's: the opening stock of its items, and
// the purchase, sale, credit and debit note, challan and order lines whose
// item is kept in it or which name it as their own unit.

#include "platform/db.h"
#include "schema/unitmeasures.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstddef>
#include <functional>
#include <optional>

struct Keyed_Lines {
    qint64 count = 0;     // lines, an item's opening stock counting one
    qint64 itemCount = 0; // the items they are of
    QStringList items;    // the codes of the first of those items, in code order
};

Keyed_Lines Lines_Keyed_In_Unit(db::Connection &conn, qint64 unitId);
Keyed_Lines Lines_Keyed_For_Item(db::Connection &conn, qint64 itemId);

// What the Unit Master says when a unit with lines is given another
// measure unseen (no window to show the change, or lines keyed since it was
// shown), and when a unit that lines use is deleted.
QString Unit_Measure_Refusal(const QString &unitCode, Unit_Measure from, Unit_Measure to, const Keyed_Lines &lines);
QString Unit_Lines_Changed_Refusal(const QString &unitCode, Unit_Measure to, qint64 shown, qint64 now);
QString Unit_Delete_Refusal(const QString &unitCode, Unit_Measure measure, const Keyed_Lines &lines);

// How the lines of a unit counted as keyed were keyed: under its own code,
// as this release's windows head them, or under "CMT", as release 1.5.1's
// windows headed them (cubic metres).
enum class Lines_Origin { As_Headed, Under_Cmt };

// How the firm says a unit's volumes were keyed: as `origin` tells for all
// of them, or, a year keyed under both headings (release 1.5.1's, then this
// release's), under "CMT" on the bills dated up to `underCmtUpTo` and under
// the unit's own code on the later ones.
//
// A year whose unit release 1.6.2 moved to another measure has quantities
// (goods-window sales, credit and debit notes) that change left unmarked,
// read since in the unit's new measure: Update Database marks them as
// unsaid (Unsaid_Measure_Code), and the firm says at the unit's next change
// (or its measure chosen again) in which measure they were keyed: the
// unit's own, the other volume (the measure before that change), or the
// other volume on the bills up to a day and the unit's own after it.
struct Lines_Keyed {
    Lines_Origin origin = Lines_Origin::As_Headed;
    QDate underCmtUpTo; // none: origin tells for all
    std::optional<Unit_Measure> unsaidIn; // none: the unsaid lines are in the unit's measure
    QDate unsaidUpTo;                     // with unsaidIn: only the bills up to this day
};

// What KeyedIn holds on a quantity whose measure is not known: the unit's
// measure was changed under it by release 1.6.2, which left it unmarked.
// It is read in the unit's measure until the firm says.
QString Unsaid_Measure_Code();
// The same where the unit's lines do not tell which release changed it,
// nor when: a change the Unit Master of a later release made before any
// quantity was keyed in the unit leaves the lines exactly as one of
// release 1.6.2 does, so a quantity without a mark may have been keyed
// after the change (in the unit's measure) or before one of release 1.6.2
// (in the other volume). The firm is asked without a release being named.
QString Undated_Measure_Code();

// The unit's lines whose measure is unsaid, for either reason; every
// unit's where unitId is 0.
qint64 Unit_Unsaid_Lines(db::Connection &conn, qint64 unitId);
// Those of them whose unit's change its lines do not date (Undated_Measure_Code).
qint64 Unit_Undated_Lines(db::Connection &conn, qint64 unitId);

// The statement that converts again, whole, each opening kept in the
// other volume than its unit's that an earlier change converted to the
// thousandth: run by every Update Database, it changes nothing twice.
QString Whole_Openings_Update();

// The statements that mark as unsaid the quantities of the units release
// 1.6.2 moved between the volumes, found by their lines alone: a unit
// measuring a volume whose purchase or cubic-metre invoice volumes carry
// that release's mark while its goods-window sales and notes carry none,
// the marks not those that release gave every such line of a year it
// brought from release 1.5.1. Run by Update Database once over a year an
// earlier release made (schema/seed.h, Release_162_Moves), whichever
// releases opened it since, before any Release_162_Quantity_Updates.
// `release162`: no later release has opened the year (its note lines keep
// no measure), so only release 1.6.2 can have changed a unit. Otherwise a
// unit is taken for one release 1.6.2 changed only where a line or an
// opening it left unmarked was there at the change; a unit whose lines
// cannot tell is marked with Undated_Measure_Code instead. A quantity keyed
// after a volume its change left unmarked was keyed after the change, and
// stays in the unit's measure either way.
QStringList Release_162_Unsaid_Updates(db::Connection &conn, bool release162);

// The statements that set right the marks of a year an earlier release
// looked at for those moves before the rule above: it marked unsaid every
// quantity without a volume of each unit it found, and named release 1.6.2
// as having moved it whatever its lines told. Each such unit is dated again
// from its lines alone, those marks counted as the lines the move left
// unmarked: its marks stay unsaid where the lines date the move to release
// 1.6.2, and become undated (Undated_Measure_Code) where they do not; a
// marked quantity keyed after a volume the move left unmarked, keyed after
// the move, is in the unit's measure and is asked of no more.
QStringList Release_162_Moves_Redated_Updates(db::Connection &conn);

// The unit's lines the stock reads, in groups each read alike: the kind of
// line and the measure its figures are kept in, as they stand (within a
// change's transaction: as the change leaves them), and for the volumes a
// window headed by the unit, whether their bill is dated up to `upTo`.
enum class Line_Group_Kind { Opening, Headed_Volumes, Sawn_Volumes, Purchase_Quantities, Goods_Quantities, Note_Quantities };
struct Line_Group {
    Line_Group_Kind kind = Line_Group_Kind::Opening;
    // The measure kept: CFT or CMT, or none (read in the unit's measure,
    // whatever it is).
    std::optional<Unit_Measure> keptIn;
    bool upToDay = false;
    qint64 count = 0;
};
QVector<Line_Group> Unit_Line_Groups(db::Connection &conn, qint64 unitId, const QDate &upTo = QDate());

// Whether the unit's lines include volumes whose heading the measure
// change must be told (a unit counted as keyed, with volumes not yet kept
// in the measure they were keyed in).
bool Unit_Has_Unkept_Volumes(db::Connection &conn, qint64 unitId);

// The volumes the windows headed by the unit (its items' purchase and
// cubic-metre invoice lines): whether some are not yet kept in the measure
// they were keyed in (so read as their heading says), and whether some are
// kept in cubic metres (as release 1.5.1 headed every one of them, or as
// an earlier change kept them).
struct Headed_Volumes {
    bool unkept = false;
    bool keptInMetres = false;
};
Headed_Volumes Unit_Headed_Volumes(db::Connection &conn, qint64 unitId);

// Inside the caller's transaction, before the unit's measure changes from
// `from` to `to`: every line of its items of every kind the stock reads
// (schema/stocklines.h) whose reading the change would alter is given the
// measure it was keyed in (a volume a window headed by the unit as `keyed`
// tells for a unit counted as keyed; a quantity in the unit, the unit's
// volume), and each item's opening stock moved between cubic feet and cubic
// metres is converted, its value kept, the figure keyed kept beside it: the
// opening moved back is that figure again. Then the unit takes `to`.
void Change_Unit_Measure(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, const Lines_Keyed &keyed);
void Change_Unit_Measure(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to, Lines_Origin origin);

// Shows the firm what a unit's change of measure does to the stock and
// answers its word: the origin it chose for the lines, or none for No. A
// window of a layer above registers itself; with none, the change is refused.
using Measure_Change_Asker =
    std::function<std::optional<Lines_Origin>(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to)>;
void Set_Measure_Change_Asker(Measure_Change_Asker asker);
// The same, answering how the lines were keyed, a day among it.
using Lines_Keyed_Asker =
    std::function<std::optional<Lines_Keyed>(db::Connection &conn, qint64 unitId, Unit_Measure from, Unit_Measure to)>;
void Set_Measure_Change_Asker(Lines_Keyed_Asker asker);
void Set_Measure_Change_Asker(std::nullptr_t); // none: the change is refused
// The asker registered, whichever way; none where neither is.
const Lines_Keyed_Asker &Current_Measure_Change_Asker();

// The statements that keep every volume line not yet kept in a measure of
// its own in cubic metres, as release 1.5.1's windows headed them: what
// Update Database runs over a year of that release.
QStringList Earlier_Release_Volume_Updates();

// The statements that take back the measure release 1.6.2 gave purchase and
// invoice lines without a volume: it was read only for a volume, and a line
// without one counts its Qty, whose KeyedIn now says the measure of that.
QStringList Release_162_Quantity_Updates();

// What Update Database tells the firm, on its first run of this release
// over the year `database`, of each unit that lines use: what it measures
// and the stock it gives. Registered by the same layer above as the asker;
// "" where none is registered, or no unit has lines.
using Units_Measures_Lister = std::function<QString(db::Connection &conn, const QString &database)>;
void Set_Units_Measures_Lister(Units_Measures_Lister lister);
QString Units_Measures_Listed(db::Connection &conn, const QString &database);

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
