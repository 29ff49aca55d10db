#include "platform/maskdate.h"

const QString Blank_Masked_Date = QStringLiteral("__/__/____");

MaskDateBox::MaskDateBox(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("00/00/0000;_"));
}
