#pragma once
// The edit flag (InEdit) of a document header between workstations.
//
// Neither step opens a transaction: the window's edit start and delete run
// theirs, so a flag is read and taken with whatever goes with it.

#include <QString>

enum class Edit_Flag { Free, Held, Missing };

// Reads a document's InEdit and holds its row until the caller's
// transaction ends, so two workstations can never both start an edit (or
// one delete what the other edits). The table is a document header with
// Autotrno and InEdit (Inv_Mast, Pur_Mast, PurMast, PurchaseEntry).
Edit_Flag Read_Edit_Flag(const QString &table, qint32 id);
void Set_Edit_Flag(const QString &table, qint32 id, bool on);
