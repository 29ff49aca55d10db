#include "platform/maskdate.h"

#include <QMouseEvent>

const QString Blank_Masked_Date = QStringLiteral("__/__/____");

MaskDateBox::MaskDateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("00/00/0000;_"));
}

void MaskDateBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The box is wider than its date: a click beside the date leaves the
    // cursor after its last place, where a digit has nowhere to go and the
    // clerk's keys vanish without a word. There the click takes the whole
    // date, to be typed again; a click on the date keeps the part clicked.
    if (event->button() == Qt::LeftButton && !hasSelectedText() && cursorPosition() >= displayText().size())
        selectAll();
}
