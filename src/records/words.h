#pragma once
// A bill total in words for the printed documents, in capitals and in the
// Indian grouping: "RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISA
// FIFTY SIX ONLY". The blanks that follow place and tens words stay in the
// text, so a result may hold two blanks in a row; the printed forms expect so.

#include <QString>
#include <QVariant>

// The amount (a number or its text) is rounded to paise first; a negative
// amount is spelled by its size, and text that is no number counts as 0.
// Every caller passes 2 as the flag.
QString Get_Amount_In_Words(const QVariant &amount, qint16 flag = 2);
