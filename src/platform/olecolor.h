#pragma once
// Stored colours (&H00BBGGRR, or &H80000000 + n for system colour n) as the
// colours the widgets paint with. Every colour of the program passes here.

#include <QColor>

QColor Ole_Color(qint64 value);

// A plain colour in the stored form (&H00BBGGRR).
qint64 Ole_Value(const QColor &colour);
// The stored form as the signed 32-bit number the colour tables hold: a
// system colour (&H80000000 + n) is negative.
qint32 Ole_Signed(qint64 value);
