#include "vouchers/voucherreads.h"

qint64 Newest_Voucher_Id(db::Connection &conn)
{
    // Walked back from the highest id, stopping at the first typed voucher:
    // max() with the condition reads every voucher of the year.
    const QVariant top = conn.scalar(QStringLiteral("select id from MAST_TRA where typetra is not null order by id desc limit 1"));
    return top.isNull() ? 0 : top.toLongLong();
}
