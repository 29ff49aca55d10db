#pragma once
// The bill-wise side of a voucher: the pending bills its bill lines make,
// the settlements of its receipt and payment lines against bills, and the
// automatic discount and TDS journals those settlements give. The voucher
// save, edit, cancel and delete call these at their fixed places and inside
// their one transaction; each works on the given connection and opens no
// transaction of its own.
//
// The settlement tab is not built yet: no settlement or pending bill of a
// voucher line is written, so the steps that would keep them, take them back
// or make their journals have nothing to do and change nothing.

#include "vouchers/types.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QString>
#include <QStringList>

// Keeps the pending bill of a bill-wise line (PB, SB, MJ lines marked "Y")
// of row `row` of the lines, after the line has been written.
void Save_Voucher_Bill(db::Connection &conn, const QString &type, const QString &crdb, qint64 ledgerId,
                       const XArray &lines, int row, const Voucher_Header &header);

// Takes back and removes the settlements of one line and the line's own bill.
void Remove_BMaster_Rec(db::Connection &conn, const QString &lineKey);
// The same for every stored line of a voucher being deleted.
void Bmaster_deletion(db::Connection &conn, const QStringList &storedLineKeys);

// Grows the automatic discount and TDS journals by the voucher's settlements.
void Kapat_Entry_Save(db::Connection &conn, const QString &voucherKey);
void TDS_Entry_Save(db::Connection &conn, const QString &voucherKey);
// Lowers them by the voucher's settlements (Edit and Delete).
void Kapat_Entry_Update(db::Connection &conn, const QString &voucherKey);
void Tds_Entry_Update(db::Connection &conn, const QString &voucherKey);

// What the lines grid asks of the stored settlements; they only read.
// True when more than `amount` is settled for the ledger in the voucher;
// `settled` then holds the sum settled.
bool Amount_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &voucherKey, double amount,
                           double &settled);
// True when the line has settlements and none is for the ledger; `party`
// then holds the party of the line's first settlement.
bool Party_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &lineKey, QString &party);
