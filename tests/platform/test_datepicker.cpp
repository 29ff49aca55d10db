// The drop-down date box keyed as a clerk keys it: the focus brought by Tab,
// by one click or two, or keys typed before it arrives; then the digits of
// a whole date, read only once the eighth is in.

#include "platform/datepicker.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

// Dates in the failures as the box shows them.
void PrintTo(const QDate &date, std::ostream *os)
{
    *os << date.toString("dd/MM/yyyy").toStdString();
}

namespace {

// A box between two others, wider than its date as in the windows.
struct Picker_Window {
    QWidget w;
    QLineEdit *before = new QLineEdit(&w);
    DatePicker *picker = new DatePicker(&w);
    QPushButton *view = new QPushButton(QStringLiteral("&View"), &w);
    int viewed = 0;
    QDate viewedDate;

    explicit Picker_Window(const QVariant &shown)
    {
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(view);
        w.resize(320, 120);
        picker->setValue(shown);
        QObject::connect(view, &QPushButton::clicked, [this] {
            ++viewed;
            viewedDate = picker->value().toDate();
        });
    }
    void Show()
    {
        w.show();
        w.activateWindow();
        QApplication::processEvents();
    }
};

// Day, month and year characters of "dd/mm/yyyy".
constexpr int Day = 1, Month = 4, Year = 8, Beside = -1;

using test::Date_Reach;

struct Typed_Case {
    const char *what;
    QVariant shown; // none: blank
    test::Date_Keying how;
    const char *typed;
    QDate expected;
};

// The digits make the date typed whatever the month shown, however the
// focus came, with or without the separators.
TEST(DatePicker, TheDigitsTypedMakeTheWholeDateTyped)
{
    const QDate september(2025, 9, 30), february(2025, 2, 28);
    const Typed_Case cases[] = {
        {"Tab, a day the month shown lacks", september, {Date_Reach::Tab}, "31032026", QDate(2026, 3, 31)},
        {"one click on the day", september, {Date_Reach::Click, Day}, "31032026", QDate(2026, 3, 31)},
        {"one click on the month", september, {Date_Reach::Click, Month}, "31032026", QDate(2026, 3, 31)},
        {"one click on the year", february, {Date_Reach::Click, Year}, "31012026", QDate(2026, 1, 31)},
        {"one click beside the date", february, {Date_Reach::Click, Beside}, "31012026", QDate(2026, 1, 31)},
        {"a second click on the month", september, {Date_Reach::Second_Click, Day, Month}, "15052025", QDate(2025, 5, 15)},
        {"a second click on the year", february, {Date_Reach::Second_Click, Month, Year}, "31032025", QDate(2025, 3, 31)},
        {"a second click beside the date", september, {Date_Reach::Second_Click, Year, Beside}, "31122025", QDate(2025, 12, 31)},
        {"a second click on the day", september, {Date_Reach::Second_Click, Beside, Day}, "31032026", QDate(2026, 3, 31)},
        {"typed before the focus arrived", september, {Date_Reach::Typed_Ahead}, "31032026", QDate(2026, 3, 31)},
        {"the separators typed", september, {Date_Reach::Click, Month}, "31/03/2026", QDate(2026, 3, 31)},
        {"one-digit day and month closed by their separators", september, {Date_Reach::Tab}, "5/4/2026", QDate(2026, 4, 5)},
        {"the year's end", QDate(2026, 2, 28), {Date_Reach::Click, Day}, "31032026", QDate(2026, 3, 31)},
        {"a leap day", february, {Date_Reach::Click, Month}, "29022024", QDate(2024, 2, 29)},
        {"into a blank box", QVariant(), {Date_Reach::Click, Beside}, "05062027", QDate(2027, 6, 5)},
        {"into a blank box by Tab", QVariant(), {Date_Reach::Tab}, "31/03/2026", QDate(2026, 3, 31)},
    };
    for (const Typed_Case &c : cases) {
        SCOPED_TRACE(c.what);
        Picker_Window pw(c.shown);
        DatePicker *picker = pw.picker;
        const auto box = [picker] { return static_cast<QWidget *>(picker); };
        test::Keyboard kb;
        if (c.how.reach == Date_Reach::Typed_Ahead) {
            // The window opens on the box; the keys are in before it shows.
            picker->setFocus();
            test::Key_Date(kb, &pw.w, box, c.how, QString::fromLatin1(c.typed));
            pw.Show();
        } else {
            pw.Show();
            pw.before->setFocus();
            QApplication::processEvents();
            test::Key_Date(kb, &pw.w, box, c.how, QString::fromLatin1(c.typed));
        }
        kb.check([&] { EXPECT_EQ(picker->value().toDate(), c.expected) << "shown " << picker->text().toStdString(); });
        kb.key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run(20));
        EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
        EXPECT_FALSE(picker->isNull());
        EXPECT_EQ(picker->value().toDate(), c.expected) << "shown " << picker->text().toStdString();
        EXPECT_EQ(picker->text(), c.expected.toString("dd/MM/yyyy"));
        EXPECT_EQ(pw.w.focusWidget(), pw.view) << "Tab moved on";
    }
}

