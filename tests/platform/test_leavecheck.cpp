// Leave checks of two boxes, each refusing what it holds, in a window of
// their own: leaving the first, by Tab or by a click, says its word once and
// keeps the focus there, whether the box is answered at once (as the tests
// answer boxes) or by a key inside the box's own event loop (as a person
// does). The second box, passed on the focus's way back, is not left, and
// the click reaches nothing.

#include "platform/leavecheck.h"
#include "platform/msgbox.h"
#include "support/keyboard.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class Two_Boxes : public QDialog {
public:
    Two_Boxes()
    {
        auto *layout = new QVBoxLayout(this);
        for (QLineEdit *&box : boxes) {
            box = new QLineEdit(this);
            box->installEventFilter(this);
            layout->addWidget(box);
        }
        boxes[0]->setObjectName(QStringLiteral("first"));
        boxes[1]->setObjectName(QStringLiteral("second"));
        button = new QPushButton(QStringLiteral("Save"), this);
        button->setAutoDefault(false);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (box && event->type() == QEvent::FocusOut)
            Run_Leave_Check(box, static_cast<QFocusEvent *>(event), [this, box] {
                checked << box->objectName();
                Msg_Box(box->objectName() + QStringLiteral(" refused"));
                return false;
            });
        return QDialog::eventFilter(watched, event);
    }

    // The checks stop: the window may go without a word.
    void Quiet()
    {
        for (QLineEdit *box : boxes)
            box->removeEventFilter(this);
    }

    QLineEdit *boxes[2] = {};
    QPushButton *button = nullptr;
    QStringList checked;
    int clicks = 0;
};

TEST(Leave_Check, ARefusalIsSaidOnceAndKeepsTheFocusHoweverTheBoxIsLeftAndAnswered)
{
    using Leave = std::function<void(test::Keyboard &, Two_Boxes &)>;
    const std::pair<const char *, Leave> leavings[] = {
        {"Tab", [](test::Keyboard &kb, Two_Boxes &) { kb.tab(); }},
        {"a click on the other box", [](test::Keyboard &kb, Two_Boxes &w) { kb.click([&w] { return w.boxes[1]; }); }},
        {"a click on a button", [](test::Keyboard &kb, Two_Boxes &w) { kb.click([&w] { return w.button; }); }},
    };
    for (const bool person : {false, true}) {
        for (const auto &[what, leave] : leavings) {
            SCOPED_TRACE(std::string(what) + (person ? ", answered by a key" : ", answered at once"));
            Two_Boxes w;
            w.show();
            w.activateWindow();
            w.boxes[0]->setFocus();
            QApplication::processEvents();
            std::optional<test::Box_Answers> atOnce;
            if (!person)
                atOnce.emplace();
            test::Keyboard kb;
            leave(kb, w);
            if (person)
                kb.answer(QStringLiteral("first refused"));
            kb.check([&] {
                EXPECT_EQ(test::Open_Box_Text(), "");
                EXPECT_EQ(test::Focus(), w.boxes[0]);
            });
            // Typed on: the keys reach the box kept, nothing else is said.
            kb.type("ok");
            ASSERT_TRUE(kb.run(10));
            EXPECT_EQ(w.checked, QStringList{QStringLiteral("first")});
            EXPECT_EQ(w.clicks, 0) << "the click was spent on the refusal";
            EXPECT_EQ(w.boxes[0]->text(), "ok");
            if (person)
                EXPECT_EQ(kb.boxes(), QStringList{QStringLiteral("first refused")});
            else
                EXPECT_EQ(atOnce->calls().size(), 1) << atOnce->lastPrompt().toStdString();
            w.Quiet();
        }
    }
}

// A click that leaves a box its check lets go reaches what was clicked,
// and the next click after a refusal is the clerk's own.
TEST(Leave_Check, OnlyTheClickThatTookTheFocusFromARefusalIsSpent)
{
    Two_Boxes w;
    w.show();
    w.activateWindow();
    w.boxes[0]->setFocus();
    QApplication::processEvents();
    test::Box_Answers atOnce;
    test::Keyboard kb;
    kb.click([&w] { return w.button; }).check([&] { EXPECT_EQ(w.clicks, 0); });
    // The refusal answered, the check lets the box go from now on.
    kb.check([&] { w.Quiet(); });
    kb.click([&w] { return w.button; }).check([&] { EXPECT_EQ(w.clicks, 1); });
    ASSERT_TRUE(kb.run(10));
    EXPECT_EQ(atOnce.calls().size(), 1);
}

} // namespace
