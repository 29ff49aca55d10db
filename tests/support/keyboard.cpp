#include "support/keyboard.h"

#include "platform/application.h"
#include "platform/leavecheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// The entry of the window system's keys into the shortcuts, as Qt's own
// test library reaches it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace test {

namespace {

QString Describe(QWidget *w)
{
    if (!w)
        return QStringLiteral("(nothing)");
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" '") + w->objectName() + '\'';
    if (QWidget *top = w->window(); top && top != w)
        name += QStringLiteral(" in ") + QString::fromLatin1(top->metaObject()->className()) + QStringLiteral(" \"")
                + top->windowTitle() + '"';
    return name;
}

void Send_Key(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QPointer<QWidget> target = Focus();
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &release);
}

int Key_Of(QChar c)
{
    const char16_t u = c.toUpper().unicode();
    if (u >= 'A' && u <= 'Z')
        return Qt::Key_A + (u - 'A');
    if (u >= '0' && u <= '9')
        return Qt::Key_0 + (u - '0');
    if (u == ' ')
        return Qt::Key_Space;
    return int(u); // the rest of Latin-1: the key code is the character
}

// Closes whatever is open on top: the drop-down list, then the modal window.
void Close_Top()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace

QWidget *Focus()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget *focus = QApplication::focusWidget();
    if (QWidget *modal = QApplication::activeModalWidget()) {
        // Keys go to the box on top, never to the window behind it.
        if (!focus || !modal->isAncestorOf(focus)) {
            modal->activateWindow();
            QApplication::processEvents();
            focus = QApplication::focusWidget();
            if (!focus || !modal->isAncestorOf(focus))
                return modal->focusWidget() ? modal->focusWidget() : modal;
        }
        return focus;
    }
    if (focus)
        return focus;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // A window manager gives the activation back to the window below a
    // lookup or box that closed; the platform the tests run on leaves no
    // window active, so the keys go to the window still shown.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && !(top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)) {
            top->activateWindow();
            QApplication::processEvents();
            if (QWidget *back = QApplication::focusWidget())
                return back;
            return top;
        }
    }
    return nullptr;
}

QString Open_Box_Text()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        return box->text();
    if (auto *input = qobject_cast<QInputDialog *>(modal))
        return input->labelText();
    return QString();
}

Keyboard &Keyboard::add(const QString &what, std::function<void()> act, std::function<bool()> ready, int waitMs)
{
    m_steps.push_back(Step{what, std::move(ready), std::move(act), waitMs});
    return *this;
}

Keyboard &Keyboard::type(const QString &text)
{
    for (const QChar c : text)
        add(QStringLiteral("type '") + c + '\'', [c] { Send_Key(Key_Of(c), Qt::NoModifier, QString(c)); });
    return *this;
}

Keyboard &Keyboard::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    QString text;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (qtKey == Qt::Key_Tab)
        text = QStringLiteral("\t");
    else if (qtKey == Qt::Key_Escape)
        text = QString(QChar(27));
    else if (qtKey == Qt::Key_Space)
        text = QStringLiteral(" ");
    else if (qtKey >= 0x20 && qtKey < 0x7f && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        text = QChar(qtKey).toLower();
    return add(QStringLiteral("key 0x%1").arg(qtKey, 0, 16), [=] { Send_Key(qtKey, modifiers, text); });
}

Keyboard &Keyboard::enter(int times)
{
    for (int i = 0; i < times; ++i)
        key(Qt::Key_Return);
    return *this;
}

Keyboard &Keyboard::tab(int times)
{
    for (int i = 0; i < times; ++i)
        key(Qt::Key_Tab);
    return *this;
}

Keyboard &Keyboard::alt(char letter)
{
    const QChar c = QChar::fromLatin1(letter);
    // A key sent to a widget never reaches the shortcut map (the window
    // system's key events do), so the accelerator is pressed here as that
    // map presses it: the visible, enabled button or tab of the window on
    // top whose caption marks the letter, the button after the box being
    // keyed is left as the program's key rules leave it. Without one the
    // key goes to the focus like any other.
    return add(QStringLiteral("Alt+") + c, [c] {
        QWidget *focus = Focus();
        QWidget *top = focus ? focus->window() : QApplication::activeWindow();
        const QString mark = QStringLiteral("&") + c;
        if (top) {
            for (QAbstractButton *button : top->findChildren<QAbstractButton *>()) {
                if (button->isVisibleTo(top) && button->isEnabled() && button->window() == top
                    && button->text().contains(mark, Qt::CaseInsensitive)) {
                    const QPointer<QAbstractButton> pressed = button;
                    if (Leave_For(button) && pressed && pressed->isEnabled() && pressed->isVisible())
                        pressed->click();
                    return;
                }
            }
            for (QTabWidget *tabs : top->findChildren<QTabWidget *>()) {
                for (int i = 0; i < tabs->count(); ++i) {
                    if (tabs->isVisibleTo(top) && tabs->isEnabled() && tabs->isTabEnabled(i)
                        && tabs->tabText(i).contains(mark, Qt::CaseInsensitive)) {
                        tabs->setCurrentIndex(i);
                        return;
                    }
                }
            }
        }
        Send_Key(Key_Of(c), Qt::AltModifier, QString());
    });
}

