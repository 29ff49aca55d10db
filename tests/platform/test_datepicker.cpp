// The drop-down date box keyed as a clerk keys it: one click, then the digits.

#include "platform/datepicker.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A click on the character at `index` of the box's text, as the window
// system delivers it: the focus first, then the button pressed and let go
// on the text part of the picker.
void Click_On(DatePicker *picker, int index)
{
    auto *edit = picker->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) <= index)
        ++x;
    ASSERT_LT(x, edit->width()) << "no character " << index;
    const QPointF at(x - 2, edit->height() / 2.0); // inside the character, just before the next
    if (!picker->hasFocus())
        picker->setFocus(Qt::MouseFocusReason);
    QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
}

struct Click_Case {
    const char *what;
    QVariant shown;     // the picker's date before the click; none: blank
    int character;      // the character clicked; -1: the middle of the box, beside the date
    bool focusedBefore; // the picker had the focus before the click
    const char *typed;
    QDate expected;
};

TEST(DatePicker, OneClickThenDigitsMakeTheDate)
{
    const QDate first(2025, 4, 1);
    // The click that brings the focus in takes the date from its day, where
    // it lands; one in the box that has the focus takes the part clicked.
    const Click_Case cases[] = {
        {"beside the date, from another box", first, -1, false, "21082026", QDate(2026, 8, 21)},
        {"on the day, from another box", first, 1, false, "21082026", QDate(2026, 8, 21)},
        {"on the month, from another box", first, 4, false, "21082026", QDate(2026, 8, 21)},
        {"on the year, from another box", first, 8, false, "21082026", QDate(2026, 8, 21)},
        {"beside the date, in the box with the focus", first, -1, true, "21082026", QDate(2026, 8, 21)},
        {"on the day, in the box with the focus", first, 1, true, "15", QDate(2025, 4, 15)},
        {"on the month, in the box with the focus", first, 4, true, "11", QDate(2025, 11, 1)},
        {"on the year, in the box with the focus", first, 8, true, "2027", QDate(2027, 4, 1)},
        {"beside a blank date, from another box", QVariant(), -1, false, "05062027", QDate(2027, 6, 5)},
    };
    for (const Click_Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        auto *other = new QLineEdit(&w);
        auto *picker = new DatePicker(&w);
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(other);
        layout->addWidget(picker);
        w.resize(320, 90); // the box is wider than its date, as in the windows
        picker->setValue(c.shown);
        w.show();
        w.activateWindow();
        (c.focusedBefore ? static_cast<QWidget *>(picker) : other)->setFocus();
        QApplication::processEvents();

        test::Keyboard kb;
        if (c.character < 0)
            kb.click([picker] { return static_cast<QWidget *>(picker); });
        else
            kb.check([picker, &c] { Click_On(picker, c.character); });
        kb.type(QString::fromLatin1(c.typed)).key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run(20));
        EXPECT_FALSE(picker->isNull());
        EXPECT_EQ(picker->value().toDate(), c.expected) << "shown " << picker->text().toStdString();
    }
}

} // namespace
