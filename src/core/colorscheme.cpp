/*
 * Holds the colours in use in one global, which starts as a copy of the built-in set and is
 * changed by loading the selected scheme from the common database. Loading finds the selected
 * scheme's number, reads its detail row and converts each column, falling back colour by colour. A
 * database error is not caught here and reaches the caller.
 */
#include "core/colorscheme.h"

#include "core/session.h"

// The values are matched to the struct's fields by position, so a field added or moved there must
// be added or moved here too.
const Color_Scheme_Values Built_In_Colors = {
    0x80,                     // Title
    QStringLiteral("14737632"), // Frame, &HE0E0E0
    0xC0FFFF,                 // TitleBack
    0xC0C0C0,                 // FormBack
    0xE0E0E0,                 // GridDeadArea
    0x8000000A,               // GridHeader: active border
    0x7E3605,                 // CommandFore
    0xD5D5D5,                 // CommandBack
    0x80000008,               // TextFore: window text
    0x80000005,               // TextBack: window background
    0xE2FCFE,                 // TextBackGotFocus
    0x450142,                 // Label
    0xEEEEEE,                 // GridOddRowColor
    0x80000005,               // labelback
};

// Stays below Built_In_Colors: within one file globals are initialised from top to bottom, and
// this one copies that one.
Color_Scheme_Values Color_Scheme = Built_In_Colors;

namespace {

// Goes through text, so a numeric and a text column read alike: " 255 " gives 255, a blank gives
// the built-in colour.
qint64 Colour_Of(const db::Recordset &rs, const char *column, qint64 builtIn)
{
    QVariant v = rs.value(QLatin1String(column));
    bool ok = false;
    qint64 n = db::Recordset::toText(v).trimmed().toLongLong(&ok);
    return ok ? n : builtIn;
}

} // namespace

void Load_Color_Scheme()
{
    db::Recordset main = Common_Conn.execute(QStringLiteral("Select Autotrno,Name from setcolormain Where Sel = 1 "));
    if (main.isEmpty()) {
        Color_Scheme = Built_In_Colors;
        return;
    }
    db::Recordset sub = Common_Conn.execute(QStringLiteral("Select * from setcolorSub Where MainAuto = ")
                                            + db::Recordset::toText(main.value(QStringLiteral("Autotrno"))));
    const Color_Scheme_Values &b = Built_In_Colors;
    // Each row sets all the colours, so of several rows the last one read stands.
    for (sub.moveFirst(); !sub.eof(); sub.moveNext()) {
        Color_Scheme_Values &c = Color_Scheme;
        c.Color_Title = Colour_Of(sub, "Title", b.Color_Title);
        QString frame = db::Recordset::toText(sub.value(QStringLiteral("Frame"))).trimmed();
        bool ok = false;
        // The number itself is dropped: the parse only tests the text, which is then kept as it
        // was stored.
        frame.toLongLong(&ok);
        c.Color_Frame = ok ? frame : b.Color_Frame;
        c.Color_Title_Back = Colour_Of(sub, "TitleBack", b.Color_Title_Back);
        c.Color_Form_Back = Colour_Of(sub, "FormBack", b.Color_Form_Back);
        c.Color_Grid_Dead_Area = Colour_Of(sub, "GridDeadArea", b.Color_Grid_Dead_Area);
        c.Color_Grid_Header = Colour_Of(sub, "GridHeader", b.Color_Grid_Header);
        c.Color_Command_Fore = Colour_Of(sub, "CommandFore", b.Color_Command_Fore);
        c.Color_Command_Back = Colour_Of(sub, "CommandBack", b.Color_Command_Back);
        c.Color_Text_Fore = Colour_Of(sub, "TextFore", b.Color_Text_Fore);
        c.Color_Text_Back = Colour_Of(sub, "TextBack", b.Color_Text_Back);
        c.Color_Text_Back_Got_Focus = Colour_Of(sub, "TextBackGotFocus", b.Color_Text_Back_Got_Focus);
        c.Color_Label = Colour_Of(sub, "Label", b.Color_Label);
        c.Color_Grid_Odd_Row = Colour_Of(sub, "GridOddRowColor", b.Color_Grid_Odd_Row);
        c.Color_Label_Back = Colour_Of(sub, "labelback", b.Color_Label_Back);
    }
}