Keyboard &Keyboard::altKey(char letter)
{
    const QChar c = QChar::fromLatin1(letter);
    return add(QStringLiteral("Alt+") + c + QStringLiteral(" through the shortcuts"), [c] {
        QPointer<QWidget> focus = Focus();
        if (!focus)
            return;
        const int key = Key_Of(c);
        if (!qt_sendShortcutOverrideEvent(focus, 0, key, Qt::AltModifier, QString(), false, 1) && focus)
            Send_Key(key, Qt::AltModifier, QString());
        // Alt let go: the application no longer reads it as held.
        if (QWidget *now = Focus())
            qt_sendShortcutOverrideEvent(now, 0, Qt::Key_Alt, Qt::NoModifier, QString(), false, 1);
    });
}

void Click_At(QWidget *clicked, QPointF at)
{
    QPointer<QWidget> w = clicked;
    // A click outside an open list closes the list first, then reaches
    // what was clicked.
    if (QWidget *popup = QApplication::activePopupWidget(); popup && !popup->isAncestorOf(w) && popup != w) {
        popup->close();
        QApplication::processEvents();
        if (!w)
            return;
    }
    // The click lands on the innermost widget under the point, as the
    // window system delivers it: the text part of a date picker, say,
    // not the picker around it.
    if (QWidget *inner = w->childAt(at.toPoint())) {
        at = inner->mapFrom(w.data(), at);
        w = inner;
    }
    // The window system gives the focus to what a person clicks (or the
    // first parent that takes it) before the click itself arrives.
    for (QWidget *taker = w; taker; taker = taker->parentWidget()) {
        if (taker->isEnabled() && (taker->focusPolicy() & Qt::ClickFocus)) {
            taker->setFocus(Qt::MouseFocusReason);
            break;
        }
        if (taker->isWindow())
            break;
    }
    if (!w)
        return;
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (!w)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void Post_Keys(const QString &keys)
{
    QWidget *focus = Focus();
    QWindow *window = focus ? focus->window()->windowHandle() : nullptr;
    if (!window) {
        ADD_FAILURE() << "no window to type into";
        return;
    }
    for (const QChar c : keys) {
        const int key = c == '\r' ? int(Qt::Key_Return) : c == '\t' ? int(Qt::Key_Tab) : Key_Of(c);
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
}

Keyboard &Keyboard::click(std::function<QWidget *()> target)
{
    return add(QStringLiteral("click"), [target] {
        QPointer<QWidget> w = target();
        if (!w) {
            ADD_FAILURE() << "nothing to click";
            return;
        }
        Click_At(w, QPointF(w->width() / 2.0, w->height() / 2.0));
    });
}

Keyboard &Keyboard::clickText(std::function<QWidget *()> target, int character)
{
    return add(QStringLiteral("click on character %1").arg(character), [target, character] {
        QWidget *w = target();
        auto *edit = qobject_cast<QLineEdit *>(w);
        if (!edit && w)
            edit = w->findChild<QLineEdit *>();
        if (!edit) {
            ADD_FAILURE() << "no text to click";
            return;
        }
        const int y = edit->height() / 2;
        QPointF at(edit->width() / 2.0, y);
        if (character >= 0) {
            int x = 0;
            while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) <= character)
                ++x;
            if (x >= edit->width()) {
                ADD_FAILURE() << "no character " << character << " in \"" << edit->text().toStdString() << '"';
                return;
            }
            at = QPointF(x - 2, y); // inside the character, just before the next
        }
        Click_At(edit, at);
    });
}

void Key_Date(Keyboard &kb, QWidget *window, const std::function<QWidget *()> &box, const Date_Keying &how,
              const QString &typed)
{
    switch (how.reach) {
    case Date_Reach::Typed_Ahead:
        Type_Ahead(window, typed);
        return;
    case Date_Reach::Tab:
        kb.tab();
        break;
    case Date_Reach::Enter:
        kb.enter();
        break;
    case Date_Reach::Click:
        kb.clickText(box, how.first);
        break;
    case Date_Reach::Second_Click:
        kb.clickText(box, how.first).clickText(box, how.second);
        break;
    }
    for (const QChar c : typed) {
        if (c == QLatin1Char('\r'))
            kb.enter();
        else
            kb.type(QString(c));
    }
}

void Type_Ahead(QWidget *window, const QString &keys)
{
    for (const QChar c : keys) {
        QWidget *to = window->focusWidget() ? window->focusWidget() : window;
        const int key = c == QLatin1Char('\r') ? int(Qt::Key_Return) : Key_Of(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &release);
    }
}

