#include "platform/maskdate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

const QString Blank_Masked_Date = QStringLiteral("__/__/____");

MaskDateBox::MaskDateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("00/00/0000;_"));
}

void MaskDateBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The focus given by the program (a window opening on the box, a refused
    // date handed back) left the cursor after the date's last place, where a
    // digit has nowhere to go. A click places the cursor only as the button
    // is let go; another window or a list on top leaves the typing as it was.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
    }
}

void MaskDateBox::keyPressEvent(QKeyEvent *event)
{
    // A digit typed ahead, before the focus has come to take the date whole,
    // would meet the cursor after the date's last place and vanish.
    const QString typed = event->text();
    if (!hasFocus() && !hasSelectedText() && cursorPosition() >= displayText().size() && typed.size() == 1
        && typed.at(0).isDigit())
        selectAll();
    QLineEdit::keyPressEvent(event);
}

void MaskDateBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A click, on the date or beside it (the box is wider than its date),
    // takes the whole date, to be typed again from its day: left where it
    // landed, the cursor sent the digits into the middle of the date, or
    // after its last place, where they vanished without a word.
    if (event->button() == Qt::LeftButton && !hasSelectedText())
        selectAll();
}
