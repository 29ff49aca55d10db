// A year-sized single pick read page by page: what the clerk sees and picks
// (the rows, their order, the counters, the boxes, the answer) is what the
// same window shows over the list read whole; only what is read differs.

#include "core/session.h"
#include "core/settings.h"
#include "lookup/SelectedHelpFilter.h"
#include "lookup/pagedlist.h"
#include "lookup/request.h"
#include "schema/create.h"
#include "support/testdb.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <functional>

namespace {

// Over two pages and a part, so that every search and scroll crosses pages.
constexpr int Kind_Bills = 2 * Page_Rows + 37;

const QString Kind = QStringLiteral("EntryMode = 2 And BillMode = 1");

Paged_List Bills()
{
    Paged_List list;
    list.sources = {"Inv_Mast.Autotrno", "Inv_Mast.BillNo", "Inv_Mast.BillDate", "MASTER.Ac_Code", "MASTER.Ac_Name", "Inv_Mast.NetAmount"};
    list.columns = list.sources.join(',');
    list.from = "Inv_Mast inner join MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno";
    list.where = Kind;
    list.keyTable = "Inv_Mast";
    list.order = {"BillDate", "BillNo", "PartyAuto", "NetAmount", "Autotrno"};
    return list;
}

void Key(QWidget *w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &e);
}

QStringList Row_Text(const XArray &rows, int row, int fields)
{
    QStringList cells;
    for (int j = 0; j < fields; ++j)
        cells << db::Recordset::toText(rows.value(row, j));
    return cells;
}

// What the clerk is left with: every row of the list shown (read to its end
// for the paged window), the counter as it stood, the boxes, the pick.
struct Seen {
    QVector<QStringList> rows;
    QString counter;
    QStringList boxes;
    QString picked;
    bool paged = false; // still read page by page after the keys
};

class PagedList : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Use_Test_Databases();
        if (!Year_Conn.isOpen())
            Year_Conn.open(test::Server_Params(schema::Template_Db_Name_For(test::Suffix())));
        Year_Conn.exec("DELETE FROM Master");
        Year_Conn.exec("DELETE FROM Inv_Mast");
        const QString names[] = {"Teak Traders", "Sal Depot", QString::fromUtf8("Caf\xc3\xa9 Woods"), "Deodar & Sons", "Shisham Mart"};
        for (int p = 1; p <= 5; ++p)
            Year_Conn.exec(QString("INSERT INTO Master (Autotrno, AC_Code, AC_NAME) VALUES (%1, 'P%1', '%2')").arg(p).arg(names[p - 1]));
        // Keys out of the list's order, many bills a day, numbers repeated
        // within a day, amounts missing, a party that is not there, and
        // bills of another kind between them.
        QStringList bills;
        for (int i = 0; i < Kind_Bills + 40; ++i) {
            const int key = 1000 + (i * 7919) % (Kind_Bills + 40);
            const bool other = i >= Kind_Bills;
            const QString number = i % 9 == 0 ? QString("DUP-%1").arg(i % 4) : QString("k%1").arg(i * 13 % 500);
            const QString amount = i % 17 == 0 ? "NULL" : QString::number(100 + (i * 37) % 300) + ".5";
            const int party = i % 23 == 0 ? 6 : 1 + i % 5;
            bills << QString("(%1, 2, %2, %3, '2019-04-%4', '%5', %6)")
                         .arg(key)
                         .arg(other ? 3 : 1)
                         .arg(party)
                         .arg(1 + i % 11, 2, 10, QChar('0'))
                         .arg(number, amount);
        }
        Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto, BillDate, BillNo, NetAmount) VALUES "
                       + bills.join(','));
        Year_Conn.execute("ANALYZE TABLE Inv_Mast");
        Help_Kind = "HELPGRID";
        Help_Conn = "MainConn";
        Help_Search_Col = 1;
        Help_Add_Allowed = Help_Add_Done = false;
        Branch_Str = "X";
    }

    void TearDown() override { Help_Pages = Paged_List(); }

    // The list as it was read before, whole, in the index's order.
    static QString Whole_Sql()
    {
        const Paged_List list = Bills();
        return "select " + list.columns + " from " + list.from + " where " + Kind
            + " order by Inv_Mast.BillDate,Inv_Mast.BillNo,Inv_Mast.PartyAuto,Inv_Mast.NetAmount,Inv_Mast.Autotrno";
    }

    static void Request(bool paged)
    {
        Help_Sql = Whole_Sql();
        Help_Pages = paged ? Bills() : Paged_List();
        Help_Search_Col = 1;
        Help_Field1 = "Autotrno";
        Help_Field2 = "BillNo";
        Help_Value1 = Help_Value2 = Help_Value3 = QString();
    }

    // The window over the list, paged or whole, keyed by `keys`; then the
    // clerk's fourth row (or the last) picked.
    static Seen Run(bool paged, const std::function<void(SelectedHelpFilter &)> &keys)
    {
        Request(paged);
        test::Box_Answers boxes;
        SelectedHelpFilter w;
        Seen seen;
        if (!w.Form_Load())
            return seen;
        w.Form_Activate();
        keys(w);
        seen.paged = w.Is_Paged();
        seen.counter = w.LblRec->text();
        XArray &rows = w.Shown_List();
        const int row = qMin(3, rows.rowCount() - 1);
        if (row >= 0)
            w.TDBGrid1->setCurrentCell(row, 1);
        seen.counter += " / " + w.LblRec->text();
        w.Read_Rest(w.Is_Filtered);
        for (int i = 0; i < rows.rowCount(); ++i)
            seen.rows << Row_Text(rows, i, 6);
        w.BtnList_Click();
        seen.picked = Help_Value1 + " " + Help_Value2;
        for (const auto &c : boxes.calls())
            seen.boxes << c.prompt;
        return seen;
    }
};

