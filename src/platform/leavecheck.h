#pragma once
// A box's check as the focus leaves it (a date, an account's code, a name):
// every window runs its leave checks through here.
//
// A check that refuses says why and takes the focus back to its box. The
// focus going back leaves the control it had reached on its way, and that
// control's own check ran then: an account box still empty refused in its
// turn and took the focus back for itself, and the two checks called each
// other, until the stack ran out when the message boxes were answered at
// once, and box after box without end when a person answered them (the
// box's own event loop moves the focus too). So while a leave check of a
// window runs (its message on screen, the answer, the focus handed back),
// no other control of that window is left: the controls the focus passes
// through run no check. One leaving, one check, one message.
//
// A click that took the focus from a box whose check refused is spent on
// the refusal: its press, delivered once the message is answered, would
// reach what was clicked (a Save run on the refused date, a grid's cell
// opened with the focus drawn into it, a button left held down).
//
// A box or a list coming up (the focus leaving for another window or a
// popup) is no leaving: the check does not run then.

#include <functional>

class QFocusEvent;
class QWidget;

// Runs `check` as `box` is left for `leaving`'s reason (nullptr: a leaving
// the window itself decided on). Answers the check's answer; false also
// hands the focus back to the box when the check left it elsewhere (a
// check may take it back itself and answer true: it refused all the same).
// Answers true without running the check while another leave check of the
// box's window runs, or when `leaving` is no leaving.
bool Run_Leave_Check(QWidget *box, const QFocusEvent *leaving, const std::function<bool()> &check);

// Whether a leave check of `control`'s window is running.
bool Leave_Check_Running(const QWidget *control);

// A key that presses a button (its letter, a shortcut, Enter on a default
// button) first leaves the box being keyed as a click on the button would:
// the focus moves to `target` when it takes the focus from a click, and the
// box's check runs as it is left. Answers false when that check refused
// (the focus is back in the box): the press goes no further. A target that
// takes no focus from a click leaves nothing, as the click would not.
bool Leave_For(QWidget *target);

// After its check, inside the handler of the focus leaving it: the box has
// the focus back already (the check refused, the message answered at once).
// The handler then stops the leaving there: the box's own handling of it
// would come after the focus came back, and undo it (the text unselected,
// the cursor hidden, a masked date's digits typed next lost past its end).
bool Has_Focus_Back(const QWidget *box);

// The click being delivered now goes no further: its press, and the
// release that follows it, reach nothing. A press that does not come
// before the event loop turns is no part of it.
void Spend_Click();
