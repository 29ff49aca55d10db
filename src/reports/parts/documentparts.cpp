#include "reports/parts/documentparts.h"

using namespace report;

namespace parts {

QString Rule()
{
    return QString(300, QChar(0x2500));
}

static ObjectDef Object(ObjectDef::Kind kind, const QString &name, const QString &source, double x, double y, double width,
                        int fontSize, Qt::Alignment align, bool bold)
{
    return Place_Object(kind, name, source, x, y, width, fontSize, align, bold);
}

ObjectDef Text(const QString &name, const QString &text, double x, double y, double width, int fontSize,
               Qt::Alignment align, bool bold)
{
    return Object(ObjectDef::Text, name, text, x, y, width, fontSize, align, bold);
}

ObjectDef Field(const QString &name, const QString &field, double x, double y, double width, Qt::Alignment align, bool bold)
{
    return Object(ObjectDef::Field, name, field, x, y, width, 9, align, bold);
}

ObjectDef Formula(const QString &name, double x, double y, double width, int fontSize, Qt::Alignment align, bool bold)
{
    return Object(ObjectDef::Formula, name, name, x, y, width, fontSize, align, bold);
}

ObjectDef Amount(ObjectDef o, bool blankZero)
{
    o.decimals = 2;
    o.blankZero = blankZero;
    o.align = Qt::AlignRight;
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

QVector<FormulaDef> Footer_Formulas()
{
    return {{QStringLiteral("PrintedOn"), QStringLiteral("'Printed on ' & ToText(CurrentDate)")},
            {QStringLiteral("PageText"), QStringLiteral("'Page ' & ToText(PageNumber, 0)")}};
}

} // namespace parts
