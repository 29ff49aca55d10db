#pragma once
// Keys a window as a clerk does. Every key goes to whichever widget has the
// focus at that moment (the open drop-down list, the message box or lookup on
// top, or the window's focus widget), and the event loop runs between keys.
//
// The steps run from a timer, so a key that opens a modal box or lookup does
// not stop the script: the next steps run inside that box's own event loop and
// answer it with keys, as a person would. A watchdog fails a script that does
// not finish in time (a focus loop, a box nobody answers) and closes what is
// open, so a stuck window fails its test instead of hanging the suite; if the
// program never returns to its event loop at all, a second watchdog ends it.
//
//     test::Keyboard kb;
//     kb.type("CP").enter(3).type("CASH A/C").enter()
//       .answer("Save Record", Qt::Key_Y)      // a box with that text, answered
//       .check([&] { EXPECT_EQ(...); });
//     ASSERT_TRUE(kb.run());

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QWidget;

namespace test {

// The widget a key typed now would reach.
QWidget *Focus();

// Keys typed as a window opens, before it is shown or has the focus: each
// is handed at once to the control that holds the window's focus at that
// moment, with no turn of the event loop in between ("\r" is Enter).
void Type_Ahead(QWidget *window, const QString &keys);

// The text of the message box on top, or "" when none is open.
QString Open_Box_Text();

// A click at `at` of w, as the window system delivers it: the focus to
// what takes it there first, then the press and the release, to the
// innermost widget under the point.
void Click_At(QWidget *w, QPointF at);

// Keys typed on faster than the program turns to them: posted at once to
// the window with the focus, each reaching whatever holds the focus when
// the event loop comes to it ("\r" is Enter).
void Post_Keys(const QString &keys);

class Keyboard;

// How a clerk comes to a date box before typing a date into it: Tab or
// Enter from the control before it, one click on a character of its text
// (-1: beside the text), a second click on another once the first has
// given it the focus, or the keys typed ahead as the window opens.
enum class Date_Reach { Tab, Enter, Click, Second_Click, Typed_Ahead };
struct Date_Keying {
    Date_Reach reach;
    int first = 0, second = 0; // the characters clicked
};

// Queues the steps that reach the box and type `typed` (Enter as "\r"); a
// date typed ahead is handed to the window at once instead, so it is called
// before the window is shown, with the window's focus on the box or on the
// control before it.
void Key_Date(Keyboard &kb, QWidget *window, const std::function<QWidget *()> &box, const Date_Keying &how,
              const QString &typed);

class Keyboard {
public:
    // Each character as one key press (letters, digits, punctuation, blanks).
    Keyboard &type(const QString &text);
    Keyboard &key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    Keyboard &enter(int times = 1);
    Keyboard &tab(int times = 1);
    Keyboard &esc() { return key(Qt::Key_Escape); }
    Keyboard &f10() { return key(Qt::Key_F10); }
    // Alt + a letter: a button's or a tab's accelerator.
    Keyboard &alt(char letter);
    // Alt + a letter as the window system delivers it: offered to the
    // window's shortcuts first (a button's shortcut does what it does for a
    // person), then to the focus.
    Keyboard &altKey(char letter);
    // A mouse click in the middle of the widget found when the step runs,
    // received by the innermost widget under that point; the focus goes to
    // it first, as a person's click gives it.
    Keyboard &click(std::function<QWidget *()> target);
    // A click on the character at `character` of the text of the line edit
    // found when the step runs (the target, or the one inside it: a date
    // picker's); -1 clicks beside the text, in the middle of the box.
    Keyboard &clickText(std::function<QWidget *()> target, int character);
    // Waits until a message box is on top; fails the test unless its text
    // contains `expected` ("" takes any), then answers it with `answerKey`.
    Keyboard &answer(const QString &expected, int answerKey = Qt::Key_Return);
    // Waits (at most `ms`) until the condition holds; fails the test if it never does.
    Keyboard &until(std::function<bool()> condition, const QString &what, int ms = 5000);
    // Waits until a modal window other than a message box (a lookup, a picker) is on top.
    Keyboard &waitDialog(int ms = 5000);
    // Runs code at this point of the script: checks of what the window shows.
    Keyboard &check(std::function<void()> code);

    // Runs the steps queued since the last run. False (and a test failure) when
    // the watchdog had to stop them.
    bool run(int seconds = 60);

    // The texts of every message box seen while the script ran.
    const QStringList &boxes() const { return m_boxes; }

private:
    struct Step {
        QString what;
        std::function<bool()> ready; // nullptr: ready at once
        std::function<void()> act;
        int waitMs = 5000;
    };
    Keyboard &add(const QString &what, std::function<void()> act, std::function<bool()> ready = nullptr,
                  int waitMs = 5000);
    QVector<Step> m_steps;
    QStringList m_boxes;
};

} // namespace test
