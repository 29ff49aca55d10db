/*
 * Puts back what workstations that stopped left half done, and words the result for the status
 * line. Put_Back_Dead_Edits reads the list of holds, hands them one by one to Put_Back_Dead_Edit,
 * counts what came back and then removes abandoned new vouchers. Put_Back_Dead_Edit claims a hold
 * first and then picks the posting routine by the hold's table and kind, all inside one action.
 * The small lookups above it turn a stored window name into the settings that the invoice and
 * purchase posting needs.
 */
#include "maintenance/deadedits.h"

#include "core/action.h"
#include "core/editholds.h"
#include "core/session.h"
#include "invoices/gstonegrid.h"
#include "invoices/invoicestore.h"
#include "invoices/settings.h"
#include "invoices/vatsettings.h"
#include "purchases/purchasestore.h"
#include "purchases/settings.h"
#include "records/posting.h"
#include "vouchers/billadjust.h"
#include "vouchers/saving.h"

#include <QStringList>

namespace {

// Finds the invoice settings by window name, ignoring case. A name that matches none of the listed
// kinds gets default-built settings, so the caller has settings to post with whatever the hold
// says.
const Invoice_Settings &Invoice_Kind(const QString &windowName)
{
    // Static because the function returns a reference, which must outlive the call.
    static const Invoice_Settings plain;
    for (const Invoice_Settings *s : {&Round_Wood_Gst_Settings(), &Sawn_Size_Gst_Settings(), &Sawn_Size_Vat_Settings(),
                                      &Round_Wood_Vat_Settings(), &Vat_Goods_Settings(), &Vat_Cmt_Settings(),
                                      &Gst_Goods_Settings(), &Gst_Cmt_Settings(), &First_Gst_Design_Settings()})
        if (s->windowName.compare(windowName, Qt::CaseInsensitive) == 0)
            return *s;
    return plain;
}

// Tries the window name against all the kinds before it looks at the table, because the name is
// the closer match. If two kinds kept the same table, the first in the array would win. Null means
// neither matched, and the caller then posts nothing.
const Purchase_Settings *Purchase_Kind_Of(const QString &windowName, const QString &table)
{
    const Purchase_Settings *kinds[] = {&Gst_Purchase_Settings(), &Vat_Purchase_Settings(), &Urd_Purchase_Settings()};
    for (const Purchase_Settings *s : kinds)
        if (s->windowName.compare(windowName, Qt::CaseInsensitive) == 0)
            return s;
    for (const Purchase_Settings *s : kinds)
        if (s->table.compare(table, Qt::CaseInsensitive) == 0)
            return s;
    return nullptr;
}

// Reads the edit flag and locks the row with "for update", so the flag cannot change between this
// check and the posting that follows. The lock lasts only as long as the transaction, so call it
// inside one.
bool Flagged(db::Connection &conn, const QString &table, qint64 id)
{
    return conn.scalar(QStringLiteral("select InEdit from ") + table + QStringLiteral(" where Autotrno = ") + QString::number(id)
                       + QStringLiteral(" for update"))
               .toLongLong()
        == 1;
}

} // namespace

