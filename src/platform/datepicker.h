#pragma once
// The date picker: a date and time that may also be Null (shown blank).
//
// Digits typed into it make one whole date, dd/mm/yyyy, read only once its
// eighth digit is in: the box's own way of typing part by part fixed each
// part as it came, so a day typed while a shorter month was still shown
// was cut to that month's length (31 under 30/09 became 30) before the new
// month was typed, and digits typed after a click went to the part clicked
// or nowhere. However the focus came (Tab, Enter, a click, the program, or
// not yet: keys typed ahead), and wherever the box was clicked, the digits
// fill the day, the month and the year, with or without their separators.
// A date that does not exist, or that the box does not take, is refused by
// name and stays shown as typed for the clerk to correct; so is a date
// left half typed when the clerk moves on (Tab, Enter, a click elsewhere, a
// button's letter). Backspace takes back the last digit, Esc all of them;
// the arrow keys step the part chosen (by a click, or Left and Right); the
// button opens the calendar; Tab moves on to the next control.

#include <QDateTimeEdit>
#include <QVariant>

#include "platform/datechecker.h"

class DatePicker : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);
    // The picked date and time; an invalid QVariant when Null.
    QVariant value() const;
    // A date, a date-time, or Null (an invalid or null QVariant).
    void setValue(const QVariant &value);
    bool isNull() const { return m_null; }
    // True while digits typed are still to make a date (half typed, or refused).
    bool isTyping() const { return m_typing; }

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Takes the date typed when it is whole and good; else says why not
    // and answers false, the typed text kept.
    bool Finish_Typing();
    void Show_Typed();
    void Show_Value();
    void Drop_Typing();
    void Start_Whole_Date();

    bool m_null = false;
    bool m_setting = false;
    bool m_typing = false;  // a date is being typed (m_typed)
    bool m_refusing = false; // a refusal is on screen
    int m_swallowKey = 0;    // the key whose shortcut was held back for a refusal
    Keyed_Date m_typed;
};
