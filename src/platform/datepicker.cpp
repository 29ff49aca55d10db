#include "platform/datepicker.h"

#include "platform/leavecheck.h"
#include "platform/msgbox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

bool Is_Plain(const QKeyEvent *key)
{
    return !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

QChar Typed_Character(const QKeyEvent *key)
{
    return key->text().size() == 1 && Is_Plain(key) ? key->text().at(0) : QChar();
}

bool Is_Digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Alt, Ctrl and the like pressed alone: no shortcut yet.
bool Is_Modifier(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

QString Shown_Date(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

DatePicker::DatePicker(QWidget *parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDateTime(QDateTime(QDate(1753, 1, 1), QTime(0, 0)));
    // The minimum stands for Null and is shown blank.
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &t) {
        if (m_setting)
            return;
        m_null = (t == minimumDateTime());
        // A date picked in the calendar or stepped replaces one half typed.
        m_typing = false;
        m_typed.clear();
    });
    lineEdit()->installEventFilter(this);
}

QValidator::State DatePicker::validate(QString &input, int &pos) const
{
    // While a date is typed the box's own reading of its text would fix the
    // parts as they stand; the date typed is read once whole, here.
    if (m_typing)
        return QValidator::Invalid;
    return QDateTimeEdit::validate(input, pos);
}

void DatePicker::fixup(QString &input) const
{
    if (!m_typing)
        QDateTimeEdit::fixup(input);
}

void DatePicker::Show_Typed()
{
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_typed.shown());
    lineEdit()->setCursorPosition(m_typed.cursor());
}

void DatePicker::Show_Value()
{
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_null ? specialValueText() : textFromDateTime(dateTime()));
}

void DatePicker::Drop_Typing()
{
    m_typing = false;
    m_typed.clear();
    Show_Value();
    if (!m_null)
        setSelectedSection(sectionAt(0));
}

void DatePicker::Start_Whole_Date()
{
    if (m_typing)
        Drop_Typing();
    // The part clicked is chosen for the arrow keys; beside the date, the day.
    const QLineEdit *edit = lineEdit();
    if (!m_null && !edit->hasSelectedText())
        setSelectedSection(edit->cursorPosition() >= edit->displayText().size() ? sectionAt(0) : currentSection());
}

bool DatePicker::Finish_Typing()
{
    if (!m_typing)
        return true;
    QString why;
    const QDate date = m_typed.date();
    if (!m_typed.isWhole())
        why = QStringLiteral("%1 is not a whole date: the day, the month and the year are typed in full (dd/mm/yyyy).")
                  .arg(m_typed.shown());
    else if (!date.isValid())
        why = m_typed.refusal();
    else if (date < minimumDate())
        why = QStringLiteral("%1 is before %2, the first date this box takes.")
                  .arg(Shown_Date(date), Shown_Date(minimumDate()));
    else if (date > maximumDate())
        why = QStringLiteral("%1 is after %2, the last date this box takes.")
                  .arg(Shown_Date(date), Shown_Date(maximumDate()));
    if (why.isEmpty()) {
        const QTime time = m_null ? QTime(0, 0) : dateTime().time();
        m_typing = false;
        m_typed.clear();
        setValue(QDateTime(date, time));
        Show_Value();
        setCurrentSectionIndex(sectionCount() - 1);
        return true;
    }
    m_refusing = true;
    Msg_Box(why + QStringLiteral("\r\nPlease Insert The Valid Date . . ."), vbInformation, QStringLiteral("Velmora"));
    m_refusing = false;
    // Keys that came while the refusal was going may have settled the date.
    if (!m_typing)
        return true;
    Show_Typed();
    return false;
}

