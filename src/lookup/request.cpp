#include "lookup/request.h"

#include "lookup/SelectedHelpFilter.h"

QString Help_Kind;
QString Help_Sql;
QString Help_Conn;
int Help_Search_Col = 0;
QString Help_Field1;
QString Help_Field2;
QString Help_Field3;
QString Help_Value1;
QString Help_Value2;
QString Help_Value3;
bool Help_Add_Allowed = false;
bool Help_Add_Done = false;

namespace {
Lookup_Window_Opener &Opener()
{
    static Lookup_Window_Opener opener;
    return opener;
}
} // namespace

void Set_Lookup_Window_Opener(Lookup_Window_Opener opener)
{
    Opener() = std::move(opener);
}

void Show_Selected_Help_Filter()
{
    if (Opener()) {
        Opener()();
        return;
    }
    Open_Selected_Help_Filter();
}