Keyboard &Keyboard::answer(const QString &expected, int answerKey)
{
    auto answered = std::make_shared<QPointer<QWidget>>();
    add(
        QStringLiteral("answer the box \"") + expected + '"',
        [expected, answerKey, answered] {
            const QString shown = Open_Box_Text();
            EXPECT_TRUE(shown.contains(expected)) << "the box on top says \"" << shown.toStdString()
                                                  << "\", expected \"" << expected.toStdString() << '"';
            *answered = QApplication::activeModalWidget();
            QString text;
            if (answerKey >= 0x20 && answerKey < 0x7f)
                text = QChar(answerKey).toLower();
            else if (answerKey == Qt::Key_Return)
                text = QStringLiteral("\r");
            Send_Key(answerKey, Qt::NoModifier, text);
        },
        [] { return !Open_Box_Text().isEmpty(); });
    // A button's letter clicks it a moment later: the next key waits for the box to go.
    return add(
        QStringLiteral("the box \"") + expected + QStringLiteral("\" closes"), [] {},
        [answered] { return !*answered || !(*answered)->isVisible(); });
}

Keyboard &Keyboard::until(std::function<bool()> condition, const QString &what, int ms)
{
    return add(QStringLiteral("until ") + what, [] {}, std::move(condition), ms);
}

Keyboard &Keyboard::waitDialog(int ms)
{
    return add(
        QStringLiteral("a modal window on top"), [] {},
        [] {
            QWidget *modal = QApplication::activeModalWidget();
            return modal && !qobject_cast<QMessageBox *>(modal) && !qobject_cast<QInputDialog *>(modal);
        },
        ms);
}

Keyboard &Keyboard::check(std::function<void()> code)
{
    return add(QStringLiteral("check"), std::move(code));
}

bool Keyboard::run(int seconds)
{
    const QVector<Step> steps = std::move(m_steps);
    m_steps.clear();

    int next = 0;
    int depth = 0;
    bool stopped = false;
    QString current = QStringLiteral("(start)");
    QPointer<QWidget> lastBox;
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer stepClock;
    stepClock.start();
    QElapsedTimer openSince; // how long a window has stayed open after the last step
    openSince.invalidate();

    // The program may never come back to its event loop (a loop that keeps
    // reopening a list by itself): then only ending the program stops it.
    std::atomic<bool> finished{false};
    std::thread last_resort([&finished, seconds] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds + 30);
        while (!finished && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished) {
            std::fprintf(stderr, "keyboard script: the program stopped answering; ending the test program\n");
            std::fflush(stderr);
            std::_Exit(3);
        }
    });

    QEventLoop loop;
    // A timer does not fire again while its own handler runs, and a step that
    // opens a box runs on inside that box's loop: so each tick is a timer of
    // its own, set before the step runs.
    QObject ticks;
    std::function<void()> tick;
    tick = [&] {
        QTimer::singleShot(2, &ticks, [&] { tick(); });
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box != lastBox) {
            lastBox = box;
            m_boxes << box->text();
        }
        if (stopped) {
            Close_Top();
            if (depth == 0)
                loop.quit();
            return;
        }
        if (clock.elapsed() > qint64(seconds) * 1000) {
            ADD_FAILURE() << "the keys did not finish in " << seconds << " s; last step: " << current.toStdString()
                          << "; focus on " << Describe(Focus()).toStdString() << "; box on top: \""
                          << Open_Box_Text().toStdString() << '"';
            stopped = true;
            return;
        }
        if (next >= steps.size()) {
            if (depth == 0) {
                loop.quit();
                return;
            }
            if (!openSince.isValid())
                openSince.start();
            else if (openSince.elapsed() > 3000) {
                ADD_FAILURE() << "after the last key a window is still open: " << Describe(Focus()).toStdString()
                              << " \"" << Open_Box_Text().toStdString() << '"';
                stopped = true;
            }
            return;
        }
        const Step &step = steps[next];
        if (step.ready && !step.ready()) {
            if (stepClock.elapsed() > step.waitMs) {
                ADD_FAILURE() << "waited in vain for: " << step.what.toStdString() << "; focus on "
                              << Describe(Focus()).toStdString() << "; box on top: \""
                              << Open_Box_Text().toStdString() << '"';
                stopped = true;
            }
            return;
        }
        ++next;
        current = step.what;
        stepClock.restart();
        ++depth;
        // May open a box: the next steps then run inside its loop. An error
        // that escapes the program's handler is shown as the program's
        // application shows it, and the keys go on.
        Deliver_Guarded([&step] {
            step.act();
            return true;
        });
        --depth;
        stepClock.restart();
    };
    QTimer::singleShot(0, &ticks, [&] { tick(); });
    loop.exec();
    finished = true;
    last_resort.join();
    QApplication::processEvents();
    return !stopped;
}

} // namespace test
