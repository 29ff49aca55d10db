// The item list print: bound from the year's items, headed by the company,
// written to a PDF whose text reads back.
#include "reports/prints/masterreports.h"

#include "core/session.h"
#include "viewer/RepForm.h"
#include "viewer/catalogue.h"
#include "viewer/instances.h"
#include "viewer/request.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

namespace {

// Both tests start from the same three items and company heading, set up afresh each time. The
// year connection and the company globals outlive a test, so SetUp overwrites whatever the
// previous one left.
class ItemList : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        // The connection stays open between tests, so rows persist: without this delete, the NW04
        // item added by the first test could turn up in the next one's list.
        Year_Conn.exec("delete from ItemMaster");
        Year_Conn.exec("delete from FormMast");
        Year_Conn.exec("insert into FormMast (Autotrno, Code, Name, ExciseFlg) values (4, 'V4', 'Vat Four Percent', 1)");
        // One item has a class on file (4), one has 0, which matches no FormMast row, and one has
        // NULL. The last two must still be listed.
        Year_Conn.exec("insert into ItemMaster (ItemCode, ItemDesc, TaxAuto, OpRate) values"
                       " ('TK01', 'Teak Logs', 4, 1), ('SL02', 'Sal Sawn', 0, 100), ('PN03', 'Pine Planks', NULL, 12.5)");
        Company_Name = "Shree Ram Timber Mart";
        Company_Address = "Station Road Nagpur";
        Company_Phone = "0712-555,98220";
        Register_Master_Reports();
        Reset_Report_Instances();
    }
};

TEST_F(ItemList, ListsEveryItemWithItsClassUnderTheCompanyHeading)
{
    Report *rep = Bind_Report("ItemMaster");
    ASSERT_NE(rep, nullptr);
    const Layout layout = rep->run();
    ASSERT_EQ(layout.pages.size(), 1);
    const Page &page = layout.pages[0];
    EXPECT_EQ(page.texts("CompanyName"), QStringList{"Shree Ram Timber Mart"});
    EXPECT_EQ(page.texts("CompanyPhone"), QStringList{"0712-555,98220"});
    // Expected in the order inserted; sorting by code or description would put PN03 first.
    EXPECT_EQ(page.texts("ItemCode"), (QStringList{"TK01", "SL02", "PN03"}));
    // An item without a class is listed with an empty class.
    EXPECT_EQ(page.texts("TaxClass"), (QStringList{"Vat Four Percent", "", ""}));
    // Rates print with one decimal, so 1 reads "1.0" and 100 reads "100.0".
    EXPECT_EQ(page.texts("OpRate"), (QStringList{"1.0", "100.0", "12.5"}));
    EXPECT_EQ(page.texts("Items"), QStringList{"3"});

    // Bound afresh on every request: an item added since is on the next print.
    Year_Conn.exec("insert into ItemMaster (ItemCode, ItemDesc) values ('NW04', 'New one')");
    EXPECT_EQ(Bind_Report("ItemMaster")->run().pages[0].texts("ItemCode").size(), 4);
}

TEST_F(ItemList, ThePdfReadsBackWithTheItems)
{
    // Load takes no argument; the report is chosen through this global, so it must be set first.
    Report_Key = "ItemMaster";
    RepForm form;
    form.Load();
    ASSERT_EQ(form.viewer()->pageCount(), 1);
    const QString path = QDir(test::Temp_Folder()).filePath("itemmaster.pdf");
    Write_Pdf(form.viewer()->layout(), path);
    const QString gs = QStandardPaths::findExecutable("gs");
    // The skip comes after Write_Pdf, so the writing is exercised even where the text cannot be
    // checked.
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript to read the PDF's text back";
    QProcess p;
    p.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=txtwrite", "-sOutputFile=-", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    // Runs of spaces and line breaks become single spaces, so phrases match however the columns
    // were padded.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char *expected : {"Shree Ram Timber Mart", "Station Road Nagpur", "ITEM LIST", "Item Code", "Rate Per",
                                 "TK01", "Teak Logs", "Vat Four Percent", "Pine Planks", "12.5", "Total Items : 3", "Page 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

} // namespace
