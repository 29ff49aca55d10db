#pragma once
// Windows are laid out for the size their controls ask for. On a smaller
// screen (a 1366x768 laptop) a tall master window would run off the bottom
// with its buttons out of reach; such a window gets scroll bars instead. A
// window also stays on its screen when it grows after opening (a row of
// choices that appears), and one placed partly off the screen is centred.

#include <QMargins>
#include <QRect>

class QObject;
class QWidget;

// The part of the window's screen a window may take (the screen less its panels).
QRect Screen_Room(const QWidget *window);

// A window whose laid-out size does not fit the room is sized to the room
// when its layout can shrink that far, and otherwise gets its contents put
// into a scroll area sized to the room; a window that fits, or has no
// layout, is left as it is.
void Fit_Window_To_Screen(QWidget *window);
void Fit_Window_To_Screen(QWidget *window, const QRect &room);

// A window that was sized to the room or got scroll bars is sized before
// the desktop puts its title bar and borders round it; once they are known (`frame`), the window
// shrinks so that the whole frame fits the room. Answers whether it shrank.
bool Fit_Frame_Into_Room(QWidget *window, const QRect &room, const QMargins &frame);

// A window whose labels wrap a text longer than the window was laid out for
// (a name shown on two lines) grows to the height its layout needs at its
// width, as far as the room allows, so that no row is squeezed under its
// text. Answers whether it grew.
bool Fit_Height_To_Text(QWidget *window, const QRect &room);

// A window that does not lie wholly inside the room is moved to its middle
// (as far as it fits); one that lies inside keeps its place.
void Keep_On_Screen(QWidget *window, const QRect &room);

// Does the above for every dialog as it is shown, whenever it grows while
// shown and whenever a text it shows asks for more lines, but message boxes, which fit their text to the screen themselves. `room` stands in for the screen's (tests); an empty one means each
// window's own screen. A message box taller than the room (a listing of a
// year's units) takes the room's height and scrolls its text alone, its
// buttons always in sight.
void Install_Screen_Fit(QObject *application, const QRect &room = QRect());
