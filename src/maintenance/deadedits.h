#pragma once
// Putting back what a workstation that ended during an edit left taken out:
// the postings of the document it was editing and the bill weights of the
// voucher lines whose adjustments it had open. The stored rows are as they
// were, so they are posted back as Cancel would; one transaction each.

#include "core/editholds.h"
#include "platform/db.h"

#include <QString>

struct Dead_Edits_Put_Back {
    int documents = 0;   // edits put back
    int adjustments = 0; // opened line adjustments put back
    int placeholders = 0; // new vouchers being keyed, removed
    QStringList failed;  // what could not be put back, with the reason
};

Dead_Edits_Put_Back Put_Back_Dead_Edits(db::Connection &conn);
// One hold of an ended workstation put back (the caller knows it is one),
// in an action of its own or the caller's transaction; conn is Year_Conn.
// Answers whether anything was put back.
bool Put_Back_Dead_Edit(db::Connection &conn, const Dead_Hold &hold);

// The status-line sentence; "" when nothing was done.
QString Dead_Edits_Sentence(const Dead_Edits_Put_Back &done);
