#include "invoices/documentparts.h"

#include "core/session.h"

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

report::ObjectDef Words(report::ObjectDef o)
{
    o.canGrow = true;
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

QVector<SectionDef> Seller_Page_Headers()
{
    return {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 22,
                    {Formula(QStringLiteral("CompanyName"), 0, Page_Width, Qt::AlignHCenter, 0, 16, true)}),
            Section(QStringLiteral("PageHeaderSection2"), SectionKind::PageHeader, 40,
                    {Formula(QStringLiteral("CompanyAddress"), 0, Page_Width, Qt::AlignHCenter, 0),
                     Formula(QStringLiteral("CompanyAddress2"), 0, Page_Width, Qt::AlignHCenter, 13),
                     Formula(QStringLiteral("CompanyPhone"), 0, Page_Width, Qt::AlignHCenter, 26)}),
            // The seller's state and its code under its GSTIN, for the place of supply.
            Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 28,
                    {Formula(QStringLiteral("CompanyGstin"), 0, Page_Width, Qt::AlignHCenter, 0, 10, true),
                     Formula(QStringLiteral("CompanyState"), 0, Page_Width, Qt::AlignHCenter, 14)}),
            // Letterpad stationery carries its own heading: its space stays free.
            Section(QStringLiteral("PageHeaderSection7"), SectionKind::PageHeader, 100,
                    {Formula(QStringLiteral("CompanyGstinOnLetterpad"), 0, Page_Width, Qt::AlignRight, 74, 9, true),
                     Formula(QStringLiteral("CompanyStateOnLetterpad"), 0, Page_Width, Qt::AlignRight, 86)})};
}

} // namespace document_parts

namespace document_parts {

QString Place_Of_Supply_Column(const QString &party)
{
    const QString p = party + QLatin1Char('.');
    return QStringLiteral("case when trim(ifnull(INV_MAST.ToStation,'')) <> '' then INV_MAST.ToStation else concat(trim(ifnull(")
        + p + QStringLiteral("F_STATE,'')), case when ifnull(") + p
        + QStringLiteral("GSTNo,'') regexp '^[0-9]{2}' then concat(', Code ', left(") + p
        + QStringLiteral("GSTNo, 2)) when ifnull(") + p + QStringLiteral("StateCode, 0) > 0 then concat(', Code ', lpad(round(")
        + p + QStringLiteral("StateCode), 2, '0')) else '' end) end as SupplyPlace ");
}

QString Seller_State_Line()
{
    QString state, storedCode;
    if (Common_Conn.isOpen()) {
        db::Recordset comp = Common_Conn.execute(QStringLiteral("select HomeState, StateCode from mycomp where AutoTrNo = ")
                                                 + QString::number(Company_No));
        if (!comp.isEmpty()) {
            state = comp.text(QStringLiteral("HomeState")).trimmed();
            storedCode = comp.text(QStringLiteral("StateCode")).trimmed();
        }
    }
    QString code;
    const QString gstin = Company_Gstin.trimmed();
    if (gstin.size() >= 2 && gstin.at(0).isDigit() && gstin.at(1).isDigit())
        code = gstin.left(2);
    else if (const int stored = qRound(storedCode.toDouble()); stored > 0)
        code = QStringLiteral("%1").arg(stored, 2, 10, QLatin1Char('0'));
    if (state.isEmpty() && code.isEmpty())
        return QString();
    QString line = QStringLiteral("State : ") + state;
    if (!code.isEmpty())
        line += (state.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Code ") + code;
    return line;
}

} // namespace document_parts
