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

// An edit of the stored document as its window runs one, each step one
// action on Year_Conn: the start takes its postings out and holds it; the
// save (answers false when the edit no longer holds: nothing written)
// stores the new net amount and taxes and posts it; the cancel posts it
// again as stored.
void Begin_Live_Edit(bool sale, qint32 id);
bool Save_Live_Edit(bool sale, qint32 id, double net, double tax1, double tax2);
void Cancel_Live_Edit(bool sale, qint32 id);

} // namespace maintenancetest
