#pragma once
// The database steps of sales job orders and delivery challans that need no
// window: the proposed numbers, the edit flag between workstations, the
// delete, and the challan's clean-up. Neither document posts anything: no
// balance, no bill-wise row, no stock. The invoices keep an order's
// invoiced quantities (invoices/invoicestore.h).
//
// Each step that writes runs in a transaction of its own, nested in the
// caller's when there is one; the window's save runs the header, the grid
// and the clean-up in one.

#include <QString>

// The statements of one kind of document, as its window sends them.
struct Document_Tables {
    QString header;               // "PO_Main", "Delivery_main"
    QString newestSql;            // the newest document at opening
    QString newestAfterDeleteSql; // the newest document after a delete
    QString countSql;             // the count of the record label
    QString releaseEditSql;       // "... InEdit = 0 where autotrno =", the id follows
    QString deleteHeaderSql;      // the id follows
    QString deleteLinesSql;       // the id follows
};

const Document_Tables &Order_Tables();   // PO_Main, PO_Sub
const Document_Tables &Challan_Tables(); // Delivery_Main, Delivery_Sub

// "SJO/" and five digits, one above the highest order number ("SJO/00042"
// after "SJO/00041", whatever lower numbers were deleted); "" after its
// message when the next number has more than five digits.
QString Next_Job_Order_No();

// One above the highest challan number read as a whole number, without
// padding ("11" after "9" and "10"); "1" for the first of the year.
QString Next_Delivery_No();

// Takes the document's edit flag in one conditional statement, so that of
// two workstations starting an edit at the same moment only one gets it.
enum class Edit_Start { Started, Held, Gone };
Edit_Start Start_Document_Edit(const Document_Tables &tables, qint32 id);

// Gives the edit flag back (a cancelled edit; a save clears it itself).
void End_Document_Edit(const Document_Tables &tables, qint32 id);

// Deletes the document and its lines in one transaction, unless another
// workstation is editing it: its row is locked first, so no edit can start
// (and no save can write lines under a deleted header) meanwhile.
enum class Delete_Outcome { Deleted, Held, Gone };
Delete_Outcome Delete_Document(const Document_Tables &tables, qint32 id);

// The challan's pieces without a length range go after every save.
void Remove_Unranged_Pieces(qint32 challanId);
