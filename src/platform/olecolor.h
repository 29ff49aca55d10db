#pragma once
// Stored colours (&H00BBGGRR, or &H80000000 + n for system colour n) as the
// colours the widgets paint with. Every colour of the program passes here.

#include <QColor>

QColor Ole_Color(qint64 value);
