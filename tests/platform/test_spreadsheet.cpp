// Workbooks written as .xlsx and read back by another program: sheet order
// and the active sheet, typed cells, formulas with their cached results,
// widths, range formats laid one over another, and a save that either
// completes or leaves nothing behind.

#include "platform/spreadsheet.h"

#include "support/testdb.h"
#include "support/workbookreader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace xlsx;

namespace {

// Files go into the test folder. A name may also carry a subfolder, which is not created here; the
// failing save further down relies on that.
QString Path(const QString &name)
{
    return QDir(test::Temp_Folder()).filePath(name);
}

TEST(Spreadsheet, ColourNumbersBecomeRgb)
{
    // A colour number holds red in its lowest byte and blue in its highest, the reverse of the RGB
    // value: 33023 is 0x0080FF, so red FF, green 80 and blue 00 give FF8000.
    const struct { qint64 number; quint32 rgb; } cases[] = {
        {255, 0xFF0000},      {16711680, 0x0000FF}, {12648447, 0xFFFFC0}, {33023, 0xFF8000},
        {4194304, 0x000040},  {8454143, 0xFFFF80},  {192, 0xC00000},      {0, 0x000000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Rgb_Of_Colour_Number(c.number), c.rgb) << c.number;
}

TEST(Spreadsheet, RangesAndColumnLetters)
{
    // Column letters are taken in either case and both corners belong to the range: e is column 5
    // and K is column 11, over rows 5 to 8.
    const Range r = Parse_Range("e5:K8");
    EXPECT_EQ(r.firstRow, 5);
    EXPECT_EQ(r.firstColumn, 5);
    EXPECT_EQ(r.lastRow, 8);
    EXPECT_EQ(r.lastColumn, 11);
    // A single cell is a range whose last corner is also its first.
    EXPECT_EQ(Parse_Range("A1").lastColumn, 1);
    EXPECT_EQ(Column_Letters(1), "A");
    EXPECT_EQ(Column_Letters(26), "Z");
    // The letters have no zero digit, so after Z (26) comes AA: 1 * 26 + 1 = 27.
    EXPECT_EQ(Column_Letters(27), "AA");
    EXPECT_THROW(Parse_Range("5E"), Spreadsheet_Error);
}

// Both sheets are filled, saved once and read back from disk, so the checks see what the file
// holds and not what the Workbook keeps in memory.
TEST(Spreadsheet, WrittenWorkbookReadsBackWithItsSheetsCellsAndFormats)
{
    if (!test::Openpyxl_Available())
        GTEST_SKIP() << "no openpyxl to read the workbook back";
    Workbook wb;
    Sheet &first = wb.addSheet("b2b");
    // The reference to the first sheet is still written through after this call, so adding a sheet
    // in front must leave references to earlier sheets valid.
    Sheet &second = wb.addSheet("hsn"); // in front of the active sheet, and active now
    EXPECT_EQ(wb.sheetNames(), (QStringList{"hsn", "b2b"}));

    first.setText(1, 1, "012");
    first.setNumber(2, 1, 12.5);
    first.setNumber(3, 1, 7.25);
    // A4 and C4 get the same date and format, but only A4 lies in the range A1:B6 formatted below:
    // C4 keeps dd-mmm-yyyy, while A4 ends with ###0.00.
    first.setDate(4, 1, QDate(2019, 3, 31), "dd-mmm-yyyy");
    first.setDate(4, 3, QDate(2019, 3, 31), "dd-mmm-yyyy");
    // The result is handed over with the formula: column 1, rows 2 to 3, gives 12.5 + 7.25 =
    // 19.75, the number expected when A5 is read back.
    first.setFormula(5, 1, "=SUM(a2:a3)", first.sum(1, 2, 3));
    first.setText(6, 1, "=1+1"); // a text that looks like a formula stays a text
    first.setColumnWidth(1, 18);
    // The three ranges overlap. A2 lies in all of them: it stays bold from the first, its fill
    // goes from FFFFC0 to FF8000 with the second, and the third adds the number format and border.
    // B3 lies outside the first, so it must not turn bold.
    first.format("A1:B2", Cell_Format().setBold().setFill(12648447));
    first.format("A2:B3", Cell_Format().setSize(14).setFontColour(255).setFill(33023));
    first.format("A1:B6", Cell_Format().setNumberFormat("###0.00").setBorder());
    second.setText(1, 1, "HSN No");
    second.format("A1", Cell_Format().setFontName("VERDANA"));

    const QString path = Path("layer.xlsx");
    wb.save(path);
    const test::Read_Workbook read(path);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.sheets(), (QStringList{"hsn", "b2b"}));
    EXPECT_EQ(read.active(), "hsn");

    EXPECT_EQ(read.cell("b2b", "A1").type, "s");
    EXPECT_EQ(read.cell("b2b", "A1").text, "012");
    EXPECT_EQ(read.cell("b2b", "A2").type, "n");
    EXPECT_EQ(read.cell("b2b", "A2").number, 12.5);
    EXPECT_EQ(read.cell("b2b", "C4").type, "d");
    EXPECT_EQ(read.cell("b2b", "C4").text, "2019-03-31");
    EXPECT_EQ(read.cell("b2b", "C4").numberFormat, "dd-mmm-yyyy");
    EXPECT_EQ(read.cell("b2b", "A5").text, "=SUM(a2:a3)");
    EXPECT_EQ(read.cell("b2b", "A5").number, 19.75);
    EXPECT_EQ(read.cell("b2b", "A6").type, "s");
    EXPECT_EQ(read.cell("b2b", "A6").text, "=1+1");
    // The file stores a width with the cell's padding added, so the 18 set above reads back as
    // about 18 + 5/7 = 18.71.
    EXPECT_NEAR(read.width("b2b", "A"), 18.71, 0.01);

    // Later ranges win property by property; what they leave stays.
    const test::Read_Cell a1 = read.cell("b2b", "A1"), a2 = read.cell("b2b", "A2"), b3 = read.cell("b2b", "B3"),
                          b6 = read.cell("b2b", "B6");
    EXPECT_TRUE(a1.bold);
    EXPECT_EQ(a1.fill, "FFFFC0");
    EXPECT_TRUE(a2.bold);
    EXPECT_EQ(a2.fill, "FF8000");
    EXPECT_EQ(a2.size, 14);
    EXPECT_EQ(a2.fontColour, "FF0000");
    EXPECT_FALSE(b3.bold);
    EXPECT_EQ(b3.numberFormat, "###0.00");
    EXPECT_TRUE(b3.border);
    EXPECT_TRUE(b6.border) << "a formatted cell without a value is still written";
    EXPECT_EQ(read.cell("b2b", "A4").numberFormat, "###0.00") << "a later number format replaces a date's own";
    EXPECT_EQ(read.cell("hsn", "A1").fontName, "VERDANA");
}

// Long sheets repeat a column's format row after row; each cell must still
// get its own date format and the ranges over its own row.
TEST(Spreadsheet, EachCellKeepsItsOwnFormatDownALongColumn)
{
    if (!test::Openpyxl_Available())
        GTEST_SKIP() << "no openpyxl to read the workbook back";
    Workbook wb;
    Sheet &s = wb.addSheet("rows");
    struct Case {
        int row;
        enum { Date, Number, Text, Empty } kind;
        const char *dateFormat;
        const char *numberFormat; // as read back
        bool bold;
    };
    // Neighbouring rows differ in kind or date format, so a format carried over from the row above
    // would show: row 3 has another date format than rows 1 and 4, and row 9 must return to its
    // own after the number format range ends at row 8.
    const Case cases[] = {
        {1, Case::Date, "dd-mmm-yyyy", "dd-mmm-yyyy", true},
        {2, Case::Number, "", "General", true},
        {3, Case::Date, "dd/mm/yyyy", "dd/mm/yyyy", true},
        {4, Case::Date, "dd-mmm-yyyy", "dd-mmm-yyyy", true},
        {5, Case::Text, "", "General", true},
        {6, Case::Empty, "", "General", true},        // under the bold range: written
        {7, Case::Date, "dd-mmm-yyyy", "###0.00", false}, // under the number format range instead
        {8, Case::Number, "", "###0.00", false},
        {9, Case::Date, "dd/mm/yyyy", "dd/mm/yyyy", false}, // under no range
        {10, Case::Number, "", "General", false},
    };
    for (const Case &c : cases) {
        switch (c.kind) {
        // The row number doubles as the day of April, so a Date row past 30 would make an invalid
        // date.
        case Case::Date: s.setDate(c.row, 2, QDate(2019, 4, c.row), QString::fromLatin1(c.dateFormat)); break;
        case Case::Number: s.setNumber(c.row, 2, c.row); break;
        case Case::Text: s.setText(c.row, 2, "text"); break;
        case Case::Empty: break;
        }
    }
    s.setNumber(10, 1, 1); // the sheet runs to row 10
    s.format("A1:B6", Cell_Format().setBold());
    s.format("B7:B8", Cell_Format().setNumberFormat("###0.00"));

    const QString path = Path("column.xlsx");
    wb.save(path);
    const test::Read_Workbook read(path);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    for (const Case &c : cases) {
        const test::Read_Cell cell = read.cell("rows", QStringLiteral("B%1").arg(c.row));
        EXPECT_EQ(cell.numberFormat, QLatin1String(c.numberFormat)) << "row " << c.row;
        EXPECT_EQ(cell.bold, c.bold) << "row " << c.row;
    }
}

TEST(Spreadsheet, AFailedSaveLeavesNothingAndKeepsAnEarlierFile)
{
    const QString path = Path("kept.xlsx");
    Workbook good;
    good.addSheet("Sheet A").setText(1, 1, "first");
    good.save(path);
    // The bytes are read before the failing save, and the file is closed again as the lambda
    // returns.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_FALSE(before.isEmpty());

    Workbook bad;
    bad.addSheet("no/slashes"); // a name the file format refuses
    EXPECT_THROW(bad.save(path), Spreadsheet_Error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // This workbook was saved without trouble above, so the failure here comes from the missing
    // folder and not from its content.
    const QString missing = Path("no-such-folder/new.xlsx");
    EXPECT_THROW(good.save(missing), Spreadsheet_Error);
    EXPECT_FALSE(QFile::exists(missing));

    // Nothing half-written is left beside the chosen name.
    const QStringList left = QDir(test::Temp_Folder()).entryList(QDir::Files | QDir::Hidden);
    // A leftover would be a dot file named after the target, which is why the listing above asks
    // for hidden files too.
    for (const QString &name : left)
        EXPECT_FALSE(name.startsWith(".kept.xlsx")) << name.toStdString();

    // Saving over an existing file replaces it.
    Workbook newer;
    newer.addSheet("Sheet B").setText(1, 1, "second");
    newer.save(path);
    // Only reading the sheet name back needs openpyxl; without it the test still requires that the
    // second save does not throw.
    if (test::Openpyxl_Available()) {
        const test::Read_Workbook read(path);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read.sheets(), QStringList{"Sheet B"});
    }
}

TEST(Spreadsheet, NumbersMustBeFiniteAndCellsInsideTheSheet)
{
    Sheet s("x");
    EXPECT_THROW(s.setNumber(1, 1, std::nan("")), Spreadsheet_Error);
    // Rows count from 1, so row 0 is refused.
    EXPECT_THROW(s.setText(0, 1, "a"), Spreadsheet_Error);
    // A sheet has 16384 columns, the last being XFD; 16385 is the first one outside.
    EXPECT_THROW(s.setText(1, 16385, "a"), Spreadsheet_Error);
    // A cell holds at most 32767 characters, so this text is one too long.
    EXPECT_THROW(s.setText(1, 1, QString(32768, 'a')), Spreadsheet_Error);
}

} // namespace
