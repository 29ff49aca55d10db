// Keys every window shares: Enter on a focused button presses it, and a list
// that opens when the keyboard reaches it opens once per visit.

#include "platform/keyrules.h"
#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "support/keyboard.h"
#include "support/testdb.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Events are processed before returning, so callers can rely on the focus having arrived when
// their script begins.
void Show(QWidget &w, QWidget *focus)
{
    w.show();
    w.activateWindow();
    focus->setFocus();
    QApplication::processEvents();
}

TEST(KeyRules, EnterPressesTheFocusedButtonAndNoOther)
{
    struct Case {
        const char *what;
        bool dialog, autoDefault;
    };
    for (const Case &c : {Case{"a dialog's button that leaves Enter alone", true, false},
                          Case{"a dialog's button that takes Enter itself", true, true},
                          Case{"a plain window's button", false, false}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> w(c.dialog ? new QDialog : new QWidget);
        auto *box = new QLineEdit(w.get());
        auto *ok = new QPushButton(QStringLiteral("&OK"), w.get());
        auto *other = new QPushButton(QStringLiteral("E&xit"), w.get());
        auto *layout = new QVBoxLayout(w.get());
        layout->addWidget(box);
        layout->addWidget(ok);
        layout->addWidget(other);
        // Set in every case, because a push button inside a dialog is auto-default unless told
        // otherwise. The second button is kept out of it so that Enter in the box cannot choose
        // it.
        ok->setAutoDefault(c.autoDefault);
        other->setAutoDefault(false);
        int okPressed = 0, otherPressed = 0;
        QObject::connect(ok, &QPushButton::clicked, [&] { ++okPressed; });
        QObject::connect(other, &QPushButton::clicked, [&] { ++otherPressed; });
        Show(*w, box);

        test::Keyboard kb;
        kb.enter().check([&] {
            // With a default button this comes down to otherPressed being 0; without one it
            // demands that neither was pressed. How often OK was pressed is settled by the count
            // after the run.
            EXPECT_EQ(okPressed + otherPressed, c.autoDefault ? okPressed : 0);
            // Pressed as a click presses it, the button takes the focus.
            if (c.autoDefault)
                EXPECT_EQ(test::Focus(), ok);
            // Puts the focus back where Tab leads to OK, since the first Enter may have moved it
            // there already.
            box->setFocus();
        });
        kb.tab().enter();
        ASSERT_TRUE(kb.run(10));
        // Two presses with a default button, one from the box and one from the focused button;
        // otherwise just the one from the focused button.
        EXPECT_EQ(okPressed, c.autoDefault ? 2 : 1) << "Enter in the box goes to the default button only where there is one";
        EXPECT_EQ(otherPressed, 0);

        // With OK disabled, Enter on the other button has to press that button itself, though it
        // is not auto-default.
        ok->setEnabled(false);
        other->setFocus();
        kb.enter();
        ASSERT_TRUE(kb.run(10));
        EXPECT_EQ(otherPressed, 1);
    }
}

// A button's Alt+letter and a question box's letter press the button once,
// at once: the key typed next reaches what the button opened.
TEST(KeyRules, AButtonsLetterPressesItOnceAndAtOnce)
{
    QDialog w;
    auto *box = new QLineEdit(&w);
    auto *add = new QPushButton(QStringLiteral("&Add"), &w);
    auto *date = new QLineEdit(&w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(box);
    layout->addWidget(add);
    layout->addWidget(date);
    int added = 0, answeredYes = 0, answeredNo = 0;
    // Moving the focus inside the handler is what makes a late press visible: the digits would
    // then land in the first box, which must stay empty.
    QObject::connect(add, &QPushButton::clicked, [&] {
        ++added;
        date->setFocus();
    });
    Show(w, box);

    test::Keyboard kb;
    kb.altKey('a')
        .type("15")
        .check([&] {
            EXPECT_EQ(added, 1);
            EXPECT_EQ(date->text(), "15") << "typed straight after Alt+A";
            EXPECT_EQ(box->text(), "");
        })
        .check([&] {
            // This step stays inside Msg_Box until the question is answered, so the script has to
            // go on from within the box's loop. Y answers it, and 12 joins the 15 already in the
            // date box to give 1512.
            if (Msg_Box(QStringLiteral("Do You Want to add another records...? "), vbQuestion | vbYesNo, QString()) == vbYes)
                ++answeredYes;
            else
                ++answeredNo;
        });
    // Typed inside the question's own loop: the answer and the keys after it.
    kb.type("Y12")
        .check([&] {
            EXPECT_EQ(answeredYes, 1);
            EXPECT_EQ(answeredNo, 0);
            EXPECT_EQ(date->text(), "1512") << "typed straight after the answer";
        });
    ASSERT_TRUE(kb.run(10));
    EXPECT_EQ(added, 1);
}

// Both functions are protected in QWidget; the using lines make them callable from the fixture's
// lambdas.
struct Walking_Dialog : QDialog {
    using QDialog::focusNextChild;
    using QDialog::focusPreviousChild;
};

// A box, a list that drops down when the keyboard reaches it, a box.
class Drop_Down_List : public ::testing::Test {
protected:
    void SetUp() override
    {
        before = new QLineEdit(&w);
        list = new QComboBox(&w);
        list->addItems({QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("MAYBE")});
        after = new QLineEdit(&w);
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(before);
        layout->addWidget(list);
        layout->addWidget(after);
        // The first callback leaves the list forwards and is counted, the second leaves it
        // backwards. Forward moves follow the order of creation: before, list, after.
        Drop_Down_On_Focus(list, [this] { w.focusNextChild(); ++movedOn; }, [this] { w.focusPreviousChild(); });
        Show(w, before);
    }
    bool Open() const { return list->view()->isVisible(); }
    // The list, once closed, stays closed while nothing is keyed.
    std::function<bool()> Stays_Closed()
    {
        // Returns a function rather than a result, hence the double parentheses where it is
        // called.
        return [this] {
            QTimer::singleShot(150, &w, [] {});
            // The list is looked at after each of up to 15 short rounds of events, not just at the
            // end, so one that reopens for a moment has more chances to be seen.
            for (int i = 0; i < 15; ++i) {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                if (Open())
                    return false;
            }
            return true;
        };
    }
    // Owns the three widgets below as their parent, so the fixture never deletes them.
    Walking_Dialog w;
    QLineEdit *before = nullptr, *after = nullptr;
    QComboBox *list = nullptr;
    int movedOn = 0;
};

TEST_F(Drop_Down_List, OpensOnceWhenTheKeyboardArrivesAndEnterPicksAndMovesOn)
{
    test::Keyboard kb;
    // The script waits for the list to be open before Down is keyed. Down then goes from YES to
    // NO, and a single Enter both picks it and leaves.
    kb.tab().until([this] { return Open(); }, "the list open")
        .key(Qt::Key_Down)
        .enter()
        .until([this] { return after->hasFocus(); }, "the next box")
        .check([this] {
            EXPECT_EQ(list->currentText(), "NO");
            EXPECT_FALSE(Open());
            EXPECT_TRUE(Stays_Closed()());
        });
    ASSERT_TRUE(kb.run(15));
    // A second call would carry the focus past the next box, so picking and moving on must not
    // each make one.
    EXPECT_EQ(movedOn, 1);
}

TEST_F(Drop_Down_List, EscClosesTheListTabAndClicksLeaveIt)
{
    test::Keyboard kb;
    // Goes through the ways out of the list in turn: Esc shuts it and keeps the focus, Enter
    // leaves it closed, Tab and a click leave it open. Each arrival by Backtab counts as a new
    // visit and opens it again.
    kb.tab().until([this] { return Open(); }, "the list open")
        .esc()
        .check([this] {
            EXPECT_TRUE(Stays_Closed()());
            EXPECT_TRUE(list->hasFocus());
            EXPECT_EQ(list->currentText(), "YES");
        })
        .enter() // closed, Enter still moves on
        .check([this] { EXPECT_TRUE(after->hasFocus()); })
        .key(Qt::Key_Backtab, Qt::ShiftModifier)
        .until([this] { return Open(); }, "the list open again on the way back")
        .tab()
        .until([this] { return after->hasFocus(); }, "Tab to leave the open list")
        .check([this] { EXPECT_TRUE(Stays_Closed()()); })
        .key(Qt::Key_Backtab, Qt::ShiftModifier)
        .until([this] { return Open(); }, "the list open once more")
        .click([this] { return static_cast<QWidget *>(before); })
        .check([this] { EXPECT_TRUE(Stays_Closed()()); });
    ASSERT_TRUE(kb.run(20));
    // Nothing was picked along the way, so none of these ways out may change the value.
    EXPECT_EQ(list->currentText(), "YES");
}

} // namespace

// A box whose leave check refuses what it holds unless it is "ok", a Save
// with its letter, and an OK the dialog presses on Enter. Whatever key
// presses a button, the box is left first as a click on the button leaves
// it: its check says its word once and a refusal stops the press; a box
// that passes lets it go on, once.
class Checked_Box : public QDialog {
public:
    Checked_Box()
    {
        auto *layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        // The dialog filters the box's events, so it sees FocusOut before the box does.
        box->installEventFilter(this);
        layout->addWidget(box);
        save = new QPushButton(QStringLiteral("&Save"), this);
        // Keeps Save from taking over as the button Enter presses; that has to stay OK.
        save->setAutoDefault(false);
        layout->addWidget(save);
        ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        layout->addWidget(ok);
        connect(save, &QPushButton::clicked, this, [this] { pressed << "Save"; });
        connect(ok, &QPushButton::clicked, this, [this] { pressed << "OK"; });
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The predicate returns true to let the box go; false comes after the message has been
        // said. The cast holds because a FocusOut event is a QFocusEvent.
        if (watched == box && event->type() == QEvent::FocusOut)
            Run_Leave_Check(box, static_cast<QFocusEvent *>(event), [this] {
                if (box->text() == QLatin1String("ok"))
                    return true;
                Msg_Box(QStringLiteral("Invalid Date"));
                return false;
            });
        // Reached after a refusal too: the event is not swallowed here, and the check's outcome
        // does not change what the filter returns.
        return QDialog::eventFilter(watched, event);
    }
    QLineEdit *box = nullptr;
    QPushButton *save = nullptr, *ok = nullptr;
    // Names in the order pressed, so a double press or the wrong button shows up when compared
    // with a list of one.
    QStringList pressed;
};

TEST(KeyRules, AKeyThatPressesAButtonLeavesTheBoxFirstAsAClickWould)
{
    struct Key {
        const char *what;
        std::function<void(test::Keyboard &)> press;
        const char *button; // the one it presses
    };
    const Key keys[] = {
        {"the button's Alt letter", [](test::Keyboard &kb) { kb.altKey('s'); }, "Save"},
        {"Enter on the dialog's default button", [](test::Keyboard &kb) { kb.enter(); }, "OK"},
    };
    for (const auto &[what, press, button] : keys) {
        SCOPED_TRACE(what);
        Checked_Box w;
        Show(w, w.box);
        std::optional<test::Box_Answers> answers;
        test::Keyboard kb;
        // The answers start inside the script, before any key is typed. The digits are refused
        // simply for not being "ok"; the check does not read them as a date.
        kb.check([&] { answers.emplace(); }).type("31042026");
        press(kb);
        kb.check([&] {
            EXPECT_EQ(answers->calls().size(), 1);
            EXPECT_EQ(answers->lastPrompt(), "Invalid Date");
            EXPECT_TRUE(w.pressed.isEmpty()) << "pressed on a refused box: " << w.pressed.join(',').toStdString();
            EXPECT_EQ(test::Focus(), w.box);
            EXPECT_EQ(w.box->text(), "31042026");
            // Emptied so that the second round starts from no calls and any box it raises is seen.
            answers->clear();
        });
        // The same key is tried again on a box that passes. Exactly one entry in pressed also
        // shows that the refused press was not kept back and carried out later.
        kb.check([&] { w.box->setText(QStringLiteral("ok")); });
        press(kb);
        kb.check([&] {
            EXPECT_TRUE(answers->calls().isEmpty()) << answers->lastPrompt().toStdString();
            EXPECT_EQ(w.pressed, QStringList{QString::fromLatin1(button)});
        });
        ASSERT_TRUE(kb.run(10));
        answers.reset();
    }
}
