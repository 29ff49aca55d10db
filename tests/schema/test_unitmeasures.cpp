// What a unit measures: the measure its spelling proposes, in the program
// and in the server's default alike, and a measure as a clerk types it.

#include "schema/create.h"
#include "schema/unitmeasures.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

namespace {

struct Spelt_Case {
    const char *code, *name;
    Unit_Measure proposed;
};

// Units as firms spell them.
const Spelt_Case Spelt_Cases[] = {
    {"CFT", "Cubic Feet", Unit_Measure::Cubic_Feet},
    {"Cb.Ft", "Cb.Ft", Unit_Measure::Cubic_Feet},
    {"CUB FT", "", Unit_Measure::Cubic_Feet},
    {"Cu-Ft", "Cu-Ft", Unit_Measure::Cubic_Feet},
    {"cu.ft.", "", Unit_Measure::Cubic_Feet},
    {"FT³", "Feet³", Unit_Measure::Cubic_Feet},
    {"FT3", "", Unit_Measure::Cubic_Feet},
    {"CB FOOT", "", Unit_Measure::Cubic_Feet},
    {"CU/FT", "", Unit_Measure::Cubic_Feet},
    {"CUBIC FEET", "", Unit_Measure::Cubic_Feet},
    {"SZ", "Cubic Feet", Unit_Measure::Cubic_Feet}, // the name, where the code says nothing
    {"C.F.", "C.F.", Unit_Measure::Cubic_Feet},
    {"CF", "", Unit_Measure::Cubic_Feet},
    {"CU.FT", "", Unit_Measure::Cubic_Feet},
    {"Log CFT", "Log CFT", Unit_Measure::Cubic_Feet},
    {"LOGS C.F.", "", Unit_Measure::Cubic_Feet},
    {"घन फुट", "", Unit_Measure::Cubic_Feet},
    {"घनफुट", "", Unit_Measure::Cubic_Feet},
    {"\u0918\u0928 \u095E\u0941\u091F", "", Unit_Measure::Cubic_Feet},      // घन फ़ुट, the nukta letter as one character (U+095E)
    {"\u0918\u0928 \u092B\u093C\u0941\u091F", "", Unit_Measure::Cubic_Feet}, // and as two
    {"घन फीट", "", Unit_Measure::Cubic_Feet},
    {"TK", "क्यूबिक फीट", Unit_Measure::Cubic_Feet},
    {"सी.एफ.टी.", "", Unit_Measure::Cubic_Feet},
    {"\u0938\u0940\u090F\u095E\u091F\u0940", "", Unit_Measure::Cubic_Feet}, // सीएफ़टी
    {"TF", "\u0915\u094D\u092F\u0942\u092C\u093F\u0915 \u095E\u0940\u091F", Unit_Measure::Cubic_Feet}, // क्यूबिक फ़ीट
    {"CMT", "Cubic Metre", Unit_Measure::Cubic_Metres},
    {"M³", "M³", Unit_Measure::Cubic_Metres},
    {"M3", "", Unit_Measure::Cubic_Metres},
    {"CMTR", "", Unit_Measure::Cubic_Metres},
    {"CUB.MTR", "", Unit_Measure::Cubic_Metres},
    {"MT3", "", Unit_Measure::Cubic_Metres},
    {"CBM", "", Unit_Measure::Cubic_Metres},
    {"Cu. Mtrs", "", Unit_Measure::Cubic_Metres},
    {"CUBIC METERS", "", Unit_Measure::Cubic_Metres},
    {"Log CMT", "Log CMT", Unit_Measure::Cubic_Metres}, // a sawmill's log book, as "Log CFT"
    {"LOG CMT", "", Unit_Measure::Cubic_Metres},
    {"Log Cu.Mtr", "", Unit_Measure::Cubic_Metres},
    {"Log M3", "", Unit_Measure::Cubic_Metres},
    {"LOGS M³", "", Unit_Measure::Cubic_Metres},
    {"घन मीटर", "", Unit_Measure::Cubic_Metres},
    {"घनमीटर", "", Unit_Measure::Cubic_Metres},
    {"घन मी.", "", Unit_Measure::Cubic_Metres},
    {"GM", "क्यूबिक मीटर", Unit_Measure::Cubic_Metres},
    {"NOS", "Numbers", Unit_Measure::Pieces},
    {"Pcs.", "", Unit_Measure::Pieces},
    {"PIECE", "", Unit_Measure::Pieces},
    {"नग", "", Unit_Measure::Pieces},                    // the count Indian bills write
    {"नग.", "Nag", Unit_Measure::Pieces},
    {"\u0928\u095A", "", Unit_Measure::Pieces},          // नग़, the nukta letter as one character
    {"NG", "\u0928\u0917\u093C", Unit_Measure::Pieces},    // and as two, by the name
    {"नगर", "", Unit_Measure::Keyed},                  // a word that only begins so
    // Counted as keyed: no volume, and no count of pieces.
    {"GADDI", "Gaddi", Unit_Measure::Keyed},
    {"KGS", "Kilograms", Unit_Measure::Keyed},
    {"SFT", "Square Feet", Unit_Measure::Keyed},
    {"R.F.T.", "Running Feet", Unit_Measure::Keyed},
    {"FT", "Feet", Unit_Measure::Keyed},
    {"CM", "Centimetre", Unit_Measure::Keyed},
    {"CMS", "", Unit_Measure::Keyed},
    {"CMTS", "", Unit_Measure::Keyed},
    {"Log CM", "", Unit_Measure::Keyed},
    {"MTR", "Metre", Unit_Measure::Keyed},
    {"RFT", "", Unit_Measure::Keyed},
    {"H.FT", "Hoppus Feet", Unit_Measure::Keyed},
    {"Hoppus CFT", "", Unit_Measure::Keyed},
    {"HCFT", "", Unit_Measure::Keyed},
    {"मीटर", "", Unit_Measure::Keyed},
    {"फुट", "", Unit_Measure::Keyed},
    {"SET", "", Unit_Measure::Keyed},
    {"", "", Unit_Measure::Keyed},
};

std::string Spelt(const Spelt_Case &c)
{
    return std::string(c.code) + " / " + c.name;
}

} // namespace

