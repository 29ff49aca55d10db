#pragma once
// The pieces the final-accounts and outstanding documents are laid out
// from: positioned texts, fields and formulas, amounts, sections, and the
// company heading and page footer every one of them carries.

#include "platform/report/report.h"

#include <QString>
#include <QVector>

namespace parts {

// A4 portrait with the engine's margin leaves this much width to lay out;
// landscape this much.
constexpr double Page_Width = 539;
constexpr double Wide_Page_Width = 786;

// Drawn as one unbroken line; the engine clips it to the object's width.
QString Rule();

report::ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, int fontSize = 9,
                       Qt::Alignment align = Qt::AlignLeft, bool bold = false);
report::ObjectDef Field(const QString &name, const QString &field, double x, double y, double width,
                        Qt::Alignment align = Qt::AlignLeft, bool bold = false);
// A formula object shows the formula of its own name.
report::ObjectDef Formula(const QString &name, double x, double y, double width, int fontSize = 9,
                          Qt::Alignment align = Qt::AlignLeft, bool bold = false);
// Amounts print with two decimals and no grouping, as the books show them.
report::ObjectDef Amount(report::ObjectDef o, bool blankZero = true);

report::SectionDef Section(const QString &name, report::SectionKind kind, int group, double height,
                           QVector<report::ObjectDef> objects);

// The company's name, address and phone (formulas "CompanyName",
// "CompanyAddress", "CompanyPhone"), centred over the width.
QVector<report::ObjectDef> Company_Block(double width);
// "Printed on" and the page number (formulas "PrintedOn", "PageText").
report::SectionDef Page_Footer(double width);
// The formulas the two above read, in the order given.
QVector<report::FormulaDef> Footer_Formulas();

} // namespace parts
