/*
 * Checks the two lookups made before records change: one refuses a delete while a child table
 * listed in AUTONOSUB still holds the key, the other tells whether a value is missing from a
 * table. The fixture tests work on a small hand-filled catalogue, while the last test relies on
 * the catalogue of a chooser-made year. Both kinds go through the shared Year_Conn, and a
 * Box_Answers object records the message boxes so that refusals can be counted.
 */
#include "records/guard.h"

#include "support/chooseryear.h"
#include "year_fixture.h"

namespace {

class Delete_Guard : public Year_Fixture {
protected:
    void SetUp() override
    {
        Use_Year({"AUTONOSUB", "Inv_Sub", "PO_Sub", "a_mast"});
        // MAINTABLE is in capitals while the tests pass "ItemMaster", "itemmaster" and "a_mast",
        // so the lookup has to ignore case. A_MAST is listed as its own child, which lets one
        // table serve the text key test.
        Year_Conn.exec("INSERT INTO AUTONOSUB (MAINTABLE, TABLENAME, AUTOFIELD) VALUES"
                       " ('ITEMMASTER', 'Inv_Sub', 'ItemAuto'), ('ITEMMASTER', 'PO_Sub', 'ItemAuto'),"
                       " ('A_MAST', 'a_mast', 'MAUTO')");
    }
};

TEST_F(Delete_Guard, AKeyUsedInAListedChildTableRefusesTheDelete)
{
    Year_Conn.exec("INSERT INTO PO_Sub (MainAuto, ItemAuto) VALUES (1, 7)");
    Year_Conn.exec("INSERT INTO Inv_Sub (MainAuto, ItemAuto) VALUES (1, 8)");
    test::Box_Answers boxes;
    // Found in the second child table only; the message comes once.
    EXPECT_FALSE(Check_Delete_Allowed("ItemMaster", Year_Conn, 7));
    // ASSERT stops the test here, since calls()[0] below needs a recorded box.
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "You Can Not Delete This Record . This Record Have Further Entry ");
    EXPECT_EQ(boxes.calls()[0].title, "No Delete ");
    // The mask keeps only the icon bits, so the button flags don't affect the comparison.
    EXPECT_EQ(boxes.calls()[0].style & 0x70, int(vbCritical));
    // A numeric key given as text must match too. This refusal adds a second box, hence the
    // clear() before the silent cases.
    EXPECT_FALSE(Check_Delete_Allowed("itemmaster", Year_Conn, QString("8")));

    boxes.clear();
    EXPECT_TRUE(Check_Delete_Allowed("ItemMaster", Year_Conn, 9));
    EXPECT_TRUE(Check_Delete_Allowed("Master", Year_Conn, 7)); // no catalogue rows: no guard
    EXPECT_TRUE(Check_Delete_Allowed("ItemMaster", Year_Conn, QString()));
    EXPECT_TRUE(Check_Delete_Allowed("ItemMaster", Year_Conn, QVariant()));
    EXPECT_TRUE(Check_Delete_Allowed("", Year_Conn, 7));
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(Delete_Guard, TextKeysAreSoughtInCapitalsAndQuotedSafely)
{
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, MAUTO) VALUES ('X1', 'AB12')");
    test::Box_Answers boxes;
    EXPECT_FALSE(Check_Delete_Allowed("a_mast", Year_Conn, QString("ab12")));
    // Unescaped, the quotes would turn the condition into 'x' OR '1'='1', true for every row, and
    // the delete would be refused.
    EXPECT_TRUE(Check_Delete_Allowed("a_mast", Year_Conn, QString("x' OR '1'='1")));
    EXPECT_EQ(boxes.calls().size(), 1);
}

TEST_F(Delete_Guard, ValueAbsence)
{
    Year_Conn.exec("INSERT INTO a_mast (Autotrno, MAUTO, BILL_NO) VALUES ('X1', 'AB12', 'B1'), ('X2', 'O''K', 'B2')");
    EXPECT_FALSE(Chk_Value_Absent("a_mast", "MAUTO", "AB12", "", Year_Conn));
    EXPECT_TRUE(Chk_Value_Absent("a_mast", "MAUTO", "ZZ99", "", Year_Conn));
    EXPECT_FALSE(Chk_Value_Absent("a_mast", "MAUTO", "O'K", "", Year_Conn));
    // The extra condition narrows the search: AB12 sits on the B1 row, so none matches together
    // with B2.
    EXPECT_TRUE(Chk_Value_Absent("a_mast", "MAUTO", "AB12", "and BILL_NO = 'B2'", Year_Conn));
    EXPECT_FALSE(Chk_Value_Absent("a_mast", "MAUTO", "AB12", "and BILL_NO = 'B1'", Year_Conn));
}

// The catalogue comes with every year the chooser makes, so a ledger an
// invoice still names cannot be deleted there.
TEST(Delete_Guard_New_Year, AYearTheChooserMadeGuardsItsLedgers)
{
    test::Open_Chooser_Year(7, 2032);
    Year_Conn.exec("INSERT INTO Master (AC_Code) VALUES ('PARTY'), ('UNUSED')");
    const int party = Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_Code = 'PARTY'").toInt();
    const int unused = Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_Code = 'UNUSED'").toInt();
    // Only PARTY is named by an invoice, so UNUSED stays deletable.
    Year_Conn.exec("INSERT INTO Inv_Mast (PartyAuto) VALUES (" + QString::number(party) + ")");
    test::Box_Answers boxes;
    EXPECT_FALSE(Check_Delete_Allowed("Master", Year_Conn, party));
    EXPECT_EQ(boxes.lastPrompt(), "You Can Not Delete This Record . This Record Have Further Entry ");
    EXPECT_TRUE(Check_Delete_Allowed("Master", Year_Conn, unused));
    EXPECT_EQ(boxes.calls().size(), 1);
    Year_Conn.close(); // the other tests work on the template
}

} // namespace
