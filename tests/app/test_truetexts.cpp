// What the program tells the clerk says what is true of the case before
// him: the marks of a settings password named as they stand in the file, a
// user name that cannot be kept refused before any question about it, and
// the note of a waiting save laid where it hides no figure and no button.

#include "core/login_fixture.h"

#include "core/session.h"
#include "core/settings.h"
#include "masters/Rights.h"
#include "platform/db.h"
#include "platform/screenfit.h"
#include "platform/waitnote.h"
#include "purchases/PurchaseForm.h"
#include "purchases/frmPurchaseEntry.h"
#include "purchases/frmPurchaseGST1.h"
#include "purchases/frmPurchaseGST2.h"
#include "support/keyboard.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QRegularExpression>
#include <QStringList>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The prompts of the boxes the rights window shows once a supervisor has
// given his name and password and types `name` as the user whose rights
// change, and "(rights grid opened)" when the grid of a user came up.
QStringList Told_For_New_User(const QString &name)
{
    logintest::Remove_Added_Users();
    logintest::Add_User(QStringLiteral("Boss"), QStringLiteral("b"), 1);
    logintest::Log_In_As(1, QStringLiteral("Admin"), true);
    Rights_Mode = QStringLiteral("Rights");
    test::Box_Answers boxes;
    boxes.queue(vbYes); // taken only by a question, which must not come
    Rights w;
    w.show();
    w.activateWindow();
    QApplication::processEvents();
    test::Keyboard kb;
    kb.type(QStringLiteral("Boss")).enter().type(QStringLiteral("b")).enter();
    kb.until([&] { return test::Focus() == w.Text2[2]; }, QStringLiteral("the box of the user whose rights change"));
    kb.check([&] { boxes.clear(); });
    kb.type(name).enter();
    EXPECT_TRUE(kb.run(30));
    QStringList told;
    for (const Msg_Box_Call &call : boxes.calls())
        told << call.prompt;
    if (w.Frame3->isVisibleTo(&w))
        told << QStringLiteral("(rights grid opened)");
    const int added = Common_Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM UserPass WHERE autotrno > 1")).toInt();
    if (added != 1)
        told << QStringLiteral("(%1 users added besides Boss)").arg(added - 1);
    logintest::Remove_Added_Users();
    return told;
}

bool In_Grid(const QWidget *w, const QWidget *window)
{
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (p->inherits("QAbstractItemView"))
            return true;
    return false;
}

