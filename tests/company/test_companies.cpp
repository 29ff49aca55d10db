/*
 * Checks the functions that number, store, edit and delete company rows against the real tables.
 * Typed supplies a complete set of values that a test alters in one place, and Column reads a
 * single field back. A Box_Answers object records the message boxes, so a refusal is proved twice:
 * by its prompt and by the row that did not change.
 */
#include "company_fixture.h"

#include "company/companies.h"

namespace {

using companytest::Company_Test;

Company_Values Typed(const QString &name)
{
    Company_Values v;
    v.name = name;
    v.address[0] = "Main Road";
    v.address[1] = "Ring Road";
    v.phone[0] = "2612";
    v.openingDate = QDate(2021, 4, 1);
    v.gstNo = "24X";
    v.gstin = "24ABCDE1234F1Z5";
    v.terms[0] = "Goods once sold";
    v.companyType = "Personal A/c";
    v.tdsNo = "SRTA12345B";
    // Index 0 is stored as the letter B in both style columns, 1 as Y and 2 as M.
    v.kapatStyleIndex = 0;
    v.tdsStyleIndex = 0;
    return v;
}

QVariant Column(int number, const QString &column)
{
    // A number without a row gives a null value, which the deletion tests use to see that the row
    // is gone.
    return Common_Conn.scalar("SELECT " + column + " FROM mycomp WHERE AutoTrNo = " + QString::number(number));
}

class Companies : public Company_Test {};

TEST_F(Companies, FirstTakesStartIdThenHighestPlusOneNeverADeletedNumberWithYears)
{
    // With no row in any table the first company takes 5 from Start_Id; the next takes the highest
    // number plus one, 6.
    Start_Id = 5;
    test::Box_Answers boxes;
    const qint32 first = Insert_Company(Typed("Alpha Timbers"));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(Start_Id, 5);
    const qint32 second = Insert_Company(Typed("Beta Timbers"));
    EXPECT_EQ(second, 6);
    EXPECT_EQ(Start_Id, 6) << "the save leaves the number it gave in Start_Id";

    // Company 6 goes, but its year and lock stay under its number.
    Add_Year_Row(6, 2021);
    // The highest company is now 5, but the year and lock rows still hold 6, so the next number is
    // 7. Handing out 6 again would give a new company the old one's years.
    Add_Year_Lock_Row(6, 2021);
    Common_Conn.exec("DELETE FROM mycomp WHERE AutoTrNo = 6");
    EXPECT_EQ(Next_Company_Number(), 7);
    // Only a lock row left behind still holds its number.
    Common_Conn.exec("DELETE FROM myyear");
    // The lock row alone now holds 9, above company 5, so the next number is 10.
    Common_Conn.exec("UPDATE yearlock SET comp_code = 9");
    EXPECT_EQ(Next_Company_Number(), 10);
    Common_Conn.exec("DELETE FROM yearlock");
    EXPECT_EQ(Next_Company_Number(), 6) << "the highest company number once nothing else is left";
    Common_Conn.exec("DELETE FROM mycomp");
    EXPECT_EQ(Next_Company_Number(), Start_Id);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(Companies, BlankNameIsRefusedAtSaveAndDuplicatesAreFound)
{
    test::Box_Answers boxes;
    // A refused insert returns 0, so callers must take 0 as failure and not as a company number.
    EXPECT_EQ(Insert_Company(Typed("")), 0);
    EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM mycomp"), 0);

    const qint32 a = Insert_Company(Typed("Alpha Timbers"));
    const qint32 b = Insert_Company(Typed("Beta Timbers"));
    // The recorder is emptied before a step so that lastPrompt cannot still be the text of the
    // step before.
    boxes.clear();
    EXPECT_FALSE(Update_Company(a, Typed("")));
    EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
    EXPECT_EQ(Column(a, "Ac_Name").toString(), "Alpha Timbers");

    // A name of blanks only is as blank as the empty one, whoever saves it.
    for (const QString &blanks : {QString(" "), QString("     ")}) {
        boxes.clear();
        EXPECT_TRUE(Company_Name_Blank(blanks));
        EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
        boxes.clear();
        EXPECT_EQ(Insert_Company(Typed(blanks)), 0);
        EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
        boxes.clear();
        EXPECT_FALSE(Update_Company(a, Typed(blanks)));
        EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Blank........");
    }
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM mycomp"), 2);
    EXPECT_EQ(Column(a, "Ac_Name").toString(), "Alpha Timbers");
    boxes.clear();
    EXPECT_FALSE(Company_Name_Blank(" Gamma "));
    EXPECT_TRUE(boxes.calls().isEmpty());

    // The second argument is the number left out of the search. Company a holds this name, so
    // leaving out a finds nothing while leaving out b still finds it.
    EXPECT_TRUE(Company_Name_Exists("alpha timbers", 0)) << "the server's comparison of texts decides";
    EXPECT_FALSE(Company_Name_Exists("Alpha Timbers", a)) << "the company being edited does not count";
    EXPECT_TRUE(Company_Name_Exists("Alpha Timbers", b));
    EXPECT_FALSE(Company_Name_Exists("Gamma", 0));
}

TEST_F(Companies, ATextLongerThanItsColumnIsRefusedAndNothingIsStored)
{
    test::Box_Answers boxes;
    // Twenty characters repeated fifteen times make 300, against a limit of 100.
    EXPECT_EQ(Insert_Company(Typed(QString("Acme Timber Traders ").repeated(15))), 0);
    EXPECT_EQ(boxes.lastPrompt(), "Company Name Can't Be Longer Than 100 Characters........");
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM mycomp"), 0);

    const qint32 a = Insert_Company(Typed(QString(100, 'A'))); // exactly the width
    ASSERT_NE(a, 0);
    EXPECT_EQ(Column(a, "Ac_Name").toString(), QString(100, 'A'));

    struct Case { void (*set)(Company_Values &); const char *prompt; } cases[] = {
        {[](Company_Values &v) { v.address[3] = QString(201, 'x'); }, "Address Line 4 Can't Be Longer Than 200 Characters........"},
        {[](Company_Values &v) { v.terms[5] = QString(121, 'x'); }, "Terms & Conditions Line 6 Can't Be Longer Than 120 Characters........"},
        {[](Company_Values &v) { v.email = QString(101, 'x'); }, "E-Mail Can't Be Longer Than 100 Characters........"},
        {[](Company_Values &v) { v.tdsNo = QString(31, 'x'); }, "TDS No Can't Be Longer Than 30 Characters........"},
    };
    for (const Case &c : cases) {
        // Fresh values for each case keep one too long text from hiding the next; the same values
        // then go through both insert and update.
        Company_Values v = Typed("Beta Timbers");
        c.set(v);
        boxes.clear();
        EXPECT_EQ(Insert_Company(v), 0) << c.prompt;
        EXPECT_EQ(boxes.lastPrompt(), c.prompt);
        EXPECT_FALSE(Update_Company(a, v)) << c.prompt;
        EXPECT_EQ(boxes.lastPrompt(), c.prompt);
    }
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM mycomp"), 1);
    EXPECT_EQ(Column(a, "Ac_Name").toString(), QString(100, 'A')) << "a refused edit writes nothing";
}

TEST_F(Companies, PostingStylesAreStoredAsLetters)
{
    // Index -1, no entry chosen, is stored as B like the first entry.
    struct Case { int index; const char *letter; } cases[] = {{0, "B"}, {1, "Y"}, {2, "M"}, {-1, "B"}};
    int n = 0;
    for (const Case &c : cases) {
        Company_Values v = Typed("Company " + QString::number(++n));
        v.kapatStyleIndex = c.index;
        // The TDS index runs against the Kapat one: 0 gives 2, 1 gives 1, 2 gives 0, and -1 counts
        // as 0 and gives 2. The two columns thus mostly hold different letters, and a mix-up
        // between them would show.
        v.tdsStyleIndex = 2 - (c.index < 0 ? 0 : c.index);
        const qint32 number = Insert_Company(v);
        EXPECT_EQ(Column(number, "KapatStyle").toString(), c.letter) << c.index;
        EXPECT_EQ(Column(number, "TdsStyle").toString(), Style_Letter(v.tdsStyleIndex));
        v.kapatStyleIndex = 2;
        ASSERT_TRUE(Update_Company(number, v));
        EXPECT_EQ(Column(number, "KapatStyle").toString(), "M");
    }
    // Reading back turns a letter into a list index. An empty text gives 0 with the flag true, and
    // a letter that is no style gives -1.
    EXPECT_EQ(Style_Index("Y", false), 1);
    EXPECT_EQ(Style_Index("", true), 0);
    EXPECT_EQ(Style_Index("X", false), -1);
}

TEST_F(Companies, AnEditStoresValuesAsTypedAndEmptyNumbersAsNull)
{
    User_Id = 7;
    // Both kinds of quote in the name show that the text reaches the column unchanged.
    Company_Values v = Typed("O'Neil \"Saw\" Mills");
    const qint32 number = Insert_Company(v);
    ASSERT_NE(number, 0);
    EXPECT_EQ(Column(number, "Ac_Name").toString(), "O'Neil \"Saw\" Mills");
    EXPECT_TRUE(Column(number, "AadharNo").isNull());
    EXPECT_EQ(Column(number, "MaintainSr").toInt(), 0);
    EXPECT_EQ(Column(number, "Editing").toInt(), 0);
    EXPECT_EQ(Column(number, "AddUser").toInt(), 7);
    EXPECT_EQ(Column(number, "Ac_Type").toString(), "Personal A/c");

    // Saving the same values twice shows up a field that would change a little with each save.
    // Editing is set by hand before each round because the save is expected to clear it.
    for (int edit = 0; edit < 2; ++edit) {
        Common_Conn.exec("UPDATE mycomp SET Editing = 1");
        ASSERT_TRUE(Update_Company(number, v));
    }
    EXPECT_EQ(Column(number, "Ac_Add1").toString(), "Main Road");
    // The two similar fields go to separate columns: gstNo to Gst_No and gstin to GSTNo.
    EXPECT_EQ(Column(number, "Gst_No").toString(), "24X");
    EXPECT_EQ(Column(number, "GSTNo").toString(), "24ABCDE1234F1Z5");
    EXPECT_EQ(Column(number, "TdsNo").toString(), "SRTA12345B") << "the TDS number never grows a blank";
    EXPECT_EQ(Column(number, "TCNo1").toString(), "Goods once sold");
    EXPECT_TRUE(Column(number, "AadharNo").isNull());
    EXPECT_EQ(Column(number, "Editing").toInt(), 0);
    EXPECT_EQ(Column(number, "EditUser").toInt(), 7);
    EXPECT_EQ(Column(number, "AddUser").toInt(), 7);

    // Twelve digits do not fit a 32-bit integer, hence toLongLong for the comparison.
    v.aadharNo = "123456789012";
    ASSERT_TRUE(Update_Company(number, v));
    EXPECT_EQ(Column(number, "AadharNo").toLongLong(), 123456789012LL);
}

TEST_F(Companies, SavingTheOpenCompanyMovesTheSessionStyles)
{
    Company_Values v = Typed("Alpha Timbers");
    const qint32 open = Insert_Company(v);
    const qint32 other = Insert_Company(Typed("Beta Timbers"));
    Company_No = open;
    Kapat_Style = "B";
    Tds_Style = "B";
    v.tdsStyleIndex = 2;
    ASSERT_TRUE(Update_Company(open, v));
    // The refresh acts only for the number in Company_No. For the other company the session keeps
    // B; for the open one it takes M, the letter of index 2, from the saved row.
    Refresh_Open_Company_Styles(other);
    EXPECT_EQ(Tds_Style, "B");
    Refresh_Open_Company_Styles(open);
    EXPECT_EQ(Tds_Style, "M");
    EXPECT_EQ(Kapat_Style, "B");
}

TEST_F(Companies, ACompanyBeingEditedCannotBeDeletedAndASaveOfADeletedOneFails)
{
    const qint32 number = Insert_Company(Typed("Alpha Timbers"));
    Set_Company_Editing(number, 1); // another workstation's edit

    test::Box_Answers boxes;
    EXPECT_FALSE(Delete_Company(number));
    EXPECT_EQ(boxes.lastPrompt(), "Sorry...Another mUser On the Same Entry.............");
    EXPECT_FALSE(Column(number, "AutoTrNo").isNull());

    // Gone all the same (a lock reset, then a delete): the edit's save says so.
    Common_Conn.exec("DELETE FROM mycomp");
    boxes.clear();
    // An update that finds no row must fail and must not put the company back, so the table is
    // still empty afterwards.
    EXPECT_FALSE(Update_Company(number, Typed("Alpha Timbers Renamed")));
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Save Record !!! ");
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM mycomp"), 0);

    // A company nobody edits is deleted.
    const qint32 other = Insert_Company(Typed("Beta Timbers"));
    // With no answer queued, the recorder's reply to the confirmation lets the deletion go ahead.
    EXPECT_TRUE(Delete_Company(other));
    EXPECT_TRUE(Column(other, "AutoTrNo").isNull());
}

TEST_F(Companies, TheOpenCompanyCannotBeDeleted)
{
    // Number 1000 is chosen for its first three digits, which the company 100 further down shares.
    Start_Id = 1000;
    const qint32 open = Insert_Company(Typed("Alpha Timbers"));
    const qint32 other = Insert_Company(Typed("Beta Timbers"));
    Add_Year_Row(open, 2021);
    {
        // This recorder ends with its scope, so boxes from creating the year are not among the two
        // counted below.
        test::Box_Answers quiet;
        ASSERT_TRUE(Create_Year_Database(open, 2021));
    }
    // The company whose year is open: its Master holds the system ledgers.
    Company_No = open;
    // The session is set by hand and the year is written through a separate connection; Year_Conn
    // itself stays closed.
    Year_Db_Name = Year_Db_Name_For(open, 2021);
    db::Connection year;
    year.open(test::Server_Params(Year_Db_Name));
    year.exec("INSERT INTO Master (AC_Code, AC_NAME) VALUES ('TDS A/C', 'TDS ACCOUNT')");

    test::Box_Answers boxes;
    EXPECT_FALSE(Delete_Company(open));
    // Exactly two boxes: the question comes first, with No as its default button, and the refusal
    // follows only after it was answered.
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_EQ(boxes.calls()[0].prompt, "Delete.....Are you Sure.......");
    EXPECT_EQ(boxes.calls()[0].style, int(vbYesNo + vbDefaultButton2));
    EXPECT_EQ(boxes.calls()[0].title, "Confirmation");
    EXPECT_EQ(boxes.lastPrompt(), "Transaction Records Exist.....Can't Delete.....");
    EXPECT_FALSE(Column(open, "AutoTrNo").isNull());

    // Company 100's "D100" is a prefix of the open "D10002021...", yet it is not the open company.
    Common_Conn.exec("UPDATE mycomp SET AutoTrNo = 100 WHERE AutoTrNo = " + QString::number(other));
    boxes.clear();
    // The queued No stops the first attempt and leaves the row. The second has nothing queued and
    // deletes it, so the shared prefix did not block it.
    boxes.queue(vbNo);
    EXPECT_FALSE(Delete_Company(100));
    EXPECT_FALSE(Column(100, "AutoTrNo").isNull());
    EXPECT_TRUE(Delete_Company(100));
    EXPECT_TRUE(Column(100, "AutoTrNo").isNull());
    EXPECT_EQ(Count(Common_Conn, "SELECT COUNT(*) FROM myyear"), 1) << "only the company row goes";
}

} // namespace
