#pragma once
// The documents of the master prints, and their bindings in the viewer.
// "ItemMaster" lists every item with its tax class and rate basis; the
// other master keys ("lengthrangemaster", "FormMas", "BillSeries") have no
// document and preview empty.

// The rows of the item list.
extern const char *const Item_List_Sql;

// Registers the documents and their binding blocks; safe to call again.
void Register_Master_Reports();
