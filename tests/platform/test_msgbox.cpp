// The input box as a person sees it, without an answering handler.
#include "platform/msgbox.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(InputBox, TakesNoMoreTextThanItsLimitTypedOrGiven)
{
    const Msg_Box_Handler kept = Current_Msg_Box_Handler();
    Set_Msg_Box_Handler(nullptr);
    QString shownDefault;
    int limit = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto *edit = dialog->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        limit = edit->maxLength();
        shownDefault = edit->text();
        edit->clear();
        for (QChar c : QString("abcdefgh")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
        dialog->accept();
    });
    const QString typed = Input_Box("Enter Scheme Name ", "Scheme Name ", "Scheme 1 of many", 5);
    Set_Msg_Box_Handler(kept);
    EXPECT_EQ(limit, 5);
    EXPECT_EQ(shownDefault, "Schem");
    EXPECT_EQ(typed, "abcde");

    // An answering handler stands for the person typing: the box keeps what fits.
    Set_Msg_Box_Handler([](const Msg_Box_Call &call, QString *text) {
        EXPECT_EQ(call.maxLength, 5);
        *text = "answered";
        return int(vbOK);
    });
    EXPECT_EQ(Input_Box("p", "t", QString(), 5), "answe");
    Set_Msg_Box_Handler(kept);
}

} // namespace
