#pragma once
// The colours every window is painted in: the selected scheme of the common
// database, or the built-in colours. Values are in the stored colour form
// (&H00BBGGRR, or &H80000000 + n for system colour n).

#include <QString>

struct Color_Scheme_Values {
    qint64 Color_Title;
    QString Color_Frame; // held as the decimal text of the colour
    qint64 Color_Title_Back;
    qint64 Color_Form_Back;
    qint64 Color_Grid_Dead_Area;
    qint64 Color_Grid_Header;
    qint64 Color_Command_Fore;
    qint64 Color_Command_Back;
    qint64 Color_Text_Fore;
    qint64 Color_Text_Back;
    qint64 Color_Text_Back_Got_Focus;
    qint64 Color_Label;
    qint64 Color_Grid_Odd_Row;
    qint64 Color_Label_Back;
};

extern Color_Scheme_Values Color_Scheme;
extern const Color_Scheme_Values Built_In_Colors;

// Reads the selected scheme into Color_Scheme, or the built-in colours when
// no scheme is selected. A colour column that is Null or not a number keeps
// that colour's built-in value.
void Load_Color_Scheme();
