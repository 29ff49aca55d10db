#include "invoices/documentparts.h"

using namespace report;

namespace document_parts {

ObjectDef Text(const QString &name, const QString &text, double x, double width, int size, bool bold,
               Qt::Alignment align, double y)
{
    return Place_Object(ObjectDef::Text, name, text, x, y, width, size, align, bold);
}

ObjectDef Field(const QString &name, const QString &source, double x, double width, int decimals,
                Qt::Alignment align, double y, int size, bool bold)
{
    ObjectDef o = Text(name, source, x, width, size, bold, align, y);
    o.kind = ObjectDef::Field;
    o.decimals = decimals;
    o.thousands = decimals >= 0;
    return o;
}

ObjectDef Formula(const QString &name, double x, double width, Qt::Alignment align, double y,
                  int size, bool bold, int decimals)
{
    ObjectDef o = Text(name, name, x, width, size, bold, align, y);
    o.kind = ObjectDef::Formula;
    o.decimals = decimals;
    o.thousands = decimals >= 0;
    return o;
}

SectionDef Section(const QString &name, SectionKind kind, double height, QVector<ObjectDef> objects)
{
    return Make_Section(name, kind, 0, height, std::move(objects));
}

void Preset_Formulas(ReportDef &d, int count, const QMap<int, QString> &names)
{
    for (int n = 1; n <= count; ++n)
        d.formulas << FormulaDef{names.value(n, QStringLiteral("Preset%1").arg(n)), QString()};
}

ReportDef Document(const QString &table)
{
    ReportDef d;
    d.tables = {{table, QString(), QStringLiteral("YEAR"), QString(), QString()}};
    return d;
}

QVector<ObjectDef> Company_Heading(const QString &secondLine)
{
    QVector<ObjectDef> o;
    o << Formula(QStringLiteral("CompanyName"), 0, Page_Width, Qt::AlignHCenter, 0, 14, true)
      << Formula(QStringLiteral("CompanyAddress"), 0, Page_Width, Qt::AlignHCenter, 20);
    if (!secondLine.isEmpty())
        o << Formula(secondLine, 0, Page_Width, Qt::AlignHCenter, 33);
    return o;
}

} // namespace document_parts
