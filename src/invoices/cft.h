#pragma once
// Cubic feet of one row of pieces, rounded as the pieces grid shows them
// ("0.00", a half away from zero on the decimal value). A row that has no
// divisor yet, or a divisor of 0, has no volume: its cubic feet are 0.

// A round log: quantity x length x diameter x diameter / (divisor x 16).
double Round_Log_Cft(double length, double diameter, double quantity, double divisor);

// Sawn pieces: length x thickness x quantity x width / divisor (144: inches
// by inches by feet).
double Sawn_Piece_Cft(double width, double thick, double length, double quantity, double divisor = 144);
