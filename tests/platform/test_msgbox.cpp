// The input box as a person sees it, without an answering handler.
#include "platform/msgbox.h"
#include "platform/db.h"
#include "support/testdb.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A box waits for a person. Shown while a transaction of this thread is
// open, whose rows every other workstation waits for until it is answered,
// it is a fault: written to the log and handed to the handler, on which
// every test fails. Before the transaction and after it, a box is none.
TEST(MsgBox, ABoxShownWhileATransactionIsOpenIsAFault)
{
    test::Box_Answers answers;
    QStringList faults;
    const Box_In_Transaction_Handler kept =
        Set_Box_In_Transaction_Handler([&](const Msg_Box_Call &call) { faults << call.prompt; });
    db::Connection conn;
    conn.open(test::Server_Params());
    Msg_Box("before");
    {
        db::Transaction tx(conn);
        Msg_Box("during");
        Input_Box("asked during");
        tx.commit();
    }
    {
        db::Transaction tx(conn);
    }
    Msg_Box("after");
    Set_Box_In_Transaction_Handler(kept);
    EXPECT_EQ(faults, QStringList({"during", "asked during"}));
    EXPECT_EQ(answers.calls().size(), 4);
}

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

// What a box says is shown as it was given: a folder or a name holding
// "<i>" or "<b>" is not taken for markup that changes the words.
TEST(MsgBox, ShowsItsTextAsGivenAlsoWhereItLooksLikeMarkup)
{
    const Msg_Box_Handler kept = Current_Msg_Box_Handler();
    Set_Msg_Box_Handler(nullptr);
    const QString prompt = "The file /home/a<i>b/<b>x</b> &amp; y.pem cannot be read.";
    QString shown;
    bool plain = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->text().contains("cannot be read")) {
                shown = label->text();
                plain = label->textFormat() == Qt::PlainText;
            }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    });
    EXPECT_EQ(Msg_Box(prompt, vbCritical), vbOK);

    QString inputShown;
    bool inputPlain = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->text().contains("Name of")) {
                inputShown = label->text();
                inputPlain = label->textFormat() == Qt::PlainText;
            }
        dialog->reject();
    });
    Input_Box("Name of <b>scheme</b>");
    Set_Msg_Box_Handler(kept);
    EXPECT_EQ(shown, prompt);
    EXPECT_TRUE(plain) << "shown as markup";
    EXPECT_EQ(inputShown, "Name of <b>scheme</b>");
    EXPECT_TRUE(inputPlain) << "shown as markup";
}

// A box's title bar holds the title beside the window's icon and buttons. A
// short text ("Invalid Date") made the box narrower than that, and the title
// showed cut; a long title still keeps the box on the screen.
TEST(MsgBox, IsWideEnoughForItsTitleAndNoWiderThanTheScreen)
{
    const Msg_Box_Handler kept = Current_Msg_Box_Handler();
    Set_Msg_Box_Handler(nullptr);
    const QString longTitle = QString("Velmora - ").repeated(30);
    for (const QString &title : {Application_Title, longTitle}) {
        SCOPED_TRACE(title.left(20).toStdString());
        int width = 0, titleWidth = 0, screenWidth = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
            width = box->width();
            screenWidth = box->screen()->availableGeometry().width();
            box->accept();
        });
        Msg_Box(QStringLiteral("Invalid Date"), vbOKOnly, title);
        // Room for the window's icon and three buttons of the title bar beside it.
        EXPECT_GE(width, std::min(titleWidth + 3 * 32 + 24, screenWidth - 40));
        EXPECT_LE(width, screenWidth);
    }
    Set_Msg_Box_Handler(kept);
}

} // namespace
