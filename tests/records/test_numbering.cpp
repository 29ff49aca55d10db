#include "records/numbering.h"

#include "year_fixture.h"

namespace {

class Numbering : public Year_Fixture {
protected:
    void SetUp() override { Use_Year({"INV_MAST", "PO_Main", "PurchaseEntry", "Delivery_Main", "billsrno", "autogenno"}); }
};

TEST_F(Numbering, NextNumberOfAPlainSeries)
{
    struct Case {
        const char *setup; // rows stored before the call, "" for none
        const char *table, *expression, *prefix;
        bool prefixFirst;
        const char *condition;
        int width;
        const char *expected;
    };
    const Case cases[] = {
        {"", "INV_MAST", "left(DeliveryNo,length(DeliveryNo))", "", true, "", 0, "1"},
        {"", "PurchaseEntry", "left(VoucherNo,length(VoucherNo))", "", true, "", 4, "0001"},
        {"", "PO_Main", "left(PONO,length(PONO))", "SJO/", true, "", 5, "SJO/00001"},
        // The numeric part is compared as a number: 10 is larger than 9.
        {"INSERT INTO Delivery_Main (DeliveryNo) VALUES ('9'), ('10')", "Delivery_main",
         "left(DeliveryNo,length(DeliveryNo))", "", true, "", 0, "11"},
        {"INSERT INTO PO_Main (PONO) VALUES ('SJO/00009'), ('SJO/00012')", "PO_Main", "left(PONO,length(PONO))",
         "SJO/", true, "", 5, "SJO/00013"},
        {"INSERT INTO PurchaseEntry (VoucherNo, PartyAuto) VALUES ('0041', 1), ('0070', 2)", "PurchaseEntry",
         "left(VoucherNo,length(VoucherNo))", "", true, " where PartyAuto = 1", 4, "0042"},
        {"", "PO_Main", "PONO", "/X", false, "", 3, "001/X"},
        {"INSERT INTO PurchaseEntry (VoucherNo) VALUES ('9998')", "PurchaseEntry", "VoucherNo", "", true, "", 4, "9999"},
        // A prefix beyond ASCII is skipped by its characters, not its bytes.
        {"INSERT INTO PO_Main (PONO) VALUES ('ŚJ/00041')", "PO_Main", "left(PONO,length(PONO))", "ŚJ/", true, "", 5,
         "ŚJ/00042"},
    };
    for (const Case &c : cases) {
        for (const char *table : {"INV_MAST", "PO_Main", "PurchaseEntry", "Delivery_Main"})
            Year_Conn.exec(QString("DELETE FROM ") + table);
        if (*c.setup)
            Year_Conn.exec(c.setup);
        EXPECT_EQ(Generate_Next_No(c.table, c.expression, c.prefix, c.prefixFirst, c.condition, c.width),
                  QString::fromUtf8(c.expected))
            << c.table << " " << c.setup;
    }
}

TEST_F(Numbering, ANumberTooWideOrARefusedStatementSaysSoAndAnswersEmpty)
{
    Year_Conn.exec("INSERT INTO PurchaseEntry (VoucherNo) VALUES ('9999')");
    test::Box_Answers boxes;
    EXPECT_EQ(Generate_Next_No("PurchaseEntry", "left(VoucherNo,length(VoucherNo))", "", true, "", 4), "");
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.lastPrompt(), "Cannot Generate No (Invalid procedure call or argument)");
    EXPECT_EQ(boxes.calls()[0].title, "Number Generate Error");
    EXPECT_EQ(boxes.calls()[0].style & 0x70, int(vbCritical));

    EXPECT_EQ(Generate_Next_No("NoSuchTable", "Number", "", true, "", 0), "");
    ASSERT_EQ(boxes.calls().size(), 2);
    EXPECT_TRUE(boxes.lastPrompt().startsWith("Cannot Generate No (")) << boxes.lastPrompt().toStdString();
    EXPECT_TRUE(boxes.lastPrompt().contains("nosuchtable", Qt::CaseInsensitive)) << boxes.lastPrompt().toStdString();
}

