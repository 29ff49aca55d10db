// The masked date box keyed as a clerk keys it: the focus brought by Tab,
// by the program, by one click or two, or keys typed before it arrives;
// then the digits of a whole date.

#include "platform/maskdate.h"
#include "support/keyboard.h"

#include <QApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using test::Date_Reach;

struct Keyed_Case {
    const char *what;
    const char *shown;
    test::Date_Keying how; // the characters clicked: 1 the day, 4 the month, 8 the year, -1 beside
    bool byProgram;        // the window gives the box its focus (a refused date handed back)
    const char *typed;
    const char *kept;
};

TEST(MaskDateBox, TheDigitsTypedMakeTheWholeDateFromItsDay)
{
    const Keyed_Case cases[] = {
        {"Tab", "30/09/2025", {Date_Reach::Tab}, false, "31032026", "31/03/2026"},
        {"one click on the month", "30/09/2025", {Date_Reach::Click, 4}, false, "31032026", "31/03/2026"},
        {"one click on the year", "28/02/2025", {Date_Reach::Click, 8}, false, "31/01/2026", "31/01/2026"},
        {"one click beside the date", "28/02/2025", {Date_Reach::Click, -1}, false, "31012026", "31/01/2026"},
        {"a second click on the month", "30/09/2025", {Date_Reach::Second_Click, 1, 4}, false, "15052025", "15/05/2025"},
        {"a second click beside the date", "30/09/2025", {Date_Reach::Second_Click, 8, -1}, false, "31122025", "31/12/2025"},
        {"typed before the focus arrived", "30/09/2025", {Date_Reach::Typed_Ahead}, false, "31032026", "31/03/2026"},
        {"the focus given by the window", "30/09/2025", {Date_Reach::Tab}, true, "31032026", "31/03/2026"},
        {"into a blank box", "__/__/____", {Date_Reach::Click, -1}, false, "05062027", "05/06/2027"},
    };
    for (const Keyed_Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget w;
        auto *before = new QLineEdit(&w);
        auto *box = new MaskDateBox(&w);
        auto *after = new QLineEdit(&w);
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        w.resize(320, 120); // the box is wider than its date, as in the windows
        box->setMaskText(QString::fromLatin1(c.shown));
        const auto target = [box] { return static_cast<QWidget *>(box); };
        test::Keyboard kb;
        if (c.how.reach == Date_Reach::Typed_Ahead) {
            box->setFocus();
            test::Key_Date(kb, &w, target, c.how, QString::fromLatin1(c.typed));
        }
        w.show();
        w.activateWindow();
        QApplication::processEvents();
        if (c.byProgram) {
            box->setFocus();
            kb.type(QString::fromLatin1(c.typed));
        } else if (c.how.reach != Date_Reach::Typed_Ahead) {
            before->setFocus();
            QApplication::processEvents();
            test::Key_Date(kb, &w, target, c.how, QString::fromLatin1(c.typed));
        }
        kb.key(Qt::Key_Tab);
        ASSERT_TRUE(kb.run(20));
        EXPECT_EQ(box->maskText(), QString::fromLatin1(c.kept));
        EXPECT_EQ(w.focusWidget(), after);
    }
}

} // namespace
