#pragma once
// The date picker: a date and time that may also be Null (shown blank).

#include <QDateTimeEdit>
#include <QVariant>

class DatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
    // The picked date and time; an invalid QVariant when Null.
    QVariant value() const;
    // A date, a date-time, or Null (an invalid or null QVariant).
    void setValue(const QVariant &value);
    bool isNull() const { return m_null; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_null = false;
    bool m_setting = false;
    bool m_clickedIn = false; // the focus came with a click not yet let go
};
