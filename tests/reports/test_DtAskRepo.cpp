// The outstanding and aging window over the aged debtors' year: the
// aging report's columns as the viewer prints them, the credit-days basis,
// the column boxes, the report each choice opens with its heading and
// presets, and a cancelled party pick.
#include "reports/outstanding/DtAskRepo.h"

#include "outstanding_fixture.h"
#include "viewer_capture.h"

#include "platform/datepicker.h"
#include "viewer/instances.h"
#include "viewer/catalogue.h"
#include "reports/outstanding/outstandingprints.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace outstanding;

namespace {

class Outstanding_Window : public Outstanding_Fixture {
protected:
    void SetUp() override
    {
        Outstanding_Fixture::SetUp();
        Register_Outstanding_Prints();
        Reset_Report_Instances();
    }
    void TearDown() override { DtAskRepo::Set_Party_Picker({}); }

    static void Open(DtAskRepo &w, const QString &mode)
    {
        Report_Mode = mode;
        w.show();
        w.Form_Load();
        w.DTPicker3->setValue(QDate(2018, 3, 31));
    }

    static Shown View(DtAskRepo &w)
    {
        return Catch_Viewer([&w] { w.CmdView_Click(); });
    }

    static QString Marks(int party)
    {
        return Year_Conn.scalar(QStringLiteral("SELECT branchstr FROM Master WHERE Autotrno = %1").arg(party)).toString();
    }
};

TEST_F(Outstanding_Window, AgingOfAllDebtorsInItsFourColumns)
{
    DtAskRepo w;
    Open(w, "Aging");
    EXPECT_EQ(w.lblCaption->text(), "Aging Report");
    EXPECT_TRUE(w.Check1->isChecked());
    EXPECT_FALSE(w.Check1->isVisible());
    EXPECT_TRUE(w.Command1->isVisible());
    EXPECT_EQ(w.Party_Flg_Type, "D");

    Shown aging = View(w);
    ASSERT_TRUE(aging.opened);
    EXPECT_EQ(aging.key, "AgingRpt");
    EXPECT_EQ(aging.title, " Aging Report As On 31/03/2018");
    EXPECT_EQ(aging.formulas.mid(5, 3), (QStringList{"'2017-2018'", "'Selected'", "''"}));
    EXPECT_EQ(aging.formulas.mid(8, 9), (QStringList{"0", "16", "31", "46", "60", "15", "30", "45", "60"}));
    EXPECT_EQ(aging.formulas.value(22), "DateTime(2018,3,31,00,00,00)");
    Shot(aging.layout, "aging");
    EXPECT_EQ(aging.texts("TotalSlab1"), QStringList{"300.00"});
    EXPECT_EQ(aging.texts("TotalSlab2"), QStringList{"1000.00"});
    EXPECT_EQ(aging.texts("TotalSlab3"), QStringList{"700.00"});
    EXPECT_EQ(aging.texts("TotalSlab4"), QStringList{"0.00"});
    EXPECT_EQ(aging.texts("TotalBeyond"), QStringList{"1500.00"});
    EXPECT_EQ(aging.texts("BillNo"), (QStringList{"S2", "OP1", "S5", "S9"})) << "the detail form lists the bills";
    // Every receivable ledger carries the marker, the payable one no longer.
    EXPECT_EQ(Marks(Unmarked), "x") << "not a receivable ledger";
    EXPECT_EQ(Marks(Creditor), "");

    // The summary form, on the credit-days basis: the invoice's 20 days
    // move the bill of 01/03 into the first column.
    Year_Conn.exec("INSERT INTO Inv_Mast (ACAutotrno, BillNo, Cdays) VALUES ('17S0000005', 'S5', 20)");
    test::Box_Answers boxes;
    w.Command1_Click();
    EXPECT_EQ(boxes.lastPrompt(), "Confirm Up to This.....");
    EXPECT_TRUE(w.Frame13->isVisible());
    EXPECT_FALSE(w.Frame2->isVisible());
    w.Option16->setChecked(true);
    w.Option18->setChecked(true);
    Shown basis = View(w);
    EXPECT_EQ(basis.texts("TotalSlab1"), QStringList{"1300.00"});
    EXPECT_EQ(basis.texts("TotalSlab2"), QStringList{"0.00"});
    EXPECT_EQ(basis.texts("TotalSlab3"), QStringList{"700.00"}) << "17OP000001 keeps its age of 44";
    EXPECT_TRUE(basis.texts("BillNo").isEmpty());
    EXPECT_EQ(basis.texts("PartyName"), QStringList{"Debtor One"});
}

// The window proposes its "As On" inside the open year: the year's last
// day once the year has gone by (the bills aged to it, as the first test
// sets it by hand), today while the year holds it.
TEST_F(Outstanding_Window, TheProposedAsOnLiesInTheOpenYear)
{
    {
        DtAskRepo w;
        Report_Mode = "Aging";
        w.show();
        w.Form_Load();
        EXPECT_EQ(w.DTPicker3->value().toDate(), QDate(2018, 3, 31));
        Shown aging = View(w);
        ASSERT_TRUE(aging.opened);
        EXPECT_EQ(aging.title, " Aging Report As On 31/03/2018");
        EXPECT_EQ(aging.texts("TotalSlab1"), QStringList{"300.00"});
        EXPECT_EQ(aging.texts("TotalBeyond"), QStringList{"1500.00"});
    }
    const QDate today = QDate::currentDate();
    const int start = today.month() >= 4 ? today.year() : today.year() - 1;
    Year_Start_Date = QDate(start, 4, 1).toString("dd/MM/yyyy");
    Year_End_Date = QDate(start + 1, 3, 31).toString("dd/MM/yyyy");
    DtAskRepo w;
    Report_Mode = "D";
    w.show();
    w.Form_Load();
    EXPECT_EQ(w.DTPicker3->value().toDate(), today) << "the year holding today";
}

// The as-on date keyed as a clerk keys it, from a date whose month is
// shorter than the day typed (30/09 then 31/03, 28/02 then 31/01): the
// aging runs as on the date typed; 31/04 is refused by its name.
TEST_F(Outstanding_Window, TheAsOnDateTypedIsTheDateTheReportRunsAsOn)
{
    using test::Date_Reach;
    struct Case {
        const char *what;
        QDate shown;
        test::Date_Keying how; // the characters clicked: 1 the day, 4 the month, 8 the year, -1 beside
        const char *typed;
        QDate asOn;
    };
    const QDate september(2017, 9, 30), february(2018, 2, 28);
    const Case cases[] = {
        {"one click on the month", september, {Date_Reach::Click, 4}, "31032018", QDate(2018, 3, 31)},
        {"one click beside the date", february, {Date_Reach::Click, -1}, "31012018", QDate(2018, 1, 31)},
        {"a second click, on another part", september, {Date_Reach::Second_Click, 8, 4}, "15/05/2017", QDate(2017, 5, 15)},
        {"Enter from the choice before it", february, {Date_Reach::Enter}, "31032018", QDate(2018, 3, 31)},
        {"typed before the box had the focus", september, {Date_Reach::Typed_Ahead}, "31032018", QDate(2018, 3, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Report_Mode = "Aging";
        DtAskRepo w;
        w.Form_Load();
        w.DTPicker3->setValue(c.shown);
        test::Keyboard kb;
        const auto asOn = [&w] { return static_cast<QWidget *>(w.DTPicker3); };
        (c.how.reach == Date_Reach::Typed_Ahead ? static_cast<QWidget *>(w.DTPicker3) : w.Option7)->setFocus();
        if (c.how.reach == Date_Reach::Typed_Ahead)
            test::Key_Date(kb, &w, asOn, c.how, QString::fromLatin1(c.typed));
        w.show();
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
        if (c.how.reach != Date_Reach::Typed_Ahead)
            test::Key_Date(kb, &w, asOn, c.how, QString::fromLatin1(c.typed));
        kb.key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run(30));
        EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
        EXPECT_EQ(w.DTPicker3->value().toDate(), c.asOn) << "shown " << w.DTPicker3->text().toStdString();
        const Shown aging = View(w);
        ASSERT_TRUE(aging.opened);
        EXPECT_EQ(aging.title, " Aging Report As On " + c.asOn.toString("dd/MM/yyyy"));
    }

    Report_Mode = "Aging";
    DtAskRepo w;
    w.Form_Load();
    w.DTPicker3->setValue(september);
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    test::Keyboard kb;
    kb.clickText([&w] { return static_cast<QWidget *>(w.DTPicker3); }, 1).type("31042018");
    kb.answer("31/04/2018 does not exist: April 2018 has 30 days.");
    kb.key(Qt::Key_Tab).answer("31/04/2018 does not exist");
    kb.check([&] {
        EXPECT_EQ(w.DTPicker3->text(), "31/04/2018");
        EXPECT_EQ(w.DTPicker3->value().toDate(), september) << "nothing adjusted";
        EXPECT_EQ(w.focusWidget(), w.DTPicker3) << "the focus stays in the box";
    });
    kb.type("30042018").key(Qt::Key_Tab);
    ASSERT_TRUE(kb.run(30));
    EXPECT_EQ(w.DTPicker3->value().toDate(), QDate(2018, 4, 30));
}

TEST_F(Outstanding_Window, TheColumnBoxes)
{
    DtAskRepo w;
    Open(w, "Aging");
    test::Box_Answers boxes;
    w.Command1_Click();
    ASSERT_EQ(w.Text1[0]->text(), "0");
    // The first column made 0-20: the second follows as 21-41.
    w.Text1[1]->setText("20");
    EXPECT_TRUE(w.Leave_Box(1));
    EXPECT_EQ(w.Text1[2]->text(), "21");
    EXPECT_EQ(w.Text1[3]->text(), "41");
    EXPECT_EQ(w.Ts[0], "20");
    EXPECT_EQ(w.Fs[1], "16") << "a box moved along feeds its column once it is left";
    // A last day before the first day is refused and emptied.
    w.Text1[3]->setText("10");
    EXPECT_FALSE(w.Leave_Box(3));
    EXPECT_EQ(boxes.lastPrompt(), "Enter Proper Value.....");
    EXPECT_EQ(w.Text1[3]->text(), "");
    EXPECT_FALSE(w.Leave_Box(3));
    EXPECT_EQ(boxes.lastPrompt(), "Can't Keep Blank........");
    w.Text1[3]->setText("41");
    EXPECT_TRUE(w.Leave_Box(3));
    w.Text1[7]->setText("90");
    EXPECT_TRUE(w.Leave_Box(7));
    EXPECT_EQ(w.Label30->text(), "91");
    // Only digits go in.
    w.Text1[6]->clear();
    w.Text1[6]->insert("4a5");
    EXPECT_EQ(w.Text1[6]->text(), "");

    // View counts with the boxes as they show.
    w.Text1[6]->setText("42");
    Shot(w, "aging-window");
    Shown aging = View(w);
    ASSERT_TRUE(aging.opened);
    EXPECT_EQ(aging.formulas.mid(8, 9), (QStringList{"0", "21", "42", "42", "90", "20", "41", "62", "90"}));
    // The ages 0, 30, 44 and 80 now fall one in each column, none above.
    EXPECT_EQ(aging.texts("TotalSlab1"), QStringList{"300.00"});
    EXPECT_EQ(aging.texts("TotalSlab2"), QStringList{"1000.00"});
    EXPECT_EQ(aging.texts("TotalSlab3"), QStringList{"700.00"});
    EXPECT_EQ(aging.texts("TotalSlab4"), QStringList{"1500.00"});
    EXPECT_EQ(aging.texts("TotalBeyond"), QStringList{"0.00"});
}

TEST_F(Outstanding_Window, EachChoiceOpensItsReport)
{
    DtAskRepo w;
    Open(w, "D");
    EXPECT_EQ(w.lblCaption->text(), "Out Standing Reports - Debtors ");
    EXPECT_EQ(w.Label4->text(), "Debetors :");
    EXPECT_FALSE(w.Command1->isVisible());
    EXPECT_EQ(Report_Period, "2017-2018");
    Shot(w, "outstanding-window");

    Shown reg = View(w);
    ASSERT_TRUE(reg.opened);
    EXPECT_EQ(reg.key, "OutStandTemp");
    EXPECT_EQ(reg.title, " Outstanding Bill Register  Report As On 31/03/2018");
    EXPECT_EQ(reg.formulas.value(19), "'#'");
    EXPECT_EQ(reg.formulas.value(20), "DateTime(2018,3,31,00,00,00)");
    EXPECT_EQ(reg.formulas.value(14), "'Selected'");
    Shot(reg.layout, "bill-register");
    EXPECT_EQ(reg.texts("PartyName"), QStringList{"Debtor One"});
    EXPECT_EQ(reg.texts("BillNo"), (QStringList{"S1", "S2", "OP1", "S5", "S9"}));
    EXPECT_TRUE(reg.texts("AdvLeft").contains("5000.00"));

    w.Sum->setChecked(true);
    w.Check3->setChecked(true);
    Shown sum = View(w);
    EXPECT_EQ(sum.key, "OutStandSum");
    EXPECT_EQ(sum.title, " Outstanding Bill Register Summary Report As On 31/03/2018");
    EXPECT_EQ(sum.formulas.value(18), "DateTime(2018,3,31,00,00,00)");
    EXPECT_EQ(sum.texts("PartyName"), QStringList{"Debtor One"});
    EXPECT_EQ(sum.texts("TotalPending"), QStringList{"3500.00"});
    EXPECT_EQ(sum.texts("TotalAdvance"), QStringList{"5000.00"});

    w.Sum->setChecked(false);
    Shown monthly = View(w);
    EXPECT_EQ(monthly.key, "OutStandMonSum");
    EXPECT_EQ(monthly.title, " Outstanding Bill Register Monthly Summury  Report As On 31/03/2018");
    EXPECT_EQ(monthly.formulas.value(53), "'#'");
    EXPECT_TRUE(monthly.texts("Month").contains("03/2018"));

    // The pending letter: its own key; the heading stays as it was and the
    // letter's header is left as it stands.
    Common_Conn.exec("DELETE FROM PendLetter");
    Common_Conn.exec("INSERT INTO PendLetter (Header, Footer) VALUES (concat('Dear Sir,', char(13), char(10), "
                     "'The bills below are pending for payment as on'), 'Kindly pay.')");
    w.Check1->click();
    EXPECT_TRUE(w.Check2->isVisible());
    w.Check2->click();
    EXPECT_FALSE(w.Sum->isVisible());
    EXPECT_FALSE(w.Check3->isVisible());
    w.Check1->click();
    EXPECT_FALSE(w.Check2->isVisible());
    EXPECT_TRUE(w.Check2->isChecked());
    Shown letter = View(w);
    EXPECT_EQ(letter.key, "OutStandPend");
    EXPECT_EQ(w.Str1, " Outstanding Bill Register Monthly Summury  Report As On 31/03/2018");
    // Its line breaks kept, and the as-on date after it.
    EXPECT_EQ(letter.texts("LetterHeader"),
              (QStringList{"Dear Sir,", "The bills below are pending for payment as on 31/03/2018."}));
    EXPECT_EQ(letter.texts("PartyName"), QStringList{"Debtor One"});
    EXPECT_EQ(Common_Conn.scalar("SELECT Header FROM PendLetter").toString(),
              "Dear Sir,\r\nThe bills below are pending for payment as on");
}

// Debtor Two's only bill was settled in full (money, TDS and discount): the
// register lists it, but the pending letter goes only to a party that still
// owes, never a demand with no bill under it.
TEST_F(Outstanding_Window, APendingLetterGoesOnlyToAPartyThatStillOwes)
{
    Bill("17S0000030", "S30", "2018-02-20", Second_Debtor, 600, 600);
    Settlement("17BR000004", "17BR000004001", "17S0000030", "P", 500, "2018-03-01", "60", "40");
    DtAskRepo w;
    Open(w, "D");
    Shown reg = View(w);
    ASSERT_TRUE(reg.opened);
    EXPECT_EQ(reg.texts("PartyName"), (QStringList{"Debtor One", "Debtor Two"}));
    EXPECT_TRUE(reg.texts("BillNo").contains("S30"));
    // Only Debtor One has an amount unadjusted: no caption over nothing for Debtor Two.
    EXPECT_EQ(reg.texts("AdvHead"), QStringList{"Unadjusted amounts"});
    EXPECT_EQ(reg.texts("AdvTotalCaption"), QStringList{"Unadjusted"});

    w.Check2->setChecked(true);
    Shown letter = View(w);
    ASSERT_TRUE(letter.opened);
    EXPECT_EQ(letter.key, "OutStandPend");
    EXPECT_EQ(letter.texts("PartyName"), QStringList{"Debtor One"});
    EXPECT_FALSE(letter.texts("BillNo").contains("S30"));
}

TEST_F(Outstanding_Window, CreditorsAndACancelledPick)
{
    DtAskRepo w;
    Open(w, "C");
    EXPECT_EQ(w.Label4->text(), "Creditors :");
    Shown all = View(w);
    ASSERT_TRUE(all.opened);
    EXPECT_EQ(w.Party_Flg_Type, "P");
    EXPECT_EQ(Marks(Creditor), "#");
    EXPECT_EQ(Marks(Debtor), "a");
    EXPECT_TRUE(all.texts("BillNo").contains("P1"));

    // "Selected" and the pick cancelled: nothing marked, built or shown.
    DtAskRepo::Set_Party_Picker([] { Entry_Mode = "Cancel"; });
    Common_Conn.exec("DELETE FROM ledger");
    w.Option7->setChecked(true);
    EXPECT_FALSE(View(w).opened);
    EXPECT_EQ(Common_Conn.scalar("SELECT COUNT(*) FROM ledger").toInt(), 0);
    EXPECT_EQ(Marks(Creditor), "#");
}

} // namespace

// The bill register as the window builds it: the first parties built and
// their rows read at once, the rest from the whole build made beside them.
// Its pages (the window's first, and every page of the same way laid out
// to its end) are those of the whole build read at once, every text of each,
// over more parties than the first page holds: one with settlements on
// either side of the first parties, one with an unadjusted receipt alone.
TEST_F(Outstanding_Window, TheRegisterShowsItsFirstPartiesWhileTheRestAreBuiltWithTheSamePages)
{
    QStringList parties;
    for (int party = 201; party <= 208; ++party)
        parties << QStringLiteral("(%1, 'E%1', 'Debtor %1', 'R', '#')").arg(party);
    Year_Conn.exec("INSERT INTO Master (Autotrno, AC_Code, AC_NAME, FLGTYPE, branchstr) VALUES " + parties.join(','));
    for (int party = 201; party <= 208; ++party)
        for (int n = 1; party != 207 && n <= 30; ++n)
            Bill(QStringLiteral("17S%1%2").arg(party).arg(n, 4, 10, QChar('0')), QStringLiteral("B%1-%2").arg(party).arg(n),
                 QDate(2017, 4, 1).addDays(n * 11).toString("yyyy-MM-dd"), party, 100 * n, n % 3 == 0 ? 50 : 0);
    Settlement("17BR000201", "17BR000201001", "17S2020003", "P", 50, "2018-02-01");
    Settlement("17BR000206", "17BR000206001", "17S2060003", "P", 50, "2018-02-02");
    Line("17BR000022", "17BR000022001", 202, 750, "BR", "22", "");
    Line("17BR000026", "17BR000026001", 206, 650, "BR", "26", "");
    Line("17BR000027", "17BR000027001", 207, 550, "BR", "27", "");
    // As the window opens it on every debtor: its first page at once.
    DtAskRepo w;
    Open(w, "D");
    const Shown opened = View(w);
    ASSERT_TRUE(opened.opened);
    ASSERT_FALSE(opened.layout.pages.isEmpty());
    Shot(opened.layout, "bill-register-first-parties");
    const QString mine = "SELECT MAX(party) FROM `" + Common_Db_Name + "`.ledger WHERE WsKey = '" + db::Escape_Text(Workstation_Key()) + "'";
    EXPECT_EQ(Year_Conn.scalar(mine).toInt(), 204) << "the window built the first parties on the year's connection";

    Outstanding_Options options;
    options.partyKind = "R";
    options.asOn = QDate(2018, 3, 31);
    const Outstanding_Context ctx = Outstanding_Context::From_Session();
    auto lay_out = [] {
        report::Report *rep = Bind_Report(QStringLiteral("OutStandTemp"));
        report::Pagination pages(*rep);
        pages.layOutAll();
        return pages.takeLayout();
    };

    Build_For_Outstanding_Report(Year_Conn, "OutStandTemp", options, ctx);
    EXPECT_EQ(Year_Conn.scalar(mine).toInt(), 204)
        << "the year's connection holds the first parties' rows alone: the bills of 101 and 201-204 fill a page";
    const report::Layout shown = lay_out();

    Build_Outstanding_Ledger(Year_Conn, options, ctx);
    const report::Layout whole = lay_out();
    ASSERT_GE(whole.pages.size(), 4);
    ASSERT_EQ(shown.pages.size(), whole.pages.size());
    for (int p = 0; p < whole.pages.size(); ++p) {
        QStringList seen, expected;
        for (const report::PageItem &item : shown.pages[p].items)
            seen << item.text;
        for (const report::PageItem &item : whole.pages[p].items)
            expected << item.text;
        EXPECT_EQ(seen, expected) << "page " << p + 1;
    }
    QStringList windowFirst, wholeFirst;
    for (const report::PageItem &item : opened.layout.pages[0].items)
        windowFirst << item.text;
    for (const report::PageItem &item : whole.pages[0].items)
        wholeFirst << item.text;
    EXPECT_EQ(windowFirst, wholeFirst);
    QStringList names;
    for (const report::Page &page : shown.pages)
        names << page.texts("PartyName");
    EXPECT_EQ(names, (QStringList{"Debtor One", "Debtor 201", "Debtor 202", "Debtor 203", "Debtor 204", "Debtor 205", "Debtor 206",
                                  "Debtor 207", "Debtor 208"}));

    // A page begun within a party's bills or unadjusted amounts names the
    // party above them; one begun at a party's heading needs no such line.
    const auto topOf = [](const report::Page &page, const QStringList &objects) {
        double top = std::numeric_limits<double>::max();
        for (const report::PageItem &item : page.items)
            if (objects.contains(item.object) && !item.text.isEmpty())
                top = std::min(top, item.rect.top());
        return top;
    };
    const QStringList lines{"BillNo", "ReceivedCaption", "AdvHead", "AdvType", "AdvTotalCaption"};
    QString party;
    int within = 0;
    for (int p = 0; p < shown.pages.size(); ++p) {
        const report::Page &page = shown.pages[p];
        const double first = topOf(page, lines);
        if (p > 0 && first < topOf(page, {"PartyName"})) {
            ++within;
            EXPECT_EQ(page.texts("PartyContinued"), QStringList{party + "  (continued)"}) << "page " << p + 1;
            EXPECT_LT(topOf(page, {"PartyContinued"}), first) << "page " << p + 1;
        } else {
            EXPECT_TRUE(page.texts("PartyContinued").isEmpty()) << "page " << p + 1;
        }
        if (const QStringList named = page.texts("PartyName"); !named.isEmpty())
            party = named.last();
    }
    EXPECT_GT(within, 0);
}
