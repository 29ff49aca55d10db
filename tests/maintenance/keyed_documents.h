#pragma once
// Sales invoices and purchase bills keyed in their windows as a clerk keys
// them, from Add to Save. (In a file of its own: the invoice engine and the
// voucher window name their grid columns alike.)

#include <QString>

namespace maintenancetest {

// A sawn size as the pieces grid takes it: width and thickness in inches,
// length in feet, and the pieces (12" x 1" x 12 ft, ten pieces: 10 CFT).
struct Sawn_Size {
    double width = 12, thick = 1, length = 12, pieces = 10;
};

// One sawn size at `rate` on a GST invoice of the sawn-size window, GST
// 18 %, inside the state or (`igst`) across it. Answers the bill's key, or
// "" when the keys did not get it saved.
QString Key_Sawn_Sale(const QString &date, bool igst, const QString &party, const QString &account, const QString &item, const QString &rate,
                      const Sawn_Size &size = Sawn_Size());

// `pieces` logs of `length` feet and `girth` inches (16 ft by 12": 1 CFT
// each) at `rate` a cubic foot on a GST invoice of the round-wood window,
// GST 18 % within the state. Answers the bill's key, or "" when the keys
// did not get it saved.
QString Key_Round_Sale(const QString &date, const QString &party, const QString &account, const QString &item, const QString &length,
                       const QString &girth, const QString &rate, const QString &pieces = QStringLiteral("1"));

// One line of `quantity` in the item's own unit at `rate` per the item's
// Rate Per on a GST invoice of the goods window, GST 18 % within the
// state. Answers the bill's key, or "" when the keys did not get it saved.
QString Key_Goods_Sale(const QString &date, const QString &party, const QString &account, const QString &item, const QString &quantity,
                       const QString &rate);

// One line of `pieces` and `cubic` metres at `rate` a cubic metre on a GST
// purchase bill, GST 18 % within the state. Answers the bill's key, or ""
// when the keys did not get it saved.
QString Key_Gst_Purchase(const QString &billNo, const QString &date, const QString &party, const QString &account, const QString &item,
                         const QString &cubic, const QString &rate, const QString &pieces = QStringLiteral("1"));

// One line of `pieces` and `cubic` metres at `rate` a cubic metre on a GST
// invoice of the cubic-metre window, GST 18 % within the state. Answers the
// bill's key, or "" when the keys did not get it saved.
QString Key_Cmt_Sale(const QString &date, const QString &party, const QString &account, const QString &item, const QString &pieces,
                     const QString &cubic, const QString &rate);

// A ledger keyed in the ledger master from Add to Save: its group by name,
// its kind ("" for none), an opening balance (a debit positive) with its
// Dr/Cr. Answers its id, or 0 when the keys did not get it saved.
qint64 Key_Ledger(const QString &code, const QString &name, const QString &group, const QString &kind, double opening);

} // namespace maintenancetest
