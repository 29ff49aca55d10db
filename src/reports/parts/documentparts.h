#pragma once
// The pieces every printed document is laid out from: positioned texts,
// fields and formulas, figures, sections, the company heading and the page
// footer. The documents of the entry windows add their own blocks on these
// (invoices/documentparts.h).

#include "platform/report/report.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace parts {

// A4 portrait with the engine's margin leaves this much width to lay out;
// landscape this much.
constexpr double Page_Width = 539;
constexpr double Wide_Page_Width = 786;

// Drawn as one unbroken line; the engine clips it to the object's width.
QString Rule(int length = 300);

report::ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, int fontSize = 9,
                       Qt::Alignment align = Qt::AlignLeft, bool bold = false);
report::ObjectDef Field(const QString &name, const QString &field, double x, double y, double width,
                        Qt::Alignment align = Qt::AlignLeft, bool bold = false, int fontSize = 9);
// A formula object shows the formula of its own name.
report::ObjectDef Formula(const QString &name, double x, double y, double width, int fontSize = 9,
                          Qt::Alignment align = Qt::AlignLeft, bool bold = false);
// Amounts print with two decimals and no grouping, as the books show them.
report::ObjectDef Amount(report::ObjectDef o, bool blankZero = true);
// A number with this many decimals and its digits grouped by three, as the
// bills show them; a negative count prints the value as it stands.
report::ObjectDef Grouped(report::ObjectDef o, int decimals);
// A quantity as kept (platform/report/quantity.h), to the right: each line
// of a field with its own decimals ("30" beside "1.2345"), a formula's
// total with the most decimals of the lines it sums (ObjectDef::decimalsOf)
// or its own, never fewer than `fewest`; grouped by three where asked.
report::ObjectDef Kept_Quantity(report::ObjectDef o, bool grouped = false, int fewest = -1);
// A rate as it is kept: its own decimals (up to the four a window keys),
// never fewer than two, grouped by three, to the right; so that a line's
// quantity times its rate gives the amount beside it.
report::ObjectDef Kept_Rate(report::ObjectDef o);
// A long text (the amount in words) wraps within the object's width instead
// of running past the margin.
report::ObjectDef Words(report::ObjectDef o);

report::SectionDef Section(const QString &name, report::SectionKind kind, int group, double height,
                           QVector<report::ObjectDef> objects);

// The company's name, address and phone (formulas "CompanyName",
// "CompanyAddress", "CompanyPhone"), centred over the width.
QVector<report::ObjectDef> Company_Block(double width);
// "Printed on" and the page number (formulas "PrintedOn", "PageText").
report::SectionDef Page_Footer(double width);
// The foot of a document that runs over pages (an invoice, a challan): "Page
// n of m" where it has more than one, and on every page but the last that
// the document goes on.
report::SectionDef Page_Count_Footer(double width = Page_Width);
// The formulas the two above read, in the order given.
QVector<report::FormulaDef> Footer_Formulas();

// A column of the lines: its caption over it and the value of each line.
struct Column {
    QString head; // the caption's object; "" for a second value under another column's caption
    QString caption; // "@Name": the formula of that name
    report::ObjectDef cell;
    // Sized by what the document prints (report::ColumnsDef): the column
    // that takes the room the others leave, and the widest a column of
    // words grows before its words wrap (0: as wide as its widest text).
    bool fills = false;
    double most = 0;
};
// The captions in bold, y points down, each over its column and aligned as
// its values.
QVector<report::ObjectDef> Heads(const QVector<Column> &columns, double y = 0);
QVector<report::ObjectDef> Cells(const QVector<Column> &columns);
// The head of each later page of a bill, challan or form, under the page
// headers: its number, marked as continued, over its column captions again
// (the heads given, as Heads made them).
report::SectionDef Continued_Head(const QString &caption, const QString &numberSource, QVector<report::ObjectDef> heads = {});
// Company name, address and the formula of a second heading line centred
// over the width: the heading of plain paper.
QVector<report::ObjectDef> Company_Heading(const QString &secondLine, double width = Page_Width);
// A document's title, centred over the page in 12-point bold.
report::ObjectDef Title(const QString &name, const QString &text, double y);

// Formula fields the window presets, by number: the names they print under.
void Preset_Formulas(report::ReportDef &d, int count, const QMap<int, QString> &names);
// A document over one table of the year, bound at run time.
report::ReportDef Document(const QString &table);

} // namespace parts
