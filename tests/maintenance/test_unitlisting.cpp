// What Update Database tells a firm of the units its lines use, and the
// measure it gives each unit of an older year: the one the Unit Master
// proposes for the same spelling.

#include "keyed_documents.h"
#include "core/session.h"
#include "core/settings.h"
#include "maintenance/measurechange.h"
#include "mainwin/menutree.h"
#include "mainwin/upgrade.h"
#include "masters/FrmComMas.h"
#include "masters/request.h"
#include "masters/unitlines.h"
#include "platform/msgbox.h"
#include "platform/screenfit.h"
#include "schema/unitmeasures.h"
#include "support/keyboard.h"
#include "support/keyedyear.h"
#include "support/testdb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A timber firm's year before its documents: a supplier, a buyer, the
// sales and purchase accounts, the GST 18 % class and a sales series.
void Open_Timber_Year(qint64 company, const QString &companyName)
{
    test::Open_Keyed_Year(company, 2026, companyName);
    Branch_Str = QStringLiteral("K");
    Is_Admin = true;
    User_Id = 1;
    test::Make_Ledger("ZEN", "Zenith Sawing", "SCR", 0);
    test::Make_Ledger("ARJ", "Arjun Furniture", "SDR", 0);
    const qint64 sales = test::Make_Ledger("SALE", "Sales Sawn Sizes", "SALE");
    test::Make_Ledger("PURC", "Purchase Logs", "PUR");
    test::Make_Gst18_Class();
    Year_Conn.exec(QString("INSERT INTO billsrno (id, srno, ac_code, p_code, LastNo, InEdit) VALUES (1, 'S', %1, %2, 0, 0)")
                       .arg(sales)
                       .arg(Year_Conn.scalar("SELECT Autotrno FROM Master WHERE AC_Code = 'ARJ'").toLongLong()));
}

// An item kept in a unit, its opening stock, and a length range for the
// sawn-size window.
void Make_Stock_Item(const QString &code, const QString &unit, double opQty, double opValue)
{
    Year_Conn.exec(QString("INSERT INTO ItemMaster (ItemCode, ItemDesc, HSNNo, UnitAuto, StkReq, OpRate, OpQty, OpValue) VALUES"
                           " ('%1', '%1', '4407', (SELECT Autotrno FROM UnitMast WHERE Code = '%2'), 1, 1, %3, %4)")
                       .arg(Year_Conn.escape(code), Year_Conn.escape(unit))
                       .arg(opQty)
                       .arg(opValue, 0, 'f', 2));
    Year_Conn.exec(QString("INSERT INTO lengthrangemaster (ItemAuto, StartRange, EndRange, CalcOn, Code, Name) VALUES (%1, 6, 16, 0,"
                           " '%2', '%2')")
                       .arg(test::Item_Id(code))
                       .arg(code + "6-16"));
}

// The Unit Master opened from its menu entry, keyed, saved by Alt+S and
// closed by Alt+X.
void Key_Unit_Master(const std::function<void(test::Keyboard &, FrmComMas &)> &keys)
{
    if (!Menu_Window_Registered(QStringLiteral("FrmComMas")))
        Register_Menu_Window(QStringLiteral("FrmComMas"), [] { Show_Com_Mas(); });
    const Menu_Entry *entry = Find_Menu_Entry(QStringLiteral("MnuUnitMaster"));
    ASSERT_NE(entry, nullptr);
    FrmComMas &w = FrmComMas::Instance();
    test::Keyboard kb;
    kb.check([entry] { EXPECT_EQ(Menu_Gate(*entry), Gate_Result::Opened); })
        .until([&w] { return w.isVisible() && (test::Focus() == w.TDB1 || w.TDB1->isAncestorOf(test::Focus())); },
               "the Unit Master open, its grid with the keys")
        .key(Qt::Key_Home, Qt::ControlModifier);
    keys(kb, w);
    kb.alt('s').until([&w] { return !w.Unsaved(); }, "the units saved");
    kb.alt('x').until([&w] { return !w.isVisible(); }, "the Unit Master closed");
    ASSERT_TRUE(kb.run(90));
}

} // namespace

