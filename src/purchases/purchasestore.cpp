#include "purchases/purchasestore.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "records/posting.h"
#include "schema/unitmeasures.h"

#include <QStringList>

namespace {

QString Id_Text(qint32 id)
{
    return QString::number(id);
}

// Direction 1 posts the bill (the supplier credited), 0 takes it back.
void Post_Balances(const Purchase_Settings &s, qint32 id, qint16 direction)
{
    if (s.postsTaxes)
        Post_Invoice_Balance(s.table, direction, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                             QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), QString(), QVariant(), id);
    else
        Post_Bill_Balance(s.table, direction, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                          QStringLiteral("Autotrno"), QString(), QVariant(), id);
}

} // namespace

void Post_Purchase(const Purchase_Settings &settings, qint32 id)
{
    Post_Balances(settings, id, 1);
}

void Take_Back_Purchase(const Purchase_Settings &settings, qint32 id)
{
    Post_Balances(settings, id, 0);
}

void Post_Purchase_Bill_Wise(const Purchase_Settings &settings, qint32 id)
{
    Post_Bill_Wise(settings.table, id, 1, QStringLiteral("BillNo"), QStringLiteral("BillDate"), QStringLiteral("PartyAuto"),
                   QStringLiteral("NetAmount"));
}

void Delete_Stored_Purchase(const Purchase_Settings &settings, qint32 id)
{
    const QString key = Get_Field_Value(settings.table, Year_Conn, QStringLiteral("Autotrno"), Id_Text(id),
                                        QStringLiteral("ACAutotrno"));
    Refuse_Removing_Settled_Bill(Year_Conn, key);
    Year_Conn.exec(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO='") + Year_Conn.escape(key) + '\'');
    Take_Back_Purchase(settings, id);
    Year_Conn.exec(QStringLiteral("Delete from ") + settings.table + QStringLiteral(" where Autotrno = ") + Id_Text(id));
    Year_Conn.exec(QStringLiteral("Delete from ") + settings.lineTable + QStringLiteral(" where MainAuto = ") + Id_Text(id));
}

Line_Refusal Check_Purchase_Lines(const Purchase_Settings &settings, const XArray &lines)
{
    for (int row = 0; row < lines.rowCount(); ++row)
        for (const Required_Cell &cell : settings.requiredCells)
            if (cell.column >= lines.columnCount() || Is_Blank(lines.value(row, cell.column)))
                return {row, cell.column, cell.message};
    return {};
}

double Total_Quantity(const Purchase_Settings &settings, const XArray &lines)
{
    double total = 0;
    if (settings.totalQuantityColumn >= lines.columnCount())
        return 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        total += Number_Of(lines.value(row, settings.totalQuantityColumn));
    return total;
}

std::optional<QString> Duplicate_Bill_No(const Purchase_Settings &settings, const QString &billNo, qint64 partyId, qint32 currentId)
{
    return Duplicate_Bill_No(settings.table, billNo, partyId, currentId);
}

const QString Cubic_Metre_Measure = QStringLiteral("CMT");

QHash<qint64, QString> Purchase_Measure_Names(db::Connection &conn, const QList<qint64> &items)
{
    QHash<qint64, QString> names;
    QStringList ids;
    for (qint64 item : items)
        if (item > 0)
            ids << QString::number(item);
    if (ids.isEmpty())
        return names;
    const db::Recordset rs = conn.execute(QStringLiteral("Select i.Autotrno,ifnull(u.Code,''),ifnull(u.Measure,'') From ItemMaster i"
                                                         " Left Join UnitMast u On u.Autotrno=i.UnitAuto Where i.Autotrno In (")
                                          + ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString code = db::Recordset::toText(rs.valueAt(r, 1)).trimmed();
        // The stock takes a cubic metre of the line as one of the item's
        // unit where that unit measures cubic metres or takes lines as keyed.
        const Unit_Measure measure = Measure_Of_Code(db::Recordset::toText(rs.valueAt(r, 2)));
        const bool asKeyed = measure == Unit_Measure::Cubic_Metres || measure == Unit_Measure::Keyed;
        names.insert(rs.valueAt(r, 0).toLongLong(), asKeyed && !code.isEmpty() ? code : Cubic_Metre_Measure);
    }
    return names;
}
