/*
 * Builds pieces of a report definition as plain values and keeps no state of its own. Text, Field
 * and Formula place one object; Amount, Grouped, Kept_Quantity and Words take an object by value
 * and hand back a changed copy, so they wrap around a placing call. Section gathers objects, and
 * Document starts the definition they go into. Objects point at formulas by name alone, so a
 * document that uses a heading or Page_Footer must also define the formulas they name.
 */
#include "reports/parts/documentparts.h"

#include <algorithm>

using namespace report;

namespace parts {

QString Rule(int length) { return QString(length, QChar(0x2500)); }

ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, int fontSize,
               Qt::Alignment align, bool bold)
{
    return Place_Object(ObjectDef::Text, name, text, x, y, width, fontSize, align, bold);
}

ObjectDef Field(const QString &name, const QString &field, double x, double y, double width, Qt::Alignment align, bool bold,
                int fontSize)
{
    return Place_Object(ObjectDef::Field, name, field, x, y, width, fontSize, align, bold);
}

ObjectDef Formula(const QString &name, double x, double y, double width, int fontSize, Qt::Alignment align, bool bold)
{
    // The name goes in twice, as the object's own name and as the formula it shows, so renaming
    // one means renaming the other.
    return Place_Object(ObjectDef::Formula, name, name, x, y, width, fontSize, align, bold);
}

ObjectDef Amount(ObjectDef o, bool blankZero)
{
    // Overwrites the decimals and alignment the object came with, so where modifiers are nested
    // the outermost one decides.
    o.decimals = 2;
    o.blankZero = blankZero;
    o.align = Qt::AlignRight;
    return o;
}

ObjectDef Grouped(ObjectDef o, int decimals)
{
    o.decimals = decimals;
    // Grouping follows the count: 2 sets two decimals and grouping, 0 groups whole numbers, and -1
    // switches grouping off as well.
    o.thousands = decimals >= 0;
    return o;
}

ObjectDef Kept_Quantity(ObjectDef o, bool grouped, int fewest)
{
    o.keptQuantity = true;
    o.decimals = fewest;
    o.thousands = grouped;
    o.align = Qt::AlignRight;
    return o;
}

ObjectDef Kept_Rate(ObjectDef o) { return Kept_Quantity(std::move(o), true, 2); }

ObjectDef Words(ObjectDef o)
{
    o.canGrow = true;
    return o;
}

SectionDef Section(const QString &name, SectionKind kind, int group, double height, QVector<ObjectDef> objects)
{
    return Make_Section(name, kind, group, height, std::move(objects));
}

QVector<ObjectDef> Company_Block(double width)
{
    return {Formula(QStringLiteral("CompanyName"), 0, 0, width, 14, Qt::AlignHCenter, true),
            Formula(QStringLiteral("CompanyAddress"), 0, 19, width, 9, Qt::AlignHCenter),
            Formula(QStringLiteral("CompanyPhone"), 0, 31, width, 9, Qt::AlignHCenter)};
}

SectionDef Page_Footer(double width)
{
    ObjectDef printed = Formula(QStringLiteral("PrintedOn"), 0, 2, 200, 7);
    ObjectDef page = Formula(QStringLiteral("PageText"), width - 120, 2, 120, 7, Qt::AlignRight);
    return Section(QStringLiteral("PageFooterSection1"), SectionKind::PageFooter, 0, 14, {printed, page});
}

SectionDef Page_Count_Footer(double width)
{
    // Both objects are Specials, which name nothing from Footer_Formulas, unlike those of
    // Page_Footer.
    ObjectDef continues = Place_Object(ObjectDef::Special, QStringLiteral("ContinuesMark"), QStringLiteral("ContinuedOnNext"), 0, 2,
                                       200, 8, Qt::AlignLeft, false);
    ObjectDef pages = Place_Object(ObjectDef::Special, QStringLiteral("PageOfPages"), QStringLiteral("PageOfPages"), width - 160, 2,
                                   160, 8, Qt::AlignRight, false);
    return Section(QStringLiteral("PageFooterCount"), SectionKind::PageFooter, 0, 14, {continues, pages});
}

QVector<FormulaDef> Footer_Formulas()
{
    return {{QStringLiteral("PrintedOn"), QStringLiteral("'Printed on ' & ToText(CurrentDate)")},
            {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0, '')")}};
}

QVector<ObjectDef> Heads(const QVector<Column> &columns, double y)
{
    QVector<ObjectDef> o;
    // A column with an empty head is skipped here but still gets its cell from Cells, so the two
    // lists can differ in length. A caption such as "@RateHead" loses its first character and
    // places the formula "RateHead".
    for (const Column &c : columns)
        if (!c.head.isEmpty())
            o << (c.caption.startsWith(QLatin1Char('@'))
                      ? Formula(c.caption.mid(1), c.cell.x, y, c.cell.width, 9, c.cell.align, true)
                      : Text(c.head, c.caption, c.cell.x, y, c.cell.width, 9, c.cell.align, true));
    return o;
}

QVector<ObjectDef> Cells(const QVector<Column> &columns)
{
    QVector<ObjectDef> o;
    for (const Column &c : columns)
        o << c.cell;
    return o;
}

SectionDef Continued_Head(const QString &caption, const QString &numberSource, QVector<ObjectDef> heads)
{
    QVector<ObjectDef> o = {Text(QStringLiteral("ContinuedCaption"), caption, 0, 0, 90, 9, Qt::AlignLeft, true),
                            Field(QStringLiteral("ContinuedNumber"), numberSource, 92, 0, 200, Qt::AlignLeft, true),
                            Text(QStringLiteral("ContinuedMark"), QStringLiteral("(continued)"), Page_Width - 120, 0, 120, 9, Qt::AlignRight)};
    double height = 18;
    // The captions move down 18 to clear the number's line, and the section grows to hold the
    // lowest of them: one at y 0 and 12 high lands at 18, ends at 30 and makes the section 34
    // high. With no heads it stays 18.
    for (ObjectDef &h : heads) {
        h.y += 18;
        height = std::max(height, h.y + h.height + 4);
        o << h;
    }
    SectionDef s = Section(QStringLiteral("ReportHeaderContinued"), SectionKind::ReportHeader, 0, height, o);
    s.continued = true;
    return s;
}

QVector<ObjectDef> Company_Heading(const QString &secondLine, double width)
{
    QVector<ObjectDef> o;
    o << Formula(QStringLiteral("CompanyName"), 0, 0, width, 14, Qt::AlignHCenter, true)
      << Formula(QStringLiteral("CompanyAddress"), 0, 20, width, 9, Qt::AlignHCenter);
    if (!secondLine.isEmpty())
        o << Formula(secondLine, 0, 33, width, 9, Qt::AlignHCenter);
    return o;
}

ObjectDef Title(const QString &name, const QString &text, double y)
{
    return Text(name, text, 0, y, Page_Width, 12, Qt::AlignHCenter, true);
}

void Preset_Formulas(ReportDef &d, int count, const QMap<int, QString> &names)
{
    // Numbers start at 1 and the fields are appended, so they match the report's field numbers
    // only if d had no formulas before. A count of 3 with a name for 2 alone gives Preset1, that
    // name and Preset3.
    for (int n = 1; n <= count; ++n)
        d.formulas << FormulaDef{names.value(n, QStringLiteral("Preset%1").arg(n)), QString()};
}

ReportDef Document(const QString &table)
{
    ReportDef d;
    d.tables = {{table, QString(), QStringLiteral("YEAR"), QString(), QString()}};
    return d;
}

} // namespace parts