// Each spelling keyed as a new unit in the Unit Master is proposed a
// measure there; the same units in a year from before units said what they
// measure are given theirs by Update Database. The two agree, and are the
// measure the spelling names: a sawmill's log book in cubic metres, the
// Hindi "cubic foot" with its nukta letter typed as one character (U+095E)
// or as the letter and the nukta, and "नग" (pieces) either way.
TEST(Units_Of_An_Earlier_Year, UpdateDatabaseProposesEachUnitTheMeasureTheUnitMasterProposes)
{
    test::Box_Answers boxes;
    test::Open_Keyed_Year(61, 2026, QStringLiteral("Spellings Timber"));
    Is_Admin = true;
    User_Id = 1;
    Year_Conn.exec("DELETE FROM UnitMast");
    const struct {
        const char *code, *name;
        Unit_Measure measure;
    } units[] = {
        {"Log CMT", "Log CMT", Unit_Measure::Cubic_Metres},
        {"LOG C.M.T.", "", Unit_Measure::Cubic_Metres},
        {"Log Cu.Mtr", "", Unit_Measure::Cubic_Metres},
        {"Log M3", "Log M³", Unit_Measure::Cubic_Metres},
        {"LOGS CBM", "", Unit_Measure::Cubic_Metres},
        {"Log CFT", "", Unit_Measure::Cubic_Feet},
        {"\u0918\u0928 \u095E\u0941\u091F", "", Unit_Measure::Cubic_Feet},          // घन फ़ुट, the nukta letter as one character
        {"\u0918\u0928\u092B\u093C\u0941\u091F", "", Unit_Measure::Cubic_Feet},     // and as the letter and the nukta
        {"\u0938\u0940\u090F\u095E\u091F\u0940", "", Unit_Measure::Cubic_Feet},     // सीएफ़टी
        {"GF", "\u0918\u0928 \u095E\u0940\u091F", Unit_Measure::Cubic_Feet},        // घन फ़ीट, by its name
        {"नग", "", Unit_Measure::Pieces},                                             // the count of pieces on Indian bills
        {"\u0928\u095A", "", Unit_Measure::Pieces},                                    // नग़, the nukta letter as one character
        {"NG", "\u0928\u0917\u093C", Unit_Measure::Pieces},                              // and as two, by its name
        {"Log CM", "", Unit_Measure::Keyed},                                           // a centimetre is a length
        {"GHF", "Ghan Feet", Unit_Measure::Keyed},
    };
    QStringList keyed;
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &w) {
        for (const auto &u : units) {
            kb.type(QString::fromUtf8(u.code)).enter().type(QString::fromUtf8(u.name)).enter();
            kb.check([&w, &u, &keyed] {
                EXPECT_EQ(w.TDB1->column(w.TDB1->col()).caption, "Measure") << u.code;
                keyed << QString::fromUtf8(u.code) + '=' + w.TDB1->currentText();
            });
            kb.enter();
        }
    });
    ASSERT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    QStringList proposed;
    for (const auto &u : units)
        proposed << QString::fromUtf8(u.code) + '=' + Measure_Name(u.measure);
    EXPECT_EQ(keyed.join(", ").toStdString(), proposed.join(", ").toStdString()) << "as the Unit Master proposes them";

    // The same rows as a year of the release before keeps them.
    Year_Conn.exec("ALTER TABLE UnitMast DROP COLUMN Measure");
    EXPECT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    for (const auto &u : units) {
        const QString code = QString::fromUtf8(u.code);
        EXPECT_EQ(Year_Conn.scalar("SELECT Measure FROM UnitMast WHERE BINARY Code = '" + Year_Conn.escape(code) + "'").toString().toStdString(),
                  Measure_Code(u.measure).toStdString())
            << u.code << " as Update Database gives it";
        EXPECT_EQ(Proposed_Measure(code, QString::fromUtf8(u.name)), u.measure) << u.code;
    }
}

