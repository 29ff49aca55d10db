/*
 * Posts, takes back and deletes stored purchase bills, and checks the lines of one before it is
 * saved. The settings supply the table names and columns, so the same steps serve every purchase
 * window. Posting and taking back share one helper that finds the bill by its id, so the bill must
 * still be stored as it was posted when it is taken back.
 */
#include "purchases/purchasestore.h"

#include "core/session.h"
#include "core/sqlhelpers.h"
#include "invoices/amounts.h"
#include "invoices/invoicestore.h"
#include "records/posting.h"

#include <QStringList>

namespace {

QString Id_Text(qint32 id)
{
    return QString::number(id);
}

// Direction 1 posts the bill (the supplier credited), 0 takes it back.
void Post_Balances(const Purchase_Settings &s, qint32 id, qint16 direction)
{
    // With taxes, the posting also gets the MainAuto key that ties lines to their bill; without,
    // only the header's keys.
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
    // Read first, because the key to the A_MAST row is kept in the header deleted below.
    const QString key = Get_Field_Value(settings.table, Year_Conn, QStringLiteral("Autotrno"), Id_Text(id),
                                        QStringLiteral("ACAutotrno"));
    Refuse_Removing_Settled_Bill(Year_Conn, key);
    Year_Conn.exec(QStringLiteral("DELETE FROM A_MAST WHERE AUTOTRNO='") + Year_Conn.escape(key) + '\'');
    // Has to run before the two deletes that follow, since the amounts to reverse come from the
    // stored bill.
    Take_Back_Purchase(settings, id);
    Year_Conn.exec(QStringLiteral("Delete from ") + settings.table + QStringLiteral(" where Autotrno = ") + Id_Text(id));
    Year_Conn.exec(QStringLiteral("Delete from ") + settings.lineTable + QStringLiteral(" where MainAuto = ") + Id_Text(id));
}

Line_Refusal Check_Purchase_Lines(const Purchase_Settings &settings, const XArray &lines)
{
    // The first fault wins, by row and then in the order of requiredCells. A column the grid lacks
    // counts as empty.
    for (int row = 0; row < lines.rowCount(); ++row)
        for (const Required_Cell &cell : settings.requiredCells)
            if (cell.column >= lines.columnCount() || Is_Blank(lines.value(row, cell.column)))
                return {row, cell.column, cell.message};
    return {};
}

double Total_Quantity(const Purchase_Settings &settings, const XArray &lines)
{
    double total = 0;
    // A grid without the quantity column totals 0 instead of being read out of range.
    if (settings.totalQuantityColumn >= lines.columnCount())
        return 0;
    for (int row = 0; row < lines.rowCount(); ++row)
        total += Number_Of(lines.value(row, settings.totalQuantityColumn));
    return total;
}

std::optional<QString> Duplicate_Bill_No(const Purchase_Settings &settings, const QString &billNo, qint64 partyId, qint32 currentId)
{
    // Passing the table name selects the overload for any bill table, not this function again.
    return Duplicate_Bill_No(settings.table, billNo, partyId, currentId);
}

