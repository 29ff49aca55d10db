#include "platform/keyrules.h"
#include "platform/msgbox.h"
#include "support/testdb.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Tests never touch the real user's files.
    test::Remove_Scratch_Of_Ended_Programs();
    qputenv("HOME", test::Temp_Folder().toUtf8());
    for (const char *place : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "VELMORA_HOME", "VELMORA_INI", "VELMORA_LOG"})
        qunsetenv(place);
    QApplication app(argc, argv);
    // The program's own key rules, as its main installs them. Its text rule
    // is left out: the window tests show each label that shows data plain
    // as it is made.
    Install_Key_Rules(&app);
    ::testing::InitGoogleTest(&argc, argv);
    // Every test checks that the program never waits for a person while a
    // transaction it began holds rows other workstations need.
    Set_Box_In_Transaction_Handler([](const Msg_Box_Call &call) {
        ADD_FAILURE() << "a box was shown while a transaction was open: " << call.prompt.toStdString();
    });
    int rc = RUN_ALL_TESTS();
    test::Drop_Test_Databases();
    // The copies of this program the tests killed are gone by now.
    test::Remove_Scratch_Of_Ended_Programs();
    return rc;
}
