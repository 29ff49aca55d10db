// Deleting a year, keyed as a clerk does: F12 in the main window opens the
// company and year chooser, Tab reaches the years, Delete asks. A year's
// books go with it, so deleting one is a right of its own: a user without it
// is refused before the question and the year stays; a user with it (and
// nothing else) deletes it. A year open on another workstation (this
// program run again as a process of its own, logged in as another user)
// is refused with that user named, and goes once that workstation is gone.

#include "app/launchers.h"
#include "company/CompanySet.h"
#include "company/company_fixture.h"
#include "core/rightsgate.h"
#include "core/settings.h"
#include "core/startup.h"
#include "mainwin/MDIForm1.h"
#include "mainwin/menutree.h"
#include "masters/Rights.h"
#include "platform/ini.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QProcess>

#include <iostream>
#include <string>

namespace {

const int Company = 7;
const int Year = 2021;
const QString Refusal = QStringLiteral("Sorry.......You Have No Rights .........");

// A user as the User Rights window makes him, then his rights switched off
// in its grid, all but those named.
qint32 Make_User(const QString &name, const QStringList &allowed)
{
    const qint32 id = Add_User(Common_Conn, name);
    Common_Conn.exec(QStringLiteral("UPDATE ParaRights SET ProcFlg = 0 WHERE UserId = %1").arg(id));
    for (const QString &number : allowed)
        Common_Conn.exec(QStringLiteral("UPDATE ParaRights SET ProcFlg = 1 WHERE UserId = %1 AND ProcNo = '%2'").arg(id).arg(number));
    return id;
}

void Log_In(qint32 id, const QString &name)
{
    User_Id = qint16(id);
    User_Name = name;
    Is_Admin = false;
    Open_User_Rights();
}

// The chooser a window opened earlier in this run left (the launcher keeps
// one): gone, so that F12 reads this test's companies and years.
void Close_Choosers()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *chooser = qobject_cast<CompanySet *>(w)) {
            chooser->setAttribute(Qt::WA_DeleteOnClose);
            chooser->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Year_Delete : public companytest::Company_Test {
protected:
    void SetUp() override
    {
        Company_Test::SetUp();
        Common_Conn.exec("DELETE FROM ParaRights");
        Common_Conn.exec("DELETE FROM UserPass WHERE autotrno <> 1");
        Add_Company(Company, "Acme Timber");
        test::Box_Answers quiet;
        Add_Year_Row(Company, Year);
        Add_Year_Lock_Row(Company, Year);
        ASSERT_TRUE(Create_Year_Database(Company, Year));
        Register_Launchers();
        Register_Main_Window_Start([] {}); // the chooser comes by F12 here
        Close_Choosers();
    }
    void TearDown() override
    {
        Register_Main_Window_Start(nullptr);
        Common_Conn.exec("DELETE FROM ParaRights");
        Common_Conn.exec("DELETE FROM UserPass WHERE autotrno <> 1");
        Is_Admin = true;
        User_Id = 1;
        Company_Test::TearDown();
    }

    static QString Year_Db() { return Year_Db_Name_For(Company, Year); }
    static bool Year_There()
    {
        return Database_On_Server(Year_Db())
            && Count(Common_Conn, QStringLiteral("SELECT COUNT(*) FROM myyear WHERE cauto = %1 AND myear = %2").arg(Company).arg(Year)) == 1;
    }

    // The main window shown, F12, Tab to the years and Delete; the boxes
    // that follow answered by `answers` (their text, the key).
    void Key_Delete(const QVector<QPair<QString, int>> &answers, const std::function<bool()> &done)
    {
        QPointer<MDIForm1> main = Show_Main_Window();
        ASSERT_TRUE(main);
        main->activateWindow();
        QPointer<CompanySet> chooser;
        test::Keyboard kb;
        kb.until([&] { return QApplication::activeWindow() == main; }, "the main window takes the keys")
            .key(Qt::Key_F12)
            .until([&] { return (chooser = qobject_cast<CompanySet *>(QApplication::activeWindow())) != nullptr; }, "F12 opens the chooser")
            .tab()
            .until([&] { return test::Focus() == chooser->Listyear; }, "Tab reaches the years")
            .check([&] {
                ASSERT_TRUE(chooser->Listyear->currentItem());
                EXPECT_EQ(chooser->Listyear->currentItem()->text(), QString::number(Year));
            })
            .key(Qt::Key_Delete);
        for (const auto &a : answers)
            kb.answer(a.first, a.second);
        kb.until(done, "the delete has ended", 20000);
        EXPECT_TRUE(kb.run(90));
        m_boxes = kb.boxes();
        Close_Choosers();
        if (main)
            main->close();
        QCoreApplication::processEvents();
    }

    QStringList m_boxes;
};

TEST_F(Year_Delete, AUserWithoutTheRightIsRefusedBeforeTheQuestionAndOneWithItDeletes)
{
    struct Case {
        const char *user;
        QStringList allowed;
        QVector<QPair<QString, int>> answers;
        bool deleted;
    };
    const Case cases[] = {
        {"every right withheld", {}, {{Refusal, Qt::Key_Return}}, false},
        {"the Company Master's rights alone", {"1", "1.2", "1.2.a", "1.2.b", "1.2.c", "1.2.d"}, {{Refusal, Qt::Key_Return}}, false},
        {"year delete alone", {"1.1.2"}, {{"Are you Sure to Delete ?", Qt::Key_Y}}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user);
        if (!Year_There()) {
            test::Box_Answers quiet;
            Add_Year_Row(Company, Year);
            Add_Year_Lock_Row(Company, Year);
            ASSERT_TRUE(Create_Year_Database(Company, Year));
        }
        const QString name = QStringLiteral("CLERK%1").arg(++n);
        Log_In(Make_User(name, c.allowed), name);
        Key_Delete(c.answers, [&] { return c.deleted ? !Year_There() : !test::Open_Box_Text().size(); });
        EXPECT_EQ(m_boxes.size(), c.answers.size()) << m_boxes.join(" | ").toStdString();
        EXPECT_EQ(Year_There(), !c.deleted);
        EXPECT_EQ(Count(Common_Conn, QStringLiteral("SELECT COUNT(*) FROM yearlock WHERE comp_code = %1 AND myear = %2").arg(Company).arg(Year)),
                  c.deleted ? 0 : 1);
    }
}

// Not a test of its own: the other workstation of the test below, started
// by it with VELMORA_OTHER_WORKSTATION set to its settings folder and user.
// It starts as the program does, opens the year, says so and keeps it open
// until its standard input closes.
TEST(Year_Delete_Workstation, KeepsTheYearOpen)
{
    const QStringList args = qEnvironmentVariable("VELMORA_OTHER_WORKSTATION").split('|');
    if (args.size() != 3)
        GTEST_SKIP() << "run by the test below as a workstation";
    Program_Folder = args[0];
    Db_Suffix_Default = args[2];
    {
        test::Box_Answers boxes;
        ASSERT_TRUE(Start_Up()) << boxes.lastPrompt().toStdString();
    }
    const qint32 id = Common_Conn.scalar("SELECT autotrno FROM UserPass WHERE mUser = '" + Common_Conn.escape(args[1]) + "'").toInt();
    ASSERT_GT(id, 0);
    Log_In(id, args[1]);
    const qint32 row = Common_Conn.scalar(QStringLiteral("SELECT autotrno FROM myyear WHERE cauto = %1 AND myear = %2").arg(Company).arg(Year)).toInt();
    test::Box_Answers boxes;
    ASSERT_TRUE(Open_Year(Company, row)) << boxes.lastPrompt().toStdString();
    std::cout << "OPEN " << Year_Db_Name.toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

TEST_F(Year_Delete, AYearOpenOnAnotherWorkstationIsRefusedWithItsUserNamed)
{
    Make_User("SITA", {});
    Log_In(Make_User("RAMESH", {"1.1.2"}), "RAMESH");
    const QString folder = test::Temp_Folder() + "/other-workstation";
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const db::ConnectionParams p = test::Server_Params();
    Write_Workstation_Settings(folder + "/VELMORA.ini", p.server, p.port, p.user, p.password);
    Write_Ini(folder + "/VELMORA.ini", "pravesta", "BranchStr", "S");

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_OTHER_WORKSTATION", folder + "|SITA|" + test::Suffix());
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Year_Delete_Workstation.KeepsTheYearOpen"});
    QString said;
    for (int i = 0; i < 600 && !said.contains("OPEN "); ++i)
        if (other.waitForReadyRead(100))
            said += QString::fromUtf8(other.readAllStandardOutput());
    ASSERT_TRUE(said.contains("OPEN " + Year_Db())) << said.toStdString();

    const QString refusal = "Sorry....This Year Is Open On Another Workstation By SITA....Can't Delete.....";
    Key_Delete({{refusal, Qt::Key_Return}}, [] { return test::Open_Box_Text().isEmpty(); });
    EXPECT_EQ(m_boxes, QStringList{refusal});
    EXPECT_TRUE(Year_There());

    // That workstation leaves the program: the year goes.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    Key_Delete({{"Are you Sure to Delete ?", Qt::Key_Y}}, [] { return !Year_There(); });
    EXPECT_FALSE(Year_There());
    QDir(folder).removeRecursively();
}

} // namespace