TEST_F(PagedList, OpensWithAPageCountsEveryBillAndReadsOnAsTheClerkMoves)
{
    Request(true);
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    w.Form_Activate();
    EXPECT_EQ(w.Full_Array.rowCount(), Page_Rows);
    EXPECT_EQ(w.LblRec->text(), QString("Record : 1 Of %1").arg(Kind_Bills - Kind_Bills / 23 - 1));

    db::Recordset whole = Year_Conn.execute(Whole_Sql());
    const int total = whole.recordCount();
    ASSERT_EQ(total, Kind_Bills - Kind_Bills / 23 - 1) << "the bills of the missing party are not listed";
    // Down through the search box: the next page is there before the cursor reaches it.
    for (int i = 0; i < Page_Rows; ++i)
        Key(w.Text1, Qt::Key_Down);
    EXPECT_EQ(w.TDBGrid1->row(), Page_Rows);
    EXPECT_GE(w.Full_Array.rowCount(), 2 * Page_Rows);
    EXPECT_EQ(w.LblRec->text(), QString("Record :  %1  Of  %2").arg(Page_Rows + 1).arg(total));
    // Ctrl+End on the grid: the last bill of the list, not of the rows read.
    Key(w.TDBGrid1, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(w.Full_Array.rowCount(), total);
    EXPECT_EQ(w.TDBGrid1->row(), total - 1);
    for (int i = 0; i < total; ++i) {
        QStringList expected;
        for (int j = 0; j < 6; ++j)
            expected << db::Recordset::toText(whole.valueAt(i, j));
        ASSERT_EQ(Row_Text(w.Full_Array, i, 6), expected) << "row " << i;
    }
}

// Each case keyed alike over the list read whole and over its pages.
TEST_F(PagedList, WhatTheClerkSeesAndPicksIsTheListReadWhole)
{
    // A search the server cannot run alike, and a sort, read the rest once.
    struct Case {
        const char *name;
        bool staysPaged;
        std::function<void(SelectedHelpFilter &)> keys;
    };
    const auto type = [](const QString &text) {
        return [text](SelectedHelpFilter &w) {
            for (const QChar ch : text)
                w.Text1->setText(w.Text1->text() + ch);
        };
    };
    const Case cases[] = {
        {"opened", true, [](SelectedHelpFilter &) {}},
        {"a number typed", true, type("k1")},
        {"matches beyond the first page", true, type("K")},
        {"a repeated number", true, type("dup")},
        {"nothing matches", true, type("zz9")},
        {"typed and rubbed out", true, [&](SelectedHelpFilter &w) {
             type("k4")(w);
             w.Text1->setText("k");
             w.Text1->setText("");
         }},
        {"find next past the page", true, [&](SelectedHelpFilter &w) {
             type("k")(w);
             w.TDBGrid1->setCurrentCell(Page_Rows - 1, 1);
             Key(w.Text1, Qt::Key_Right);
         }},
        {"a party's name", true, [&](SelectedHelpFilter &w) {
             w.Open_Search(4);
             type("sons")(w);
         }},
        {"a name beside one with an accent", true, [&](SelectedHelpFilter &w) {
             w.Open_Search(4);
             type("caf")(w);
             type("e")(w);
         }},
        {"a name beyond ASCII", false, [&](SelectedHelpFilter &w) {
             w.Open_Search(4);
             type(QString::fromUtf8("caf\xc3\xa9"))(w);
         }},
        {"an amount", false, [&](SelectedHelpFilter &w) {
             w.Open_Search(5);
             type("15")(w);
         }},
        {"a day", true, [](SelectedHelpFilter &w) {
             w.Open_Search(2);
             w.MyDate->setText("05/04/2019");
         }},
        {"a day with no bills", true, [](SelectedHelpFilter &w) {
             w.Open_Search(2);
             w.MyDate->setText("30/04/2019");
         }},
        {"a day, then the date rubbed out", true, [](SelectedHelpFilter &w) {
             w.Open_Search(2);
             w.MyDate->setText("05/04/2019");
             w.MyDate->setText(Blank_Date_Box);
         }},
        {"sorted by name, descending", false, [](SelectedHelpFilter &w) {
             w.Search_Col = 4;
             w.Sort_Rows(true);
         }},
        {"the next column by Ctrl+N, then a search", false, [&](SelectedHelpFilter &w) {
             Key(w.Text1, Qt::Key_N, Qt::ControlModifier);
             type("2019")(w);
         }},
        {"filtered, then sorted", false, [&](SelectedHelpFilter &w) {
             type("k2")(w);
             w.Search_Col = 5;
             w.Sort_Rows(false);
         }},
        {"the next and the one before", true, [&](SelectedHelpFilter &w) {
             type("k3")(w);
             w.TDBGrid1->setCurrentCell(qMax(0, w.Shown_List().rowCount() - 1), 1);
             Key(w.Text1, Qt::Key_Right);
             Key(w.Text1, Qt::Key_Left);
             Key(w.Text1, Qt::Key_Left);
         }},
    };
    for (const Case &c : cases) {
        const Seen whole = Run(false, c.keys);
        const Seen paged = Run(true, c.keys);
        EXPECT_EQ(paged.rows.size(), whole.rows.size()) << c.name;
        EXPECT_TRUE(paged.rows == whole.rows) << c.name;
        EXPECT_EQ(paged.counter, whole.counter) << c.name;
        EXPECT_EQ(paged.boxes, whole.boxes) << c.name;
        EXPECT_EQ(paged.picked, whole.picked) << c.name;
        EXPECT_EQ(paged.paged, c.staysPaged) << c.name;
    }
}

// Every row in turn is the one a page follows, among bills alike up to an
// empty number or amount: the pages hold the list's rows once each, in order.
TEST_F(PagedList, PagesOfAnySizeHoldTheListsRowsOnceInOrder)
{
    Year_Conn.exec("INSERT INTO Inv_Mast (Autotrno, EntryMode, BillMode, PartyAuto, BillDate, BillNo, NetAmount) VALUES"
                   " (5001, 2, 1, 1, '2019-04-03', 'TIE', NULL), (5002, 2, 1, 1, '2019-04-03', 'TIE', 5),"
                   " (5003, 2, 1, 1, '2019-04-03', 'TIE', NULL), (5004, 2, 1, 1, '2019-04-03', NULL, 5),"
                   " (5005, 2, 1, 1, '2019-04-03', NULL, NULL), (5006, 2, 1, 2, '2019-04-03', NULL, 5),"
                   " (5007, 2, 1, 1, NULL, 'TIE', NULL), (5008, 2, 1, 1, NULL, 'TIE', 1)");
    QStringList whole;
    db::Recordset all = Year_Conn.execute(Whole_Sql());
    for (int i = 0; i < all.recordCount(); ++i)
        whole << db::Recordset::toText(all.valueAt(i, 0));
    for (int size : {1, 2, 3, 7}) {
        QStringList read;
        QVariant after;
        for (int guard = 0; guard < 1000; ++guard) {
            db::Recordset page = Year_Conn.execute(Paged_Rows_Sql(Bills(), QString(), after, size));
            for (int i = 0; i < page.recordCount(); ++i)
                read << db::Recordset::toText(page.valueAt(i, 0));
            if (page.recordCount() < size)
                break;
            after = page.valueAt(page.recordCount() - 1, 0);
        }
        EXPECT_EQ(read, whole) << "pages of " << size;
    }
}

TEST_F(PagedList, ABillDeletedAfterItWasReadNeitherEndsTheListNorRepeatsARow)
{
    const db::Recordset whole = Year_Conn.execute(Whole_Sql());
    Request(true);
    SelectedHelpFilter w;
    ASSERT_TRUE(w.Form_Load());
    // Another workstation deletes the last bill of the page read.
    Year_Conn.exec("DELETE FROM Inv_Mast WHERE Autotrno = " + db::Recordset::toText(w.Full_Array.value(Page_Rows - 1, 0)));
    w.Read_Rest(false);
    ASSERT_EQ(w.Full_Array.rowCount(), whole.recordCount());
    for (int i = 0; i < whole.recordCount(); ++i)
        EXPECT_EQ(db::Recordset::toText(w.Full_Array.value(i, 0)), db::Recordset::toText(whole.valueAt(i, 0))) << "row " << i;
}

TEST_F(PagedList, PagesServeOnlyTheShowingTheyWereSetFor)
{
    Single_Pick pick{.sql = Whole_Sql(), .conn = "MainConn", .heading = "Bills", .searchCol = 1, .field1 = "Autotrno"};
    pick.pages = Bills();
    bool pagedThen = false;
    Set_Lookup_Window_Opener([&] { pagedThen = Help_Pages.isSet(); });
    Show_Single_Pick(pick);
    Set_Lookup_Window_Opener({});
    EXPECT_TRUE(pagedThen);
    EXPECT_FALSE(Help_Pages.isSet()) << "a later request naming only its statement reads that statement";
}

// The statements: a text search on the server matches as the window's
// own search does, and every value is written through the escaping.
TEST(PagedListSql, ConditionsOfTheTypedSearches)
{
    const Paged_List list = Bills();
    EXPECT_EQ(Paged_Text_Condition(list, 1, "K'1_%"), "cast(lower(Inv_Mast.BillNo) as binary) like '%k\\'1\\\\_\\\\%%'");
    EXPECT_EQ(Paged_Text_Condition(list, 1, ""), "Inv_Mast.BillNo is not null");
    EXPECT_EQ(Paged_Day_Condition(list, 2, QDate(2020, 2, 29)),
              "Inv_Mast.BillDate >= '2020-02-29' and Inv_Mast.BillDate < '2020-03-01'");
    EXPECT_TRUE(Paged_Text_Searchable("K-12/19"));
    EXPECT_FALSE(Paged_Text_Searchable(QString::fromUtf8("caf\xc3\xa9")));
    EXPECT_EQ(Paged_And("", ""), "");
    EXPECT_EQ(Paged_And("a", ""), "(a)");
    EXPECT_EQ(Paged_And("a", "b"), "(a) and (b)");
}

} // namespace