// A year keyed under release 1.5.1 whose sawmill keeps SAL in its own unit
// "GHF" (ghan feet): opening at 51 worth 40,000.01, one cubic metre bought
// at 24,000 (its purchase line headed "CMT"), ten cubic feet sold on the
// sawn-size window and a tenth of a cubic metre on the cubic-metre window;
// and nails in kilograms. GHF names no measure, so Update Database leaves it
// As Keyed: SAL closes at 51 + 1 - 10 - 0.1 = 41.900, where its timber is
// 51 + 35.3147 - 10 - 3.53147 = 72.7832 cubic feet. The listing says both, and
// what it would close at in cubic metres; KGS keeps no volume and is
// listed as it was.
TEST(Units_Of_An_Earlier_Year, TheListingNamesAUnitLeftAsKeyedWhoseLinesKeepVolumesWithItsStockAsAVolume)
{
    test::Box_Answers boxes;
    Open_Timber_Year(62, QStringLiteral("Ghan Timber"));
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('GHF', 'Ghan Feet', 'KEYED'), ('KGS', 'Kilograms', 'KEYED')");
    Make_Stock_Item("SAL", "GHF", 51, 40000.01);
    Make_Stock_Item("NAILS", "KGS", 20, 1600);
    EXPECT_FALSE(maintenancetest::Key_Gst_Purchase("P-1", "10052026", "ZEN", "PURC", "SAL", "1", "24000").isEmpty());
    EXPECT_FALSE(maintenancetest::Key_Sawn_Sale("10062026", false, "ARJ", "SALE", "SAL", "900").isEmpty());
    EXPECT_FALSE(maintenancetest::Key_Cmt_Sale("11062026", "ARJ", "SALE", "SAL", "1", "0.1", "30000").isEmpty());
    Year_Conn.exec("ALTER TABLE UnitMast DROP COLUMN Measure");
    Year_Conn.exec("ALTER TABLE Pur_Sub DROP COLUMN KeyedIn");
    Year_Conn.exec("ALTER TABLE Inv_Sub DROP COLUMN KeyedIn");
    ASSERT_FALSE(::testing::Test::HasFailure());
    boxes.clear();

    ASSERT_TRUE(Upgrade_Year_Database(Year_Conn));
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Measure) ORDER BY Code) FROM UnitMast").toString(),
              "GHF=KEYED,KGS=KEYED");

    // Worked out here: the cost is the opening and the purchase over what
    // they bring, each line converted whole. In cubic metres the opening is
    // taken as keyed, the sale of ten cubic feet as 10 / 35.3147.
    const double feetIn = 51 + 35.3147, feetOut = 10 + 3.53147, metresIn = 51 + 1, metresOut = 10 / 35.3147 + 0.1, cost = 40000.01 + 24000;
    const QLocale english(QLocale::English);
    const auto worth = [&](double in, double out) { return english.toString((in - out) * cost / in, 'f', 2); };
    const QString expected =
        "The units of YEAR that lines use, with what each measures and the stock it gives their items:\r\n"
        "GHF (As Keyed; its lines keep volumes, which it counts as keyed): SAL closes at 41.900 GHF worth "
        + worth(52, 10.1) + " (as a volume, 72.7832 cubic feet worth " + worth(feetIn, feetOut) + " or 51.6168 cubic metres worth "
        + worth(metresIn, metresOut)
        + ").\r\n"
          "KGS (As Keyed): NAILS closes at 20.000 KGS worth 1,600.00.\r\n"
          "Please see that each is right before working in the year. A unit's measure is changed in the Unit Master, "
          "which shows what the change does to the stock before it is made.";
    EXPECT_EQ(Units_Measures_Listing(Year_Conn, "YEAR").toStdString(), expected.toStdString());
}

