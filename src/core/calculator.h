#pragma once
// The desktop's calculator, started by F9 in the entry windows.

#include <QString>

#include <functional>

// The command that starts the calculator: the environment's
// VELMORA_CALCULATOR, else the settings file's "Calculator" key, else the
// first of the usual desktop calculators found on the path; "" when there
// is none.
QString Calculator_Command();

// Starts the calculator beside the program, without waiting for it and
// without taking the focus from the window. False when none is installed
// or it could not be started; nothing is said either way.
bool Start_Calculator();

// Replaces what F9 starts (tests); an empty function brings the desktop's back.
void Set_Calculator_Starter(std::function<void()> starter);
