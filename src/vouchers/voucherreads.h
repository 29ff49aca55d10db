#pragma once
// What the voucher window reads of the year when it opens, each by an
// index, so that opening it costs the same in a large year as in a small one.

#include "platform/db.h"

#include <QHash>
#include <QString>

// The newest voucher that is more than a placeholder (a voucher another
// workstation is still filling in has no type yet); 0 when there is none.
qint64 Newest_Voucher_Id(db::Connection &conn);

// The ledgers a voucher window names, each read by its code or its id when
// it is first asked for and kept until forgotten: a year's ledger master
// runs to ten thousand rows and more, of which a voucher names a handful.
// A code or id no ledger has is asked of the server each time, so a ledger
// made meanwhile (here or on another workstation) is found at once.
//
// A code is matched as a search of the whole master matched it: the first
// ledger by id whose code is the same text, letters' case aside (the
// server's own comparison also ignores trailing blanks and accents).
class Keyed_Ledgers {
public:
    explicit Keyed_Ledgers(db::Connection &conn) : m_conn(&conn) {}

    // Every column of the ledger, positioned at its row; at eof when there is none.
    db::Recordset By_Code(const QString &code);
    db::Recordset By_Id(qint64 id);
    // The ledger's id as text; empty when no ledger has the code.
    QString Id_Of(const QString &code);
    // autotrno, op_bal, cl_bal, CreditLimit, InEdit and HIDE_CHANGE of the
    // ledger as they stood when first asked for since Forget_Balances; at
    // eof when there is no such ledger.
    db::Recordset Balance_Of(qint64 id);
    // Whether the master holds any ledger, and more than two.
    bool Any() { return Counted() > 0; }
    bool More_Than_Two() { return Counted() > 2; }

    // Codes, names, the count and balances are read afresh from now on (a
    // ledger was added, or the window opens again).
    void Forget();
    // Balances are read afresh from now on (a voucher was shown or posted).
    void Forget_Balances() { m_balances.clear(); }

    // Statements sent so far.
    int Reads() const { return m_reads; }

private:
    db::Recordset Read(const QString &sql);
    int Counted();

    db::Connection *m_conn;
    QHash<QString, db::Recordset> m_codes; // by the code case-folded
    QHash<qint64, db::Recordset> m_ids;
    QHash<qint64, db::Recordset> m_balances;
    int m_count = -1; // ledgers, counted up to three
    int m_reads = 0;
};