// Sixty units that lines use: the listing is taller than a 1024x768 or a
// 1366x768 screen, and comes up within it, its text scrolled, its OK in
// sight and answering Enter.
TEST(Units_Of_An_Earlier_Year, TheListingOfSixtyUnitsFitsTheScreenWithItsOkInSight)
{
    {
        test::Box_Answers making;
        test::Open_Keyed_Year(63, 2026, QStringLiteral("Sixty Units Timber"));
        Year_Conn.exec("DELETE FROM UnitMast");
        for (int u = 1; u <= 60; ++u) {
            const QString code = QString("U%1").arg(u, 2, 10, QLatin1Char('0'));
            Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('" + code + "', 'Unit " + code + "', 'KEYED')");
            Make_Stock_Item("ITEM" + code, code, 10 + u, 1000 * u);
        }
        ASSERT_TRUE(making.calls().isEmpty()) << making.lastPrompt().toStdString();
    }
    const QString listing = Units_Measures_Listing(Year_Conn, "YEAR");
    ASSERT_TRUE(listing.contains("U60 (As Keyed): ITEMU60 closes at 70.000 U60 worth 60,000.00.")) << listing.toStdString();

    for (const QRect room : {QRect(0, 0, 1024, 768), QRect(0, 0, 1366, 768)}) {
        SCOPED_TRACE(QString("%1x%2").arg(room.width()).arg(room.height()).toStdString());
        // The program's screen fit, for a screen of this size.
        const QObjectList before = qApp->children();
        Install_Screen_Fit(qApp, room);
        QObject *fit = nullptr;
        for (QObject *child : qApp->children())
            if (!before.contains(child))
                fit = child;
        ASSERT_NE(fit, nullptr);

        bool seen = false, leftOpen = false;
        QElapsedTimer waited;
        waited.start();
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            auto *scroll = box ? box->findChild<QScrollArea *>() : nullptr;
            if (!box || (!(scroll && scroll->isVisible()) && waited.elapsed() < 5000))
                return;
            look.stop();
            seen = true;
            // A box a failure below leaves open is closed all the same.
            QTimer::singleShot(3000, box, [box, &leftOpen] {
                leftOpen = true;
                box->done(0);
            });
            EXPECT_TRUE(room.contains(box->frameGeometry())) << box->frameGeometry().height();
            auto *ok = box->findChild<QPushButton *>();
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->isVisible());
            EXPECT_TRUE(room.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            EXPECT_EQ(ok->visibleRegion().boundingRect(), ok->rect()) << "the OK wholly in sight, not in a scrolled page";
            ASSERT_NE(scroll, nullptr) << "the text scrolls";
            EXPECT_TRUE(scroll->isVisible());
            EXPECT_FALSE(scroll->isAncestorOf(ok));
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            auto *text = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(scroll->isAncestorOf(text));
            EXPECT_TRUE(text->isVisible());
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line of the listing in its page";
            if (const QString folder = qEnvironmentVariable("VELMORA_SHOTS"); !folder.isEmpty())
                box->grab().save(folder + QString("/units-listing-%1x%2.png").arg(room.width()).arg(room.height()));
            // The clerk answers with Enter, the OK having the focus.
            box->activateWindow();
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), ok);
            QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
            QApplication::postEvent(focus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        });
        look.start(20);
        // As Update Database shows it.
        EXPECT_EQ(Msg_Box(listing, vbInformation + vbOKOnly, QStringLiteral("Velmora")), vbOK);
        EXPECT_TRUE(seen) << "the listing was shown";
        EXPECT_FALSE(leftOpen) << "Enter did not answer it";
        delete fit;
    }
}

