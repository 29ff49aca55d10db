#include "platform/datepicker.h"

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
