#include "invoices/documentparts.h"

#include "core/session.h"

using namespace report;

using namespace parts;

namespace document_parts {

QVector<SectionDef> Seller_Page_Headers()
{
    return {Section(QStringLiteral("PageHeaderSection1"), SectionKind::PageHeader, 0, 22,
                    {Formula(QStringLiteral("CompanyName"), 0, 0, Page_Width, 16, Qt::AlignHCenter, true)}),
            Section(QStringLiteral("PageHeaderSection2"), SectionKind::PageHeader, 0, 40,
                    {Formula(QStringLiteral("CompanyAddress"), 0, 0, Page_Width, 9, Qt::AlignHCenter),
                     Formula(QStringLiteral("CompanyAddress2"), 0, 13, Page_Width, 9, Qt::AlignHCenter),
                     Formula(QStringLiteral("CompanyPhone"), 0, 26, Page_Width, 9, Qt::AlignHCenter)}),
            // The seller's state and its code under its GSTIN, for the place of supply.
            Section(QStringLiteral("PageHeaderSection6"), SectionKind::PageHeader, 0, 28,
                    {Formula(QStringLiteral("CompanyGstin"), 0, 0, Page_Width, 10, Qt::AlignHCenter, true),
                     Formula(QStringLiteral("CompanyState"), 0, 14, Page_Width, 9, Qt::AlignHCenter)}),
            // Letterpad stationery carries its own heading: its space stays free.
            Section(QStringLiteral("PageHeaderSection7"), SectionKind::PageHeader, 0, 100,
                    {Formula(QStringLiteral("CompanyGstinOnLetterpad"), 0, 74, Page_Width, 9, Qt::AlignRight, true),
                     Formula(QStringLiteral("CompanyStateOnLetterpad"), 0, 86, Page_Width, 9, Qt::AlignRight)})};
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
