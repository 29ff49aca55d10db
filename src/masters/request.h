#pragma once
// The grid-editor request: what a caller sets before it shows FrmComMas.
// The window reads these while it loads and clears Com_Mas_Key and
// Com_Mas_Conn when it closes. Report_Key (the title of a master without a
// fixed one) is the report request's global, see viewer/request.h.

#include <QString>

#include "viewer/request.h"

extern QString Com_Mas_Table;  // which master: "Descrip", "station", "unitmast", ...
extern QString List_Sql;       // the SELECT shown; first column is Autotrno
extern QString Com_Mas_Key;    // reading connection: "", "Conn" or a master key
extern QString Com_Mas_Conn;   // "Conn" (Common_Conn) or "MainConn" (Year_Conn)
extern qint16 Com_Mas_Simple;  // grid column holding each row's own key; 0 = none

// Shows FrmComMas modally over the request above (the window object is kept
// for the whole run). Show_Simple_Master does the same and then sets
// Com_Mas_Simple to 0.
void Show_Com_Mas();
void Show_Simple_Master();

// What the statutory-form window hands the form-number grids ("PUR_MAST",
// "INV_MAST"): the party name of the title, and the form number and date
// that ticked bills receive at save.
extern QString Form_Party_Name;
extern QString Form_Number;
extern QString Form_Date; // yyyy-MM-dd
