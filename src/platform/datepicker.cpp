#include "platform/datepicker.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <utility>

DatePicker::DatePicker(QWidget *parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDateTime(QDateTime(QDate(1753, 1, 1), QTime(0, 0)));
    // The minimum stands for Null and is shown blank.
    setSpecialValueText(QStringLiteral(" "));
    setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime &t) {
        if (!m_setting)
            m_null = (t == minimumDateTime());
    });
    lineEdit()->installEventFilter(this);
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event)
{
    // A click leaves the cursor where it lands, which the picker takes as no
    // part of the date to type over: the digits typed next went nowhere and
    // vanished without a word. The click that brings the focus in takes the
    // date from its day, as the Tab key does, so the digits that follow make
    // the date wherever the click landed; a click in the box that already has
    // the focus takes the part clicked, to be typed again, or the day when it
    // lands beside the date (the box is wider than its date). The press has
    // placed the cursor by the time the button is let go.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const bool enteredByClick = std::exchange(m_clickedIn, false);
        const QLineEdit *edit = lineEdit();
        if (!edit->hasSelectedText())
            setSelectedSection(enteredByClick || edit->cursorPosition() >= edit->displayText().size() ? sectionAt(0)
                                                                                                      : currentSection());
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void DatePicker::focusInEvent(QFocusEvent *event)
{
    m_clickedIn = event->reason() == Qt::MouseFocusReason;
    QDateTimeEdit::focusInEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    m_clickedIn = false;
    // A blank picker has no parts to type into: the first digit brings
    // today's date up with its day taken, and the digits make the date.
    if (m_null && event->text().size() == 1 && event->text().at(0).isDigit()) {
        setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        setSelectedSection(sectionAt(0));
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
