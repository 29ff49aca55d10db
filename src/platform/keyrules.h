#pragma once
// Keys that behave the same in every window of the program.
//
// Enter on a button presses it. Windows switch off the buttons' own Enter
// handling (so that Enter in a box moves on instead of pressing a default
// button), which left a focused OK deaf to Enter; the rule here gives it back
// to the button with the focus, and only to it.
//
// A button's Alt+letter, and the letter of a message box's button, press the
// button at once, so the keys typed after it reach what the button opened.
//
// Any key that presses a button (its letter, Enter on a dialog's default
// button) presses it as a click would: the box being keyed is left first and
// its leave check runs (platform/leavecheck.h); a refusal stops the press.
//
// A drop-down list that opens when it gets the focus (the masters' yes/no and
// choice lists) opens once per visit: Enter picks the highlighted entry and
// moves on, Esc closes the list and stays, Tab moves on, and coming back from
// a message box or from the list itself never opens it again.

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QObject;

// Installs the rules above that need no set-up per control (Enter on a
// button, a button's letter) on the application.
void Install_Key_Rules(QObject *application);

// Makes the combo box open its list when the keyboard brings the focus to it
// (unless `opensOnFocus` is false: a window that opens its lists by its own
// rule). `moveOn` moves the focus to the window's next control (Enter and
// Tab, with the list open or closed: one Return picks and moves on);
// `moveBack` to the previous one (Shift+Tab).
void Drop_Down_On_Focus(QComboBox *combo, std::function<void()> moveOn, std::function<void()> moveBack = nullptr,
                        bool opensOnFocus = true);

// A record window coming back to browsing (or to no record) after Save,
// Cancel, Delete or a load: a focus standing on one of the buttons `from`
// (Save, Cancel, Delete) goes to the first of `to` that is enabled (Add,
// then Edit). Left to itself the focus of a button being turned off moves
// on along the row, which from Save or Cancel is Delete, and it stays on
// Delete after a delete: a clerk's stray Return then asks to delete the
// record, and the next one deletes it. Called before Save and Cancel are
// turned off; a move's focus on its own button is left where it is.
void Browse_Focus_To(std::initializer_list<QAbstractButton *> from, std::initializer_list<QAbstractButton *> to);
