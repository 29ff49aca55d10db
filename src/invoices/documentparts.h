#pragma once
// The building blocks of the documents the entry windows print: captions,
// fields, formulas and sections placed in points on an A4 page, and the
// company heading of plain paper.

#include "platform/report/report.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace document_parts {

inline constexpr double Page_Width = 539; // A4 less the margins, in points

report::ObjectDef Text(const QString &name, const QString &text, double x, double width, int size = 9, bool bold = false,
                       Qt::Alignment align = Qt::AlignLeft, double y = 0);
report::ObjectDef Field(const QString &name, const QString &source, double x, double width, int decimals = -1,
                        Qt::Alignment align = Qt::AlignLeft, double y = 0, int size = 9, bool bold = false);
report::ObjectDef Formula(const QString &name, double x, double width, Qt::Alignment align = Qt::AlignLeft, double y = 0,
                          int size = 9, bool bold = false, int decimals = -1);
// The amount in words: a long amount wraps within the object's width
// instead of running past the margin.
report::ObjectDef Words(report::ObjectDef o);
report::SectionDef Section(const QString &name, report::SectionKind kind, double height, QVector<report::ObjectDef> objects);

// The SELECT column "SupplyPlace" of an invoice print over Inv_Mast and the
// party's Master row (alias party): the place of supply as typed, or else
// the party's state with its GST state code, the first two digits of its
// GSTIN (its stored state code when it has no GSTIN).
QString Place_Of_Supply_Column(const QString &party);

// The seller's state (the company's home state) and its GST state code
// (the first two digits of its GSTIN, else the stored code) as the heading
// prints them under its GSTIN: "State : Rajasthan, Code 08"; "" when the
// company has neither.
QString Seller_State_Line();

// Formula fields the window presets, by number: the names they print under.
void Preset_Formulas(report::ReportDef &d, int count, const QMap<int, QString> &names);

// A document over one table of the year, bound at run time.
report::ReportDef Document(const QString &table);

// Company name, address and the second heading line as a plain-paper heading.
QVector<report::ObjectDef> Company_Heading(const QString &secondLine);

// The seller's heading of a tax invoice page: name, address, phone, its
// GSTIN and state, and the space letterpad stationery prints its own in.
QVector<report::SectionDef> Seller_Page_Headers();

} // namespace document_parts
