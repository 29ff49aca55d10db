#pragma once
// A note the window in front shows while the program waits for the server
// on the clerk's behalf (a save waiting for rows another workstation
// holds). It is painted at once, without running the event loop: nothing
// the clerk types meanwhile is taken before the wait ends, and then all of
// it is taken, in order.

#include <QString>

#include <functional>

// Shows the text in the note, across the window in front, in the lowest
// band that covers none of its buttons, figures, boxes and captions (over a
// grid's rows when no other band is left, and clear of the buttons at
// least); a new text takes the place of the one shown.
void Show_Wait_Note(const QString &text);
// Takes the note away.
void Hide_Wait_Note();
// Told each text the note shows once it is shown ("" when it is taken
// away), whether or not a window is there to show it: the tests read the
// notes through it.
void Set_Wait_Note_Watcher(std::function<void(const QString &text)> watcher);