// Shift, Ctrl or Alt pressed alone between the digits (a "/" under Shift
// on many layouts) is half of a key still to come, never a move on.
TEST(DatePicker, AModifierPressedAloneWaitsForItsKey)
{
    Picker_Window pw(QDate(2025, 9, 30));
    DatePicker *picker = pw.picker;
    const auto box = [picker] { return static_cast<QWidget *>(picker); };
    pw.Show();
    pw.before->setFocus();
    QApplication::processEvents();
    test::Keyboard kb;
    test::Key_Date(kb, &pw.w, box, {Date_Reach::Click, Day}, QStringLiteral("31"));
    for (const int alone : {int(Qt::Key_Shift), int(Qt::Key_Control), int(Qt::Key_Alt)})
        kb.key(alone);
    kb.type(QStringLiteral("032026"));
    kb.key(Qt::Key_Tab);
    ASSERT_TRUE(kb.run(20));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(picker->value().toDate(), QDate(2026, 3, 31)) << "shown " << picker->text().toStdString();
}

struct Refused_Case {
    const char *what;
    const char *typed; // then Tab
    const char *said;  // in the refusal
    const char *kept;  // the box's text while the refusal stands
    const char *fix;   // typed after it
    QDate expected;
};

// A date that does not exist, one half typed, or one the box does not take
// is refused by its name: nothing is adjusted, the date shown before stays
// the box's value, the typed text stays for the clerk to correct, and the
// focus stays in the box.
TEST(DatePicker, ADateThatCannotBeIsRefusedByNameAndKeptAsTyped)
{
    const QDate shown(2025, 9, 30);
    const Refused_Case cases[] = {
        {"31 April", "31042026", "31/04/2026 does not exist: April 2026 has 30 days.", "31/04/2026", "30042026", QDate(2026, 4, 30)},
        {"29 February of a common year", "29022025", "29/02/2025 does not exist: February 2025 has 28 days.", "29/02/2025",
         "28022025", QDate(2025, 2, 28)},
        {"no month 13", "15132025", "15/13/2025 does not exist: a year has no month 13.", "15/13/2025", "15122025",
         QDate(2025, 12, 15)},
        {"day 00", "00042026", "00/04/2026 does not exist", "00/04/2026", "01042026", QDate(2026, 4, 1)},
        {"half typed, then Tab", "3103\t", "31/03/____ is not a whole date", "31/03/____", "2026", QDate(2026, 3, 31)},
        {"the year left short, then Tab", "310326\t", "31/03/26__ is not a whole date", "31/03/26__", "\b\b2026",
         QDate(2026, 3, 31)},
        {"a year the books cannot keep", "01011700", "01/01/1700 is before 01/01/1753", "01/01/1700", "01012026",
         QDate(2026, 1, 1)},
    };
    for (const Refused_Case &c : cases) {
        SCOPED_TRACE(c.what);
        Picker_Window pw(shown);
        DatePicker *picker = pw.picker;
        pw.Show();
        pw.before->setFocus();
        QApplication::processEvents();
        test::Keyboard kb;
        kb.clickText([picker] { return static_cast<QWidget *>(picker); }, Month);
        for (QChar ch : QString::fromLatin1(c.typed)) {
            if (ch == '\t')
                kb.key(Qt::Key_Tab);
            else
                kb.type(QString(ch));
        }
        kb.answer(QString::fromLatin1(c.said));
        kb.check([&] {
            EXPECT_EQ(picker->text(), c.kept);
            EXPECT_EQ(picker->value().toDate(), shown) << "nothing adjusted, nothing taken";
            EXPECT_EQ(pw.w.focusWidget(), picker);
        });
        for (QChar ch : QString::fromLatin1(c.fix)) {
            if (ch == '\b')
                kb.key(Qt::Key_Backspace);
            else
                kb.type(QString(ch));
        }
        kb.key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run(20));
        ASSERT_EQ(kb.boxes().size(), 1);
        EXPECT_TRUE(kb.boxes().first().endsWith("Please Insert The Valid Date . . .")) << kb.boxes().first().toStdString();
        EXPECT_EQ(picker->value().toDate(), c.expected) << "shown " << picker->text().toStdString();
        EXPECT_EQ(pw.w.focusWidget(), pw.view);
    }
}

