#pragma once
// Small look-and-behaviour helpers of the entry windows.

#include "platform/db.h"

class QWidget;

// Selects the whole text of the focused text, number or masked box, so
// that typing replaces it. Other controls are left alone.
void Select_Active_Text();

// Places the window in the middle of the main window ("MDIForm1"), 25 higher.
void Center_In_Mdi(QWidget *window);

// Enables the twelve record buttons of the window (found by name) from the
// recordset's position, the button rights and Entry_Mode.
void Set_Entry_Buttons(const db::Recordset &rs, QWidget *window);
