/*
 * Checks how document keys are built and when a date is locked. The first tests need no tables;
 * the YearKeys ones write rows to the year database and read the keys back. Year_Code and the lock
 * settings are globals read by the code under test, so they are set before the calls.
 */
#include "core/keys.h"
#include "core/session.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

TEST(Keys, ZeroPad)
{
    struct Case { qint64 n; int width; const char *text; };
    // The width is a minimum: 12345678 at width 7 keeps its eight digits.
    const Case cases[] = {{5, 7, "0000005"}, {1234567, 7, "1234567"}, {12345678, 7, "12345678"}, {42, 3, "042"}, {1, 1, "1"}};
    for (const Case &c : cases)
        EXPECT_EQ(Zero_Pad(c.n, c.width), QString::fromLatin1(c.text));
}

TEST(Keys, MonthEnd)
{
    struct Case { const char *date, *end; };
    // A month of 13 or 0 gives an empty text, not an error.
    const Case cases[] = {
        {"15/02/2024", "29/02/2024"}, {"15/02/2023", "28/02/2023"}, {"01/04/2025", "30/04/2025"},
        {"31/12/2024", "31/12/2024"}, {"10/07/2024", "31/07/2024"}, {"01/13/2023", ""}, {"01/00/2023", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_Month_End(c.date), QString::fromLatin1(c.end)) << c.date;
}

TEST(Keys, YearLockRefusesOnOrBeforeTheLockDate)
{
    Year_Locked = true;
    Lock_Upto_Date = "31/03/2024";
    test::Box_Answers boxes;
    EXPECT_FALSE(Check_Year_Lock(QString("31/03/2024")));
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Sorry....Data Has Already Locked !!!!");
    EXPECT_EQ(boxes.calls()[0].title, "Velmora");
    // The mask keeps the icon bits of the style and ignores the button bits.
    EXPECT_EQ(boxes.calls()[0].style & 0x70, int(vbInformation));
    EXPECT_FALSE(Check_Year_Lock(QDate(2023, 4, 1)));
    EXPECT_TRUE(Check_Year_Lock(QString("01/04/2024")));
    // Still two boxes: the allowed date showed none.
    EXPECT_EQ(boxes.calls().size(), 2);

    Year_Locked = false;
    EXPECT_TRUE(Check_Year_Lock(QString("01/01/2000")));
    Year_Locked = true;
    // A locked year with no lock date throws instead of letting the entry through.
    Lock_Upto_Date = "";
    EXPECT_THROW(Check_Year_Lock(QString("01/04/2024")), std::runtime_error);
    Year_Locked = false;
}

class YearKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        // The connection is global and stays open between tests, so it is opened once.
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        Year_Code = "24";
    }
};

TEST_F(YearKeys, BillKeyIsWrittenIntoTheDocument)
{
    Year_Conn.exec("DELETE FROM Inv_Mast");
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno) VALUES (42)");
    // Year 24, letter S and 42 padded to seven digits give 24S0000042.
    Set_Bill_Key("S", "Inv_Mast", "ACAutotrno", 42, Year_Conn);
    EXPECT_EQ(Year_Conn.scalar("SELECT ACAutotrno FROM Inv_Mast WHERE Autotrno=42").toString(), "24S0000042");
}

TEST_F(YearKeys, NextKeyOfASeries)
{
    Year_Conn.exec("DELETE FROM mast_tra");
    EXPECT_EQ(Get_Next_Key("mast_tra", "24DEP", 10), "24DEP00001");
    // Each prefix counts by itself: DEP goes on from 9 to 10, P&L from 1 to 2.
    Year_Conn.exec("INSERT INTO mast_tra (autotrno) VALUES ('24DEP00008'), ('24DEP00009'), ('24P&L00001')");
    EXPECT_EQ(Get_Next_Key("mast_tra", "24DEP", 10), "24DEP00010");
    EXPECT_EQ(Get_Next_Key("mast_tra", "24P&L", 10), "24P&L00002");
    Year_Conn.exec("INSERT INTO mast_tra (autotrno) VALUES ('24DEP99999')");
    EXPECT_EQ(Get_Next_Key("mast_tra", "24DEP", 10), "24DEP100000"); // too many digits: no zero added
}

} // namespace