// The firm keys its teak in a unit it spells "CU.FT" (named "Cu.Ft.") and
// tells the Unit Master that it measures cubic metres: before Yes the
// window says that the unit's code and name will then say cubic feet, and
// that the prints will name its figures "CMT". A unit spelt "M3" given
// cubic metres agrees with its measure, and nothing is said of its name.
TEST(Units_Of_A_Kept_Year, TheMeasureChangeSaysWhenAUnitsNameWillSayTheOtherVolume)
{
    test::Box_Answers boxes;
    Open_Timber_Year(64, QStringLiteral("Naming Timber"));
    Year_Conn.exec("DELETE FROM UnitMast");
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CU.FT', 'Cu.Ft.', 'CFT'), ('M3', 'Cu.Mtr.', 'KEYED')");
    Make_Stock_Item("TEAK", "CU.FT", 100, 80000);
    Make_Stock_Item("SAL", "M3", 2, 50000);
    // The Unit Master shows a change of measure in its window while this lives.
    const struct Window_Registered {
        Window_Registered() { Register_Measure_Change_Window(); }
        ~Window_Registered() { Set_Measure_Change_Asker(nullptr); }
    } registered;
    const auto shown = [] { return qobject_cast<Measure_Change_Window *>(QApplication::activeModalWidget()); };
    const QString note = "Its code \"CU.FT\" and its name \"Cu.Ft.\" will then say cubic feet where the unit measures cubic metres: "
                         "every print, register and workbook will name its figures \"CMT\", the measure they are in. Change the "
                         "unit's measure?";
    Key_Unit_Master([&](test::Keyboard &kb, FrmComMas &) {
        kb.enter().enter().type("m").key(Qt::Key_Tab).waitDialog();
        kb.check([&] {
            Measure_Change_Window *window = shown();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->Intro->text().endsWith(note)) << window->Intro->text().toStdString();
            if (const QString folder = qEnvironmentVariable("VELMORA_WINDOW_PNGS"); !folder.isEmpty())
                window->grab().save(folder + "/measure-change-CU.FT.png");
        });
        kb.alt('n').until([&] { return !shown(); }, "the window closed");
        kb.key(Qt::Key_Down).type("m").key(Qt::Key_Tab).waitDialog();
        kb.check([&] {
            Measure_Change_Window *window = shown();
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(window->Intro->text().startsWith("The unit M3 is to measure Cubic Metres")) << window->Intro->text().toStdString();
            EXPECT_FALSE(window->Intro->text().contains("will then say")) << window->Intro->text().toStdString();
        });
        kb.alt('n').until([&] { return !shown(); }, "the window closed");
    });
    EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    EXPECT_EQ(Year_Conn.scalar("SELECT GROUP_CONCAT(CONCAT(Code, '=', Measure) ORDER BY Code) FROM UnitMast").toString(), "CU.FT=CFT,M3=KEYED");
}

// A unit the firm spells "CU.FT" has been moved to cubic metres, and one
// spelt "M3" measures them: the listing names each closing by the measure
// it is in, TEAK's 100 cubic feet (2.832 m³) as "CMT", never "CU.FT"; SAL
// keeps "M3", which says what it measures. Counted as keyed, TEAK's
// opening is the 100 keyed under the unit's own code.
TEST(Units_Of_A_Kept_Year, TheListingNamesAClosingByTheMeasureItIsIn)
{
    test::Box_Answers boxes;
    Open_Timber_Year(65, QStringLiteral("Listing Names Timber"));
    Year_Conn.exec("DELETE FROM UnitMast");
    Year_Conn.exec("INSERT INTO UnitMast (Code, Name, Measure) VALUES ('CU.FT', 'Cu.Ft.', 'CFT'), ('M3', 'Cu.Mtr.', 'CMT')");
    Make_Stock_Item("TEAK", "CU.FT", 100, 80000);
    Make_Stock_Item("SAL", "M3", 2, 50000);
    {
        db::Transaction tx(Year_Conn);
        Change_Unit_Measure(Year_Conn, Year_Conn.scalar("SELECT Autotrno FROM UnitMast WHERE Code = 'CU.FT'").toLongLong(),
                            Unit_Measure::Cubic_Feet, Unit_Measure::Cubic_Metres, Lines_Origin::As_Headed);
        tx.commit();
    }
    ASSERT_TRUE(boxes.calls().isEmpty()) << boxes.lastPrompt().toStdString();
    const QString listing = Units_Measures_Listing(Year_Conn, "YEAR");
    const QString expected =
        "The units of YEAR that lines use, with what each measures and the stock it gives their items:\r\n"
        "CU.FT (Cubic Metres; its spelling proposes Cubic Feet): TEAK closes at 2.8317 CMT worth 80,000.00 (counted as keyed, "
        "100.000 CU.FT worth 80,000.00).\r\n"
        "M3 (Cubic Metres): SAL closes at 2.000 M3 worth 50,000.00.\r\n"
        "Please see that each is right before working in the year. A unit's measure is changed in the Unit Master, "
        "which shows what the change does to the stock before it is made.";
    EXPECT_EQ(listing.toStdString(), expected.toStdString());
}
