/*
 * Checks how Load_Color_Scheme turns colour rows in the database into the global Color_Scheme. The
 * row of setcolorMain with Sel = 1 picks the scheme, and its colours come from setcolorSub rows
 * whose MainAuto is its id. Each test starts from two emptied tables and a global with one altered
 * field, adds rows, calls the loader and reads the global back. Tables and global are shared
 * between tests, so a test that changes more than rows must undo it itself.
 */
#include "core/session.h"
#include "core/colorscheme.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

class ColourScheme : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        Common_Conn.exec("DELETE FROM setcolorMain");
        Common_Conn.exec("DELETE FROM setcolorSub");
        Color_Scheme = Built_In_Colors;
        // The built-in title colour is 0x80, so a title still at 1 after a load shows that the
        // loader wrote nothing.
        Color_Scheme.Color_Title = 1; // something to be overwritten
    }
    // colours is pasted into the VALUES list as it stands, so it needs fourteen SQL literals in
    // the order of the column list. This lets a test pass NULL or quoted text as well as numbers.
    void Add_Scheme(int id, int sel, const QString &colours)
    {
        Common_Conn.exec(QString("INSERT INTO setcolorMain (Autotrno, Name, Sel) VALUES (%1, 'S%1', %2)").arg(id).arg(sel));
        Common_Conn.exec("INSERT INTO setcolorSub (MainAuto, Title, TitleBack, FormBack, GridDeadArea, GridHeader, CommandFore, "
                         "CommandBack, TextFore, TextBack, TextBackGotFocus, Label, labelback, GridOddRowColor, Frame) VALUES ("
                         + QString::number(id) + ", " + colours + ")");
    }
};

TEST_F(ColourScheme, NoSelectedSchemeGivesTheBuiltInColours)
{
    Add_Scheme(1, 0, "1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    Load_Color_Scheme();
    EXPECT_EQ(Color_Scheme.Color_Title, 0x80);
    EXPECT_EQ(Color_Scheme.Color_Frame, "14737632");
    EXPECT_EQ(Color_Scheme.Color_Grid_Header, 0x8000000A);
    EXPECT_EQ(Color_Scheme.Color_Text_Back, 0x80000005);
    EXPECT_EQ(Color_Scheme.Color_Grid_Odd_Row, 0xEEEEEE);
}

TEST_F(ColourScheme, SelectedSchemeIsReadAndItsLastRowStands)
{
    Add_Scheme(1, 0, "1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    Add_Scheme(2, 1, "1,2,3,4,5,6,7,8,9,10,11,12,13,14");
    // Scheme 2 now has two colour rows, 1 to 14 and 101 to 114. The 2147483658 is 0x8000000A,
    // above the largest signed 32-bit value 2147483647, so the loader and the field need a wider
    // type.
    Common_Conn.exec("INSERT INTO setcolorSub (MainAuto, Title, TitleBack, FormBack, GridDeadArea, GridHeader, CommandFore, "
                     "CommandBack, TextFore, TextBack, TextBackGotFocus, Label, labelback, GridOddRowColor, Frame) VALUES "
                     "(2, 101, 102, 103, 104, 2147483658, 106, 107, 108, 109, 110, 111, 112, 113, 114)");
    Load_Color_Scheme();
    EXPECT_EQ(Color_Scheme.Color_Title, 101);
    EXPECT_EQ(Color_Scheme.Color_Title_Back, 102);
    EXPECT_EQ(Color_Scheme.Color_Grid_Header, 2147483658LL); // a system colour
    EXPECT_EQ(Color_Scheme.Color_Label_Back, 112);
    EXPECT_EQ(Color_Scheme.Color_Grid_Odd_Row, 113);
    EXPECT_EQ(Color_Scheme.Color_Frame, "114");
}

TEST_F(ColourScheme, NullColourFallsBackToItsBuiltInColour)
{
    Add_Scheme(3, 1, "NULL,2,3,4,5,6,7,8,9,10,11,12,13,NULL");
    Load_Color_Scheme();
    EXPECT_EQ(Color_Scheme.Color_Title, 0x80);
    EXPECT_EQ(Color_Scheme.Color_Frame, "14737632");
    EXPECT_EQ(Color_Scheme.Color_Title_Back, 2);
}

TEST_F(ColourScheme, ColourThatIsNotANumberFallsBackToItsBuiltInColour)
{
    // The columns are numbers in this schema; a database kept by hand (or an
    // older editor) can hold text there, so the test turns them into text.
    struct Text_Columns {
        // The column types are changed by an object, so its destructor changes them back however
        // the test is left.
        Text_Columns()
        {
            Common_Conn.exec("ALTER TABLE setcolorSub MODIFY Title VARCHAR(20), MODIFY GridHeader VARCHAR(20), "
                             "MODIFY Label VARCHAR(20), MODIFY GridOddRowColor VARCHAR(20), MODIFY Frame VARCHAR(20)");
        }
        ~Text_Columns()
        {
            // Back to numbers whatever the test did, so the other tests see the real table.
            try {
                // The rows go first, because under a strict SQL mode text such as 'red' cannot
                // become a BIGINT and the ALTER would fail.
                Common_Conn.exec("DELETE FROM setcolorSub");
                Common_Conn.exec("ALTER TABLE setcolorSub MODIFY Title BIGINT, MODIFY GridHeader BIGINT, "
                                 "MODIFY Label BIGINT, MODIFY GridOddRowColor BIGINT, MODIFY Frame BIGINT");
            } catch (const std::exception &e) {
                // An exception leaving a destructor would end the program, so it is turned into a
                // test failure.
                ADD_FAILURE() << "setcolorSub not put back: " << e.what();
            }
        }
    } textColumns;

    // Title, TitleBack, ..., GridOddRowColor, Frame
    Add_Scheme(5, 1, "'red',2,3,4,'12abc',6,7,8,9,10,' 77 ',12,'','grey'");
    Load_Color_Scheme();
    EXPECT_EQ(Color_Scheme.Color_Title, 0x80);                // a word
    EXPECT_EQ(Color_Scheme.Color_Grid_Header, 0x8000000A);    // a number followed by letters
    EXPECT_EQ(Color_Scheme.Color_Grid_Odd_Row, 0xEEEEEE);     // empty text
    EXPECT_EQ(Color_Scheme.Color_Frame, "14737632");          // the frame colour, held as text, too
    EXPECT_EQ(Color_Scheme.Color_Label, 77);                  // a number between blanks is a number
    EXPECT_EQ(Color_Scheme.Color_Title_Back, 2);              // the columns around them are read
    EXPECT_EQ(Color_Scheme.Color_Text_Back_Got_Focus, 10);
    EXPECT_EQ(Color_Scheme.Color_Label_Back, 12);
}

TEST_F(ColourScheme, SelectedSchemeWithoutColoursChangesNothing)
{
    // A header without colour rows differs from no selected scheme: the global keeps its 1 instead
    // of going to 0x80.
    Common_Conn.exec("INSERT INTO setcolorMain (Autotrno, Name, Sel) VALUES (4, 'Empty', 1)");
    Load_Color_Scheme();
    EXPECT_EQ(Color_Scheme.Color_Title, 1);
}

} // namespace