// Each text the clerk is told in one case, and each told once: the
// refusal of a settings password whose marks stand doubled names the marks
// as the file holds them (`«x»»` was told "ends with the marks ««"); a user
// name the rights window cannot keep is refused at once, where it asked
// first whether to create the user and refused only after the Yes. Then
// the note of a save that waits, in each purchase window on a 1024x768 and
// on a 1366x768 screen: it lies inside the window clear of the Net Amount
// figure and of every button (it lay over the Net Amount), and of every
// other figure, box and caption too, over the lines grid's rows.
TEST(True_Texts, EachTextSaysWhatIsTrueOfItsCaseAndTheWaitingNoteHidesNoFigure)
{
    test::Use_Test_Databases();
    const QChar opens(0x00AB), closes(0x00BB);
    const QString x = Scramble_Ini_Value(QStringLiteral("x"), 1);
    const QString kept = QStringLiteral(": a password is kept between one ") + opens + QStringLiteral(" and one ") + closes
        + QStringLiteral(", so the password given was read as one that itself ");
    const auto marks = [](const QString &stored) { return [stored] { return QStringList{Doubled_Password_Marks(stored)}; }; };
    const auto newUser = [](const QString &name) { return [name] { return Told_For_New_User(name); }; };
    // The server's refusal of a session past the account's bound, told with the number it names.
    const auto sessionsTaken = [](const char *bound) {
        return [bound] {
            db::ConnectionParams p;
            p.server = QStringLiteral("192.168.1.10");
            p.port = QStringLiteral("3306");
            p.user = QStringLiteral("velmora");
            return QStringList{db::Connection_Refusal_Text(
                p, 1226, QStringLiteral("User 'velmora' has exceeded the 'max_user_connections' resource (current value: %1)").arg(bound))};
        };
    };
    const QString sessionsBegin = QStringLiteral("The database server 192.168.1.10, port 3306, takes no more sessions of the account velmora: ");
    struct Case {
        const char *what;
        std::function<QStringList()> told;
        QString says; // the one text told begins with it
        QString neverSays;
    };
    const Case cases[] = {
        {"password closing twice", marks(opens + x + closes + closes),
         QStringLiteral("MySqlPass ends with the marks ") + closes + closes + kept + QStringLiteral("ends with ") + closes + '.',
         QString(2, opens)},
        {"password opening twice", marks(QString(2, opens) + x + closes),
         QStringLiteral("MySqlPass begins with the marks ") + opens + opens + kept + QStringLiteral("begins with ") + opens + '.',
         QString(2, closes)},
        {"password marked twice at both ends", marks(QString(2, opens) + x + QString(2, closes)),
         QStringLiteral("MySqlPass begins with the marks ") + opens + opens + QStringLiteral(" and ends with ") + closes + closes + kept
             + QStringLiteral("begins with ") + opens + QStringLiteral(" and ends with ") + closes + '.',
         QString(2, opens) + QStringLiteral(" and ends with ") + opens},
        {"user name of 31 characters", newUser(QString(Longest_User_Name + 1, QLatin1Char('a'))),
         QStringLiteral("The user name \"") + QString(Longest_User_Name + 1, QLatin1Char('a'))
             + QStringLiteral("\" has 31 characters: a user name is kept and shown to other workstations in at most 30."),
         QStringLiteral("Create a New User")},
        {"user name after a blank", newUser(QStringLiteral(" Sales")),
         QStringLiteral("The user name \" Sales\" begins with a blank, which other workstations would not be shown."),
         QStringLiteral("Create a New User")},
        {"the account's one session in use", sessionsTaken("1"),
         sessionsBegin + QStringLiteral("the one session that the server allows it at once is in use, by this program"),
         QStringLiteral("hold them")},
        {"the account's three sessions in use", sessionsTaken("3"),
         sessionsBegin + QStringLiteral("all 3 sessions that the server allows it at once are in use, by this program"),
         QStringLiteral("is in use")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList told = c.told();
        EXPECT_EQ(told.size(), 1) << told.join(QStringLiteral(" | ")).toStdString();
        const QString first = told.value(0);
        EXPECT_TRUE(first.startsWith(c.says)) << first.toStdString();
        EXPECT_FALSE(first.contains(c.neverSays)) << first.toStdString();
        EXPECT_FALSE(first.contains(QRegularExpression(QStringLiteral("%[0-9]")))) << "a place left unfilled: " << first.toStdString();
    }
    EXPECT_EQ(Doubled_Password_Marks(opens + x + closes), QString()) << "single marks are the ordinary form";

    test::Open_Year_Database(QStringLiteral("ynote"));
    User_Id = 1;
    User_Name = QStringLiteral("Admin");
    Is_Admin = true;
    Year_Code = QStringLiteral("24");
    Year_Start_Date = QStringLiteral("01/04/2024");
    Year_End_Date = QStringLiteral("31/03/2025");
    // As long as a note gets: two workstations named, each in an action.
    const QString text = QStringLiteral(
        "Ramesh Chandra Sharma on ACCOUNTS-DESK-2 (program 41207), saving purchase bill INV-2291 for 14 s, and Suresh Kumar on "
        "STORE-1 (program 3112), posting the year for 9 s, are in an action now and most likely hold the entries this save needs. "
        "Waiting 46 s more.");
    const std::function<Purchase_Form *()> windows[] = {[] { return new frmPurchaseGST1; }, [] { return new frmPurchaseEntry; },
                                                        [] { return new frmPurchaseGST2; }};
    for (const QSize screen : {QSize(1024, 768), QSize(1366, 768)}) {
        // What a desktop's title bar and borders leave of the screen.
        const QRect room(QPoint(0, 0), screen - QSize(10, 30));
        const QList<QObject *> before = qApp->children();
        Install_Screen_Fit(qApp, room);
        QList<QObject *> fit;
        for (QObject *o : qApp->children())
            if (!before.contains(o))
                fit << o;
        for (const auto &make : windows) {
            std::unique_ptr<Purchase_Form> window(make());
            SCOPED_TRACE(window->objectName().toStdString() + " on " + std::to_string(screen.width()) + "x768");
            window->Form_Load();
            window->show();
            QApplication::setActiveWindow(window.get());
            QApplication::processEvents();
            ASSERT_TRUE(room.contains(QRect(QPoint(0, 0), window->size())));

            Show_Wait_Note(text);
            const QLabel *note = window->findChild<QLabel *>(QStringLiteral("WaitNote"));
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(window->rect().contains(note->geometry()));
            EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the whole text shown";
            const auto at = [&](const QWidget *w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
            const auto *net = window->findChild<QLabel *>(QStringLiteral("lblNetAmount"));
            ASSERT_NE(net, nullptr);
            ASSERT_TRUE(net->isVisibleTo(window.get()));
            EXPECT_FALSE(note->geometry().intersects(at(net))) << "over the Net Amount";
            for (const QWidget *w : window->findChildren<QWidget *>()) {
                if (w == note || !w->isVisibleTo(window.get()) || In_Grid(w, window.get()))
                    continue;
                if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w)
                    || qobject_cast<const QComboBox *>(w)) {
                    EXPECT_FALSE(note->geometry().intersects(at(w)))
                        << "over " << w->metaObject()->className() << " " << w->objectName().toStdString();
                }
            }
            if (qEnvironmentVariableIsSet("VELMORA_SHOTS"))
                window->grab().save(qEnvironmentVariable("VELMORA_SHOTS")
                                    + QStringLiteral("/%1-%2.png").arg(window->objectName()).arg(screen.width()));
            Hide_Wait_Note();
        }
        qDeleteAll(fit);
    }
    Year_Conn.close();
}

} // namespace
