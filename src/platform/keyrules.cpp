#include "platform/keyrules.h"

#include "platform/leavecheck.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QShortcutEvent>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

bool Is_Enter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A key that presses a button acts as a click on it: the box being keyed is
// left first, as the click would leave it, and its check refusing stops the
// press (a Save that ran on the date the check was refusing stored the
// document without it).
void Press(QAbstractButton *button)
{
    const QPointer<QAbstractButton> kept = button;
    if (!Leave_For(button) || !kept || !kept->isEnabled() || !kept->isVisible())
        return;
    kept->click();
}

// The default button a dialog presses on Enter, found as the dialog finds it.
QPushButton *Default_Button(QDialog *dialog)
{
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        if (button->isDefault() && button->isVisible())
            return button;
    return nullptr;
}

class Button_Enter_Rule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!Is_Enter(key) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        // Enter that the box with the focus left to its dialog: the dialog
        // would press its default button.
        if (auto *dialog = qobject_cast<QDialog *>(watched)) {
            QPushButton *button = Default_Button(dialog);
            if (!button || !button->isEnabled())
                return false;
            if (!key->isAutoRepeat())
                Press(button);
            return true;
        }
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

// A button's Alt+letter, and a question box's letter, press the button at
// once. Left to itself the button only shows itself pressed and clicks a
// tenth of a second later; a clerk who knows the keys has typed on by then,
// and those keys went to whatever had the focus before the click: the Add
// button instead of the new bill's date, the question box instead of the
// new line.
class Button_Shortcut_Rule : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Shortcut)
            return Shortcut(watched, static_cast<QShortcutEvent *>(event));
        if (event->type() == QEvent::KeyPress)
            return Box_Letter(watched, static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    static bool Shortcut(QObject *watched, QShortcutEvent *event)
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || event->isAmbiguous() || button->shortcut() != event->key())
            return false;
        if (!button->isEnabled() || !button->isVisible())
            return false;
        Press(button);
        return true;
    }

    static bool Box_Letter(QObject *watched, QKeyEvent *key)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        auto *box = widget ? qobject_cast<QMessageBox *>(widget->window()) : nullptr;
        if (!box || !box->isVisible() || key->isAutoRepeat()
            || (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        for (QAbstractButton *button : box->buttons()) {
            const QKeySequence shortcut = button->shortcut();
            if (!shortcut.isEmpty() && int(shortcut[0].key()) == key->key() && button->isEnabled() && button->isVisible()) {
                Press(button);
                return true;
            }
        }
        return false;
    }
};

// Watches one combo box and its list.
class Drop_Down : public QObject {
public:
    Drop_Down(QComboBox *combo, std::function<void()> moveOn, std::function<void()> moveBack, bool opensOnFocus)
        : QObject(combo), m_combo(combo), m_moveOn(std::move(moveOn)), m_moveBack(std::move(moveBack)), m_opensOnFocus(opensOnFocus)
    {
        combo->installEventFilter(this);
        combo->view()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo)
            return Combo_Event(event);
        if (watched == m_combo->view() && event->type() == QEvent::KeyPress)
            return List_Key(static_cast<QKeyEvent *>(event));
        return false;
    }

private:
    bool Combo_Event(QEvent *event)
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            // Only the keyboard's arrival opens the list: the focus that comes
            // back when the list or a message box closes, or a click, does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (!m_opensOnFocus)
                return false;
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::OtherFocusReason
                || reason == Qt::ShortcutFocusReason)
                QTimer::singleShot(0, m_combo, [this] {
                    if (m_combo->hasFocus() && m_combo->isEnabled() && m_combo->window()->isVisible()
                        && !m_combo->view()->isVisible())
                        m_combo->showPopup();
                });
            return false;
        }
        case QEvent::FocusOut:
            // The list's own opening takes the focus away too.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason
                && QApplication::activePopupWidget() != m_combo->view()->window())
                m_combo->hidePopup();
            return false;
        case QEvent::KeyPress:
            if (Is_Enter(static_cast<QKeyEvent *>(event))) {
                Move(m_moveOn);
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    bool List_Key(QKeyEvent *key)
    {
        if (Is_Enter(key)) {
            // The list itself picks the entry and closes; the move follows
            // once the focus is back on the combo box.
            QTimer::singleShot(0, m_combo, [this] { Move_After_Close(m_moveOn, 20); });
            return false;
        }
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            m_combo->hidePopup();
            QTimer::singleShot(0, m_combo, [this, back] { Move_After_Close(back ? m_moveBack : m_moveOn, 20); });
            return true;
        }
        return false;
    }

    void Move_After_Close(const std::function<void()> &move, int triesLeft)
    {
        if (m_combo->view()->isVisible()) {
            if (triesLeft > 0)
                QTimer::singleShot(10, m_combo, [this, move, triesLeft] { Move_After_Close(move, triesLeft - 1); });
            return;
        }
        if (m_combo->hasFocus())
            Move(move);
    }

    void Move(const std::function<void()> &move)
    {
        if (move)
            move();
    }

    QComboBox *m_combo;
    std::function<void()> m_moveOn;
    std::function<void()> m_moveBack;
    bool m_opensOnFocus = true;
};

} // namespace

void Install_Key_Rules(QObject *application)
{
    application->installEventFilter(new Button_Enter_Rule(application));
    application->installEventFilter(new Button_Shortcut_Rule(application));
}

void Drop_Down_On_Focus(QComboBox *combo, std::function<void()> moveOn, std::function<void()> moveBack, bool opensOnFocus)
{
    new Drop_Down(combo, std::move(moveOn), std::move(moveBack), opensOnFocus);
}

void Browse_Focus_To(std::initializer_list<QAbstractButton *> from, std::initializer_list<QAbstractButton *> to)
{
    QWidget *focus = nullptr;
    for (QAbstractButton *button : from)
        if (button && button->window()->focusWidget() == button)
            focus = button;
    if (!focus)
        return;
    for (QAbstractButton *button : to)
        if (button && button->isEnabled()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
}