bool Put_Back_Dead_Edit(db::Connection &conn, const Dead_Hold &hold)
{
    bool done = false;
    Run_Action(conn, [&] {
        // Cleared again inside the action, so that a second call of this body would not keep an
        // answer from the first.
        done = false;
        if (!Take_Dead_Hold(conn, hold))
            return; // another workstation is putting it back
        if (hold.table == Adjustment_Hold_Table) {
            Put_Back_Opened_Adjustment(conn, hold.lineKey);
            done = true;
        } else if (hold.table.compare(QLatin1String("mast_tra"), Qt::CaseInsensitive) == 0) {
            // The same voucher table serves two cases: the hold's kind tells a delete that was
            // under way from an edit.
            done = hold.kind == Voucher_Delete_Hold ? Put_Back_Dead_Voucher_Delete(conn, hold.docId)
                                                    : Put_Back_Dead_Voucher_Edit(conn, hold.docId);
        } else if (hold.table.compare(QLatin1String("Inv_Mast"), Qt::CaseInsensitive) == 0) {
            // The posting job or the lock reset cleared the flag: the books
            // already hold the document as stored.
            if (!Flagged(conn, hold.table, hold.docId))
                return;
            // Posting and clearing the flag belong to the same action. A flag cleared without the
            // posting would make the next check take the document for one already in the books.
            Post_Invoice(Invoice_Kind(hold.kind), qint32(hold.docId));
            Set_Invoice_Edit_Flag(qint32(hold.docId), false);
            // This table is tested before the general purchase lookup, which goes by window name
            // first and could otherwise send the document to Post_Purchase.
            done = true;
        } else if (hold.table.compare(QLatin1String("PurchaseEntry"), Qt::CaseInsensitive) == 0) {
            if (!Flagged(conn, hold.table, hold.docId))
                return;
            // The single-item purchase posts its two ledgers only.
            Post_Entry_Balance(hold.table, 1, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"), QStringLiteral("Autotrno"),
                               qint32(hold.docId));
            Set_Edit_Flag(hold.table, qint32(hold.docId), false);
            done = true;
        } else if (const Purchase_Settings *kind = Purchase_Kind_Of(hold.kind, hold.table)) {
            if (!Flagged(conn, hold.table, hold.docId))
                return;
            Post_Purchase(*kind, qint32(hold.docId));
            Set_Edit_Flag(hold.table, qint32(hold.docId), false);
            done = true;
        }
    });
    return done;
}

Dead_Edits_Put_Back Put_Back_Dead_Edits(db::Connection &conn)
{
    Dead_Edits_Put_Back out;
    QVector<Dead_Hold> holds;
    try {
        holds = Dead_Holds(conn);
    } catch (const db::DbError &e) {
        // 1146 is MySQL's code for a table that does not exist. The result then stays all zero,
        // which gives an empty sentence; other database errors go on to the caller.
        if (e.code() == 1146) // a year the upgrade has not reached yet
            return out;
        throw;
    }
    for (const Dead_Hold &hold : holds) {
        // The try sits inside the loop so that one document that fails is noted and the rest are
        // still put back.
        try {
            // False is not a failure: another workstation took the hold or there was nothing left
            // to post, so it is neither counted nor listed.
            if (!Put_Back_Dead_Edit(conn, hold))
                continue;
            if (hold.table == Adjustment_Hold_Table)
                ++out.adjustments;
            else
                ++out.documents;
        } catch (const std::exception &e) {
            out.failed << hold.table + ' ' + (hold.lineKey.isEmpty() ? QString::number(hold.docId) : hold.lineKey) + ": "
                    + QString::fromUtf8(e.what());
        }
    }
    // New vouchers of stopped workstations, after their open adjustments
    // went back above: with them go the settlements their lines made.
    try {
        out.placeholders = Remove_Abandoned_Placeholders(conn);
    } catch (const std::exception &e) {
        out.failed << QStringLiteral("unsaved vouchers: ") + QString::fromUtf8(e.what());
    }
    return out;
}

// Two documents and one adjustment give "...that stopped: 2 documents and 1 line's bill
// adjustments." Parts with a zero count are left out.
QString Dead_Edits_Sentence(const Dead_Edits_Put_Back &done)
{
    QStringList parts;
    if (done.documents > 0)
        parts << QString::number(done.documents)
                + (done.documents == 1 ? QStringLiteral(" document") : QStringLiteral(" documents"));
    if (done.placeholders > 0)
        parts << QString::number(done.placeholders)
                + (done.placeholders == 1 ? QStringLiteral(" unsaved voucher") : QStringLiteral(" unsaved vouchers"));
    if (done.adjustments > 0)
        parts << QString::number(done.adjustments)
                + (done.adjustments == 1 ? QStringLiteral(" line's bill adjustments") : QStringLiteral(" lines' bill adjustments"));
    QString sentence;
    if (!parts.isEmpty())
        sentence = QStringLiteral("Put back the unfinished edit of a workstation that stopped: ") + parts.join(QStringLiteral(" and "))
            + '.';
    // Failures are reported even when nothing was put back; the joining space is added only after
    // a first sentence.
    if (!done.failed.isEmpty())
        sentence += (sentence.isEmpty() ? QString() : QStringLiteral(" "))
            + QStringLiteral("Could not put back: ") + done.failed.join(QStringLiteral("; "));
    return sentence;
}