// A button's letter, or a click on the button, with a date half typed: the
// date is settled first and the button does nothing on the date shown before.
TEST(DatePicker, AButtonWaitsForTheDateTyped)
{
    Picker_Window pw(QDate(2025, 9, 30));
    pw.Show();
    pw.picker->setFocus();
    QApplication::processEvents();
    // Each script ends once its box has gone, as a person waits for it.
    test::Keyboard kb;
    kb.type("3103").click([&] { return static_cast<QWidget *>(pw.view); }).answer("31/03/____ is not a whole date");
    ASSERT_TRUE(kb.run(20));
    EXPECT_EQ(pw.viewed, 0);
    EXPECT_EQ(pw.w.focusWidget(), pw.picker);
    kb.altKey('v').answer("31/03/____ is not a whole date");
    ASSERT_TRUE(kb.run(20));
    EXPECT_EQ(pw.viewed, 0);
    EXPECT_EQ(pw.w.focusWidget(), pw.picker);
    kb.type("2026").altKey('v');
    ASSERT_TRUE(kb.run(20));
    EXPECT_EQ(pw.viewed, 1);
    EXPECT_EQ(pw.viewedDate, QDate(2026, 3, 31));
}

// What the box did before stays: the arrow keys step the part chosen,
// the button opens the calendar, Esc and Backspace take back what was typed,
// and a date set by the window replaces one half typed.
TEST(DatePicker, ArrowsCalendarAndTakingBackStillWork)
{
    Picker_Window pw(QDate(2025, 4, 1));
    DatePicker *picker = pw.picker;
    pw.Show();
    pw.before->setFocus();
    QApplication::processEvents();
    const auto box = [picker] { return static_cast<QWidget *>(picker); };
    test::Keyboard kb;
    kb.key(Qt::Key_Tab).key(Qt::Key_Up);
    kb.check([&] { EXPECT_EQ(picker->value().toDate(), QDate(2025, 4, 2)) << "the day stepped"; });
    kb.clickText(box, Month).key(Qt::Key_Down);
    kb.check([&] { EXPECT_EQ(picker->value().toDate(), QDate(2025, 3, 2)) << "the month stepped"; });
    kb.type("311");
    kb.check([&] { EXPECT_EQ(picker->text(), "31/1_/____"); });
    kb.key(Qt::Key_Backspace);
    kb.check([&] { EXPECT_EQ(picker->text(), "31/__/____"); });
    kb.key(Qt::Key_Escape);
    kb.check([&] {
        EXPECT_EQ(picker->text(), "02/03/2025") << "Esc takes back the digits typed";
        EXPECT_FALSE(picker->isTyping());
    });
    kb.type("3103");
    kb.check([&] {
        picker->setValue(QDate(2024, 6, 15));
        EXPECT_EQ(picker->text(), "15/06/2024");
        EXPECT_FALSE(picker->isTyping());
    });
    kb.check([&] {
        // The calendar's button, at the box's right end.
        const QPointF at(picker->width() - 6, picker->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picker, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picker, &release);
    });
    kb.until([] { return QApplication::activePopupWidget() && QApplication::activePopupWidget()->findChild<QCalendarWidget *>(); },
             "the calendar open");
    kb.key(Qt::Key_Right).key(Qt::Key_Return);
    kb.check([&] { EXPECT_EQ(picker->value().toDate(), QDate(2024, 6, 16)) << "picked in the calendar"; });
    kb.key(Qt::Key_Tab);
    ASSERT_TRUE(kb.run(20));
    EXPECT_TRUE(kb.boxes().isEmpty()) << kb.boxes().join(" | ").toStdString();
    EXPECT_EQ(pw.w.focusWidget(), pw.view);
}

} // namespace
