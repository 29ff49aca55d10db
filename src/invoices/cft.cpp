/*
 * Turns piece sizes into cubic feet; a divisor of 0 or below gives 0 before the division.
 */
#include "invoices/cft.h"

#include "core/rounding.h"

double Round_Log_Cft(double length, double diameter, double quantity, double divisor)
{
    if (divisor <= 0)
        return 0;
    // 1440 / (144 x 16) = 0.625, which gives 0.63.
    return Round_Half_Away(quantity * length * diameter * diameter / (divisor * 16), 2);
}

double Sawn_Piece_Cft(double width, double thick, double length, double quantity, double divisor)
{
    if (divisor <= 0)
        return 0;
    return Round_Half_Away(length * thick * quantity * width / divisor, 2);
}
