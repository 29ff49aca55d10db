#include "platform/leavecheck.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace {

// The windows whose leave check is running, innermost last.
QVector<QPointer<QWidget>> &Checking_Windows()
{
    static QVector<QPointer<QWidget>> windows;
    return windows;
}

class Checking {
public:
    explicit Checking(QWidget *window) : m_window(window) { Checking_Windows().append(window); }
    ~Checking()
    {
        QVector<QPointer<QWidget>> &windows = Checking_Windows();
        for (int i = windows.size() - 1; i >= 0; --i)
            if (windows.at(i) == m_window || windows.at(i).isNull()) {
                windows.remove(i);
                break;
            }
    }
    Checking(const Checking &) = delete;
    Checking &operator=(const Checking &) = delete;

private:
    QPointer<QWidget> m_window;
};

// The box, or a part of it (a date picker's text), is its window's focus,
// whether or not the window is active yet: after a person's answer the
// window may be activated only later, and the focus given back waits there.
bool Holds_Focus(const QWidget *box)
{
    const QWidget *focus = box->window()->focusWidget();
    return focus && (focus == box || box->isAncestorOf(focus));
}

bool Is_Leaving(const QFocusEvent *leaving)
{
    return !leaving
        || (leaving->reason() != Qt::ActiveWindowFocusReason && leaving->reason() != Qt::PopupFocusReason);
}

class Spent_Click : public QObject {
public:
    Spent_Click()
    {
        QCoreApplication::instance()->installEventFilter(this);
        QTimer::singleShot(0, this, [this] {
            if (!m_pressSpent)
                End();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_ended)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_pressSpent) {
                End(); // the next click is the clerk's own
                return false;
            }
            // The window's copy of the press comes first; its widget's follows.
            if (!watched->isWidgetType())
                return false;
            m_pressSpent = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_pressSpent || !watched->isWidgetType())
                return false;
            End();
            return true;
        case QEvent::KeyPress:
            if (m_pressSpent)
                End();
            return false;
        default:
            return false;
        }
    }

private:
    void End()
    {
        m_ended = true;
        deleteLater();
    }

    bool m_pressSpent = false;
    bool m_ended = false;
};

} // namespace

bool Leave_Check_Running(const QWidget *control)
{
    if (!control)
        return false;
    const QWidget *window = control->window();
    for (const QPointer<QWidget> &checking : Checking_Windows())
        if (checking == window)
            return true;
    return false;
}

bool Run_Leave_Check(QWidget *box, const QFocusEvent *leaving, const std::function<bool()> &check)
{
    if (!box || !Is_Leaving(leaving) || Leave_Check_Running(box))
        return true;
    const QPointer<QWidget> kept = box;
    bool passed = true;
    {
        const Checking running(box->window());
        passed = check();
        // Handed back while the check still runs: the control the focus
        // leaves on its way back is not left by the clerk.
        if (!passed && kept && kept->isEnabled() && kept->isVisible() && !Holds_Focus(kept))
            kept->setFocus(Qt::OtherFocusReason);
    }
    if (kept && leaving && leaving->reason() == Qt::MouseFocusReason && Holds_Focus(kept))
        Spend_Click();
    return passed;
}

bool Leave_For(QWidget *target)
{
    if (!target || !(target->focusPolicy() & Qt::ClickFocus) || !target->isEnabled() || !target->isVisible())
        return true;
    QWidget *window = target->window();
    const QPointer<QWidget> left = window->focusWidget();
    if (!left || left == target || target->isAncestorOf(left) || Leave_Check_Running(target))
        return true;
    // As a click's: the box's own handler of the leaving tells a click from
    // the keys that move on inside the window, and checks both.
    target->setFocus(Qt::MouseFocusReason);
    if (!left)
        return true;
    const QWidget *now = window->focusWidget();
    // Refused: the focus is back in the box (or in the part of it that takes it).
    return !now || now == target
        || !(now == left || left->isAncestorOf(now) || (now != window && now->isAncestorOf(left)));
}

bool Has_Focus_Back(const QWidget *box)
{
    return box && box->hasFocus();
}

void Spend_Click()
{
    new Spent_Click;
}
