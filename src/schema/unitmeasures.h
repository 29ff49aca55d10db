#pragma once
// What a unit measures, kept with the unit in UnitMast's Measure column: the
// stock, the sale and purchase line reports and the HSN sheet count an
// item's lines by its unit's measure and by nothing else, so that a firm's
// own spelling of a unit ("Cb.Ft", "M³", "GADDI") never decides a figure
// unseen. The Unit Master shows the measure and the firm changes it there,
// while nothing is keyed in the unit (masters/unitlines.h).
//
// - Cubic feet and cubic metres are the two volumes the windows measure
//   timber in; they alone convert, one into the other.
// - Pieces: the unit counts things, so a sawn or round-wood line counts its
//   pieces (Qty) rather than its volume.
// - As keyed: any other unit (kilograms, square or running feet, sets, a
//   unit of the firm's own) takes each line as it was keyed.
//
// A unit made without a measure is given the one its code (failing that,
// its name) proposes, as Proposed_Measure tells: the Unit Master proposes
// it as the clerk keys the unit, and Update Database gives it to every unit
// of an older year as it adds the column, so the two never differ. The column's default
// (Proposed_Measure_Sql, the same spellings compared by the server) gives it
// to a row made by any other statement.
// Spellings are compared whatever their case, dots, blanks, hyphens,
// underscores and slashes, "³" read as "3", and a Devanagari letter with a
// nukta the same whether it was typed as one character ("फ़", U+095E) or
// as the letter and the nukta: "Cu. Ft." is "CUFT", "M³" "M3".

#include <QString>
#include <QVector>

#include <optional>

enum class Unit_Measure { Keyed, Cubic_Feet, Cubic_Metres, Pieces };

// Every measure, in the order the Unit Master offers them.
const QVector<Unit_Measure> &All_Unit_Measures();

// Whether the measure is one of the two volumes, which alone convert.
bool Is_Volume(Unit_Measure measure);
// Cubic feet in a cubic metre: the one factor between the two volumes.
constexpr double Cubic_Feet_Per_Cubic_Metre = 35.3147;
// The same as the SQL and the messages write it.
QString Cubic_Feet_Per_Cubic_Metre_Text();

// The value the Measure column stores ("CFT", "CMT", "PIECES", "KEYED"); a
// stored value that is none of them reads as Keyed.
QString Measure_Code(Unit_Measure measure);
Unit_Measure Measure_Of_Code(const QString &stored);
// What the Unit Master shows ("Cubic Feet", "Cubic Metres", "Pieces", "As Keyed").
QString Measure_Name(Unit_Measure measure);

// The measure a unit's code and name propose.
Unit_Measure Proposed_Measure(const QString &code, const QString &name);
// The same as an SQL expression over the unit's code and name (two SQL
// expressions), giving the stored value.
QString Proposed_Measure_Sql(const QString &code, const QString &name);

// The name a unit's figures are printed under, from the unit's code or
// name as the paper prints it (`written`) and its measure. A unit whose
// spelling names one volume while it measures the other (a "CU.FT" moved
// to cubic metres) would name a cubic metre a cubic foot: its figures go
// under their measure's own heading instead, "CFT" or "CMT", as the
// windows head them. Every other unit keeps its name as written: one
// whose name says no volume ("NOS", "KGS", "GADDI"), one whose name agrees
// with its measure ("Cu.Ft." measuring cubic feet), and one spelt as a
// volume but counted as pieces or as keyed. The registers, stock reports
// and workbooks name each quantity in its item's unit so, and the
// transport papers each goods line by the measure it was keyed in.
QString Printed_Unit_Name(const QString &written, Unit_Measure measure);
// The same as an SQL expression over the written text and the unit's
// stored Measure (two SQL expressions).
QString Printed_Unit_Name_Sql(const QString &written, const QString &measure);
// What the firm is told before a unit with lines is given the measure
// `to`, where its code or name will then say the other volume: that they
// will, and what the prints will name its figures. "" where neither will.
QString Unit_Naming_Note(const QString &code, const QString &name, Unit_Measure to);

// A measure as a clerk types it into the Unit Master: its letter (F, M, P,
// K), its stored value, its name or a beginning of it that names one
// measure alone ("cubic m", "pi"), or a unit spelling the proposal knows
// ("cft", "M3", "nos"). None for anything else.
std::optional<Unit_Measure> Typed_Measure(const QString &typed);
// What the Unit Master says when a typed measure is none of them.
QString Typed_Measure_Refusal(const QString &typed);

// Whether a unit row joined as `alias` measures `measure`, as the
// statements test it; a line whose item has no unit row measures nothing.
QString Unit_Measures_Sql(const QString &alias, Unit_Measure measure);