bool DatePicker::event(QEvent *event)
{
    // A button's letter or a function key reaches the window's shortcuts
    // before the box: a date half typed or refused is settled first, so
    // that View never runs on the date shown before.
    if (event->type() == QEvent::ShortcutOverride && m_typing) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool shortcut =
            (!Is_Plain(key) && !Is_Modifier(key->key())) || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
        // The key itself follows its override: it was refused once already.
        if (shortcut && m_swallowKey == key->key()) {
            event->accept();
            return true;
        }
        if (shortcut && (m_refusing || !Finish_Typing())) {
            m_swallowKey = key->key();
            event->accept();
            return true;
        }
    }
    return QDateTimeEdit::event(event);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // Any click in the box begins a whole date: the digits typed next make
    // the date wherever the click landed. A click left the cursor where it
    // landed, which the box took as no part or as the part clicked, so the
    // digits vanished or filled the wrong parts. The press has placed the
    // cursor by the time the button is let go.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const bool handled = QDateTimeEdit::eventFilter(watched, event);
        Start_Whole_Date();
        return handled;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusInEvent(event);
    // Digits that arrived before the focus, or a refused date, stay as typed.
    if (m_typing)
        Show_Typed();
}

void DatePicker::focusOutEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Moving on settles a date half typed; a box or the calendar on top, or
    // another window, leaves it as it is.
    if (m_typing && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        // A move made while a refusal is still on its way out is the same
        // refusal's, not one to tell again.
        if (m_refusing) {
            if (reason == Qt::MouseFocusReason)
                Spend_Click();
            setFocus(Qt::OtherFocusReason);
            return;
        }
        // Refused, the focus is back and a click that took it is spent.
        if (!Run_Leave_Check(this, event, [this] { return Finish_Typing(); }))
            return;
    }
    QDateTimeEdit::focusOutEvent(event);
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // Tab moves on to the next control, a date half typed settled first:
    // the box's own Tab went to its next part, which a date typed whole
    // has no use for, and lost the digits half typed.
    if (m_typing && !Finish_Typing())
        return true;
    return QAbstractSpinBox::focusNextPrevChild(next);
}

void DatePicker::mousePressEvent(QMouseEvent *event)
{
    // The calendar's button: a date picked there replaces one half typed.
    if (m_typing)
        Drop_Typing();
    QDateTimeEdit::mousePressEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    if (m_swallowKey && event->key() == m_swallowKey) {
        m_swallowKey = 0;
        event->accept();
        return;
    }
    m_swallowKey = 0;
    const QChar c = Typed_Character(event);
    if (Is_Digit(c) || (m_typing && Is_Date_Separator(c))) {
        if (!m_typing || m_typed.isWhole()) {
            m_typed.clear();
            m_typing = true;
        }
        m_typed.type(c);
        Show_Typed();
        if (m_typed.isWhole())
            Finish_Typing();
        event->accept();
        return;
    }
    if (m_typing) {
        // Shift, Ctrl or Alt going down alone is half of a key still to come
        // (a "/" under Shift, Alt and a button's letter): not a move on.
        if (Is_Modifier(event->key())) {
            QDateTimeEdit::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Backspace && Is_Plain(event)) {
            // A refused date is corrected from its end, digit by digit.
            m_typed.backspace();
            if (m_typed.isEmpty())
                Drop_Typing();
            else
                Show_Typed();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            Drop_Typing();
            event->accept();
            return;
        }
        if (!Finish_Typing()) {
            event->accept();
            return;
        }
    }
    QDateTimeEdit::keyPressEvent(event);
}

QVariant DatePicker::value() const
{
    if (m_null)
        return {};
    return dateTime();
}

void DatePicker::setValue(const QVariant &value)
{
    m_typing = false;
    m_typed.clear();
    m_setting = true;
    if (!value.isValid() || value.isNull()) {
        m_null = true;
        setDateTime(minimumDateTime());
    } else {
        m_null = false;
        if (value.typeId() == QMetaType::QDate)
            setDateTime(QDateTime(value.toDate(), QTime(0, 0)));
        else
            setDateTime(value.toDateTime());
    }
    m_setting = false;
}
