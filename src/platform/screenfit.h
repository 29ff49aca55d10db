#pragma once
// Windows are laid out for the size their controls ask for. On a smaller
// screen (a 1366x768 laptop) a tall master window would run off the bottom
// with its buttons out of reach; such a window gets scroll bars instead.

class QObject;
class QWidget;

// Puts the window's contents into a scroll area and sizes it to the
// screen's available area when its laid-out size does not fit; a window
// that fits, or has no layout, is left as it is.
void Fit_Window_To_Screen(QWidget *window);

// Does the above for every dialog as it is first shown.
void Install_Screen_Fit(QObject *application);
