#pragma once
// Documents written through their windows' own saving steps (no window).

#include <QDate>
#include <QString>

namespace maintenancetest {

// A sales invoice (or purchase bill) stored and posted as its window saves
// it, on Year_Conn; answers its bill key. (In a file of its own: the invoice
// engine and the voucher window name their grid columns alike.)
QString Save_Live_Document(bool sale, qint32 id, int party, int account, double net, int rateClass, double tax1, double tax2,
                           const QString &billNo, const QDate &date);

// The postings the window makes of a stored sales invoice (or purchase bill)
// `id`: its balances and its bill-wise row, on Year_Conn.
void Post_Live_Document(bool sale, qint32 id);

} // namespace maintenancetest
