#pragma once
// The bill-wise side of a voucher as its save, edit, cancel and delete keep
// it: the pending bills its bill lines make, the settlements of its receipt
// and payment lines, and the automatic discount and TDS journals those
// settlements give. The voucher steps call these at their fixed places and
// inside their one transaction; each works on the given connection and opens
// no transaction of its own.

#include "vouchers/types.h"

#include "platform/datagrid.h"
#include "platform/db.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// Keeps the pending bill of a bill-wise line (PB, SB, MJ lines marked "Y")
// of row `row` of the lines, after the line has been written: the bill keyed
// by the line's key alone is rewritten with the line's number, date, party
// and amount (its received amount and purchase flag kept), or made.
void Save_Voucher_Bill(db::Connection &conn, const QString &type, const QString &crdb, qint64 ledgerId,
                       const XArray &lines, int row, const Voucher_Header &header);

// Takes back and removes the settlements of one line (their discount and TDS
// postings and their weights in their bills, and the automatic journals
// they leave at nothing) and the line's own bill.
// Raises Bill_In_Use, leaving the caller to undo everything, when other
// vouchers have settled the line's bill.
void Remove_BMaster_Rec(db::Connection &conn, const QString &lineKey);
// The same for every stored line of a voucher being deleted.
void Bmaster_deletion(db::Connection &conn, const QStringList &storedLineKeys);

// Whether a bill that one of the voucher's lines made has been settled by
// any voucher: such a voucher cannot be deleted.
bool Voucher_Bills_Settled(db::Connection &conn, const QString &voucherKey);

// After a save has written the lines: settlements and bills of the voucher
// whose line is gone, or whose line no longer makes a bill, are taken out as
// Remove_BMaster_Rec takes them.
void Remove_Dropped_Settlements(db::Connection &conn, const QString &voucherKey);

// Grows the automatic discount and TDS journals by the voucher's settlements.
void Kapat_Entry_Save(db::Connection &conn, const QString &voucherKey);
void TDS_Entry_Save(db::Connection &conn, const QString &voucherKey);
// Lowers them by the voucher's settlements (Edit and Delete).
void Kapat_Entry_Update(db::Connection &conn, const QString &voucherKey);
void Tds_Entry_Update(db::Connection &conn, const QString &voucherKey);

// The keys of the automatic journals the voucher's settlements feed, read
// while its settlements are still stored.
QStringList Voucher_Auto_Journal_Keys(db::Connection &conn, const QString &voucherKey);
// Settlements removed or rewritten: the automatic journals they fed that
// stand at nothing now and that no settlement of their vouchers feeds any
// longer are removed, header and lines. A journal of 0.00 records nothing,
// and would be counted and listed among the vouchers all the same.
struct Settlement;
void Remove_Journals_Let_Go(db::Connection &conn, const QVector<Settlement> &letGo);
// Removes those of the journals that the lowering left at nothing (header
// and lines): a journal of 0.00 that no settlement feeds any longer records
// nothing. A journal other settlements still feed keeps its amount and stays.
void Remove_Emptied_Auto_Journals(db::Connection &conn, const QStringList &journalKeys);

// The latest date the bank reconciliation cleared a line of the voucher on
// (its own bank side or the receiving bank's); invalid when none is cleared.
QDate Voucher_Cleared_On(db::Connection &conn, const QString &voucherKey);

// What the lines grid asks of the stored settlements; they only read.
// True when more than `amount` is settled for the ledger in the voucher;
// `settled` then holds the sum settled.
bool Amount_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &voucherKey, double amount,
                           double &settled);
// True when the line has settlements and none is for the ledger; `party`
// then holds the party of the line's first settlement.
bool Party_Change_Bmaster(db::Connection &conn, const QString &ledgerId, const QString &lineKey, QString &party);
// Whether the line has settlements of its own.
bool Line_Has_Settlements(db::Connection &conn, const QString &lineKey);
