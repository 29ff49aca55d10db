#pragma once
// The building blocks of the documents the entry windows print: captions,
// fields, formulas and sections placed in points on an A4 page, and the
// company heading of plain paper.

#include "reports/documentparts.h"

#include <QString>
#include <QVector>

namespace document_parts {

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

// The seller's heading of a tax invoice page: name, address, phone, its
// GSTIN and state, and the space letterpad stationery prints its own in.
QVector<report::SectionDef> Seller_Page_Headers();

} // namespace document_parts
