#pragma once
// Books written through the saving windows' own steps (no window): vouchers
// with their lines and settlements, sales invoices and purchase bills, each
// as one action on the connection given (invoices and purchases on Year_Conn,
// where their steps work).

#include "core/keys.h"
#include "core/session.h"
#include "vouchers/billadjust.h"
#include "vouchers/lines.h"
#include "records/vouchernumbers.h"
#include "vouchers/saving.h"
#include "vouchers/types.h"

#include <QDate>

#include <functional>
#include <vector>

namespace maintenancetest {

struct Live_Line {
    QString code;
    double amount = 0;
    QString side;
    QString payMode = {};
    QString billNo = {};
};

// One row of a line's bill adjustments.
struct Live_Settlement {
    int line = 1; // the voucher line settling the bill
    QString kind; // "P" or "L"
    QString billKey;
    QString billNo;
    double amount = 0;
    double kasar = 0;
    double tds = 0;
};

struct Live_Voucher {
    qint64 id = 0;
    QString key;
};

inline XArray Live_Lines(const std::vector<Live_Line> &lines, const QString &voucherKey)
{
    XArray a;
    a.redim(int(lines.size()), Line_Columns);
    for (int row = 0; row < int(lines.size()); ++row) {
        for (int c = 0; c < Line_Columns; ++c)
            a.setValue(row, c, QString());
        a.setValue(row, Col_Code, lines[row].code);
        a.setValue(row, Col_Amount, db::Sql_Number(lines[row].amount));
        a.setValue(row, Col_CrDb, lines[row].side);
        a.setValue(row, Col_PayMode, lines[row].payMode);
        a.setValue(row, Col_TrNo, lines[row].billNo);
        a.setValue(row, Col_Key, voucherKey + QStringLiteral("%1").arg(row + 1, 3, 10, QLatin1Char('0')));
    }
    return a;
}

// Adds a voucher as the window does: the placeholder, the key and the number
// taken, each line's bill adjustments confirmed, then the save.
inline Live_Voucher Save_Live_Voucher(db::Connection &conn, const QString &type, const QString &account, double amount,
                                      const QDate &date, const std::vector<Live_Line> &lines,
                                      const std::vector<Live_Settlement> &settlements = {})
{
    const Voucher_Type *t = Find_Voucher_Type(type);
    Live_Voucher v;
    v.id = Insert_Placeholder(conn);
    v.key = Voucher_Key(Year_Code, t->letter, v.id);
    Write_Voucher_Key(conn, v.id, v.key);
    const Taken_Voucher_No number = Take_Voucher_No(conn, type, QString());
    const XArray grid = Live_Lines(lines, v.key);
    for (int line = 1; line <= int(lines.size()); ++line) {
        std::vector<const Live_Settlement *> mine;
        for (const Live_Settlement &s : settlements)
            if (s.line == line)
                mine.push_back(&s);
        if (mine.empty())
            continue;
        XArray rows;
        rows.redim(int(mine.size()), Bill_Columns);
        for (int r = 0; r < int(mine.size()); ++r) {
            for (int c = 0; c < Bill_Columns; ++c)
                rows.setValue(r, c, QString());
            rows.setValue(r, Bill_Kind, mine[r]->kind);
            rows.setValue(r, Bill_Number, mine[r]->billNo);
            rows.setValue(r, Bill_Amount, db::Sql_Number(mine[r]->amount));
            rows.setValue(r, Bill_Kasar, db::Sql_Number(mine[r]->kasar));
            rows.setValue(r, Bill_Tds, db::Sql_Number(mine[r]->tds));
            rows.setValue(r, Bill_Key, mine[r]->billKey);
        }
        const qint64 party = conn.scalar(QStringLiteral("select autotrno from Master where AC_Code = '%1'")
                                             .arg(conn.escape(lines[line - 1].code)))
                                 .toLongLong();
        const Line_Adjustment a{v.key, type, grid.value(line - 1, Col_Key).toString(), date, party, QString(), &rows};
        Confirm_Line_Adjustment(conn, a);
    }
    Voucher_Header h;
    h.type = type;
    h.letter = t->letter;
    h.headerIsDebit = t->headerIsDebit;
    h.date = date.toString(QStringLiteral("dd/MM/yyyy"));
    h.account = account;
    h.number = QString::number(number.number);
    h.amount = db::Sql_Number(amount);
    Voucher_Save save;
    save.mode = QStringLiteral("ADD");
    save.id = v.id;
    save.header = h;
    save.lines = &grid;
    Save_Voucher(conn, save);
    Release_Placeholder(conn, v.id);
    return v;
}

} // namespace maintenancetest
