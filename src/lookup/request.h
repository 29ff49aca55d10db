#pragma once
// The lookup request: what a caller sets before the single-pick lookup
// window opens, and where the window leaves its answer.

#include "lookup/pagedlist.h"

#include <QString>

#include <functional>

extern QString Help_Kind;     // "HELPGRID" for the single pick
extern QString Help_Sql;      // the SELECT listed
extern Paged_List Help_Pages; // the same rows read page by page; unset: Help_Sql read whole
extern QString Help_Conn;     // connection selector: "Conn", "MainConn", "YEAR"
extern int Help_Search_Col;   // the column searched first, from 0
extern int Help_Search_Also;  // searched when typing matches nothing in the first (a code beside a name); -1 none
extern QString Help_Search_Text; // the search box opens holding it (what a clerk typed that named nothing); "" empty
extern QString Help_Field1;   // names of the answer columns; "" asks for none
extern QString Help_Field2;
extern QString Help_Field3;
extern QString Help_Value1;   // before: the window's heading; after: the answer
extern QString Help_Value2;
extern QString Help_Value3;
extern bool Help_Add_Allowed;
extern bool Help_Add_Done;

// Empty the three answer column names, and the three answers.
void Clear_Help_Fields();
void Clear_Help_Values();

// Shows the common lookup window modally over the request above. An opener
// set here answers in its place (tests); setting none brings the window back.
using Lookup_Window_Opener = std::function<void()>;
void Set_Lookup_Window_Opener(Lookup_Window_Opener opener);
void Show_Selected_Help_Filter();

// A single pick ("HELPGRID") over `sql`: fills the request, the answer
// columns not named emptied, and shows the common lookup window.
struct Single_Pick {
    QString sql;
    QString conn;
    QString heading;
    int searchCol = 0;
    QString field1 = {}, field2 = {}, field3 = {};
    Paged_List pages = {}; // a year-sized list: the same rows as `sql`, read as they are shown
    int searchAlso = -1;    // Help_Search_Also
    QString searchText = {}; // Help_Search_Text
};
void Show_Single_Pick(const Single_Pick &pick);
