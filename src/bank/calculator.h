#pragma once
// F9 in the bank windows: the desktop's calculator, started beside the
// window without taking the focus from it.

#include <functional>

void Start_Calculator();

// Replaces what F9 starts (tests); an empty function brings the desktop's back.
void Set_Calculator_Starter(std::function<void()> starter);