TEST(UnitMeasures, EachSpellingProposesItsMeasure)
{
    for (const Spelt_Case &c : Spelt_Cases)
        EXPECT_EQ(Proposed_Measure(QString::fromUtf8(c.code), QString::fromUtf8(c.name)), c.proposed) << Spelt(c);
    // The code decides where it names a measure, whatever the name says.
    EXPECT_EQ(Proposed_Measure("NOS", "Cubic Feet"), Unit_Measure::Pieces);
}

// A unit row made by any statement that names no measure takes the one its
// code and name propose, the same as the Unit Master proposes.
TEST(UnitMeasures, AUnitRowMadeWithoutAMeasureTakesTheProposedOne)
{
    test::Use_Test_Databases();
    db::Connection year;
    year.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
    db::Transaction tx(year);
    for (const Spelt_Case &c : Spelt_Cases) {
        year.exec("INSERT INTO UnitMast (Code, Name) VALUES ('" + year.escape(QString::fromUtf8(c.code)) + "', '"
                  + year.escape(QString::fromUtf8(c.name)) + "')");
        EXPECT_EQ(year.scalar("SELECT Measure FROM UnitMast WHERE Autotrno = LAST_INSERT_ID()").toString(), Measure_Code(c.proposed))
            << Spelt(c);
    }
    // A row made by its key alone, as the Unit Master makes it before it
    // writes the cells, and a measure given.
    year.exec("INSERT INTO UnitMast (Autotrno) VALUES (NULL)");
    EXPECT_EQ(year.scalar("SELECT Measure FROM UnitMast WHERE Autotrno = LAST_INSERT_ID()").toString(), "KEYED");
    year.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('BDL', 'Bundle', 'PIECES')");
    EXPECT_EQ(year.scalar("SELECT Measure FROM UnitMast WHERE Autotrno = LAST_INSERT_ID()").toString(), "PIECES");
}

