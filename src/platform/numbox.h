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

// The largest amount, rate or quantity a window takes, either way. Below
// 10^11 every figure and every sum of a firm's figures keeps its paisa
// exactly in a double (15 significant digits); a larger figure posted to a
// balance would wipe out the paisa of the other postings beside it.
inline constexpr double Largest_Figure = 99999999999.99;
// The figure, or the leading number of the text, is within Largest_Figure.
bool Figure_Fits(double value);
bool Figure_Fits(const QString &text);
// What a window says when a figure beyond the bound is keyed.
extern const QString Figure_Too_Large;

// The number at the start of a text, blanks passed over: "12.5 kg" gives
// 12.5, "abc" and "" give 0.
double Leading_Number(const QString &text);
