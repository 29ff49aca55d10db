// The keyboard driver the window tests key with: keys reach the focused
// widget, a box opened by a key is answered inside its own loop, and the
// script goes on afterwards.

#include "platform/msgbox.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Keyboard, KeysFollowTheFocusAndAnswerBoxesInsideTheirLoop)
{
    QWidget w;
    auto *first = new QLineEdit(&w);
    auto *second = new QLineEdit(&w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(first);
    layout->addWidget(second);
    int answered = 0;
    // Msg_Box does not return until it is answered, so the focus moves to the second box only
    // after the Y has been taken, still inside the handling of Enter.
    QObject::connect(first, &QLineEdit::returnPressed, [&] {
        answered = Msg_Box(QStringLiteral("Move on ?"), vbYesNo);
        if (answered == vbYes)
            second->setFocus();
    });
    w.show();
    w.activateWindow();
    first->setFocus();
    // The window must be active and the focus settled before the script starts, or the first keys
    // would have no box to reach.
    QApplication::processEvents();

    test::Keyboard kb;
    // The answer step names the prompt it expects; "x y" then lands in the second box because the
    // handler moved the focus there.
    kb.type("AB1").enter().answer("Move on ?", Qt::Key_Y).type("x y");
    ASSERT_TRUE(kb.run(20));
    EXPECT_EQ(first->text(), "AB1");
    EXPECT_EQ(answered, vbYes);
    EXPECT_EQ(second->text(), "x y");
    EXPECT_EQ(kb.boxes(), QStringList{"Move on ?"});
}

TEST(Keyboard, AltWithALetterPressesTheEnabledButtonItMarks)
{
    QWidget w;
    auto *box = new QLineEdit(&w);
    auto *off = new QPushButton(QStringLiteral("&Save"), &w);
    // The mark is on B while the text begins with S, so Alt+S would raise saved to 2 if the first
    // letter counted instead of the marked one.
    auto *save = new QPushButton(QStringLiteral("Save &Bill"), &w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(box);
    layout->addWidget(off);
    layout->addWidget(save);
    off->setEnabled(false);
    int saved = 0, refused = 0;
    QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
    QObject::connect(off, &QPushButton::clicked, [&] { ++refused; });
    w.show();
    w.activateWindow();
    box->setFocus();
    QApplication::processEvents();

    test::Keyboard kb;
    kb.alt('B').alt('S');
    ASSERT_TRUE(kb.run(20));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refused, 0) << "a disabled button's accelerator does nothing";
}
