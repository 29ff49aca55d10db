/*
 * Defines the globals that carry a grid-editor request and runs the shared window over them.
 */
#include "masters/request.h"

#include "masters/FrmComMas.h"

QString Com_Mas_Table;
QString List_Sql;
QString Com_Mas_Key;
QString Com_Mas_Conn;
qint16 Com_Mas_Simple = 0;

QString Form_Party_Name;
QString Form_Number;
QString Form_Date;

void Show_Com_Mas()
{
    FrmComMas &window = FrmComMas::Instance();
    if (!window.Form_Load())
        return;
    window.exec();
}

void Show_Simple_Master()
{
    Show_Com_Mas();
    // Runs even when loading failed, so a later Show_Com_Mas does not inherit this column.
    Com_Mas_Simple = 0;
}
