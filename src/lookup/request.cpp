#include "lookup/request.h"

#include "lookup/SelectedHelpFilter.h"

QString Help_Kind;
QString Help_Sql;
Paged_List Help_Pages;
QString Help_Conn;
int Help_Search_Col = 0;
int Help_Search_Also = -1;
QString Help_Search_Text;
QString Help_Field1;
QString Help_Field2;
QString Help_Field3;
QString Help_Value1;
QString Help_Value2;
QString Help_Value3;
bool Help_Add_Allowed = false;
bool Help_Add_Done = false;

void Clear_Help_Fields()
{
    Help_Field1.clear();
    Help_Field2.clear();
    Help_Field3.clear();
}

void Clear_Help_Values()
{
    Help_Value1.clear();
    Help_Value2.clear();
    Help_Value3.clear();
}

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
    // The pages, the second search column and the opening search belong to
    // the one showing they were set for: a request that names only its
    // statement must never read an earlier list's pages nor search its columns.
    struct Forget_Pages {
        ~Forget_Pages()
        {
            Help_Pages = Paged_List();
            Help_Search_Also = -1;
            Help_Search_Text.clear();
        }
    } forget;
    if (Opener()) {
        Opener()();
        return;
    }
    Open_Selected_Help_Filter();
}

void Show_Single_Pick(const Single_Pick &pick)
{
    Help_Kind = QStringLiteral("HELPGRID");
    Help_Sql = pick.sql;
    Help_Pages = pick.pages;
    Help_Conn = pick.conn;
    Help_Value1 = pick.heading;
    Help_Search_Col = pick.searchCol;
    Help_Field1 = pick.field1;
    Help_Field2 = pick.field2;
    Help_Field3 = pick.field3;
    Help_Search_Also = pick.searchAlso;
    Help_Search_Text = pick.searchText;
    Show_Selected_Help_Filter();
}
