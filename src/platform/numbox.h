#pragma once
// Numbers as the windows show and read them, and the numeric box that the
// record engine passes over (its value is the window's own business).

#include <QDoubleSpinBox>
#include <QString>

class NumBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit NumBox(QWidget *parent = nullptr);
};

// A number in a display pattern of the usual notation: "0.00" (two
// decimals, no grouping), "0", "#,##0.00" (grouped). The number is rounded
// as written in decimal, an exact half away from zero (2.675 -> 2.68); a
// result of zero has no sign. An empty pattern, an infinity or NaN gives
// the plain number.
QString Format_Pattern_Number(double value, const QString &pattern);

// The number at the start of a text, blanks passed over: "12.5 kg" gives
// 12.5, "abc" and "" give 0.
double Leading_Number(const QString &text);