TEST_F(Numbering, TheSharedScratchTableIsNeitherReadNorEmptied)
{
    // Rows another workstation left in the scratch table neither raise the
    // number nor disappear.
    Year_Conn.exec("INSERT INTO autogenno (temp_srno) VALUES (500)");
    Year_Conn.exec("INSERT INTO Delivery_Main (DeliveryNo) VALUES ('4')");
    EXPECT_EQ(Generate_Next_No("Delivery_main", "left(DeliveryNo,length(DeliveryNo))", "", true, "", 0), "5");
    EXPECT_EQ(Number("SELECT COUNT(*) FROM autogenno"), 1.0);
}

TEST_F(Numbering, NextBillNumberOfASeries)
{
    Year_Conn.exec("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo) VALUES"
                   " (1, 'A', 60, 42, 7), (2, 'B', 61, NULL, 999), (3, 'C', NULL, 43, NULL), (4, 'D''X', 62, 44, 0)");
    struct Case { const char *series, *number; qint32 account, party; };
    const Case cases[] = {
        {"A", "A008", 60, 42}, {"B", "B1000", 61, 0}, {"C", "C001", 0, 43}, {"D'X", "D'X001", 62, 44},
    };
    for (const Case &c : cases) {
        Series_Ac_Code = Series_Party_Code = -1;
        EXPECT_EQ(Get_Next_Bill_No(c.series), QString::fromLatin1(c.number)) << c.series;
        EXPECT_EQ(Series_Ac_Code, c.account) << c.series;
        EXPECT_EQ(Series_Party_Code, c.party) << c.series;
    }
    // A series without a row answers nothing and keeps the last defaults.
    Get_Next_Bill_No("A");
    EXPECT_EQ(Get_Next_Bill_No("Z"), "");
    EXPECT_EQ(Series_Ac_Code, 60);
    EXPECT_EQ(Series_Party_Code, 42);
    // The proposal reserves nothing.
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 7.0);
}

TEST_F(Numbering, BillNumbersReadTheWholeTailAfterTheSeries)
{
    struct Case { const char *series, *bill; qint64 number; };
    const Case cases[] = {
        {"A", "A001", 1},     {"A", "A999", 999},   {"A", "A1000", 1000}, {"A", "a1001", 1001},
        {"AB", "AB012", 12},  {"A", "AB012", -1},   {"A", "B001", -1},    {"A", "A", -1},
        {"A", "A12X", -1},    {"A", "A 12", -1},    {"XY", "X1", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Bill_No_Number(c.series, c.bill), c.number) << c.series << " " << c.bill;
    EXPECT_EQ(Format_Bill_No("A", 7), "A007");
    EXPECT_EQ(Format_Bill_No("A", 1000), "A1000");
}

TEST_F(Numbering, SavedBillsMoveTheSeriesPastNineHundredAndNinetyNine)
{
    Year_Conn.exec("INSERT INTO billsrno (id, srno, LastNo) VALUES (1, 'A', 998), (2, 'AB', 5)");
    // Each saved bill is the number proposed, saved: the counter must keep
    // counting where three digits no longer hold it.
    for (const char *expected : {"A999", "A1000", "A1001"}) {
        const QString bill = Get_Next_Bill_No("A");
        EXPECT_EQ(bill, expected);
        EXPECT_TRUE(Record_Bill_No_Used("A", bill));
    }
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 1001.0);
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='AB'"), 5.0);

    // A bill saved late under a lower number hands out nothing again.
    EXPECT_TRUE(Record_Bill_No_Used("A", "A0995"));
    EXPECT_EQ(Get_Next_Bill_No("A"), "A1002");
    // A bill of another series, or without a number, changes nothing.
    EXPECT_FALSE(Record_Bill_No_Used("A", "AB2000"));
    EXPECT_EQ(Number("SELECT LastNo FROM billsrno WHERE srno='A'"), 1001.0);

    // A bill names its series: the longest that is followed by a number only.
    EXPECT_EQ(Series_Of_Bill_No("AB0007"), "AB");
    EXPECT_EQ(Series_Of_Bill_No("A1001"), "A");
    EXPECT_EQ(Series_Of_Bill_No("ABC1"), "");

    // Deleting the newest bill gives its number back; an older one does not.
    EXPECT_FALSE(Release_Bill_No("A", "A1000"));
    EXPECT_TRUE(Release_Bill_No("A", "A1001"));
    EXPECT_EQ(Get_Next_Bill_No("A"), "A1001");
}

} // namespace