TEST(UnitMeasures, AMeasureIsTypedByItsLetterItsNameOrAUnitSpelling)
{
    const struct {
        const char *typed;
        std::optional<Unit_Measure> read;
    } cases[] = {
        {"f", Unit_Measure::Cubic_Feet},     {"M", Unit_Measure::Cubic_Metres}, {"p", Unit_Measure::Pieces},
        {"K", Unit_Measure::Keyed},          {"Cubic Feet", Unit_Measure::Cubic_Feet}, {"cubic m", Unit_Measure::Cubic_Metres},
        {"pie", Unit_Measure::Pieces},       {"as", Unit_Measure::Keyed},       {"keyed", Unit_Measure::Keyed},
        {"CMT", Unit_Measure::Cubic_Metres}, {"cu.ft", Unit_Measure::Cubic_Feet}, {"M³", Unit_Measure::Cubic_Metres},
        {"nos", Unit_Measure::Pieces},       {"cubic", std::nullopt},           {"c", std::nullopt},
        {"KGS", std::nullopt},               {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Typed_Measure(QString::fromUtf8(c.typed)), c.read) << c.typed;
    EXPECT_EQ(Typed_Measure_Refusal(" kgs "),
              "\"kgs\" is no measure. Please type F for Cubic Feet, M for Cubic Metres, P for Pieces or K for As Keyed.");
    // Every measure reads back from what the column stores and from its name.
    for (Unit_Measure m : All_Unit_Measures()) {
        EXPECT_EQ(Measure_Of_Code(Measure_Code(m)), m);
        EXPECT_EQ(Typed_Measure(Measure_Name(m)), m);
    }
    EXPECT_EQ(Measure_Of_Code(""), Unit_Measure::Keyed);
}

namespace {

struct Naming_Case {
    const char *written;  // the unit's code or name as a paper prints it
    const char *measure;  // what the unit measures, as stored
    const char *printed;  // what its figures are printed under
};

const Naming_Case Naming_Cases[] = {
    // A spelling of one volume on a unit measuring the other: the measure's own name.
    {"CU.FT", "CMT", "CMT"},
    {"Cu.Ft.", "CMT", "CMT"},
    {"CFT", "CMT", "CMT"},
    {"C.F.", "CMT", "CMT"},
    {"Log CFT", "CMT", "CMT"},
    {"घन फुट", "CMT", "CMT"},
    {"\u0918\u0928 \u095E\u0941\u091F", "CMT", "CMT"}, // घन फ़ुट, its nukta letter as one character
    {"CMT", "CFT", "CFT"},
    {"CU.MTR", "CFT", "CFT"},
    {"M3", "CFT", "CFT"},
    {"M³", "CFT", "CFT"},
    {"CBM", "CFT", "CFT"},
    {"घन मीटर", "CFT", "CFT"},
    // A spelling that agrees with its measure keeps its name as written.
    {"Cu.Ft.", "CFT", "Cu.Ft."},
    {"M3", "CMT", "M3"},
    {"cu. mtr", "CMT", "cu. mtr"},
    {"घन फुट", "CFT", "घन फुट"},
    // A name that says no volume, or a volume's spelling counted otherwise.
    {"NOS", "CMT", "NOS"},
    {"KGS", "CFT", "KGS"},
    {"GADDI", "CMT", "GADDI"},
    {"CM", "CFT", "CM"},
    {"Hoppus CFT", "CMT", "Hoppus CFT"},
    {"", "CMT", ""},
    {"CFT", "PIECES", "CFT"},
    {"CMT", "KEYED", "CMT"},
};

} // namespace

// A figure is named by the measure it is in: a unit whose code or name says
// one volume while it measures the other ("CU.FT" moved to cubic metres)
// prints its figures under the measure's own name; every other keeps its
// name as written. The statements name them as the program does.
TEST(UnitMeasures, AUnitsFiguresAreNamedByTheirMeasureWhereItsSpellingSaysTheOtherVolume)
{
    for (const Naming_Case &c : Naming_Cases)
        EXPECT_EQ(Printed_Unit_Name(QString::fromUtf8(c.written), Measure_Of_Code(QLatin1String(c.measure))), QString::fromUtf8(c.printed))
            << c.written << " measuring " << c.measure;

    test::Use_Test_Databases();
    db::Connection year;
    year.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
    db::Transaction tx(year);
    for (const Naming_Case &c : Naming_Cases) {
        year.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('" + year.escape(QString::fromUtf8(c.written)) + "', 'unit', '"
                  + QLatin1String(c.measure) + "')");
        EXPECT_EQ(db::Recordset::toText(year.scalar("SELECT " + Printed_Unit_Name_Sql("ifnull(u.Code,'')", "u.Measure")
                                                    + " FROM UnitMast u WHERE u.Autotrno = LAST_INSERT_ID()")),
                  QString::fromUtf8(c.printed))
            << c.written << " measuring " << c.measure;
    }
}

// Before a unit with lines takes another measure the firm is told where its
// code or name will then say the other volume, and what the prints will
// name its figures; nothing where neither will.
TEST(UnitMeasures, TheFirmIsToldWhenAUnitsNameWillSayTheOtherVolume)
{
    const QString tail = " every print, register and workbook will name its figures \"%1\", the measure they are in.";
    const struct {
        const char *code, *name;
        Unit_Measure to;
        QString note;
    } cases[] = {
        {"CU.FT", "Cu.Ft.", Unit_Measure::Cubic_Metres,
         "Its code \"CU.FT\" and its name \"Cu.Ft.\" will then say cubic feet where the unit measures cubic metres:" + tail.arg("CMT")},
        {"CU.FT", "Teak measure", Unit_Measure::Cubic_Metres,
         "Its code \"CU.FT\" will then say cubic feet where the unit measures cubic metres:" + tail.arg("CMT")},
        {"CFT", "cft", Unit_Measure::Cubic_Metres,
         "Its code \"CFT\" will then say cubic feet where the unit measures cubic metres:" + tail.arg("CMT")},
        {"TK", "Cubic Feet", Unit_Measure::Cubic_Metres,
         "Its name \"Cubic Feet\" will then say cubic feet where the unit measures cubic metres:" + tail.arg("CMT")},
        {"CMT", "Cubic Metre", Unit_Measure::Cubic_Feet,
         "Its code \"CMT\" and its name \"Cubic Metre\" will then say cubic metres where the unit measures cubic feet:" + tail.arg("CFT")},
        {"M3", "Cu.Mtr.", Unit_Measure::Cubic_Metres, ""},
        {"CFT", "Cubic Feet", Unit_Measure::Pieces, ""},
        {"CFT", "Cubic Feet", Unit_Measure::Keyed, ""},
        {"NOS", "Numbers", Unit_Measure::Cubic_Metres, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Unit_Naming_Note(c.code, c.name, c.to), c.note) << c.code << " / " << c.name;
}
